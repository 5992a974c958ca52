/*
 * Checks starting a single game straight from command line arguments, first the parsing and then
 * whole sessions in a plain engine world. Each session test opens a game by name, finds its screen
 * parts through the game's main component, plays it to the end with a bot or button presses, and
 * parses the JSON captured from standard output. Time passes in steps of the world rather than by
 * the clock, so waits are counted in frames. Two tests then call the settings popup's restart
 * callback and check that a new session has replaced the old one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/developer_game.h"
#include "engine/core/world.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/scene/resources.h"
#include "engine/ui/screen.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "support/vizorevov_bot.h"
#include "support/zudorovodiviz_bot.h"
#include "ui/settings/settings_popup.h"

namespace {

TEST(DeveloperGameFlag, TakesTheGameAndLeavesTheOtherArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* game;  // nullptr: none
    std::vector<std::string> rest;
    const char* error;  // part of the message; nullptr: none
  };
  // An unknown name is still handed back: "Chess" gives both the game and an error. A flag without
  // its value gives an error and no game.
  const Case cases[] = {
      {{"--headless", "--game", "VizoRevov", "--frames", "5"}, "VizoRevov",
       {"--headless", "--frames", "5"}, nullptr},
      {{"--game", "ZudorovodIviz"}, "ZudorovodIviz", {}, nullptr},
      {{"--frames", "5"}, nullptr, {"--frames", "5"}, nullptr},
      {{"--game"}, nullptr, {}, "needs a game's name"},
      {{"--game", "VuzOvIzIver"}, "VuzOvIzIver", {}, nullptr},
      {{"--game", "Chess"}, "Chess", {}, "no game named \"Chess\""},
      {{"--scene"}, nullptr, {}, "needs a test scene's name"},
#if TRAINER_DEBUG_TOOLS
      {{"--scene", "NQLinkSceneB", "--headless"}, nullptr, {"--headless"}, nullptr},
      {{"--scene", "Main"}, nullptr, {}, "no test scene named \"Main\""},
#else
      {{"--scene", "NQLinkSceneB"}, nullptr, {}, "Release builds leave out"},
#endif
  };
  for (const Case& c : cases) {
    DeveloperGameArguments parsed = ParseDeveloperGameArguments(c.args);
    EXPECT_EQ(parsed.game.has_value(), c.game != nullptr);
    if (c.game && parsed.game) {
      EXPECT_EQ(*parsed.game, c.game);
    }
    if (c.error) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      // The remaining arguments are not compared once an error is expected, so the empty lists in
      // those rows state nothing about them.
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
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // chose.
    char pattern[] = "/tmp/developer-game-XXXXXX";
    data = mkdtemp(pattern);
    engine::SetPersistentDataPath(data);
    // Comes after the data path is set, so that preferences held from an earlier test are not
    // carried into this one's empty folder.
    engine::Preferences::ResetDefault();
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::SetSize(1080, 1920);
  }
  ~DeveloperGameFixture() override {
    // This callback is static and would outlive the fixture. The destructor's body runs before
    // `world` is destroyed, so the callback is gone before the world it was set up for.
    SettingsPopup::WithoutDirector = nullptr;
    engine::Preferences::ResetDefault();
    engine::SetPersistentDataPath("");
    engine::Screen::ResetToDefaults();
    std::filesystem::remove_all(data);
  }
  // Searches the world at each call, since a restart replaces the session and parts fetched
  // earlier then belong to the old one.
  VizoRevovScreen::ScreenParts Screen() {
    VizoRevovMain* main = world.FindFirst<VizoRevovMain>();
    return VizoRevovScreen::FindParts(main ? main->Owner() : nullptr);
  }
  ZudorovodIvizScreen::ScreenParts HoldemScreen() {
    ZudorovodIvizGameManager* manager = world.FindFirst<ZudorovodIvizGameManager>();
    return ZudorovodIvizScreen::FindParts(manager ? manager->Owner() : nullptr);
  }
  // Sixty frames make one second of game time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
  // Runs `play` with standard output captured: the one JSON line printed.
  nlohmann::json PrintedLog(const std::function<void()>& play) {
    testing::internal::CaptureStdout();
    play();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out.empty());
    if (out.empty()) return {};
    EXPECT_EQ(out.back(), '\n');
    // The first newline must also be the last character, which rules out a second line. The parse
    // below is told not to throw, so bad text fails the caller's checks instead.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line";
    return nlohmann::json::parse(out, nullptr, false);
  }
};

// The flag opens the game; its log is printed as one JSON line when the game hands it back,
// and a restart from the settings opens a new session.
TEST_F(DeveloperGameFixture, TheSessionsLogGoesToStandardOutput) {
  // An unknown name is refused with false, and the same world can still open a real game
  // afterwards.
  EXPECT_FALSE(OpenDeveloperGame(world, "Chess"));
  ASSERT_TRUE(OpenDeveloperGame(world, "VizoRevov"));
  Frames(1);
  VizoRevovScreen::ScreenParts parts = Screen();
  ASSERT_NE(parts.main, nullptr);
  testing_support::VizoRevovBot bot(world, parts);
  for (int i = 0; i < 900 && !bot.BoardReady(); ++i) Frames(1);
  ASSERT_TRUE(bot.BoardReady());
  bot.Trace(*bot.FindBest());
  // Ends the main round after a single trace instead of playing out its clock, then waits up to
  // 900 frames, or 15 seconds, for the intro.
  parts.timer->OverrideDuration(0);
  for (int i = 0; i < 900 && !parts.intro->IsShown(); ++i) Frames(1);
  Frames(90);
  const auto json = PrintedLog([&] {
    bot.Tap(parts.introStart);
    // 60 * 22 is 1320 frames, 22 seconds of game time.
    Frames(60 * 22);  // the bonus clock runs out; 6 s; the board clears
  });
  EXPECT_EQ(json["GameType"], "VizoRevov");
  EXPECT_EQ(json["NumHandsPlayed"], 1);

  // The handle reads as null once its object is destroyed, whereas the plain pointer in `parts`
  // would dangle.
  engine::Handle<engine::SceneObject> first(parts.root);
  SettingsPopup::WithoutDirector(false);
  Frames(1);
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_NE(Screen().main, nullptr) << "a new session";
}

// Zudorovod Iviz the same way: a session the bot plays through to its log, then a restart.
TEST_F(DeveloperGameFixture, AZudorovodIvizSessionsLogGoesToStandardOutput) {
  ASSERT_TRUE(OpenDeveloperGame(world, "ZudorovodIviz"));
  Frames(1);
  ZudorovodIvizScreen::ScreenParts parts = HoldemScreen();
  ASSERT_NE(parts.manager, nullptr);
  zi_bot::Plan plan;
  plan.rounds = {zi_bot::Answer::Right, zi_bot::Answer::Wrong};
  plan.lightningRight = 1;
  zi_bot::Bot bot(world, parts, plan);
  // The assertion sits in a lambda, so a failure leaves only the lambda; the captured output is
  // still collected and checked.
  const auto json = PrintedLog([&] { ASSERT_TRUE(bot.PlayUntil([&] { return parts.manager->SessionHandedBack(); })); });
  EXPECT_EQ(json["GameType"], "ZudorovodIviz");
  EXPECT_EQ(json["NumLightningRounds"], 1);
  EXPECT_EQ(json["NumChoiceWins"], 9) << "right answers but the second";

  engine::Handle<engine::SceneObject> first(parts.root);
  // Passes the opposite flag to the VizoRevov test; the session is replaced either way.
  SettingsPopup::WithoutDirector(true);
  Frames(1);
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_NE(HoldemScreen().manager, nullptr) << "a new session";
}

// Vuz Ov Iz Iver through the flag: a game lost in its first round prints its log.
TEST_F(DeveloperGameFixture, AVuzOvIzIverGamesLogGoesToStandardOutput) {
  ASSERT_TRUE(OpenDeveloperGame(world, "VuzOvIzIver"));
  Frames(1);
  auto* manager = world.FindFirst<VuzOvIzIver::VuzOvIzIverGameManager>();
  ASSERT_NE(manager, nullptr);
  const VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(manager->Owner());
  // Steps until the condition holds or 1800 frames, 30 seconds, have passed. It asks once more at
  // the end, so a timeout returns false.
  auto until = [&](auto done) {
    for (int i = 0; i < 60 * 30 && !done(); ++i) Frames(1);
    return done();
  };
  ASSERT_TRUE(until([&] { return manager->GameButtonsInteractable() && manager->ScenarioIsReady(); }));
  // The game must be lost in its first round, so tables whose Winner is 0 or 3 are folded, up to
  // 40 times, and the all-in is kept for another result. If the first table gives 0 and the next
  // 1, there is one fold and then the all-in. Folds do not count as rounds: the log still says 1.
  for (int i = 0; i < 40; ++i) {
    const int winner = manager->CurrentTable()->GetPokerGameResults().Winner;
    if (winner != 0 && winner != 3) break;
    parts.fold->Press();
    ASSERT_TRUE(until([&] { return manager->GameButtonsInteractable() && manager->ScenarioIsReady(); }));
  }
  parts.allIn->Press();
  ASSERT_TRUE(until([&] { return manager->AwaitingResultChoice(); }));
  Frames(30);
  // Capturing starts only now, because the whole output is parsed as one JSON value and anything
  // printed during play would spoil it.
  testing::internal::CaptureStdout();
  parts.results->Press();
  Frames(60);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_FALSE(out.empty());
  const auto json = nlohmann::json::parse(out);
  EXPECT_EQ(json["GameType"], "VuzOvIzIver");
  EXPECT_EQ(json["NumberOfRounds"], 1);
  EXPECT_EQ(json["MedianRank"], "N/A");
}

}  // namespace
