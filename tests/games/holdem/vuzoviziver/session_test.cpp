// Vuz Ov Iz Iver games played on the real screen, headless, through taps on its buttons: the
// spots, folds, all ins (chosen, forced by the clock, pending while the board is shown), the
// showdown, the next round, a retry and the end of the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "games/holdem/community_hand_dealer.h"
#include "engine/scene/templates.h"
#include "games/holdem/vuzoviziver/debug_menu.h"
#include "games/holdem/vuzoviziver/results.h"
#include "games/holdem/vuzoviziver/screen_fixture.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "poker/widgets/hand_controller.h"
#include "ui/settings/settings_popup.h"
#include "ui/widgets/button_state_handler.h"

namespace {

using Outcome = VuzOvIzIver::VuzOvIzIverRoundInfo::OutcomeType;

struct VuzOvIzIverSession : testing_support::VuzOvIzIverScreenFixture {
  bool OpponentFaceDown() {
    auto* animator = parts.opponent->Owner()->GetComponent<engine::Animator>();
    return animator && animator->GetBool("Flipped");
  }
  // Folds until a spot that wins (`winner`) or loses comes (at most 40 folds).
  void FoldUntil(bool winner) {
    ASSERT_TRUE(UntilPlayable());
    for (int i = 0; i < 40 && SpotWins() != winner; ++i) {
      Tap(parts.fold);
      ASSERT_TRUE(UntilPlayable());
    }
  }
  void FoldToAWinner() { FoldUntil(true); }
  // All in on a spot that loses, and the result.
  void LoseARound() {
    FoldUntil(false);
    Tap(parts.allIn);
    ASSERT_TRUE(UntilResult());
    ASSERT_FALSE(Manager().RoundWon());
  }
};

// The first round 4.5 s after the start (2.5 s countdown, the start message, 1 s more); every
// spot dealt at once, all five board cards, the board state deciding how many are shown.
TEST_F(VuzOvIzIverSession, TheCountdownThenTheFirstSpot) {
  Open(11);
  EXPECT_TRUE(parts.countdown->ActiveSelf());
  EXPECT_EQ(parts.message->Text(), "");
  EXPECT_FALSE(parts.settingsButton->Enabled());
  Seconds(4.4f);
  EXPECT_TRUE(Manager().RoundInfo.empty());
  Seconds(0.2f);
  ASSERT_EQ(Manager().RoundInfo.size(), 1u);
  EXPECT_FALSE(parts.countdown->ActiveSelf());
  EXPECT_TRUE(parts.settingsButton->Enabled());
  EXPECT_EQ(Manager().CurrentRound(), 1);
  EXPECT_EQ(parts.message->Text(), "All in or fold? Go all in when you think your hand will win!");
  EXPECT_EQ(Manager().CurrentTable()->GetBoard().GetBoardSize(), 5);
  EXPECT_EQ(Plays("NQ_Larkmoor_Go"), 1);
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Drop_Long"), 1);
  EXPECT_EQ(engine::AudioToolkit::Instance().CurrentMusic(), "piano_jazz_lounge");
  EXPECT_FALSE(Manager().GameButtonsInteractable()) << "not before the fold delay";
  Seconds(0.3f);
  EXPECT_TRUE(Manager().GameButtonsInteractable());
  EXPECT_TRUE(OpponentFaceDown());
}

TEST_F(VuzOvIzIverSession, BoardStatesShowTheirCardsOrNone) {
  struct Case {
    std::vector<VuzOvIzIver::VuzOvIzIverTunables::BoardStateTemplate> states;
    bool flop, turn, river;
  };
  const Case cases[] = {
      {{{0, 1}}, false, false, false},
      {{{3, 1}}, true, false, false},
      {{{4, 1}}, true, true, false},
      {{{5, 1}}, true, true, true},
      {{}, false, false, false},                // no state: no card
      {{{3, 0}, {5, 0}}, false, false, false},  // no weight: none chosen
      {{{3, 0}, {4, 2}}, true, true, false},    // a weight of 0 is never chosen
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(i++));
    Open(3, [&](VuzOvIzIver::VuzOvIzIverTunables& t) { t.PossibleBoardStates = c.states; });
    ASSERT_TRUE(Until([&] { return !Manager().RoundInfo.empty(); }, 6));
    // No card shown: the spot is ready the moment it is dealt.
    EXPECT_EQ(Manager().ScenarioIsReady(), !c.flop);
    ASSERT_TRUE(Until([&] { return Manager().ScenarioIsReady(); }, 3));
    EXPECT_EQ(parts.dealer->FlopDealt(), c.flop);
    EXPECT_EQ(parts.dealer->TurnDealt(), c.turn);
    EXPECT_EQ(parts.dealer->RiverDealt(), c.river);
  }
}

// A bot plays a whole game: two folds and an all in on the third spot, a round the clock forces
// all in, a fold in the round's last moment (the clock runs out while the spot leaves, so the
// next spot is played all in as soon as it is dealt), then all in on a losing spot, and Results.
TEST_F(VuzOvIzIverSession, ABotPlaysAGameToItsEnd) {
  Open(2024, Shown(0, 3));
  // Round 1: fold twice, then all in on a winning spot.
  ASSERT_TRUE(UntilPlayable());
  for (int i = 0; i < 2; ++i) {
    Tap(parts.fold);
    ASSERT_TRUE(UntilPlayable());
  }
  FoldToAWinner();
  const int round1Folds = Manager().CurrentRoundInfo()->TimesFolded;
  EXPECT_GE(round1Folds, 2);
  EXPECT_EQ(Manager().CurrentRound(), 1);
  Tap(parts.allIn);
  ASSERT_TRUE(UntilResult());
  EXPECT_TRUE(Manager().RoundWon());
  EXPECT_TRUE(parts.wonBanner->ActiveSelf());
  EXPECT_FALSE(OpponentFaceDown());
  EXPECT_EQ(Manager().CurrentScore(), 1000);
  EXPECT_EQ(parts.scoreKeeper->CurrentScore(), 1000);
  Tap(parts.nextRound);

  // Round 2: a winning spot, then wait for the clock.
  ASSERT_TRUE(UntilPlayable());
  EXPECT_EQ(Manager().CurrentRound(), 2);
  FoldToAWinner();
  ASSERT_TRUE(UntilResult(5));
  EXPECT_TRUE(Manager().RoundWon());
  EXPECT_EQ(Plays("NQ_Larkmoor_Match_TimesUp"), 1);
  Tap(parts.nextRound);

  // Round 3: fold with 0.1 s left; the next spot is played all in, its buttons never on.
  ASSERT_TRUE(UntilPlayable());
  ASSERT_TRUE(Until([&] { return parts.timer->PerFrameTimeRemaining() < 0.13f; }, 5));
  Tap(parts.fold);
  bool buttonsCameBack = false;
  ASSERT_TRUE(Until([&] {
    buttonsCameBack |= Manager().GameButtonsInteractable();
    return Manager().AwaitingResultChoice();
  }));
  EXPECT_FALSE(buttonsCameBack);
  EXPECT_FALSE(OpponentFaceDown()) << "the pending all in went ahead before the cards were placed";
  const bool round3Won = Manager().RoundWon();

  if (round3Won) {
    // Round 4: all in on a losing spot.
    Tap(parts.nextRound);
    LoseARound();
  }
  EXPECT_FALSE(Manager().RoundWon());
  EXPECT_TRUE(parts.lostBanner->ActiveSelf());
  EXPECT_EQ(parts.scoreKeeper->Hand, std::nullopt);
  EXPECT_TRUE(logs.empty());
  Tap(parts.results);
  ASSERT_TRUE(Until([&] { return !logs.empty(); }, 2));
  Seconds(2);
  ASSERT_EQ(logs.size(), 1u) << "the log is handed back once";

  const VuzOvIzIver::GameLog& log = *logs[0];
  const int rounds = round3Won ? 4 : 3;
  ASSERT_EQ(log.NumberOfRounds(), rounds);
  const auto& r = log.ScoringLogs();
  EXPECT_EQ(r[0].NumFolds, round1Folds);
  EXPECT_FALSE(r[0].ForcedPlay);
  EXPECT_TRUE(r[1].ForcedPlay);
  EXPECT_FLOAT_EQ(r[1].TimeSpent, 3);
  EXPECT_TRUE(r[2].ForcedPlay);
  EXPECT_EQ(r[2].NumFolds, 1);
  EXPECT_FLOAT_EQ(r[2].TimeSpent, 3) << "capped at the round's length";
  for (int i = 0; i < rounds; ++i) {
    EXPECT_EQ(r[static_cast<size_t>(i)].Win, i < rounds - 1) << i;
    EXPECT_EQ(r[static_cast<size_t>(i)].Hand.GetHandSize(), 5) << i;
  }
  EXPECT_EQ(log.TotalScore(), 1000 * (rounds - 1));
  ASSERT_EQ(Manager().RoundInfo.size(), static_cast<size_t>(rounds));
  EXPECT_EQ(Manager().RoundInfo.back()->Outcome, Outcome::Loss);
  EXPECT_EQ(Manager().RoundInfo.front()->Outcome, Outcome::Win);
  EXPECT_FALSE(parts.settingsButton->Enabled());

  // The results screen's panel shows the game.
  engine::SceneObject* shown =
      engine::TemplateRegistry::Of(world).Instantiate(VuzOvIzIverScreen::kResultsScreen, game->Canvas());
  auto* panel = shown->GetComponent<VuzOvIzIver::VuzOvIzIverResults>();
  panel->Init(logs[0]);
  EXPECT_EQ(panel->_numberOfFolds.Get()->Text(), std::to_string(log.NumberOfFolds()));
  EXPECT_EQ(panel->_bestHandRank.Get()->Text(), log.FindBestHand()->GetHandRankAsLocalizedString());
  EXPECT_TRUE(panel->_bestHand.Get()->Owner()->ActiveInHierarchy());
}

// A press while the board is still being shown waits for it; the later press wins.
TEST_F(VuzOvIzIverSession, APressDuringTheRevealWaitsAndTheLaterWins) {
  Open(8, Shown(3));
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable(); }, 6));
  ASSERT_FALSE(Manager().ScenarioIsReady());
  Tap(parts.fold);
  Tap(parts.allIn);
  ASSERT_FALSE(Manager().ScenarioIsReady());
  ASSERT_TRUE(UntilResult(5));
  EXPECT_EQ(Manager().RoundInfo.back()->TimesFolded, 0);
  EXPECT_EQ(Plays("NQ_Larkmoor_AIOF_Fold"), 0);

  Open(8, Shown(3));
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable(); }, 6));
  Tap(parts.allIn);
  Tap(parts.fold);
  ASSERT_TRUE(Until([&] { return Manager().CurrentRoundInfo()->TimesFolded == 1; }, 3));
  EXPECT_FALSE(Manager().AwaitingResultChoice());
  EXPECT_EQ(Manager().CurrentRound(), 1);
}

// Nothing goes on behind the settings menu while it holds the game: after a fold the next spot
// is not dealt, and a spot just dealt neither shows its board nor wakes its buttons, until the
// menu closes.
TEST_F(VuzOvIzIverSession, TheSettingsMenuHoldsTheNextSpotItsRevealAndTheFoldDelay) {
  Open(8, Shown(3));
  ASSERT_TRUE(UntilPlayable());
  auto cards = [&] { return Manager().CurrentTable()->GetPlayerHand(0)->ToString(); };
  auto keepPlaying = [&] {
    Tap(parts.settings->Popup()->Owner()->FindChild("Frame")->FindChild("Fill")
            ->FindChild("Settings")->FindChild("KeepPlaying")->GetComponent<engine::Button>());
  };
  const std::string folded = cards();
  Tap(parts.fold);
  Tap(parts.settingsButton);
  ASSERT_TRUE(parts.settings->IsOpen());
  Seconds(3);
  EXPECT_EQ(cards(), folded) << "no new spot behind the menu";
  keepPlaying();
  ASSERT_TRUE(Until([&] { return cards() != folded; }, 2));

  // The new spot, just dealt: its flop and its buttons wait.
  EXPECT_FALSE(Manager().ScenarioIsReady());
  EXPECT_FALSE(Manager().GameButtonsInteractable());
  Tap(parts.settingsButton);
  ASSERT_TRUE(parts.settings->IsOpen());
  Seconds(3);
  EXPECT_FALSE(Manager().ScenarioIsReady()) << "the board is not shown behind the menu";
  EXPECT_FALSE(Manager().GameButtonsInteractable()) << "the fold delay waits";
  keepPlaying();
  EXPECT_TRUE(UntilPlayable(2));
  EXPECT_EQ(Manager().CurrentRound(), 1);
}

// The clock running out while the board is shown forces the all in as soon as it is up.
TEST_F(VuzOvIzIverSession, ExpiryDuringTheRevealForcesTheAllInWhenReady) {
  Open(8, Shown(5, 0.4f));
  ASSERT_TRUE(Until([&] { return Plays("NQ_Larkmoor_Match_TimesUp") == 1; }, 6));
  EXPECT_FALSE(Manager().ScenarioIsReady());
  EXPECT_TRUE(parts.scoreKeeper->ForcedPlay);
  EXPECT_FALSE(Manager().GameButtonsInteractable());
  ASSERT_TRUE(UntilResult(3));
  EXPECT_TRUE(Log().ScoringLogs().back().ForcedPlay);
  EXPECT_FLOAT_EQ(Log().ScoringLogs().back().TimeSpent, 0.4f);
}

// Expiry in a fold's exit with a board state of no cards: the next spot is ready the moment it
// is dealt, and the pending all in waits until its hand views are placed.
TEST_F(VuzOvIzIverSession, ExpiryDuringAFoldsExitPlaysTheNextSpotOnceItIsPlaced) {
  Open(21, Shown(0, 1));
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable(); }, 6));
  ASSERT_TRUE(Until([&] { return parts.timer->PerFrameTimeRemaining() < 0.13f; }, 2));
  const TablePoker::Table* before = Manager().CurrentTable();
  const std::string beforeCards = before->GetPlayerHand(0)->ToString();
  Tap(parts.fold);
  ASSERT_TRUE(Until([&] { return Plays("NQ_Larkmoor_Match_TimesUp") == 1; }, 1));
  EXPECT_FALSE(Manager().AwaitingResultChoice()) << "the spot is still leaving";
  bool buttons = false;
  ASSERT_TRUE(Until([&] {
    buttons |= Manager().GameButtonsInteractable();
    return Manager().AwaitingResultChoice();
  }, 3));
  EXPECT_NE(Manager().CurrentTable()->GetPlayerHand(0)->ToString(), beforeCards) << "a new spot";
  EXPECT_FALSE(buttons);
  EXPECT_FALSE(OpponentFaceDown());
  Seconds(1);
  EXPECT_FALSE(Manager().GameButtonsInteractable()) << "the fold delay does not wake the buttons";
  EXPECT_TRUE(Log().ScoringLogs().back().ForcedPlay);
  EXPECT_EQ(Log().ScoringLogs().back().NumFolds, 1);
}

#if TRAINER_DEBUG_TOOLS
// The developer panel's fixed cards: a royal flush on the board, a split pot, a won round.
TEST_F(VuzOvIzIverSession, ASplitPotIsAWonRound) {
  Open(1, Shown(5));
  ASSERT_NE(parts.debugMenu, nullptr);
  parts.debugMenu->ToggleDebugScenario();
  ASSERT_TRUE(UntilPlayable());
  ASSERT_EQ(Manager().CurrentTable()->GetPokerGameResults().Winner, 3);
  Tap(parts.allIn);
  ASSERT_TRUE(UntilResult());
  EXPECT_TRUE(Manager().RoundWon());
  EXPECT_EQ(Manager().CurrentScore(), 1000);
  EXPECT_EQ(parts.message->Text().find("Split pot!") != std::string::npos, true) << parts.message->Text();
  EXPECT_EQ(parts.player->CurrentLabel()->Owner()->ActiveSelf(), true);
  for (TablePoker::HandController* hand : {parts.player, parts.opponent}) {
    EXPECT_EQ(hand->CurrentLabel()->_valueLabel.Get()->Text(), "Royal\u00a0Flush");  // one term, on one line
  }
  EXPECT_TRUE(parts.nextRound->IsInteractable());
  EXPECT_TRUE(Log().ScoringLogs().back().Win);
}
#endif

// Retry: a new game at once (no countdown), round 1, score 0, a new log; the session's callback
// fires only on the last game's end.
TEST_F(VuzOvIzIverSession, RetryStartsANewGameAndOnlyTheLastIsHandedBack) {
  Open(4, Shown(5));
  for (int game = 0; game < 2; ++game) {
    LoseARound();
    if (game == 0) {
      const auto first = parts.scoreKeeper->GameLog();
      Tap(parts.retry);
      ASSERT_TRUE(Until([&] { return Manager().RoundInfo.size() == 2; }, 1));
      EXPECT_FALSE(parts.countdown->ActiveSelf());
      EXPECT_EQ(Manager().CurrentRound(), 1);
      EXPECT_EQ(parts.scoreKeeper->CurrentScore(), 0);
      EXPECT_NE(parts.scoreKeeper->GameLog(), first);
      EXPECT_EQ(parts.scoreKeeper->GameLog()->NumberOfRounds(), 0);
      EXPECT_EQ(first->NumberOfRounds(), 1);
    }
  }
  const auto last = parts.scoreKeeper->GameLog();
  Tap(parts.results);
  ASSERT_TRUE(Until([&] { return !logs.empty(); }, 2));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], last);
  // A second press on the same result does nothing.
  Tap(parts.results);
  Seconds(1);
  EXPECT_EQ(logs.size(), 1u);
}

// Quit or restart from the settings: the game stops at once, whatever it was doing. The popup
// opens from the screen's settings button (switched on once a round runs).
TEST_F(VuzOvIzIverSession, QuittingStopsTheGame) {
  std::vector<bool> screenChanges;
  SettingsPopup::WithoutDirector = [&](bool quit) { screenChanges.push_back(quit); };
  Open(6, Shown(5));
  ASSERT_TRUE(UntilPlayable());
  Tap(parts.settingsButton);
  ASSERT_NE(parts.settings->Popup(), nullptr);
  EXPECT_TRUE(parts.settings->IsOpen());
  parts.settings->Popup()->QuitGame();
  Seconds(0.3f);
  parts.settings->Popup()->Confirm();
  Seconds(0.3f);
  EXPECT_EQ(screenChanges, std::vector<bool>{true});
  EXPECT_TRUE(Manager().IsQuitting());
  EXPECT_EQ(parts.message->Text(), "");
  Seconds(25);
  EXPECT_EQ(Manager().RoundInfo.size(), 1u) << "the clock forces nothing, no round follows";
  EXPECT_FALSE(Manager().AwaitingResultChoice());

  // During the countdown: no round at all.
  Open(6);
  const int drops = Plays("NQ_Larkmoor_Cards_Drop_Long");
  Seconds(1);
  Manager().OnSettingsQuitOrRestart();
  Seconds(6);
  EXPECT_TRUE(Manager().RoundInfo.empty());
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Drop_Long"), drops);

  // After a lost showdown: Results hands nothing back.
  Open(6, Shown(5));
  LoseARound();
  Manager().OnSettingsQuitOrRestart();
  Tap(parts.results);
  Manager().OnContinueButton();
  Seconds(2);
  EXPECT_TRUE(logs.empty());
  SettingsPopup::WithoutDirector = nullptr;
}

// The end of a game closes the settings popup when it is open.
TEST_F(VuzOvIzIverSession, TheEndOfAGameClosesTheSettings) {
  Open(6, Shown(5));
  LoseARound();
  Tap(parts.settingsButton);
  ASSERT_TRUE(parts.settings->IsOpen());
  Manager().OnContinueButton();
  EXPECT_FALSE(parts.settings->IsOpen());
  EXPECT_FALSE(parts.settingsButton->Enabled());
  ASSERT_TRUE(Until([&] { return !logs.empty(); }, 2));
}

// The pause freezes the clock and the round's own time; time away from the window is charged in
// full when it comes back.
TEST_F(VuzOvIzIverSession, PauseAndTimeAway) {
  double wall = 1000;
  world.SetWallClock([&] { return wall; });
  Open(9, Shown(5));
  ASSERT_TRUE(UntilPlayable());
  Manager().SetPaused(true);
  const float spent = Manager().CurrentRoundInfo()->TimeSpentInRound;
  const float left = parts.timer->PerFrameTimeRemaining();
  Seconds(3);
  EXPECT_FLOAT_EQ(Manager().CurrentRoundInfo()->TimeSpentInRound, spent);
  EXPECT_FLOAT_EQ(parts.timer->PerFrameTimeRemaining(), left);
  Manager().SetPaused(false);
  Seconds(1);
  EXPECT_NEAR(Manager().CurrentRoundInfo()->TimeSpentInRound, spent + 1, 0.05f);

  const float before = Manager().CurrentRoundInfo()->TimeSpentInRound;
  world.SetFocus(false);
  Seconds(0.5f);
  wall += 6.7;
  world.SetFocus(true);
  pump->Frames(1);
  EXPECT_NEAR(Manager().CurrentRoundInfo()->TimeSpentInRound, before + 6, 0.05f)
      << "whole seconds away, as the clock charges them";
  EXPECT_NEAR(parts.timer->TimeRemaining(), 20 - std::ceil(before) - 6, 1.01f);

  // Away longer than the round: the clock runs out at once on return and forces the all in.
  world.SetFocus(false);
  wall += 3 * 24 * 3600;
  world.SetFocus(true);
  ASSERT_TRUE(UntilResult(2));
  EXPECT_TRUE(Log().ScoringLogs().back().ForcedPlay);
  EXPECT_FLOAT_EQ(Log().ScoringLogs().back().TimeSpent, 20);
}

}  // namespace

// The all-in chip's animation sounds the chips as it lands (0.2 s into it), once per all in, in
// both ways of going all in: the button and the round's clock running out.
TEST_F(VuzOvIzIverSession, TheAllInChipSoundsAsItLands) {
  Open(19, Shown(3, 20));
  FoldToAWinner();
  Tap(parts.allIn);
  const int pressed = world.time().FrameCount();
  EXPECT_TRUE(parts.chip->ActiveSelf());
  EXPECT_EQ(Plays("NQ_Larkmoor_AIOF_Allin"), 0) << "not yet: the chip is still in the air";
  ASSERT_TRUE(Until([&] { return Plays("NQ_Larkmoor_AIOF_Allin") == 1; }, 1));
  for (const engine::PlayRecord& r : engine::AudioToolkit::Instance().PlayLog())
    if (r.id == "NQ_Larkmoor_AIOF_Allin") EXPECT_NEAR(r.frame - pressed, 12, 2) << "0.2 s later";
  ASSERT_TRUE(UntilResult());
  EXPECT_EQ(Plays("NQ_Larkmoor_AIOF_Allin"), 1);

  ASSERT_TRUE(Manager().RoundWon());

  // The next round's clock runs out: forced all in, the chip lands with its sound once more.
  Tap(parts.nextRound);
  ASSERT_TRUE(Until([&] { return Plays("NQ_Larkmoor_Match_TimesUp") == 1; }, 22));
  EXPECT_EQ(Plays("NQ_Larkmoor_AIOF_Allin"), 1);
  ASSERT_TRUE(Until([&] { return Plays("NQ_Larkmoor_AIOF_Allin") == 2; }, 2));
}
