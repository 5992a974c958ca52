#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/rounds.h"
#include "zi_lines.h"

namespace {

using Bonus = EquityGuessResult::BonusLevel;
using zi_test::ChooseLine;
using zi_test::RateLine;

// Rate rounds: the band of player 1's equity and the verdict on each rating, default tuning.
// Two players: Weak below 50, Good from 50 and below 66, Strong from 66; three players: 33, 50.
TEST(RateVerdict, BandsAndBonusLevels) {
  struct Row {
    int players;
    const char* equity;
    int band;   // the right answer
    int guess;  // 0 Weak, 1 Good, 2 Strong
    Bonus bonus;
  };
  const Row rows[] = {
      // two players
      {2, "49.9", 0, 0, Bonus::Exact},         // 49 is Weak's exact value
      {2, "49.9", 0, 1, Bonus::CloseFail},     // rated Good: one band off, 49 in the list
      {2, "49.9", 0, 2, Bonus::None},          // two bands off: never close
      {2, "45.2", 0, 0, Bonus::CloseCorrect},  // 45 is close to the line
      {2, "44.0", 0, 0, Bonus::None},
      {2, "50", 1, 1, Bonus::Exact},           // the lower threshold itself is Good
      {2, "50.0", 1, 0, Bonus::CloseFail},     // Good's low close-fail list
      {2, "50.0", 1, 2, Bonus::None},          // ... but not its high one
      {2, "65.5", 1, 1, Bonus::Exact},
      {2, "65.5", 1, 2, Bonus::CloseFail},     // Good's high close-fail list
      {2, "58", 1, 1, Bonus::None},
      {2, "52.7", 1, 1, Bonus::CloseCorrect},
      {2, "66.0", 2, 2, Bonus::Exact},         // the upper threshold itself is Strong
      {2, "66.0", 2, 1, Bonus::CloseFail},
      {2, "66.0", 2, 0, Bonus::None},
      {2, "69.3", 2, 2, Bonus::CloseCorrect},
      {2, "80", 2, 1, Bonus::None},
      // three players
      {3, "33.9", 1, 1, Bonus::Exact},
      {3, "33", 1, 1, Bonus::Exact},
      {3, "32.99", 0, 0, Bonus::Exact},
      {3, "32.99", 0, 1, Bonus::CloseFail},
      {3, "31.5", 0, 0, Bonus::CloseCorrect},
      {3, "33.5", 1, 0, Bonus::CloseFail},
      {3, "49.5", 1, 1, Bonus::Exact},
      {3, "49.5", 1, 2, Bonus::CloseFail},
      {3, "50", 2, 2, Bonus::Exact},
      {3, "50", 2, 1, Bonus::CloseFail},
      {3, "53.2", 2, 2, Bonus::CloseCorrect},
      {3, "20", 0, 2, Bonus::None},
  };
  const SHTunables::SHData tuning;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.players) + " players, equity " + r.equity + ", rated " +
                 std::to_string(r.guess));
    auto round = AbstractRound::FromLine(RateLine(r.players, r.equity), tuning);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->GetRoundType(), RoundType::RateSingleHand);
    EXPECT_EQ(round->CorrectStrengthIndex(), r.band);
    std::optional<EquityGuessResult> result = round->CheckGuess(r.guess, tuning);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->CorrectIndex(), r.band);
    EXPECT_EQ(result->GuessWasCorrect(), r.guess == r.band);
    EXPECT_EQ(result->Bonus(), r.bonus);
  }
}

TEST(RateVerdict, TunedThresholdsMoveTheBands) {
  SHTunables::SHData tuning;
  tuning.TwoPlayerThresholds = {40, 60};
  EXPECT_EQ(AbstractRound::FromLine(RateLine(2, "45"), tuning)->CorrectStrengthIndex(), 1);
  EXPECT_EQ(AbstractRound::FromLine(RateLine(2, "60"), tuning)->CorrectStrengthIndex(), 2);
  EXPECT_EQ(AbstractRound::FromLine(RateLine(3, "45"), tuning)->CorrectStrengthIndex(), 1);
}

// Choose rounds: the first seat of the highest equity is right; a right pick is Exact when the
// next best equity is level with it, CloseCorrect within 3 points; a wrong pick is CloseFail when
// the two equities, each rounded down, lie within 3 points.
TEST(ChooseVerdict, BestSeatAndBonusLevels) {
  struct Row {
    int players;
    const char* e1;
    const char* e2;
    const char* e3;
    int best;
    int pick;
    Bonus bonus;
  };
  const Row rows[] = {
      {3, "40", "39", "21", 0, 0, Bonus::CloseCorrect},  // margin 1
      {3, "40", "37", "23", 0, 0, Bonus::CloseCorrect},  // margin 3
      {3, "40", "36.2", "23.8", 0, 0, Bonus::None},      // margin 3.8
      {3, "40", "38.5", "21.5", 0, 1, Bonus::CloseFail},  // |40 - 38| = 2
      {3, "40.9", "37.1", "22", 0, 1, Bonus::CloseFail},  // |40 - 37| = 3, rounded down first
      {3, "40", "36.9", "23.1", 0, 1, Bonus::None},       // |40 - 36| = 4
      {3, "45", "45", "10", 0, 0, Bonus::Exact},          // a tie: the earlier seat is best
      {3, "45", "45", "10", 0, 1, Bonus::CloseFail},      // the later one is wrong, but close
      {3, "30", "30.9", "39.1", 2, 2, Bonus::None},
      {3, "30", "30.9", "39.1", 2, 1, Bonus::None},
      {2, "60.5", "39.5", "0", 0, 0, Bonus::None},
      {2, "51.5", "48.5", "0", 0, 0, Bonus::CloseCorrect},
      {2, "48.5", "51.5", "0", 1, 0, Bonus::CloseFail},
      {2, "20", "80", "0", 1, 1, Bonus::None},
  };
  const SHTunables::SHData tuning;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.e1) + " / " + r.e2 + " / " + r.e3 + ", pick " +
                 std::to_string(r.pick));
    auto round = AbstractRound::FromLine(ChooseLine(r.players, r.e1, r.e2, r.e3), tuning);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->GetRoundType(), RoundType::ChooseZudorovodIviz);
    EXPECT_EQ(round->GetPlayerCount(), r.players);
    EXPECT_EQ(round->BestEquityIndex(), r.best);
    std::optional<EquityGuessResult> result = round->CheckGuess(r.pick, tuning);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->CorrectIndex(), r.best);
    EXPECT_EQ(result->GuessWasCorrect(), r.pick == r.best);
    EXPECT_EQ(result->Bonus(), r.bonus);
  }
}

TEST(ChooseVerdict, TunedDeltasWidenTheBonuses) {
  SHTunables::SHData tuning;
  tuning.ZudorovodIvizExactBonusDelta = 1;
  tuning.ZudorovodIvizCloseFailBonusDelta = 10;
  auto round = AbstractRound::FromLine(ChooseLine(3, "40", "39", "21"), tuning);
  EXPECT_EQ(round->CheckGuess(0, tuning)->Bonus(), Bonus::Exact);
  EXPECT_EQ(round->CheckGuess(2, tuning)->Bonus(), Bonus::None);  // |40 - 21| = 19
  EXPECT_EQ(AbstractRound::FromLine(ChooseLine(3, "40", "30", "30"), tuning)
                ->CheckGuess(1, tuning)
                ->Bonus(),
            Bonus::CloseFail);
}

TEST(ChooseVerdict, APickOfNoSeatIsWrongWithoutABonus) {
  const SHTunables::SHData tuning;
  auto round = AbstractRound::FromLine(ChooseLine(3, "40", "39", "21"), tuning);
  ZJDebug::Capture log;
  std::optional<EquityGuessResult> result = round->CheckGuess(5, tuning);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->GuessWasCorrect());
  EXPECT_EQ(result->Bonus(), Bonus::None);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(Verdict, BandKeys) {
  const SHTunables::SHData tuning;
  EquityGuessResult result(RoundType::RateSingleHand, 2, 0, 2, {70, 0, 0}, tuning);
  EXPECT_EQ(result.GetStrengthGuessedByPlayer(0), "strongest_hand_weak");
  EXPECT_EQ(result.GetStrengthGuessedByPlayer(1), "strongest_hand_good_choice");
  EXPECT_EQ(result.GetStrengthGuessedByPlayer(7), "strongest_hand_strong");
  EXPECT_EQ(result.GetActualHandStrength(), "strongest_hand_strong");
}

}  // namespace
