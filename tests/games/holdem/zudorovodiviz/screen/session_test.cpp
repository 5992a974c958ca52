// Whole Zudorovod Iviz sessions on the real game screen, played by the bot with pointer taps:
// ten regular rounds (choose and rate, right and wrong answers, time-outs), the lightning phase
// and the log handed back once; the ways the lightning phase ends; quitting; replays.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "games/holdem/zudorovodiviz/screen/scoring_visuals.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/hand_controller.h"
#include "screen_fixture.h"
#include "ui/settings/settings_popup.h"

namespace {

using zi_bot::Answer;
using zi_bot::Bot;
using zi_bot::Plan;
using zi_screen::ScreenFixture;
using Session = ScreenFixture;

engine::Rect WorldRectOf(engine::SceneObject* o) {
  return o->GetComponent<engine::RectTransform>()->WorldRect();
}

// Closes the settings popup with its "Keep playing" button.
void KeepPlaying(engine::World& world, SettingsMenu* settings) {
  Bot::Tap(world, settings->Popup()->Owner()->FindChild("Frame")->FindChild("Fill")
                      ->FindChild("Settings")->FindChild("KeepPlaying"));
}

int Regular(const ZudorovodIviz::GameLog& log) {
  int n = 0;
  for (const auto& r : log.GetScoringLogs()) n += r.lightningRound ? 0 : 1;
  return n;
}

TEST_F(Session, TenRoundsAndTheLightningPhaseToOneLog) {
  Open();
  const Plan plan{{Answer::Right, Answer::Right, Answer::Wrong, Answer::TimeOut, Answer::Right,
                   Answer::Right, Answer::Right, Answer::TimeOut, Answer::Right, Answer::Wrong},
                  3, true};
  Bot bot(world, parts, plan);
  ASSERT_TRUE(bot.PlayUntil([&] { return !logs.empty(); })) << "round " << Manager().CurrentRoundNumber;
  ASSERT_EQ(logs.size(), 1u);
  const ZudorovodIviz::GameLog& log = *logs[0];
  EXPECT_EQ(Regular(log), 10);
  EXPECT_EQ(log.GetNumberOfFolds() >= 2, true);
  EXPECT_EQ(log.GetNumberOfLightningRounds(), 3);
  EXPECT_FALSE(log.UsedAllLightningRoundTime());
  // Right regular answers: 6 of them, so the correct choices count at least those not folded.
  int right = 0, timeOuts = 0;
  for (int i = 0; i < 10; ++i) {
    const auto& r = log.GetScoringLogs()[static_cast<size_t>(i)];
    if (plan.rounds[static_cast<size_t>(i)] == Answer::TimeOut) {
      ++timeOuts;
      EXPECT_TRUE(r.fold) << i;
      EXPECT_EQ(r.part1Score + r.part2Score, 0) << i;
    } else if (plan.rounds[static_cast<size_t>(i)] == Answer::Right) {
      ++right;
      EXPECT_GT(r.part1Score, 0) << i;
    } else {
      EXPECT_NE(r.bonusLevel, EquityGuessResult::BonusLevel::Exact) << i;
    }
  }
  EXPECT_EQ(right, 6);
  EXPECT_EQ(timeOuts, 2);
  EXPECT_EQ(log.GetNumberOfCorrectChoices(), 6);
  // The running score on the screen is the log's total once every round is banked.
  ASSERT_TRUE(WaitFor([&] { return parts.scoreKeeper->CurrentScore() == log.TotalScore(); }, 2))
      << parts.scoreKeeper->CurrentScore() << " " << log.TotalScore();
  // The streak after round 2 is 2; a wrong answer and a time-out reset it.
  EXPECT_EQ(log.GetScoringLogs()[1].streak, 2);
  EXPECT_EQ(log.GetScoringLogs()[2].streak, 0);
  EXPECT_EQ(log.GetScoringLogs()[6].streak, 3);
  // The session is over: nothing runs, no second log.
  Seconds(5);
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_TRUE(Manager().SessionHandedBack());
  EXPECT_TRUE(Played("NQ_Larkmoor_Match_TimesUp"));
  EXPECT_TRUE(Played("jazz_kit_demo_2"));
}

// The banners of a right answer ("GREAT!", "NICE!", "OK!", the streak's bonus) lie clear of every
// card on the table in each frame they show, their pop-in included.
TEST_F(Session, TheAnswersBannersCoverNoCard) {
  Open();
  Bot bot(world, parts, Plan{{}, 0, true});
  using Style = ZudorovodIvizPopupDriver::PopupStyle;
  int shown = 0;
  std::string overlap;
  auto check = [&] {
    for (Style style : {Style::Close, Style::Nice, Style::Great, Style::Ok, Style::Streak}) {
      if (!parts.popups->IsShowing(style)) continue;
      ++shown;
      const engine::Rect banner = WorldRectOf(parts.popups->GetObject(style));
      for (TablePoker::CardController* card : world.FindAll<TablePoker::CardController>(false)) {
        if (!card->Owner()->ActiveInHierarchy() || !overlap.empty()) continue;
        const engine::Rect both = engine::Rect::Intersection(banner, WorldRectOf(card->Owner()));
        if (both.width > 1 && both.height > 1)
          overlap = engine::NameOf(style) + " over " + card->Owner()->Parent()->Name() + "/" +
                    card->Owner()->Name();
      }
    }
  };
  ASSERT_TRUE(bot.PlayUntil([&] {
    check();
    return Manager().CurrentRoundNumber > 6;
  }));
  EXPECT_GT(shown, 60) << "banners were shown";
  EXPECT_EQ(overlap, "");
}

// The lightning intro follows the tenth round whatever its outcome: after ten time-outs, the
// tenth press of the next-round button.
TEST_F(Session, TenTimeOutsStillReachTheLightningIntro) {
  Open();
  Bot bot(world, parts, Plan{std::vector<Answer>(10, Answer::TimeOut), 0, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return Manager().LightningRound(); }, 400));
  EXPECT_EQ(Manager().CurrentRoundNumber, 10);
  EXPECT_EQ(bot.Answers(), 0);
  EXPECT_TRUE(parts.lightningIntro->IsShown());
  const auto& log = *parts.scoreKeeper->GameLog();
  ASSERT_EQ(log.GetNumberOfRoundsPlayed(), 10);
  EXPECT_EQ(log.GetNumberOfFolds(), 10);
  EXPECT_EQ(log.TotalScore(), 0);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(log.GetChoiceResult(i), ZudorovodIviz::ChoiceResult::incorrect) << i;
}

// The game never waits for an answer once the lightning clock has run out: with no answer the
// phase ends when the clock does, and the log says all the time was used.
TEST_F(Session, AnUnansweredLightningClockEndsTheGame) {
  Open();
  Bot bot(world, parts, Plan{{}, 2, false});
  ASSERT_TRUE(bot.PlayUntil([&] { return Manager().LightningRound() && parts.timer->IsRunning(); }, 400));
  // Frames in which the clock counted, and those from its end to the log.
  int counted = 0, afterTheClock = 0;
  ASSERT_TRUE(bot.PlayUntil(
      [&] {
        if (parts.timer->PerFrameTimeRemaining() <= 0)
          ++afterTheClock;
        else if (parts.timer->IsRunning() && !parts.timer->Paused())
          ++counted;
        return !logs.empty();
      },
      60));
  EXPECT_NEAR(static_cast<float>(counted) / 60, 30, 0.2f) << "the clock's 30 s";
  EXPECT_LT(static_cast<float>(afterTheClock) / 60, 2.2f) << "then the 2 s ending";
  const auto& log = *logs[0];
  EXPECT_TRUE(log.UsedAllLightningRoundTime());
  EXPECT_EQ(log.GetNumberOfLightningRounds(), 2);
  EXPECT_EQ(log.GetNumberOfCorrectChoices(), 10) << "the closing record is no extra regular round";
  EXPECT_EQ(Regular(log), 10);
}

// A wrong first lightning answer: the Lose popup, the clock stopped at once, the log 2 s later.
TEST_F(Session, AWrongLightningAnswerEndsTheGame) {
  Open();
  Bot bot(world, parts, Plan{{}, 0, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return Manager().GameOver(); }, 400));
  EXPECT_TRUE(parts.popups->IsShowing(ZudorovodIvizPopupDriver::PopupStyle::Lose));
  EXPECT_FALSE(parts.timer->IsRunning());
  Seconds(1.5f);
  EXPECT_TRUE(logs.empty());
  Seconds(0.6f);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]->GetNumberOfLightningRounds(), 0);
  EXPECT_EQ(logs[0]->GetHighStreak(), 10);
}

// A quit during the countdown: no round starts, the music stays, no log.
TEST_F(Session, QuittingDuringTheCountdownStopsEverything) {
  Open();
  Seconds(1);
  Manager().OnSettingsQuitOrRestart();
  Seconds(5);
  EXPECT_EQ(Manager().CurrentRoundNumber, 0);
  EXPECT_FALSE(Played("in_jazz_mood_kit_demo_1"));
  EXPECT_TRUE(logs.empty());
}

// Nothing goes on behind the settings menu while it holds the game: a timed-out round's reveal
// (the hidden hands turned up, the turn and the river dealt) and the next round's deal wait for
// it to close, then go on. A choose round reveals by itself after showing its answer; a rate
// round when the player deals.
TEST_F(Session, TheSettingsMenuHoldsTheTimeOutRevealAndTheNextDeal) {
  using Id = ZudorovodIvizGameManager::ScenarioId;
  struct Case {
    const char* name;
    Id id;  // each with the flop on the table
    bool revealOnDeal;
  } cases[] = {{"choose", {500, 1, 4711}, false}, {"rate, three players", {0, 0, 777}, true}};
  // What the table shows: each seat's faces and whether it lies face down, and the streets dealt.
  auto table = [&] {
    std::string shown;
    for (TablePoker::HandController* hand : parts.hands) {
      shown += hand->_animator.Get()->GetBool("Flipped") ? "down:" : "up:";
      for (const auto& card : hand->_cardControllers)
        shown += card.Get()->CurrentCard() ? card.Get()->CurrentCard()->ToString() : "--";
      shown += " ";
    }
    return shown + (parts.dealer->FlopDealt() ? "flop " : "") + (parts.dealer->TurnDealt() ? "turn " : "") +
           (parts.dealer->RiverDealt() ? "river" : "");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Manager()._forcedScenario = c.id;
    ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 10));
    ASSERT_TRUE(parts.dealer->FlopDealt());
    const int players = Manager().Game()->GetPlayerCount();
    ASSERT_TRUE(WaitFor([&] { return !Manager().RoundInProgress(); }, 15)) << "the clock runs out";

    Bot::Tap(world, parts.settingsButton);
    ASSERT_TRUE(parts.settings->IsOpen());
    const std::string held = table();
    if (c.revealOnDeal) EXPECT_NE(held.find("down:"), std::string::npos) << held << ": hidden hands";
    Seconds(5);
    EXPECT_EQ(table(), held) << "the reveal waits behind the menu";
    EXPECT_FALSE(parts.dealer->TurnDealt());
    EXPECT_FALSE(Bot::Shown(parts.nextRoundButton));
    KeepPlaying(world, parts.settings);
    if (c.revealOnDeal) {
      ASSERT_TRUE(WaitFor([&] { return Bot::Shown(parts.dealButton); }, 5));
      Bot::Tap(world, parts.dealButton);
    }
    ASSERT_TRUE(WaitFor([&] { return Bot::Shown(parts.nextRoundButton); }, 5));
    EXPECT_TRUE(parts.dealer->TurnDealt());
    EXPECT_TRUE(parts.dealer->RiverDealt());
    for (int seat = 0; seat < players; ++seat)
      EXPECT_FALSE(parts.hands[seat]->_animator.Get()->GetBool("Flipped")) << "seat " << seat << " face up";

    Bot::Tap(world, parts.nextRoundButton);
    Bot::Tap(world, parts.settingsButton);
    ASSERT_TRUE(parts.settings->IsOpen());
    Seconds(5);
    EXPECT_FALSE(Manager().RoundInProgress()) << "the next round is not dealt behind the menu";
    EXPECT_FALSE(parts.timer->IsRunning()) << "nor does its clock start";
    KeepPlaying(world, parts.settings);
    ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 5));
    EXPECT_TRUE(parts.timer->IsRunning());
    game->Close();
    Frames(2);
  }
}

// A scenario and a seed fix the round's cards: the same forced id twice deals the same board and
// hidden hands.
TEST_F(Session, AScenarioAndASeedReplayTheSameCards) {
  std::vector<std::string> deals;
  for (int run = 0; run < 2; ++run) {
    Open();
    Manager()._forcedScenario = ZudorovodIvizGameManager::ScenarioId{3, 0, 777};
    ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 10));
    EXPECT_EQ(Manager().Game()->GetRoundType(), RoundType::RateSingleHand);
    Bot bot(world, parts, Plan{});
    ASSERT_TRUE(bot.PlayUntil([&] { return parts.dealer->RiverDealt() && !Manager().RoundInProgress() &&
                                           Manager().Game()->GetPlayerCards(1).size() == 2; }, 20));
    std::string deal;
    for (const auto& c : Manager().Game()->GetBoardCards()) deal += c ? c->ToString() : "--";
    for (int seat = 0; seat < Manager().Game()->GetPlayerCount(); ++seat)
      for (const auto& c : Manager().Game()->GetPlayerCards(seat)) deal += c.ToString();
    deals.push_back(deal);
    game->Close();
    Frames(2);
  }
  EXPECT_EQ(deals[0], deals[1]);
}

// An answer while no question is open is ignored.
TEST_F(Session, AnswersOutsideAQuestionAreIgnored) {
  Open();
  Manager().OnSelectOption(0);
  ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 10));
  Manager().OnSelectOption(0);
  EXPECT_FALSE(Manager().RoundInProgress());
  Manager().OnSelectOption(1);
  ASSERT_TRUE(parts.manager->CurrentRoundManager());
  EXPECT_EQ(Manager().CurrentRoundManager()->Selection(), 0);
}

// Every round shows all of its hands for as long as its clock runs, whichever kind of round came
// before it (a hand put away twice once came back and left again at once), also at slow frames.
TEST_F(Session, EveryRoundShowsItsHandsWhileItsClockRuns) {
  using Id = ZudorovodIvizGameManager::ScenarioId;
  const Id choose{0, 1, 4711}, rate{3, 0, 777};
  struct Case {
    const char* name;
    Id first, second;
    float frame;
  } cases[] = {{"choose, choose", choose, choose, kFrame},
               {"choose, rate", choose, rate, kFrame},
               {"rate, choose", rate, choose, kFrame},
               {"rate, rate", rate, rate, kFrame},
               {"choose, rate, slow frames", choose, rate, 0.25f}};
  auto shown = [](TablePoker::HandController* hand) {
    engine::SceneObject* cards = hand->Owner()->FindChild("Cards");
    return hand->Owner()->ActiveInHierarchy() && cards && cards->ActiveInHierarchy() &&
           cards->LocalScale().x > 0.9f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Manager()._forcedScenario = c.first;
    Bot bot(world, parts, Plan{});
    ASSERT_TRUE(bot.PlayUntil([&] { return Manager().RoundInProgress(); }, 10));
    Manager()._forcedScenario = c.second;
    ASSERT_TRUE(bot.PlayUntil(
        [&] { return Manager().CurrentRoundNumber == 2 && Manager().RoundInProgress(); }, 30));
    const int players = Manager().Game()->GetPlayerCount();
    // From the end of the cards' entrance (0.22 s) to the clock's end, at the given frame length.
    for (float t = 0; t < 11; t += c.frame) {
      world.Step(c.frame);
      if (t < 0.3f) continue;
      for (int seat = 0; seat < players; ++seat)
        ASSERT_TRUE(shown(parts.hands[seat]))
            << "seat " << seat << " at " << t
            << " s, leaving: " << parts.hands[seat]->_animator.Get()->IsInState("Exit");
    }
    EXPECT_TRUE(Manager().RoundInProgress()) << "the clock still runs";
    game->Close();
    Frames(2);
  }
}

// The lightning clock starts with the first question's cards, not before its deal; a stall of
// the frames costs the player at most one frame's share of the clock.
TEST_F(Session, TheLightningClockStartsWhenTheFirstQuestionIsUp) {
  Open();
  Bot bot(world, parts, Plan{{}, 3, true});
  ASSERT_TRUE(bot.PlayUntil(
      [&] { return Manager().LightningRound() && parts.lightningIntro->IsShown(); }, 400));
  EXPECT_FALSE(parts.timer->IsRunning()) << "no clock during the intro";
  ASSERT_TRUE(
      bot.PlayUntil([&] { return Manager().LightningRound() && Manager().RoundInProgress(); }, 20));
  EXPECT_TRUE(parts.timer->IsRunning());
  EXPECT_GT(parts.timer->PerFrameTimeRemaining(), 29.9f)
      << "the first question's deal took none of it";
  world.Step(5.0f);
  EXPECT_GT(parts.timer->PerFrameTimeRemaining(), 29.5f) << "a 5 s stall";
  EXPECT_TRUE(Manager().RoundInProgress());
}

// The lightning clock runs on across the questions: through each answer's result and the wait
// before the next question (a second in all), held only while the next question's cards are
// dealt, where nobody can answer. With the settings menu open after an answer, the clock and
// those waits stand still alike, so the answer still costs its second.
TEST_F(Session, TheLightningClockRunsThroughTheWaitsBetweenQuestions) {
  struct Case {
    const char* name;
    bool menu;
  } cases[] = {{"straight on", false}, {"the menu opened after each answer", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Bot bot(world, parts, Plan{{}, 3, true});
    ASSERT_TRUE(bot.PlayUntil(
        [&] { return Manager().LightningRound() && Manager().RoundInProgress(); }, 400));
    for (int question = 1; question <= 2; ++question) {
      SCOPED_TRACE(question);
      Seconds(1.0f);
      bot.Step();  // the answer
      ASSERT_FALSE(Manager().RoundInProgress());
      const int round = Manager().CurrentRoundNumber;
      const float atTheAnswer = parts.timer->PerFrameTimeRemaining();
      if (c.menu) {
        Bot::Tap(world, parts.settingsButton);
        ASSERT_TRUE(parts.settings->IsOpen());
        const float opened = parts.timer->PerFrameTimeRemaining();
        Seconds(3);
        EXPECT_EQ(parts.timer->PerFrameTimeRemaining(), opened) << "the clock holds under the menu";
        EXPECT_EQ(Manager().CurrentRoundNumber, round) << "no next question behind the menu";
        KeepPlaying(world, parts.settings);
      }
      float atTheDeal = -1;
      ASSERT_TRUE(WaitFor([&] {
        if (atTheDeal < 0 && Manager().CurrentRoundNumber > round)
          atTheDeal = parts.timer->PerFrameTimeRemaining();
        return Manager().RoundInProgress();
      }, 10)) << "the next question";
      EXPECT_NEAR(atTheAnswer - atTheDeal, 1.0f, 3 * kFrame) << "the answer's result and the wait after it";
      EXPECT_EQ(parts.timer->PerFrameTimeRemaining(), atTheDeal) << "held while the cards are dealt";
      EXPECT_TRUE(parts.timer->IsRunning());
    }
    game->Close();
    Frames(2);
  }
}

// The lightning clock running out around the end of the waits after an answer (in their last
// frame but one, in their last, in the next question's deal): either the next question is asked
// with time left on the clock, or the game ends without dealing one, never a question dealt
// that nobody may answer.
TEST_F(Session, NoLightningQuestionIsDealtAfterTheClockRanOut) {
  for (float framesLeft : {58.5f, 59.5f, 60.5f}) {
    SCOPED_TRACE(framesLeft);
    Open();
    Bot bot(world, parts, Plan{{}, 3, true});
    ASSERT_TRUE(bot.PlayUntil(
        [&] { return Manager().LightningRound() && Manager().RoundInProgress(); }, 400));
    bot.Step();  // a right answer
    ASSERT_FALSE(Manager().RoundInProgress());
    const int answered = Manager().CurrentRoundNumber;
    parts.timer->SetTime(framesLeft * kFrame);
    ASSERT_TRUE(WaitFor([&] { return !logs.empty() || Manager().RoundInProgress(); }, 10));
    if (logs.empty()) {
      EXPECT_GT(parts.timer->PerFrameTimeRemaining(), 0) << "a question asked with time left";
    } else {
      EXPECT_EQ(Manager().CurrentRoundNumber, answered) << "no question dealt after the clock";
      EXPECT_TRUE(logs[0]->UsedAllLightningRoundTime());
      EXPECT_EQ(logs[0]->GetNumberOfLightningRounds(), 1);
    }
    game->Close();
    Frames(2);
    logs.clear();
  }
}

// The rounds' seeds: a session without a seed draws its own from the system's entropy (two
// sessions opened and played frame for frame alike deal different first rounds); a seed asked for
// deals the same rounds again.
TEST_F(Session, RoundSeedsComeFromEntropyUnlessASeedIsAsked) {
  struct Case {
    const char* name;
    int seed;  // 0: none asked for
    bool same;
  } cases[] = {{"no seed", 0, false}, {"seed 42", 42, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> deals;
    for (int run = 0; run < 2; ++run) {
      engine::World own;
      ZudorovodIvizScreen::StandaloneGame standalone(own);
      own.Step(0);
      ZudorovodIvizScreen::ScreenParts p = standalone.Open([](auto) {});
      if (c.seed != 0) p.manager->SetSeed(c.seed);
      std::string deal;
      for (int round = 1; round <= 3; ++round) {
        p.manager->_forcedScenario.reset();
        for (int i = 0; i < 60 * 20 &&
                        !(p.manager->CurrentRoundNumber == round && p.manager->RoundInProgress());
             ++i)
          own.Step(kFrame);
        ASSERT_TRUE(p.manager->RoundInProgress());
        const ZudorovodIvizGameManager::ScenarioId id = p.manager->LastScenario();
        deal += std::to_string(id.index) + "/" + std::to_string(id.seed) + " ";
        p.manager->OnSelectOption(0);
        for (int i = 0; i < 60 * 20 && p.manager->CurrentRoundNumber == round; ++i) {
          own.Step(kFrame);
          for (engine::SceneObject* b :
               {p.dealButton, p.continueButton, p.nextRoundButton, p.scoreCardNext})
            if (Bot::Shown(b)) Bot::Tap(own, b);
        }
      }
      deals.push_back(deal);
      standalone.Close();
      own.Step(kFrame);
    }
    EXPECT_EQ(deals[0] == deals[1], c.same) << deals[0] << "| " << deals[1];
  }
}

std::string State(engine::Animator* animator) {
  for (const char* state : {"Hidden", "Up", "Down", "TurnDown", "TurnUp", "Exit", "ExitFlipped"})
    if (animator->IsInState(state)) return state;
  return "?";
}

// The cards a round hides stay hidden until its showdown, on every frame of the session: a hand
// dealt face down shows no face (no card of its own, no stale face of an earlier round), also
// while it is put away after a time-out or a lightning answer.
TEST_F(Session, HiddenHandsShowNoFaceUntilTheyAreTurnedUp) {
  Open();
  const Plan plan{{Answer::Right, Answer::TimeOut, Answer::Wrong, Answer::Right, Answer::TimeOut,
                   Answer::Right, Answer::Wrong, Answer::Right, Answer::TimeOut, Answer::Right},
                  4,
                  true};
  Bot bot(world, parts, plan);
  int hiddenFrames = 0;
  auto faceShown = [](TablePoker::HandController* hand) {
    engine::SceneObject* cards = hand->Owner()->FindChild("Cards");
    if (!hand->Owner()->ActiveInHierarchy() || !cards || !cards->ActiveInHierarchy()) return false;
    for (engine::SceneObject* card : cards->Children())
      if (engine::SceneObject* back = card->FindChild("Back"); back && !back->ActiveSelf())
        return true;
    return false;
  };
  ASSERT_TRUE(bot.PlayUntil([&] {
    for (int seat = 0; seat < 3; ++seat) {
      TablePoker::HandController* hand = parts.hands[seat];
      engine::Animator* animator = hand->_animator.Get();
      // Face down, and not a face-up row on its way down.
      if (!animator->GetBool("Flipped") || animator->IsInState("TurnDown")) continue;
      ++hiddenFrames;
      if (!faceShown(hand)) continue;
      ADD_FAILURE() << "round " << Manager().CurrentRoundNumber << ": seat " << seat
                    << " is face down but shows a face (" << State(animator) << ")";
      return true;
    }
    return !logs.empty();
  }));
  EXPECT_GT(hiddenFrames, 0);
}

// A round nobody answers in time shows its cards and its showdown as an answered one does: the
// same board and hidden hands (from the round's seed) dealt face up, the answer on the table (the
// equity meter of a rate round, the hands' equities of a choose round), then the next-round
// button; the round still scores nothing.
TEST_F(Session, ATimedOutRoundShowsItsCardsAndShowdown) {
  using Id = ZudorovodIvizGameManager::ScenarioId;
  struct Case {
    const char* name;
    Id id;
    bool answered;
  } cases[] = {{"rate, answered", {3, 0, 777}, true},
               {"rate, timed out", {3, 0, 777}, false},
               {"choose, answered", {0, 1, 4711}, true},
               {"choose, timed out", {0, 1, 4711}, false}};
  std::map<std::string, std::string> deals;  // by scenario
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Manager()._forcedScenario = c.id;
    ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 10));
    Bot bot(world, parts, Plan{{c.answered ? Answer::Right : Answer::TimeOut}, 0, true});
    // Up to the showdown: the continue button after an answer, the next-round one after a time-out.
    engine::SceneObject* end = c.answered ? parts.continueButton : parts.nextRoundButton;
    ZudorovodIvizGame& round = *Manager().Game();
    if (!c.answered) {
      // The answer first, with the time-up message.
      const bool rate = round.GetRoundType() == RoundType::RateSingleHand;
      TablePoker::HandController* player = parts.hands[0];
      ASSERT_TRUE(bot.PlayUntil(
          [&] {
            return rate ? parts.equityMeter->Owner()->ActiveInHierarchy()
                        : player->CurrentLabel() == player->_equityLabelHandler.Get();
          },
          30))
          << (rate ? "the hand's equity" : "the hands' equities");
      EXPECT_FALSE(Manager().RoundInProgress());
    }
    ASSERT_TRUE(bot.PlayUntil([&] { return Bot::Shown(end); }, 30));
    EXPECT_TRUE(parts.dealer->RiverDealt());
    std::string deal;
    for (const auto& card : round.GetBoardCards()) deal += card ? card->ToString() : "--";
    for (int seat = 0; seat < round.GetPlayerCount(); ++seat) {
      TablePoker::HandController* hand = parts.hands[seat];
      EXPECT_FALSE(hand->_animator.Get()->GetBool("Flipped")) << "seat " << seat << " face up";
      const std::vector<TablePoker::Card> cards = round.GetPlayerCards(seat);
      ASSERT_GE(cards.size(), hand->_cardControllers.size());
      for (size_t i = 0; i < hand->_cardControllers.size(); ++i) {
        EXPECT_EQ(hand->_cardControllers[i].Get()->CurrentCard(), cards[i]) << "seat " << seat;
        deal += cards[i].ToString();
      }
    }
    const std::string scenario = std::to_string(c.id.index);
    if (deals.count(scenario))
      EXPECT_EQ(deal, deals[scenario]) << "the same cards as the answered round";
    else
      deals[scenario] = deal;
    if (!c.answered) {
      bot.Tap(parts.nextRoundButton);
      ASSERT_TRUE(
          WaitFor([&] { return !parts.scoreKeeper->GameLog()->GetScoringLogs().empty(); }, 5));
      const auto& record = parts.scoreKeeper->GameLog()->GetScoringLogs()[0];
      EXPECT_TRUE(record.fold);
      EXPECT_EQ(record.part1Score + record.part2Score, 0);
    }
    game->Close();
    Frames(2);
  }
}

}  // namespace
