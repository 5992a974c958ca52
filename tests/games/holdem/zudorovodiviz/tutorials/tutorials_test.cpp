// The three Zudorovod Iviz tutorials run headless on the live game screen from their trigger (the
// gameplay state) to their end, with their fixed deals, wrong picks and retries, the out-of-time
// retry, the end popups' two ways, replays, and skips; the game plays normally afterwards.

#include <gtest/gtest.h>

#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_deals.h"
#include "poker/poker_hand.h"
#include "support/zudorovodiviz_bot.h"
#include "ui/localization/localization_manager.h"
#include "tutorial_fixture.h"

namespace {

using zi_tutorials::TutorialFixture;
using Tutorials = TutorialFixture;

// The hand-building tutorial, its wrong picks answered and tried again; the end popup leads on.
void PlayHandBuilding(TutorialFixture& t, int endButton = 2) {
  ASSERT_TRUE(t.WaitForStep<SHTutorialHandBuilding1>());
  EXPECT_EQ(t.Screen().manager->CurrentRoundNumber, 0) << "the countdown started no round";
  for (int i = 0; i < 3; ++i) t.Continue();

  ASSERT_TRUE(t.WaitForStep<SHTutorialHandBuilding2>());
  t.Continue();  // choose a hand
  t.TapSeat(0);  // two pair, not the straight
  t.Continue();  // choose again
  t.TapSeat(2);
  t.stage->Frames(5);
  EXPECT_EQ(t.Label(2), LocalizationManager::TextOf(PokerHand::GetLocalizationKeyOfHandRank(PokerHand::Rank::Straight)));
  t.Continue();

  ASSERT_TRUE(t.WaitForStep<SHTutorialHandBuilding3>());
  t.Continue();
  t.Continue();  // choose a hand
  t.TapSeat(1);  // any seat shares the board's royal flush
  t.Continue();

  ASSERT_TRUE(t.WaitForStep<SHTutorialHandBuilding4>());
  auto* random = dynamic_cast<SHTutorialHandBuilding4*>(t.Step());
  t.Continue();
  for (int tries = 0; tries < 2; ++tries) {
    ASSERT_TRUE(t.stage->Until([&] { return !t.PopupOpen(); }, 3));
    // The deal (a new one after a wrong pick) is out before the hands take picks.
    t.stage->Seconds(0.6f);
    CommunityHandDealer* dealer = t.Screen().dealer;
    ASSERT_TRUE(t.stage->Until([&] { return dealer->RiverDealt() && !dealer->Dealing(); }, 5));
    t.stage->Frames(2);
    const int winner = random->Winner();
    SCOPED_TRACE("try " + std::to_string(tries) + " winner " + std::to_string(winner));
    t.TapSeat(tries == 0 ? (winner + 1) % 3 : winner);
    t.stage->Frames(2);
    EXPECT_NE(SHBaseTutorialState::Selection, -1);
    if (tries == 0) t.Continue();  // a wrong pick: a new deal
  }
  EXPECT_EQ(t.Progress(), 0) << "moves on when the tutorial ends";
  t.Continue(endButton);  // 1: home, 2: on to tutorial 2
}

// The equity tutorial: the examples, a wrong rating, wrong picks before and on the flop.
void PlayEquity(TutorialFixture& t) {
  using namespace ZudorovodIvizTutorial;
  ASSERT_TRUE(t.WaitForStep<SHTutorialEquity1>(30));
  ASSERT_TRUE(t.stage->Until(
      [&] { return t.PopupText() == LocalizationManager::TextOf("strongest_hand_tutorial_equity1_1"); }, 10));
  EXPECT_EQ(t.Label(0), "73%");
  for (int i = 0; i < 3; ++i) t.Continue();
  engine::SceneObject* ok = t.Step()->Overlay()->OkButton()->Owner();
  ASSERT_TRUE(t.stage->Until([&] { return ok->ActiveInHierarchy(); }, 3));
  EXPECT_EQ(t.Label(1), "46%");
  // The third seat is dealt nothing: an opponent whose cards are not known lies face down.
  t.stage->Seconds(0.5f);
  for (const auto& card : t.Screen().hands[2]->_cardControllers) {
    engine::SceneObject* back = card->Owner()->FindChild("Back");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->ActiveInHierarchy()) << "a blank face for a seat without cards";
  }
  t.stage->Tap(ok);
  t.stage->Tap(ok);  // within a second of the first: ignored
  t.stage->Seconds(0.8f);
  EXPECT_EQ(t.Label(1), "77%") << "one example on";
  t.stage->Seconds(0.5f);
  t.stage->Tap(ok);
  t.stage->Seconds(1.2f);
  EXPECT_EQ(t.Label(0), "39%");
  EXPECT_EQ(t.Label(2), "47%") << "the flush draw is the strongest hand";
  t.stage->Tap(ok);
  t.stage->Seconds(3);
  EXPECT_EQ(t.Label(2), "100%");
  t.stage->Tap(ok);
  t.Continue();

  ASSERT_TRUE(t.WaitForStep<SHTutorialEquity2>());
  t.Continue();  // rate the hand
  t.TapRating(1);  // Good: the meter marks it wrong
  t.stage->Seconds(0.3f);
  EXPECT_EQ(t.Screen().equityMeter->ShownValue(), 20);
  // The answer's popup leaves the meter that shows the answer in view.
  ASSERT_TRUE(t.stage->Until([&] { return t.PopupOpen() && t.stage->layer.popup->CanInteract(); }, 5));
  EXPECT_FALSE(testing_support::TutorialWalk::Meet(
      testing_support::TutorialWalk::RectOf(t.stage->layer.popup->_panelTransform.Get()->Owner()),
      testing_support::TutorialWalk::RectOf(t.Screen().equityMeter->Owner())))
      << "the popup covers the equity meter";
  t.Continue();

  ASSERT_TRUE(t.WaitForStep<SHTutorialEquity3>());
  t.Continue();  // choose a hand
  t.TapSeat(1);
  t.Continue();  // try again
  t.TapSeat(0);  // the aces
  t.stage->Frames(3);
  EXPECT_EQ(t.Label(0), "68%");
  EXPECT_EQ(t.Label(1), "13%");
  EXPECT_EQ(t.Label(2), "18%");
  t.Continue();
  t.Continue();  // the flop: choose a hand
  t.TapSeat(0);  // the aces are behind now
  t.Continue();
  t.TapSeat(1);
  t.stage->Frames(3);
  EXPECT_EQ(t.Label(0), "42%");
  EXPECT_EQ(t.Label(1), "56%");
  EXPECT_EQ(t.Label(2), "<1%");
  t.Continue();
  t.Continue();  // judging strength
  EXPECT_EQ(t.Progress(), 1);
  t.Continue(2);  // on to tutorial 3
}

// The gameplay tutorial: a real choose round, then a real rate round that first runs out of time.
void PlayGameplay(TutorialFixture& t) {
  ASSERT_TRUE(t.WaitForStep<SHTutorialGameplay1>(30));
  for (int i = 0; i < 4; ++i) t.Continue();

  ASSERT_TRUE(t.WaitForStep<SHTutorialGameplay2>());
  t.Continue();
  ZudorovodIvizScreen::ScreenParts s = t.Screen();
  ASSERT_TRUE(t.stage->Until([&] { return s.manager->RoundInProgress(); }, 10));
  EXPECT_EQ(s.manager->Game()->GetRoundType(), RoundType::ChooseZudorovodIviz);
  t.TapSeat(0);
  const int scoreBefore = s.scoreKeeper->CurrentScore();
  t.Continue();  // points, then deal
  ASSERT_TRUE(t.stage->Until([&] { return t.Shown(s.dealButton); }, 5));
  t.stage->Tap(s.dealButton);
  ASSERT_TRUE(t.stage->Until([&] { return t.Shown(s.continueButton); }, 10));
  EXPECT_EQ(s.scoreKeeper->CurrentScore(), scoreBefore) << "the score grows on Continue";
  t.stage->Tap(s.continueButton);
  t.Continue();

  ASSERT_TRUE(t.WaitForStep<SHTutorialGameplay3>());
  t.Continue();
  t.Continue();
  ASSERT_TRUE(t.stage->Until([&] { return s.manager->RoundInProgress(); }, 10));
  EXPECT_EQ(s.manager->Game()->GetRoundType(), RoundType::RateSingleHand);
  // No answer: the out-of-time popup, then a new rate round under the same number.
  const int round = s.manager->CurrentRoundNumber;
  ASSERT_TRUE(t.stage->Until([&] { return !t.PopupOpen(); }, 2));
  EXPECT_TRUE(s.timer->IsRunning());
  ASSERT_TRUE(t.stage->Until([&] { return t.PopupOpen(); }, 15));
  // The round length as the clock shows it.
  EXPECT_EQ(t.PopupText(), LocalizationManager::TextOf("vizorevov_tutorial_outOfTime", {engine::FormatArg("12")}));
  t.Continue();
  ASSERT_TRUE(t.stage->Until([&] { return s.manager->RoundInProgress(); }, 10));
  EXPECT_EQ(s.manager->CurrentRoundNumber, round);
  t.TapRating(2);
  ASSERT_TRUE(t.stage->Until([&] { return t.Shown(s.dealButton); }, 5));
  t.stage->Tap(s.dealButton);
  ASSERT_TRUE(t.stage->Until([&] { return t.Shown(s.continueButton); }, 10));
  t.stage->Tap(s.continueButton);
  t.Continue();
  EXPECT_FALSE(s.scoreCard->IsShown()) << "no score card in a tutorial";
  EXPECT_TRUE(s.scoreKeeper->GameLog()->GetScoringLogs().empty()) << "the tutorial rounds are not logged";
  t.Continue();  // back home; the game screen goes with the gameplay state
}

TEST_F(Tutorials, TheThreeTutorialsFromTheFirstGameToTheHomePage) {
  Start();
  PlayHandBuilding(*this);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Progress(), 1);
  PlayEquity(*this);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Progress(), 2);
  PlayGameplay(*this);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(stage->Until([&] { return stage->StateName() == "MiniGameHomeState"; }, 5));
  EXPECT_EQ(Progress(), 3);
  EXPECT_GT(walk->SkipButtonsChecked(), 0) << "the skip button's spot was watched";
  EXPECT_EQ(screensBuilt, 3) << "the game state built again for tutorials 2 and 3";
  EXPECT_TRUE(logs.empty());
  EXPECT_TRUE(data.skipped.empty());

  // All done: the next game is a real one, played to its log.
  stage->Go("MiniGameGameplayState");
  zi_bot::Bot bot(world, Screen(), zi_bot::Plan{{}, 1, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return !logs.empty(); }));
  EXPECT_FALSE(stage->director->TutorialInProgress());
}

// The end popup's first button goes home; the next game starts the next tutorial.
TEST_F(Tutorials, TheEndPopupsFirstButtonGoesHome) {
  Start();
  PlayHandBuilding(*this, 1);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(stage->Until([&] { return stage->StateName() == "MiniGameHomeState"; }, 5));
  EXPECT_EQ(Progress(), 1);
  EXPECT_EQ(screensBuilt, 1);
  stage->Go("MiniGameGameplayState");
  EXPECT_TRUE(WaitForStep<SHTutorialEquity1>());
}

// A skip at any step leaves a clean screen with a stopped clock and goes home; the game is
// playable afterwards.
TEST_F(Tutorials, ASkipAtAnyStepLeavesTheGamePlayable) {
  const struct {
    int tutorial;
    int steps;  // steps finished before the skip (by playing them)
  } cases[] = {{0, 0}, {1, 2}, {2, 1}};
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tutorial);
    if (stage->StateName() != "MiniGameGameplayState") stage->Go("MiniGameGameplayState");
    ASSERT_TRUE(stage->Until([&] { return Step() && Step()->Started(); }, 20));
    // The skip control shows once the step's script runs (after the countdown).
    ASSERT_TRUE(stage->Until([&] { return stage->layer.skipGameButton->ActiveInHierarchy(); }, 10));
    if (c.tutorial == 1 && c.steps == 2) {
      // Into the third equity step, cards on the table.
      for (int i = 0; i < 3; ++i) Continue();
      engine::SceneObject* ok = Step()->Overlay()->OkButton()->Owner();
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(stage->Until([&] { return ok->ActiveInHierarchy(); }, 5));
        stage->Seconds(1.1f);
        stage->Tap(ok);
      }
      Continue();
      ASSERT_TRUE(WaitForStep<SHTutorialEquity2>());
      Continue();
      TapRating(0);
      Continue();
      ASSERT_TRUE(WaitForStep<SHTutorialEquity3>());
      Continue();
      TapSeat(0);
    }
    if (c.tutorial == 2 && c.steps == 1) {
      for (int i = 0; i < 4; ++i) Continue();
      ASSERT_TRUE(WaitForStep<SHTutorialGameplay2>());
      Continue();
      ASSERT_TRUE(stage->Until([&] { return Screen().manager->RoundInProgress(); }, 10));
      EXPECT_TRUE(Screen().timer->IsRunning());
    }
    ZudorovodIvizScreen::ScreenParts s = Screen();
    engine::Handle<ZudorovodIvizTimer> timer(s.timer);
    engine::Handle<engine::SceneObject> dealer(s.dealer->Owner()), deal(s.dealButton);
    engine::Handle<TablePoker::HandController> seat(s.hands[0]);
    stage->Tap(stage->layer.skipGameButton);
    if (timer.Get()) EXPECT_FALSE(timer.Get()->IsRunning());
    if (dealer.Get()) EXPECT_FALSE(dealer.Get()->ActiveSelf()) << "the community cards hidden";
    if (deal.Get()) EXPECT_FALSE(deal.Get()->ActiveSelf());
    ASSERT_TRUE(stage->Until([&] { return stage->StateName() == "MiniGameHomeState"; }, 5));
    EXPECT_FALSE(stage->director->TutorialInProgress());
  }
  EXPECT_EQ(data.skipped, (std::vector<std::string>{"ZudorovodIviz 0", "ZudorovodIviz 1", "ZudorovodIviz 2"}));
  stage->Go("MiniGameGameplayState");
  ASSERT_FALSE(stage->director->TutorialInProgress());
  zi_bot::Bot bot(world, Screen(), zi_bot::Plan{{}, 0, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return !logs.empty(); }));
}

}  // namespace
