// What a Vuz Ov Iz Iver round can give a player who folds to better spots: the round's value
// against every way to play a small deal, and the bound the service draws from it against the
// exact best chance of a run of wins.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/vuzoviziver_rounds.h"

namespace {

namespace vr = VuzOvIzIverRounds;

// Spots of three chances: 0.2 (half of them), 0.6 and 1.
const vr::SpotChances kSmall = {{0.2, 0.6, 1.0}, {0.5, 0.3, 0.2}};

// One board state, played after the wait, on a clock that deals `spots` spots at most: one every
// 0.55 s (the wait and the exit), the last dealt too late to be folded.
vr::Deal OneState() {
  return {{{1, 25, kSmall}}};
}
vr::RoundClock ClockOf(int spots) {
  return {25 + 55 * (spots - 2) + 10, 25, 30};
}

// The best of E[won x keep^folds] over every rule that says, for each spot of a round and each
// chance, whether to fold (the last spot is played): all 2^(3 (m - 1)) of them, played out over
// every run of chances.
double BestOfEveryRule(int spots, double keep) {
  const size_t n = kSmall.chance.size();
  const size_t rules = size_t{1} << (n * static_cast<size_t>(spots - 1));
  double best = 0;
  for (size_t rule = 0; rule < rules; ++rule) {
    // The value of the rule from spot s on.
    std::function<double(int)> from = [&](int s) {
      double value = 0;
      for (size_t c = 0; c < n; ++c) {
        const bool fold = s < spots - 1 && (rule >> (static_cast<size_t>(s) * n + c) & 1);
        value += kSmall.probability[c] * (fold ? keep * from(s + 1) : kSmall.chance[c]);
      }
      return value;
    };
    best = std::max(best, from(0));
  }
  return best;
}

}  // namespace

TEST(VuzOvIzIverRounds, ARoundIsWorthTheBestWayToPlayIt) {
  for (int spots = 1; spots <= 4; ++spots)
    for (double cost : {0.0, 0.1, 0.7, 3.0}) {
      SCOPED_TRACE(testing::Message() << spots << " spots, cost " << cost);
      const vr::RoundClock clock = spots == 1 ? vr::RoundClock{20, 25, 30} : ClockOf(spots);
      EXPECT_NEAR(vr::RoundValue(OneState(), clock, cost), BestOfEveryRule(spots, std::exp(-cost)),
                  1e-12);
    }
  // By hand: one spot is its mean chance; with folds free, a second spot is kept only when it
  // beats that mean (0.6 and 1 do).
  EXPECT_NEAR(vr::MeanChance(OneState()), 0.48, 1e-15);
  EXPECT_NEAR(vr::RoundValue(OneState(), ClockOf(2), 0), 0.5 * 0.48 + 0.3 * 0.6 + 0.2 * 1.0, 1e-15);
  // A spot dealt with exactly its wait left can still be folded.
  EXPECT_GT(vr::RoundValue(OneState(), {25 + 55, 25, 30}, 0),
            vr::RoundValue(OneState(), {25 + 54, 25, 30}, 0));
  // A fold that costs everything leaves the first spot's mean.
  EXPECT_NEAR(vr::RoundValue(OneState(), {2000, 25, 30}, 50), 0.48, 1e-15);
}

// Spots that show cards take their reveal before the next can be dealt: a round of 1 s holds
// three quick spots (dealt at 0, 0.55 and 1.1 s, the last too late for a fold) but one slow spot
// and then one more.
TEST(VuzOvIzIverRounds, ASlowSpotTakesItsRevealOffTheClock) {
  const vr::SpotChances sure = {{0.0, 1.0}, {0.5, 0.5}};
  const vr::SpotChances even = {{0.5}, {1.0}};
  const vr::RoundClock clock = {100, 25, 30};
  // Quick spots only: fold a 0 at 0 and 0.55 s; the third is played as it comes.
  const vr::Deal quick = {{{1, 25, sure}}};
  EXPECT_NEAR(vr::RoundValue(quick, clock, 0), 0.875, 1e-15);
  // Slow spots only (played after 0.9 s): the one dealt at 1.2 s is too late for a fold.
  const vr::Deal slow = {{{1, 90, sure}}};
  EXPECT_NEAR(vr::RoundValue(slow, clock, 0), 0.75, 1e-15);
  // Half of each, a slow spot always an even chance: after a slow spot the next is the last.
  const vr::Deal mixed = {{{0.5, 25, sure}, {0.5, 90, even}}};
  // A deal past 0.75 s is played as it comes: the mean, 0.5. From 0.55 s: a quick 0 is folded
  // for 0.5, a slow spot kept, 0.5 (0.5 x 0.5 + 0.5 x 1) + 0.5 x 0.5 = 0.625; from 0: a quick 0
  // is folded for 0.625, a slow spot kept (0.5 against the 0.5 after it).
  EXPECT_NEAR(vr::RoundValue(mixed, clock, 0), 0.5 * (0.5 * 0.625 + 0.5) + 0.25, 1e-15);
}

// The bound the service uses, exp(cost x folds) x value^wins, against the exact best chance of
// winning `wins` rounds in a row with at most `folds` folds among them, over every way to spread
// the folds (each round holds at most `spots` spots).
TEST(VuzOvIzIverRounds, TheBoundIsAtLeastTheBestChanceOfARunOfWins) {
  constexpr int kSpots = 4, kWins = 6, kFolds = 12;
  // best[w][f]: the best chance of winning w more rounds with f folds left to spend.
  std::vector<std::vector<double>> best(kWins + 1, std::vector<double>(kFolds + 1, 1.0));
  for (int w = 1; w <= kWins; ++w)
    for (int f = 0; f <= kFolds; ++f) {
      // Within the round: s spots seen, `left` folds left; all in wins the rest with left folds.
      std::function<double(int, int)> round = [&](int s, int left) {
        double value = 0;
        for (size_t c = 0; c < kSmall.chance.size(); ++c) {
          double play =
              kSmall.chance[c] * best[static_cast<size_t>(w - 1)][static_cast<size_t>(left)];
          if (s < kSpots && left > 0) play = std::max(play, round(s + 1, left - 1));
          value += kSmall.probability[c] * play;
        }
        return value;
      };
      best[static_cast<size_t>(w)][static_cast<size_t>(f)] = round(1, f);
    }
  const std::vector<double> costs = vr::FoldCosts();
  for (int w = 1; w <= kWins; ++w)
    for (int f = 0; f <= kFolds; ++f) {
      double bound = 1;
      for (double cost : costs)
        bound = std::min(bound, std::exp(cost * f) *
                                    std::pow(vr::RoundValue(OneState(), ClockOf(kSpots), cost), w));
      const double exact = best[static_cast<size_t>(w)][static_cast<size_t>(f)];
      EXPECT_GE(bound, exact * (1 - 1e-12)) << w << " wins, " << f << " folds";
      // And not far above it: the bound is there to refuse what play cannot reach.
      EXPECT_LT(bound, 2 * exact) << w << " wins, " << f << " folds";
    }
}

TEST(VuzOvIzIverRounds, TheDealMixesTheBoardStatesByWeight) {
  std::array<vr::ShownCards, 4> chances;
  chances[0] = {0, 4, {{1, 3}, {2, 1}}};  // chances 0.25 (3 spots) and 0.5 (1)
  chances[1] = {3, 2, {{1, 1}, {2, 1}}};  // 0.5 and 1
  chances[2] = {4, 1, {{1, 5}}};
  chances[3] = {5, 1, {{0, 1}}};
  // Weight 0, and a count of cards the game never shows, deal nothing.
  const vr::BoardState states[] = {{0, 1, 25}, {3, 3, 56}, {4, 0, 88}, {2, 7, 40}};
  const vr::Deal deal = vr::DealOf(chances, states);
  ASSERT_EQ(deal.states.size(), 2u);
  EXPECT_EQ(deal.states[0].probability, 0.25);
  EXPECT_EQ(deal.states[0].readyCentis, 25);
  EXPECT_EQ(deal.states[0].spots.chance, (std::vector<double>{0.25, 0.5}));
  EXPECT_EQ(deal.states[0].spots.probability, (std::vector<double>{0.75, 0.25}));
  EXPECT_EQ(deal.states[1].probability, 0.75);
  EXPECT_EQ(deal.states[1].readyCentis, 56);
  EXPECT_EQ(deal.states[1].spots.chance, (std::vector<double>{0.5, 1.0}));
  EXPECT_NEAR(vr::MeanChance(deal), 0.25 * (0.75 * 0.25 + 0.25 * 0.5) + 0.75 * 0.75, 1e-15);
}

// The service's copy of the tuning as the round: the times that give a player the most.
TEST(VuzOvIzIverRounds, TheServicesRoundIsItsTuning) {
  const vr::Round round = vr::ServiceRound();
  EXPECT_EQ(round.clock.lengthCentis, 2000);
  EXPECT_EQ(round.clock.waitCentis, 25);
  EXPECT_EQ(round.clock.exitCentis, 30);
  ASSERT_EQ(round.boardStates.size(), 4u);
  const int ready[] = {25, 56, 88, 120};  // the wait; the flop's, the turn's, the river's reveal
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(round.boardStates[i].readyCentis, ready[i]) << i;
}
