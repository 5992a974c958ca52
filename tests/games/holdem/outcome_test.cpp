#include <gtest/gtest.h>

#include "games/holdem/rate_hand_helper.h"

namespace {

using Outcome = RateHandHelper::HandOutcome;

TEST(HandOutcome, EveryWinnerCodeForEverySeat) {
  // Rows: winner codes 0..6; columns: seats 0..2.
  const Outcome W = Outcome::Win, L = Outcome::Loss, PW = Outcome::PushWin,
                PL = Outcome::PushLoss;
  const Outcome expected[7][3] = {
      {W, L, L},     // player 1 wins
      {L, W, L},     // player 2 wins
      {L, L, W},     // player 3 wins
      {PW, PW, L},   // players 1 and 2 split
      {PW, L, PW},   // players 1 and 3 split
      {PL, PW, PW},  // players 2 and 3 split: player 1 alone loses "to a push"
      {PW, PW, PW},  // all three split
  };
  for (int code = 0; code < 7; ++code)
    for (int seat = 0; seat < 3; ++seat)
      EXPECT_EQ(RateHandHelper::GetHandOutcome(code, seat), expected[code][seat])
          << "code " << code << ", seat " << seat;
}

TEST(HandOutcome, CodesAndSeatsOutsideTheTableAreErrors) {
  const int cases[][2] = {{7, 0}, {0, 3}, {-1, 0}, {0, -1}, {100, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(RateHandHelper::GetHandOutcome(c[0], c[1]), Outcome::Error)
        << "code " << c[0] << ", seat " << c[1];
}

TEST(HandOutcome, WonOrSplitAndLostSortTheOutcomes) {
  EXPECT_TRUE(RateHandHelper::WonOrSplit(Outcome::Win));
  EXPECT_TRUE(RateHandHelper::WonOrSplit(Outcome::PushWin));
  EXPECT_FALSE(RateHandHelper::WonOrSplit(Outcome::PushLoss));
  EXPECT_FALSE(RateHandHelper::WonOrSplit(Outcome::Error));
  EXPECT_TRUE(RateHandHelper::Lost(Outcome::Loss));
  EXPECT_TRUE(RateHandHelper::Lost(Outcome::PushLoss));
  EXPECT_FALSE(RateHandHelper::Lost(Outcome::Error));
}

}  // namespace
