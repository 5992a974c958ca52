/*
 * Runs the Vizo Revov developer menu with simulated taps and typed keys, and checks the effect on
 * the clock, the end of the game and the text the menu shows. Tests on the game screen begin with
 * Start, which opens a seeded game and waits for a playable board, and then use OpenMenu before
 * they tap one of the menu's buttons. The statistics menu needs no game: its fixture builds a
 * small world by hand, and the tests compare the log captured after a click.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/vizorevov_stats_data.h"
#include "engine/ui/selectable.h"
#include "engine/ui/touch_keyboard.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/screen/debug_tools.h"
#include "screen_fixture.h"
#include "support/vizorevov_bot.h"

namespace {

using Larkmoor::Scripts::VizoRevov::VizoRevovDebugMenu;
using testing_support::VizoRevovBot;

// The game screen with its developer menu, opened by its button with real pointer input.
struct DebugToolsFixture : vr_screen::ScreenFixture {
  // Null until Start has opened the screen, because the bot is built on that screen's world and
  // parts.
  std::unique_ptr<VizoRevovBot> bot;

  // Steps at most 900 frames for the board. A failed ASSERT in a helper returns from the helper
  // only, so the calling test would still run its next lines.
  void Start(int seed) {
    Open(seed);
    bot = std::make_unique<VizoRevovBot>(world, parts);
    for (int i = 0; i < 900 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
  VizoRevovDebugMenu* Menu() { return parts.debugMenu->GetComponent<VizoRevovDebugMenu>(); }
  engine::SceneObject* MenuButton(const char* name) { return parts.debugMenu->FindChild(name); }
  std::string Result() { return parts.debugMenu->FindChild("NthResult")->GetComponent<engine::Label>()->Text(); }
  // The same button opens and closes the menu, so this requires a closed menu first; a tap on an
  // open one would shut it.
  void OpenMenu() {
    ASSERT_FALSE(parts.debugMenu->ActiveSelf());
    Tap(parts.debugMenuButton);
    ASSERT_TRUE(parts.debugMenu->ActiveSelf());
  }
};

TEST_F(DebugToolsFixture, TheMenuOpensClosesAndShowsTheVersion) {
  Start(12345);
  OpenMenu();
  EXPECT_TRUE(Menu()->MenuUp());
  // A result of 0 from rfind with start position 0 means the text begins with the prefix; what
  // follows it is left open.
  EXPECT_EQ(parts.debugMenu->FindChild("Version")->GetComponent<engine::Label>()->Text().rfind("Version ", 0), 0u);
  Tap(parts.debugMenuButton);
  EXPECT_FALSE(parts.debugMenu->ActiveSelf()) << "one press closes it again";
}

// The main game ends about five seconds after the press, through its normal end.
TEST_F(DebugToolsFixture, EndingEarlyLeavesFiveSecondsOfTheMainGame) {
  Start(12345);
  Seconds(2);
  // More than 50 seconds must remain here, so that the drop to 5 below can only come from the
  // button.
  ASSERT_GT(parts.timer->SecondsLeft(), 50);
  OpenMenu();
  Tap(MenuButton("EndGameEarly"));
  EXPECT_FALSE(parts.debugMenu->ActiveSelf()) << "the menu closes";
  // A reading from 4 to 5 is accepted, which leaves room for clock time that passes during the
  // tap.
  EXPECT_LE(parts.timer->SecondsLeft(), 5);
  EXPECT_GE(parts.timer->SecondsLeft(), 4);
  // Brackets the end: time is not up 4.5 seconds after the press and is up after 6.5.
  Seconds(4.5f);
  EXPECT_FALSE(parts.timer->TimeIsUp());
  Seconds(2);
  EXPECT_TRUE(parts.timer->TimeIsUp());
  EXPECT_FALSE(parts.main->InBonusHand());
  for (int i = 0; i < 600 && !parts.intro->IsShown(); ++i) world.Step(kFrame);
  EXPECT_TRUE(parts.intro->IsShown()) << "the bonus intro follows as after a full game";
}

// In the bonus round the early end is the round's time-out: no bonus.
TEST_F(DebugToolsFixture, EndingTheBonusRoundEarlyIsItsTimeOut) {
  Start(31337);
  // A duration of 0 ends the main game at once, so the loop only waits for the bonus intro. It
  // gives up after 80 * 60 frames without failing; the InBonusHand check further down catches that
  // case.
  parts.timer->OverrideDuration(0);
  for (int i = 0; i < 80 * 60; ++i) {
    if (parts.intro->IsShown() && parts.introStart->GetComponent<engine::Button>()->Interactable()) break;
    world.Step(kFrame);
  }
  bot->Tap(parts.introStart);
  for (int i = 0; i < 900 && !bot->BoardReady(); ++i) world.Step(kFrame);
  ASSERT_TRUE(parts.main->InBonusHand());
  OpenMenu();
  Tap(MenuButton("EndGameEarly"));
  Seconds(6.5f);
  ASSERT_TRUE(parts.timer->TimeIsUp());
  EXPECT_FALSE(parts.timer->IsCounting());
  Seconds(7);
  // The finished game hands over exactly one log, and its bonus status of 0 is the time-out
  // result.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]->GetBonusStatus(), 0);
}

TEST_F(DebugToolsFixture, NthBestHandWithAMouseCountsOnAndWithoutOneReadsTheNumberPad) {
  Start(12345);
  OpenMenu();
  // The expected texts are computed from this same board, so the test needs no fixed hand but
  // relies on no card changing while the menu is used.
  const VizoRevov::Board& board = parts.main->CurrentBoardState()->dataModel;
  // With a mouse each press moves on by one, starting at 1. The label adds "th" to every number,
  // so the two texts begin with "1th" and "2th".
  for (int n = 1; n <= 2; ++n) {
    Tap(MenuButton("NthBestHand"));
    EXPECT_EQ(Result(), std::to_string(n) + "th strongest hand: " + GridSolver::NthBestHand(board, n)->PrintHand());
  }

  // Without a mouse the same button asks for the number on the touch keyboard instead of counting
  // on.
  Input().SetMousePresent(false);
  Tap(MenuButton("NthBestHand"));
  engine::TouchScreenKeyboard& pad = engine::TouchScreenKeyboard::Of(world);
  ASSERT_TRUE(pad.Active());
  EXPECT_EQ(pad.KeyboardType(), engine::TouchScreenKeyboard::Type::NumberPad);
  EXPECT_EQ(pad.CharacterLimit(), 5);
  Input().TypeText("7x");
  Frames(1);
  EXPECT_EQ(pad.Text(), "7") << "digits only";
  // Return is pressed for one frame and then released, which leaves the key up for the next
  // entry's KeyDown.
  Input().KeyDown(engine::KeyCode::Return);
  Frames(1);
  Input().KeyUp(engine::KeyCode::Return);
  Frames(1);
  EXPECT_EQ(Result(), "7th strongest hand: " + GridSolver::NthBestHand(board, 7)->PrintHand());

  Tap(MenuButton("NthBestHand"));
  // Seven nines are typed and five are kept, so 99999 is submitted, more than the number of hands
  // on the board.
  Input().TypeText("9999999");
  Input().KeyDown(engine::KeyCode::Return);
  Frames(2);
  EXPECT_EQ(pad.Text(), "99999") << "five characters at most";
  EXPECT_EQ(Result(), "The requested value exceeds the number of hands");

  const std::string before = Result();
  Tap(MenuButton("NthBestHand"));
  Input().TypeText("3");
  Input().KeyDown(engine::KeyCode::Escape);
  Frames(2);
  EXPECT_EQ(Result(), before) << "a cancelled pad changes nothing";
  EXPECT_EQ(pad.GetStatus(), engine::TouchScreenKeyboard::Status::Canceled);
}

struct StatsMenuTest : ::testing::Test {
  engine::World world;
  // Declared as a member, the capture is already there while the constructor builds the menu, so
  // the entry count in the tests includes anything logged during set-up.
  ZJDebug::Capture log;
  VizoRevovData* data = nullptr;
  GPP_StatsDebugMenu* menu = nullptr;
  engine::Button* button = nullptr;

  // The data object is a child of the database object because the menu looks for it there. Button
  // and database are assigned before the first Step, so the menu has both when the world starts to
  // run.
  StatsMenuTest() {
    engine::SceneObject* database = world.CreateObject("Database");
    data = world.CreateObject("VizoRevovData", database)->AddComponent<VizoRevovData>();
    engine::SceneObject* o = world.CreateObject("StatsMenu");
    button = o->AddComponent<engine::Button>();
    menu = o->AddComponent<GPP_StatsDebugMenu>();
    menu->_showStatsButton = button;
    menu->_vizoRevovDatabase = database;
    world.Step(0.02f);
  }
};

TEST_F(StatsMenuTest, WritesTheRecentScoresOfEachHistoryRow) {
  auto stats = std::make_shared<VizoRevovStatsData>();
  // Fills 15 games with 100.5 to 114.5. The log then holds a title, a heading and ten scores, 12
  // entries in all; 109.5 is the tenth score and 110.5 the first one left out.
  for (int i = 0; i < 15; ++i) stats->VizoRevovRecentGames[i] = 100.5f + static_cast<float>(i);
  data->Stats = stats;
  ASSERT_EQ(menu->Data(), data) << "found among the database's children";
  button->onClick.Invoke();
  ASSERT_EQ(log.Entries().size(), 12u);
  EXPECT_EQ(log.Entries()[0].text.rfind("Printing Stats Test ---", 0), 0u);
  EXPECT_EQ(log.Entries()[1].text, "Print last ten scores");
  EXPECT_EQ(log.CountExact("100.5"), 1);
  EXPECT_EQ(log.CountExact("109.5"), 1);
  EXPECT_EQ(log.CountExact("110.5"), 0) << "ten rows, ten scores";
}

// The data component exists in this test, but its Stats were never assigned.
TEST_F(StatsMenuTest, WithoutStatisticsItSaysSo) {
  button->onClick.Invoke();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no Vizo Revov statistics"));
  EXPECT_FALSE(log.Contains("Print last ten scores"));
}

}  // namespace
