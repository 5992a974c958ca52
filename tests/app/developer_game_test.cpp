#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/developer_game.h"
#include "engine/core/world.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/scene/resources.h"
#include "engine/ui/screen.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "support/vizorevov_bot.h"
#include "ui/settings/settings_popup.h"

namespace {

TEST(DeveloperGameFlag, TakesTheGameAndLeavesTheOtherArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* game;  // nullptr: none
    std::vector<std::string> rest;
    const char* error;  // part of the message; nullptr: none
  };
  const Case cases[] = {
      {{"--headless", "--game", "VizoRevov", "--frames", "5"}, "VizoRevov",
       {"--headless", "--frames", "5"}, nullptr},
      {{"--frames", "5"}, nullptr, {"--frames", "5"}, nullptr},
      {{"--game"}, nullptr, {}, "needs a game's name"},
      {{"--game", "Chess"}, "Chess", {}, "no game named \"Chess\""},
  };
  for (const Case& c : cases) {
    DeveloperGameArguments parsed = ParseDeveloperGameArguments(c.args);
    EXPECT_EQ(parsed.game.has_value(), c.game != nullptr);
    if (c.game && parsed.game) EXPECT_EQ(*parsed.game, c.game);
    if (c.error) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      continue;
    }
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.rest, c.rest);
  }
}

struct DeveloperGameFixture : ::testing::Test {
  std::string data;
  engine::World world;

  DeveloperGameFixture() {
    char pattern[] = "/tmp/developer-game-XXXXXX";
    data = mkdtemp(pattern);
    engine::SetPersistentDataPath(data);
    engine::Preferences::ResetDefault();
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::SetSize(1080, 1920);
  }
  ~DeveloperGameFixture() override {
    SettingsPopup::WithoutDirector = nullptr;
    engine::Preferences::ResetDefault();
    engine::SetPersistentDataPath("");
    engine::Screen::ResetToDefaults();
    std::filesystem::remove_all(data);
  }
  VizoRevovScreen::ScreenParts Screen() {
    VizoRevovMain* main = world.FindFirst<VizoRevovMain>();
    return VizoRevovScreen::FindParts(main ? main->Owner() : nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
};

// The flag opens the game; its log is printed as one JSON line when the game hands it back,
// and a restart from the settings opens a new session.
TEST_F(DeveloperGameFixture, TheSessionsLogGoesToStandardOutput) {
  EXPECT_FALSE(OpenDeveloperGame(world, "Chess"));
  ASSERT_TRUE(OpenDeveloperGame(world, "VizoRevov"));
  Frames(1);
  VizoRevovScreen::ScreenParts parts = Screen();
  ASSERT_NE(parts.main, nullptr);
  testing_support::VizoRevovBot bot(world, parts);
  for (int i = 0; i < 900 && !bot.BoardReady(); ++i) Frames(1);
  ASSERT_TRUE(bot.BoardReady());
  bot.Trace(*bot.FindBest());
  parts.timer->OverrideDuration(0);
  for (int i = 0; i < 900 && !parts.intro->IsShown(); ++i) Frames(1);
  Frames(90);
  testing::internal::CaptureStdout();
  bot.Tap(parts.introStart);
  Frames(60 * 22);  // the bonus clock runs out; 6 s; the board clears
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line";
  const auto json = nlohmann::json::parse(out);
  EXPECT_EQ(json["GameType"], "VizoRevov");
  EXPECT_EQ(json["NumHandsPlayed"], 1);

  engine::Handle<engine::SceneObject> first(parts.root);
  SettingsPopup::WithoutDirector(false);
  Frames(1);
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_NE(Screen().main, nullptr) << "a new session";
}

}  // namespace
