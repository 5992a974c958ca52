/*
 * Checks the debugger panel in two settings: a component wired by hand for reading typed scenario
 * identifiers, and the real screen driven by taps and key presses. An identifier is an index, R
 * for a rate round or C for a choose round, and a seed. On the screen it travels from the input
 * field to the manager, which deals it in the following rounds and reports it through
 * LastScenario. Screen tests call Open and then OpenPanel before they touch a control on the
 * panel.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/format.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/screen/debugger.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "screen_fixture.h"

namespace {

using zi_bot::Answer;
using zi_bot::Bot;
using zi_bot::Plan;

// A debugger with its field and forcing button, apart from a screen.
struct IdentifierTest : ::testing::Test {
  engine::World world;
  ZudorovodIvizDebugger* debugger = nullptr;
  engine::InputField* field = nullptr;
  engine::Label* buttonText = nullptr;

  // The debugger is handed the button and the field, not the label, which hangs under the button
  // as its child. The starting label equals the one shown while forcing is off, so a refused press
  // must leave it unchanged.
  IdentifierTest() {
    engine::SceneObject* o = world.CreateObject("Debugger");
    debugger = o->AddComponent<ZudorovodIvizDebugger>();
    field = world.CreateObject("Field", o)->AddComponent<engine::InputField>();
    engine::SceneObject* button = world.CreateObject("Button", o);
    debugger->_setIndexOfNextRoundScenario = button->AddComponent<engine::Button>();
    buttonText = world.CreateObject("Text", button)->AddComponent<engine::Label>();
    buttonText->SetText("Set Next Scenario Index");
    debugger->_nextScenarioId = field;
  }
};

// upper is the field's text after the read. The three numbers are what the outputs hold
// afterwards, for refused identifiers too.
struct IdCase {
  const char* typed;
  const char* upper;
  bool valid;
  int index, variant, seed;
};

TEST_F(IdentifierTest, ReadsIndexLetterAndSeed) {
  // A part that does not read gives -1 and a missing letter gives variant 2, while parts that do
  // read are still filled in: "12C" yields index 12 and seed -1. Callers must therefore go by the
  // returned bool and not by a single output.
  const IdCase cases[] = {
      {"12r4711", "12R4711", true, 12, 0, 4711},
      {"5C9", "5C9", true, 5, 1, 9},
      {"0c0", "0C0", true, 0, 1, 0},
      {"3r5c7", "3R5C7", false, -1, 1, 7},  // both letters: the C, so "3R5" is the index
      {"1234", "1234", false, -1, 2, -1},   // no letter
      {"xC7", "XC7", false, -1, 1, 7},
      {"12C", "12C", false, 12, 1, -1},
      {"", "", false, -1, 2, -1},
  };
  for (const IdCase& c : cases) {
    field->SetText(c.typed);
    // 99 appears in no expected result, so an output left unwritten would show up, even for a
    // refused identifier.
    int index = 99, variant = 99, seed = 99;
    EXPECT_EQ(debugger->GetNextRoundScenario(index, variant, seed), c.valid) << c.typed;
    EXPECT_EQ(field->Text(), c.upper);
    EXPECT_EQ(variant, c.variant) << c.typed;
    EXPECT_EQ(index, c.index) << c.typed;
    EXPECT_EQ(seed, c.seed) << c.typed;
  }
}

TEST_F(IdentifierTest, ForcingTurnsOnOnlyForAnIdentifierThatReads) {
  // Created before the presses so that it catches what they log.
  ZJDebug::Capture log;
  field->SetText("12x4711");
  debugger->OnSetNextScenario();
  EXPECT_FALSE(debugger->IsOverridingScenarioIndex());
  EXPECT_EQ(field->Text(), "12X4711") << "nothing changes but the upper-casing";
  EXPECT_EQ(buttonText->Text(), "Set Next Scenario Index");
  EXPECT_TRUE(log.Contains("Debug Scenario is False with Id of -1, Seed pf -1"));

  field->SetText("12r4711");
  debugger->OnSetNextScenario();
  EXPECT_TRUE(debugger->IsOverridingScenarioIndex());
  EXPECT_EQ(buttonText->Text(), "Return To Random");
  EXPECT_TRUE(log.Contains("Debug Scenario is True with Id of 12, Seed pf 4711"));

  // The field still holds the readable 12R4711, yet this press turns forcing off: the button is a
  // toggle and reads the field only on the way in.
  debugger->OnSetNextScenario();
  EXPECT_FALSE(debugger->IsOverridingScenarioIndex());
  EXPECT_EQ(field->Text(), "Next Scenario Index = ?");
  EXPECT_EQ(buttonText->Text(), "Set Next Scenario Index");
}

// The screen's panel, opened with three presses on the round box and driven by real input.
struct DebuggerScreen : zi_screen::ScreenFixture {
  void Tap(engine::SceneObject* o) { Bot(world, parts, Plan{}).Tap(o); }
  // Looks controls up by object name, so renaming one in the panel breaks these tests.
  engine::SceneObject* Panel(const char* name) { return parts.debugger->Owner()->FindChild("Panel")->FindChild(name); }
  std::string TextOf(const char* name) { return Panel(name)->GetComponent<engine::Label>()->Text(); }
  // Waits for a running round first, since the panel's texts describe that round. The loop's three
  // presses match the count that opens the panel; closing takes two. Returns void because the
  // ASSERT macros require it.
  void OpenPanel() {
    ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 10));
    ASSERT_FALSE(parts.debugger->Owner()->ActiveSelf()) << "hidden when the game starts";
    for (int i = 0; i < 3; ++i) Tap(parts.debugTapArea);
    ASSERT_TRUE(parts.debugger->Owner()->ActiveSelf()) << "the third press opens it";
  }
};

TEST_F(DebuggerScreen, ThreePressesOpenItAndTwoMoreCloseIt) {
  Open();
  OpenPanel();
  EXPECT_EQ(TextOf("NextRound"), "Next Round: 2/10");
  // The first scenario is random here, so the expected text is built from what the manager dealt:
  // index 7, variant 1 and seed 4242 would read 7C4242.
  EXPECT_EQ(TextOf("CurrentScenario"),
            "Current Scenario Index = " + std::to_string(Manager().LastScenario().index) +
                (Manager().LastScenario().variant == 0 ? "R" : "C") + std::to_string(Manager().LastScenario().seed));
  Tap(parts.debugTapArea);
  EXPECT_TRUE(parts.debugger->Owner()->ActiveSelf());
  Tap(parts.debugTapArea);
  EXPECT_FALSE(parts.debugger->Owner()->ActiveSelf());
}

// The typed scenario plays in every following round until forcing is turned off.
TEST_F(DebuggerScreen, AForcedScenarioPlaysEveryFollowingRound) {
  Open();
  OpenPanel();
  Tap(Panel("NextScenarioId"));
  auto& input = engine::InputState::Of(world);
  // The prompt is real text in the field, so it is deleted one character at a time before typing.
  // The frame after each key lets the field handle it.
  for (size_t i = 0; i < std::string("Next Scenario Index = ?").size(); ++i) {
    input.KeyDown(engine::KeyCode::Backspace);
    input.KeyUp(engine::KeyCode::Backspace);
    Frames(1);
  }
  input.TypeText("7c4242");
  Frames(1);
  Tap(Panel("SetNextScenario"));
  ASSERT_TRUE(parts.debugger->IsOverridingScenarioIndex());
  Bot bot(world, parts, Plan{{}, 0, true});
  // Starts at 2 because round 1 was already dealt when forcing was turned on.
  for (int round = 2; round <= 3; ++round) {
    // Both conditions are needed: the number alone could match before the new round is running,
    // when the scenario and label may not be its own yet.
    ASSERT_TRUE(bot.PlayUntil([&] { return Manager().CurrentRoundNumber == round && Manager().RoundInProgress(); }, 60));
    EXPECT_EQ(Manager().Game()->GetRoundType(), RoundType::ChooseZudorovodIviz);
    EXPECT_EQ(Manager().LastScenario().index, 7);
    EXPECT_EQ(Manager().LastScenario().seed, 4242);
    EXPECT_EQ(TextOf("CurrentScenario"), "Current Scenario Index = 7C4242");
  }
  // An identifier edited into one that does not read: logged, and the round keeps its scenario.
  ZJDebug::Capture log;
  // Set without pressing the button, so forcing stays on while the field holds an identifier with
  // no seed. Round 4 then falls back on the last one that read, 7C4242.
  parts.debugger->_nextScenarioId.Get()->SetText("7c");
  ASSERT_TRUE(bot.PlayUntil([&] { return Manager().CurrentRoundNumber == 4 && Manager().RoundInProgress(); }, 60));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Invalid scenario set in debugger"));
  EXPECT_EQ(Manager().Game()->GetRoundType(), RoundType::ChooseZudorovodIviz);
  EXPECT_EQ(Manager().LastScenario().seed, 4242);

  Tap(Panel("SetNextScenario"));
  EXPECT_FALSE(parts.debugger->IsOverridingScenarioIndex());
  ASSERT_TRUE(bot.PlayUntil([&] { return Manager().CurrentRoundNumber == 5 && Manager().RoundInProgress(); }, 60));
  EXPECT_NE(Manager().LastScenario().seed, 4242) << "random again";
}

TEST_F(DebuggerScreen, EquitiesOfAChooseRoundAndOfARateRound) {
  Open();
  // Set before OpenPanel waits for the first round, so that round is already the forced choose
  // round.
  Manager()._forcedScenario = ZudorovodIvizGameManager::ScenarioId{7, 1, 4242};
  OpenPanel();
  const int players = Manager().Game()->GetPlayerCount();
  const auto equities = Manager().Game()->CheckEquityGuess(0)->EquityRatings();
  Tap(Panel("ShowEquities"));
  EXPECT_TRUE(parts.debugger->EquitiesShown());
  engine::SceneObject* badges[] = {parts.debugger->_handOneEquity.Get()->Owner(),
                                   parts.debugger->_handTwoEquity.Get()->Owner(),
                                   parts.debugger->_handThreeEquity.Get()->Owner()};
  for (int seat = 0; seat < 3; ++seat) {
    engine::SceneObject* badge = badges[seat];
    // A badge shows only for a seat in play; with two players the third stays hidden. The format
    // keeps at most two decimals, so 40 reads 40% and 33.333 reads 33.33%.
    EXPECT_EQ(badge->ActiveSelf(), seat < players) << seat;
    if (seat < players)
      EXPECT_EQ(badge->FindChild("Value")->GetComponent<engine::Label>()->Text(),
                engine::Format("{0:0.##}%", equities[seat]));
  }
  Tap(Panel("ShowEquities"));
  for (engine::SceneObject* badge : badges) EXPECT_FALSE(badge->ActiveSelf());

  // A rate round: one line, cleared by the screen's Deal button.
  Manager()._forcedScenario = ZudorovodIvizGameManager::ScenarioId{2, 0, 99};
  Bot bot(world, parts, Plan{{Answer::Right, Answer::Right}, 0, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return Manager().CurrentRoundNumber == 2 && Manager().RoundInProgress(); }, 60));
  ASSERT_EQ(Manager().Game()->GetRoundType(), RoundType::RateSingleHand);
  Tap(Panel("ShowEquities"));
  // Unlike the badges, this line has no percent sign, and it shows only the first rating, that of
  // the hand being rated.
  EXPECT_EQ(TextOf("HandEquity"),
            engine::Format("Hand Equity: {0:0.##}", Manager().Game()->CheckEquityGuess(0)->EquityRatings()[0]));
  // Two waits separate the causes: the line must still be there once the question is answered and
  // Deal is offered, and go only after the bot moves on.
  ASSERT_TRUE(bot.PlayUntil([&] { return !TextOf("HandEquity").empty() && parts.dealButton->ActiveInHierarchy() &&
                                         !Manager().RoundInProgress(); }, 20));
  ASSERT_TRUE(bot.PlayUntil([&] { return TextOf("HandEquity").empty(); }, 20)) << "Deal clears the line";
  EXPECT_FALSE(parts.debugger->EquitiesShown());
}

TEST_F(DebuggerScreen, TheRoundCounterWrapsAtTheLastRound) {
  Open();
  OpenPanel();
  // The counter runs from 0 to 9 and the label shows it plus one. From 9 a press gives 0, shown as
  // 1/10, and the next gives 1, shown as 2/10.
  Manager().CurrentRoundNumber = 9;
  Tap(Panel("RoundCount"));
  EXPECT_EQ(Manager().CurrentRoundNumber, 0);
  EXPECT_EQ(TextOf("NextRound"), "Next Round: 1/10");
  Tap(Panel("RoundCount"));
  EXPECT_EQ(TextOf("NextRound"), "Next Round: 2/10");
}

}  // namespace
