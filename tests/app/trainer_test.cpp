// The trainer executable: its flags, one-line errors, the headless run from a fresh data folder
// to the first screen, the window loop on SDL's dummy driver, the developer flag --game, and
// where it finds its resources: run from another folder as built, as a build folder outside the
// checkout holds it, and installed (cmake --install into a temporary prefix).

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"

namespace {

using engine::Color32;
using engine::Snapshot;

struct ProcessResult {
  int status = -1;
  std::string output;
};

ProcessResult Shell(const std::string& cmd) {
  ProcessResult run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) run.output.append(buf, n);
  const int raw = pclose(p);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Runs the trainer through the shell with `env` prefixed (e.g. "SDL_VIDEODRIVER=dummy"); a run
// that has not ended within 120 s is killed (status 124 or 137).
ProcessResult Trainer(const std::string& env, const std::string& args) {
  return Shell("timeout -k 10 120 env " + env + " '" TRAINER_EXE "' " + args + " 2>&1");
}

bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// The language screen of a first start at 540 × 960: felt, the gold confirm button, white
// card faces in the fan.
void ExpectLanguageScreen(const Snapshot& shot) {
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  EXPECT_TRUE(Near(shot.At(10, 900), {11, 61, 46}, 6)) << "felt at the bottom";
  EXPECT_TRUE(Near(shot.At(270, 730), {232, 185, 58}, 12)) << "the confirm button";
  EXPECT_TRUE(Near(shot.At(360, 200), {255, 255, 255}, 8)) << "a card of the fan";
}

TEST(TrainerExecutable, AFreshStartShowsTheLanguageChoiceHeadless) {
  TempFolder dir;
  const std::string png = dir / "out.png";
  ProcessResult run =
      Trainer("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TRAINER_DATA_DIR=" + (dir / "data"),
              "--headless --frames 200 --screenshot '" + png + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  ExpectLanguageScreen(Snapshot::LoadPng(png));
}

TEST(TrainerExecutable, WithoutADisplayItSaysSoInOneLine) {
  ProcessResult run = Trainer("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 5");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
}

TEST(TrainerExecutable, HelpListsTheFlagsAndABadValueIsOneLineAndStatusTwo) {
  ProcessResult help = Trainer("", "--help");
  EXPECT_EQ(help.status, 0);
  for (const char* flag :
       {"--headless", "--frames N", "--screenshot FILE", "--size WxH", "--safe-area", "--dpi N",
        "--data-dir DIR", "--build f2p|rm", "--market", "--game"})
    EXPECT_NE(help.output.find(flag), std::string::npos) << flag << " in\n" << help.output;
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--headless --frames none", "--frames"},
      {"--headless --size 12", "--size"},
      {"--headless --frames 1 --data-dir", "--data-dir needs a folder"},
      {"--headless --frames 1 --build xx", "--build"},
      {"--headless --frames 1 --market mars", "--market"},
      {"--headless --frames 1 --game Solitaire", "--game"},
      {"--window", "unknown argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ProcessResult bad = Trainer("", c.args);
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find(c.says), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("--help"), std::string::npos)
        << "it points at the help: " << bad.output;
    EXPECT_EQ(bad.output.find('\n'), bad.output.size() - 1) << "one line: " << bad.output;
  }
  TempFolder dir;
  ProcessResult variant = Trainer("TRAINER_DATA_DIR=" + (dir / "data"),
                                  "--headless --frames 1 --build f2p --market es");
  EXPECT_EQ(variant.status, 0) << variant.output;
}

TEST(TrainerExecutable, AScreenshotIntoAMissingFolderFails) {
  TempFolder dir;
  ProcessResult run = Trainer("TRAINER_DATA_DIR=" + (dir / "data"),
                              "--headless --frames 1 --screenshot /nonexistent-folder/x.png");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("could not write the screenshot"), std::string::npos) << run.output;
}

// The window loop on SDL's dummy video driver: a window without a screen.
TEST(TrainerExecutable, TheWindowLoopRunsAndCapturesOnTheDummyDriver) {
  TempFolder dir;
  const std::string png = dir / "window.png";
  ProcessResult run = Trainer("SDL_VIDEODRIVER=dummy TRAINER_DATA_DIR=" + (dir / "data"),
                              "--frames 3 --screenshot '" + png + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(Snapshot::LoadPng(png).Empty());
}

TEST(TrainerExecutable, TheDeveloperFlagOpensVizoRevovOnItsOwn) {
  TempFolder dir;
  const std::string png = dir / "game.png";
  ProcessResult run = Trainer("TRAINER_DATA_DIR=" + (dir / "data"),
                              "--headless --frames 30 --game VizoRevov --screenshot '" + png + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  const Snapshot shot = Snapshot::LoadPng(png);
  ASSERT_FALSE(shot.Empty());
  EXPECT_TRUE(Near(shot.At(270, 480), {7, 43, 32}, 14)) << "the game's board";
}

// Where the game finds its resources. Each run starts in a fresh working folder outside the
// checkout, with no resource setting, as a player would start it.
class TrainerResources : public ::testing::Test {
 protected:
  ProcessResult Headless(const std::string& exe) {
    std::filesystem::remove(cwd / "f.png");
    return Shell("cd '" + cwd.path() + "' && timeout -k 10 120 env -u " +
                 std::string(engine::kResourceFolderEnvironmentVariable) +
                 " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + exe +
                 "' --data-dir data --headless --frames 10 --screenshot f.png 2>&1");
  }
  // Not the magenta of a palette that could not be read: less than half the picture magenta,
  // and more than one colour.
  void ExpectDrawnWithResources() {
    const Snapshot shot = Snapshot::LoadPng(cwd / "f.png");
    ASSERT_FALSE(shot.Empty());
    int magenta = 0;
    bool varied = false;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        magenta += Near(shot.At(x, y), {255, 0, 255}, 24);
        varied = varied || !Near(shot.At(x, y), shot.At(0, 0), 0);
      }
    EXPECT_LT(magenta, shot.width * shot.height / 2) << "magenta pixels";
    EXPECT_TRUE(varied) << "one colour";
  }
  static void ExpectNoResourcesLine(const ProcessResult& run) {
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("no resources folder found"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
  }
  // The built executable as a build folder outside the checkout holds it: the executable and the
  // build's link file to the checkout's resources (or the executable alone).
  std::string BuildFolderElsewhere(bool withLink) {
    const std::filesystem::path folder = elsewhere / "build";
    std::filesystem::create_directories(folder);
    std::error_code ec;
    std::filesystem::create_hard_link(TRAINER_EXE, folder / "trainer", ec);
    if (ec) std::filesystem::copy_file(TRAINER_EXE, folder / "trainer");
    if (withLink)
      std::filesystem::copy_file(
          std::filesystem::path(TRAINER_BUILD_DIR) / engine::kBuildResourceLink,
          folder / engine::kBuildResourceLink);
    return folder / "trainer";
  }
  // cmake --install of this build into a fresh prefix; the prefix.
  std::string Install() {
    const std::string prefix = elsewhere / "prefix";
    ProcessResult install = Shell(
        "'" CMAKE_COMMAND "' --install '" TRAINER_BUILD_DIR "' --prefix '" + prefix + "' 2>&1");
    EXPECT_EQ(install.status, 0) << install.output;
    return prefix;
  }

  TempFolder cwd, elsewhere;
};

TEST_F(TrainerResources, TheBuiltGameFindsTheCheckoutsResourcesFromAnyFolder) {
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "a build folder outside the checkout" : "the build folder");
    ProcessResult run = Headless(copied ? BuildFolderElsewhere(true) : TRAINER_EXE);
    EXPECT_EQ(run.status, 0) << run.output;
    ExpectDrawnWithResources();
  }
}

TEST_F(TrainerResources, TheInstalledGameAndServiceRunFromThePrefix) {
  const std::filesystem::path prefix = Install();
  EXPECT_TRUE(std::filesystem::is_regular_file(
      prefix / "share/poker-trainer/Palette/ColorPaletteData.json"));
  ProcessResult server = Shell("'" + (prefix / "bin/trainer-server").string() + "' --help 2>&1");
  EXPECT_EQ(server.status, 0) << server.output;
  ProcessResult run = Headless(prefix / "bin/trainer");
  EXPECT_EQ(run.status, 0) << run.output;
  ExpectDrawnWithResources();
}

TEST_F(TrainerResources, WithoutResourcesTheGameSaysSoInOneLineAndStops) {
  ExpectNoResourcesLine(Headless(BuildFolderElsewhere(false)));
  const std::filesystem::path prefix = Install();
  std::filesystem::remove_all(prefix / "share/poker-trainer");
  ExpectNoResourcesLine(Headless(prefix / "bin/trainer"));
  EXPECT_FALSE(std::filesystem::exists(cwd / "f.png")) << "no picture without resources";
}

}  // namespace
