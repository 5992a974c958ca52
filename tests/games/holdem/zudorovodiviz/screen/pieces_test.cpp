// The pieces of the game screen on their own: the equity meter's number, the score card's
// texts and banking, the round tracker and the popups' timing.

#include <gtest/gtest.h>

#include "engine/scene/templates.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "games/holdem/zudorovodiviz/screen/scoring_visuals.h"
#include "screen_fixture.h"

namespace {

using Bonus = EquityGuessResult::BonusLevel;
using ScoringLog = ZudorovodIviz::GameLog::ScoringLog;
using zi_screen::ScreenFixture;

TEST(EquityMeterNumber, IsAdjustedNearTheLimitsByTheVerdict) {
  struct Case {
    float equity;
    bool correct;
    int shown;
  };
  const Case cases[] = {
      {58.2f, true, 58}, {51.2f, true, 52}, {51.5f, true, 52}, {53.5f, true, 54},
      {50.5f, true, 50}, {48.5f, true, 48}, {65.7f, false, 65}, {50.0f, false, 49},
      {49.6f, false, 49}, {50.4f, false, 51}, {30.2f, false, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZudorovodIviz::EquityMeter::CorrectEquityDisplay(50, 66, c.equity, c.correct), c.shown)
        << c.equity << " " << c.correct;
}

struct Pieces : ScreenFixture {
  Pieces() { Open(); }
  ZudorovodIviz::RoundScoreCard& Card() { return *parts.scoreCard; }
  std::string TextOf(const engine::Handle<engine::Label>& l) { return l.Get()->Text(); }
};

// What the card says of a round.
TEST_F(Pieces, TheScoreCardExplainsTheRound) {
  struct Case {
    const char* what;
    ScoringLog log;
    std::vector<std::string> texts;  // choice 1, choice 2, result 1, result 2, score 1, score 2
    bool dash;
  };
  ScoringLog timedOut;
  timedOut.fold = true;
  ScoringLog rateStreak;
  rateStreak.part1Score = 260;
  rateStreak.part2Score = 25;
  rateStreak.choice = 2;
  rateStreak.actual = 2;
  rateStreak.streak = 3;
  ScoringLog closeFail;
  closeFail.roundType = RoundType::ChooseZudorovodIviz;
  closeFail.part1Score = 100;
  closeFail.choice = 1;
  closeFail.actual = 0;
  closeFail.winningHand = 1;
  closeFail.bonusLevel = Bonus::CloseFail;
  const Case cases[] = {
      {"timed out", timedOut, {"WEAK", "Incorrect", "LOSE", "Unexpected", "0 + 0 = ", "0"}, true},
      {"right rating, streak", rateStreak, {"STRONG", "Correct", "WIN", "As expected", "260 + 25 = ", "285"}, false},
      {"close but wrong pick that won", closeFail, {"HAND 2", "Incorrect", "LOSE", "Lucky", "100 + 0 = ", "100"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Card().RoundScoreBase::Enter(c.log);
    const std::vector<std::string> shown = {TextOf(Card()._choice1), TextOf(Card()._choice2),
                                            TextOf(Card()._result1), TextOf(Card()._result2),
                                            TextOf(Card()._score1),  TextOf(Card()._score2)};
    EXPECT_EQ(shown, c.texts);
    EXPECT_EQ(Card()._bonusDash.Get()->Owner()->ActiveSelf(), c.dash);
    EXPECT_EQ(Card().HasBonus2(), c.log.streak >= 3);
    EXPECT_EQ(Card().HasBonus1(), c.log.bonusLevel != Bonus::None);
  }
}

// A round's points reach the score once, however many of its events bank them.
TEST_F(Pieces, TheCardBanksARoundOnce) {
  ZudorovodIvizScoreKeeper& keeper = *parts.scoreKeeper;
  keeper.AddPart1Points(300);
  keeper.AddPart2Points(25);
  ScoringLog record = keeper.RoundEnd();
  Card().Enter(record, false);
  Card().OnResultsButtonPress();  // fast-forward while entering
  Card().PlayResultsSound();      // the clip's event
  Card().OnNextButtonPress();
  EXPECT_EQ(keeper.CurrentScore(), 325);
  EXPECT_FALSE(Card().IsShown());
}

// A right answer that makes the streak 3 joins the last three cells with two lines; the next
// adds one; a time-out marks both cells of its round.
TEST_F(Pieces, TheTrackerFollowsTheStreak) {
  ZudorovodIvizRoundTrackerController& t = *parts.tracker;
  t.HideAll();
  auto lines = [&] {
    std::string out;
    for (auto& l : t._streakLines) out += l.Get()->Owner()->ActiveSelf() ? '-' : '.';
    return out;
  };
  for (int streakBefore = 0; streakBefore < 4; ++streakBefore) {
    t.OnNewRound();
    t.OnConfirmChoice(streakBefore, true, Bonus::None);
    t.OnDeal();
    t.OnDealComplete(true);
  }
  EXPECT_EQ(lines(), "---......");
  t.OnNewRound();
  t.OnTimeOut();
  EXPECT_EQ(t.round, 6);
  EXPECT_TRUE(t._choiceElements[4].Get()->Visible());
  EXPECT_EQ(t._choiceElements[4].Get()->_image.Get()->GetColor(),
            t._choiceElements[4].Get()->_incorrectChoiceSprite.color);
  EXPECT_EQ(t._outcomeElements[4].Get()->_image.Get()->GetColor(),
            t._outcomeElements[4].Get()->_incorrectOutcomeSprite.color);
  EXPECT_TRUE(Played("NQ_Larkmoor_SH_Wrong"));
}

// A wrong answer without bonus: no popup, done after the bonus time and one frame; a right one
// that makes a streak of 3: its popup, then "+30%" for the streak time.
TEST_F(Pieces, PopupsOfAnAnswer) {
  auto& director = *parts.root->GetComponent<ZudorovodIviz::ScoringVisualDirector>();
  auto& popups = *parts.popups;
  using Style = ZudorovodIvizPopupDriver::PopupStyle;
  director.ProcessingScoringLog(false, Bonus::None, 0, false);
  EXPECT_FALSE(popups.Owner()->ActiveSelf());
  Seconds(1);
  Frames(2);
  EXPECT_FALSE(director.InProgress());
  director.ProcessingScoringLog(true, Bonus::CloseCorrect, 3, false);
  EXPECT_TRUE(popups.IsShowing(Style::Nice));
  Seconds(1.05f);
  EXPECT_TRUE(popups.IsShowing(Style::Streak));
  auto* percent = popups.GetObject(Style::Streak)->GetComponent<ZudorovodIvizStreakPopupHelper>();
  EXPECT_EQ(percent->_streakValueLabels[0].Get()->Text(), "+30%");
  Seconds(1.05f);
  EXPECT_FALSE(popups.Owner()->ActiveSelf());
}

}  // namespace
