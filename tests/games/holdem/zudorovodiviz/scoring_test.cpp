/*
 * Checks the points for answers and showdowns through direct calls to the scoring functions, with
 * no screen involved. Verdict builds a real EquityGuessResult of a wanted kind, which the answer
 * tests pass to ScoreAnswer. That function takes the streak so far and returns the new one with
 * the points, so the first table depends on its row order. The showdown table is independent of
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/scoring.h"

namespace {

using Bonus = EquityGuessResult::BonusLevel;
using ZudorovodIviz::ScoreAnswer;
using ZudorovodIviz::ScoreShowdown;

// Choose-round verdicts of each kind (seat 0 is best in all of them).
EquityGuessResult Verdict(bool correct, Bonus bonus, const SHTunables::SHData& tuning) {
  // Each set sums to 100 and keeps seat 0 at the top. Exact is a tie at 45, CloseCorrect a lead of
  // one point, and CloseFail leaves the picked seat 1 at 38.5, 1.5 below the best.
  std::array<float, 3> equities{60, 30, 10};  // right: no bonus; wrong: far off
  if (bonus == Bonus::Exact) equities = {45, 45, 10};
  if (bonus == Bonus::CloseCorrect) equities = {40, 39, 21};
  if (bonus == Bonus::CloseFail) equities = {40, 38.5f, 21.5f};
  EquityGuessResult result(RoundType::ChooseZudorovodIviz, 3, correct ? 0 : 1, 0, equities,
                           tuning);
  // Confirms the kind before any points are compared, so a tuning change that moves a bonus limit
  // fails here and not as a puzzling score.
  EXPECT_EQ(result.GuessWasCorrect(), correct);
  EXPECT_EQ(result.Bonus(), bonus);
  return result;
}

// One session's answers in order, each scored with the streak the one before left.
TEST(AnswerPoints, StreaksMultiplyAndBonusesReplaceTheRegularPrize) {
  struct Row {
    const char* name;
    bool correct;
    Bonus bonus;
    bool lightning;
    int points;
    int streak;
  };
  // The multiplier goes with the streak after the answer: row three enters with 2, leaves with 3
  // and earns 200 x 1.3 = 260. Both lightning rows enter with a streak of 0, so they show that
  // lightning starts none.
  const Row rows[] = {
      {"first right answer", true, Bonus::None, false, 200, 1},
      {"second in a row (multiplier 1)", true, Bonus::None, false, 200, 2},
      {"third in a row: x1.3", true, Bonus::None, false, 260, 3},
      {"Exact, fourth in a row: 400 x1.3", true, Bonus::Exact, false, 520, 4},
      {"a close wrong answer ends the streak", false, Bonus::CloseFail, false, 100, 0},
      {"CloseCorrect starts a new one", true, Bonus::CloseCorrect, false, 300, 1},
      {"a wrong answer earns nothing", false, Bonus::None, false, 0, 0},
      {"lightning: a right answer earns the lightning prize, no streak", true, Bonus::Exact, true,
       50, 0},
      {"lightning: a close wrong answer earns nothing, not more than a right one", false,
       Bonus::CloseFail, true, 0, 0},
  };
  const SHTunables::SHData tuning;
  int streak = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto score = ScoreAnswer(Verdict(r.correct, r.bonus, tuning), r.lightning, streak, tuning);
    EXPECT_EQ(score.points, r.points);
    EXPECT_EQ(score.streak, r.streak);
    streak = score.streak;
  }
}

TEST(AnswerPoints, ProductsRoundHalfToEven) {
  SHTunables::SHData tuning;
  tuning.StreakMultipliers = {1.5f};
  // 1.5 is exact in a float, so the halves are true ties. 10.5 to 10 and 4.5 to 4 tell this
  // rounding from half-up; 7.5 to 8 tells it from truncation.
  const int prizes[][2] = {{5, 8}, {7, 10}, {200, 300}, {3, 4}};  // 7.5, 10.5, 300, 4.5
  for (const auto& p : prizes) {
    tuning.RegularPrize = p[0];
    EXPECT_EQ(ScoreAnswer(Verdict(true, Bonus::None, tuning), false, 0, tuning).points, p[1])
        << p[0] << " x 1.5";
  }
}

TEST(AnswerPoints, StreaksLongerThanTheListUseItsLastMultiplier) {
  SHTunables::SHData tuning;
  // A streak of 12 runs past two entries, so the last one applies: 200 x 2 = 400.
  tuning.StreakMultipliers = {1, 2};
  auto score = ScoreAnswer(Verdict(true, Bonus::None, tuning), false, 11, tuning);
  EXPECT_EQ(score.streak, 12);
  EXPECT_EQ(score.points, 400);
}

// Showdown points for the hand the player backed, at two and three seats.
TEST(ShowdownPoints, PerBeatenOpponentForAPlayedHandAndFlatForAGoodFold) {
  // In a choose round choice is a seat counted from 0; in a rate round it is the rating: 0 Weak, 1
  // Good, 2 Strong. Winner codes 0 to 2 name a sole winner; 3, 4 and 5 are splits between seats 0
  // and 1, 0 and 2, and 1 and 2.
  struct Row {
    const char* name;
    RoundType type;
    int choice;
    int winner;
    int players;
    int points;
  };
  const RoundType C = RoundType::ChooseZudorovodIviz, R = RoundType::RateSingleHand;
  // A played hand earns 25 per opponent, and a split pays like a win. A fold earns a flat 25, and
  // only when one opponent alone would have won.
  const Row rows[] = {
      {"picked seat wins, 3 players", C, 0, 0, 3, 50},
      {"picked seat wins, 2 players", C, 1, 1, 2, 25},
      {"picked seat splits", C, 0, 3, 3, 50},
      {"picked seat 3 splits with seat 1", C, 2, 4, 3, 50},
      {"picked seat 1 loses to a split of the others", C, 0, 5, 3, 0},
      {"picked seat loses", C, 2, 1, 3, 0},
      {"rated Good, player 1 wins, 2 players", R, 1, 0, 2, 25},
      {"rated Strong, player 1 wins, 3 players", R, 2, 0, 3, 50},
      {"rated Good, player 1 splits", R, 1, 3, 3, 50},
      {"rated Strong, player 1 loses", R, 2, 2, 3, 0},
      {"folded (Weak), player 1 would have lost, 2 players", R, 0, 1, 2, 25},
      {"folded, player 1 would have lost, 3 players: flat", R, 0, 2, 3, 25},
      {"folded, the opponents split", R, 0, 5, 3, 0},
      {"folded, player 1 would have split", R, 0, 4, 3, 0},
      {"folded, player 1 would have won", R, 0, 0, 2, 0},
      {"no showdown code", C, 0, 9, 3, 0},
  };
  const SHTunables::SHData tuning;
  for (const Row& r : rows)
    EXPECT_EQ(ScoreShowdown(r.type, r.choice, r.winner, r.players, tuning), r.points) << r.name;
}

}  // namespace
