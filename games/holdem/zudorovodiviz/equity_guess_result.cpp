/*
 * Judges one answer and gives it a bonus level. The constructor settles right or wrong first,
 * because both bonus methods branch on it, then calls the method for the round type. A rate round
 * looks up player 1's whole-percent equity in tuning lists, while a choose round compares equity
 * differences with tuning deltas. The level stays None unless one of these methods sets it, so
 * their early returns mean no bonus.
 */
#include "games/holdem/zudorovodiviz/equity_guess_result.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/zj_debug.h"

namespace {

bool Contains(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The rate lists hold whole numbers, so 33.9 is looked up as 33.
int RoundedDown(float equity) {
  return static_cast<int>(std::floor(equity));
}

// The three lists of a rate-round bonus for one player count.
struct RateLists {
  // The pointers refer to vectors inside the tuning passed to ListsFor, so a RateLists must not
  // outlive that tuning.
  const std::vector<int>* exact;
  const std::vector<int>* closeCorrect;
  const std::vector<int>* closeFail;  // null: a wrong answer here is never close
};

// Picks lists by the right band, then the near-miss list by the guess. Only a neighbouring band
// has one: Weak guessed as Strong, or the reverse, gets null and can't be close.
RateLists ListsFor(const SHTunables::SHData& t, bool twoPlayers, int correct, int guess) {
  if (twoPlayers) {
    switch (correct) {
      case 0:
        return {&t.TwoPlayerWeakExactValues, &t.TwoPlayerWeakCloseCorrectValues,
                guess == 1 ? &t.TwoPlayerWeakCloseFailValues : nullptr};
      case 1:
        // Good has a neighbour on both sides, so its near-miss list depends on whether the guess
        // was too low or too high.
        return {&t.TwoPlayerGoodExactValues, &t.TwoPlayerGoodCloseCorrectValues,
                guess == 0   ? &t.TwoPlayerGoodCloseFailLowValues
                : guess == 2 ? &t.TwoPlayerGoodCloseFailHighValues
                             : nullptr};
      default:
        return {&t.TwoPlayerStrongExactValues, &t.TwoPlayerStrongCloseCorrectValues,
                guess == 1 ? &t.TwoPlayerStrongCloseFailValues : nullptr};
    }
  }
  switch (correct) {
    case 0:
      return {&t.ThreePlayerWeakExactValues, &t.ThreePlayerWeakCloseCorrectValues,
              guess == 1 ? &t.ThreePlayerWeakCloseFailValues : nullptr};
    case 1:
      return {&t.ThreePlayerGoodExactValues, &t.ThreePlayerGoodCloseCorrectValues,
              guess == 0   ? &t.ThreePlayerGoodCloseFailLowValues
              : guess == 2 ? &t.ThreePlayerGoodCloseFailHighValues
                           : nullptr};
    default:
      return {&t.ThreePlayerStrongExactValues, &t.ThreePlayerStrongCloseCorrectValues,
              guess == 1 ? &t.ThreePlayerStrongCloseFailValues : nullptr};
  }
}

}  // namespace

EquityGuessResult::EquityGuessResult(RoundType roundType, int playerCount, int guessIndex,
                                     int correctIndex, const std::array<float, 3>& equityRatings,
                                     const SHTunables::SHData& tuning)
    : guessWasCorrect_(guessIndex == correctIndex),
      correctIndex_(correctIndex),
      equityRatings_(equityRatings) {
  if (roundType == RoundType::ChooseZudorovodIviz)
    SetBonusChooseZudorovodIviz(guessIndex, tuning);
  else
    SetBonusRateSingleHand(playerCount, guessIndex, tuning);
}

std::string EquityGuessResult::GetStrengthKey(int band) {
  switch (band) {
    case 0:
      return "strongest_hand_weak";
    case 1:
      return "strongest_hand_good_choice";
    default:
      return "strongest_hand_strong";
  }
}

void EquityGuessResult::SetBonusRateSingleHand(int playerCount, int guess,
                                               const SHTunables::SHData& tuning) {
  const int b = RoundedDown(equityRatings_[0]);
  const RateLists lists = ListsFor(tuning, playerCount == 2, correctIndex_, guess);
  if (guessWasCorrect_) {
    // Exact is looked up first, so a value present in both lists counts as Exact.
    if (Contains(*lists.exact, b))
      bonus_ = BonusLevel::Exact;
    else if (Contains(*lists.closeCorrect, b))
      bonus_ = BonusLevel::CloseCorrect;
  } else if (lists.closeFail && Contains(*lists.closeFail, b)) {
    bonus_ = BonusLevel::CloseFail;
  }
}

void EquityGuessResult::SetBonusChooseZudorovodIviz(int guess, const SHTunables::SHData& tuning) {
  // Keeps an index that is no seat from reaching the array below; the answer then has no bonus.
  if (correctIndex_ < 0 || correctIndex_ > 2) return;
  const float best = equityRatings_[static_cast<size_t>(correctIndex_)];
  if (guessWasCorrect_) {
    // Finds the best of the other two seats. With equities 45, 40 and 15 and seat 0 right,
    // nextBest is 40 and the margin 5.
    float nextBest = 0;
    for (int seat = 0; seat < 3; ++seat)
      if (seat != correctIndex_) nextBest = std::max(nextBest, equityRatings_[static_cast<size_t>(seat)]);
    const float margin = std::fabs(best - nextBest);
    // Both limits are inclusive, and a margin within both gives Exact.
    if (margin <= static_cast<float>(tuning.ZudorovodIvizExactBonusDelta))
      bonus_ = BonusLevel::Exact;
    else if (margin <= static_cast<float>(tuning.ZudorovodIvizCloseCorrectBonusDelta))
      bonus_ = BonusLevel::CloseCorrect;
    return;
  }
  // Only a wrong guess can get here, so this is where a guess outside the three seats is caught
  // before it indexes the array.
  if (guess < 0 || guess > 2) {
    ZJDebug::LogError("EquityGuessResult - Seat " + std::to_string(guess) + " does not exist.");
    return;
  }
  // Both equities are rounded down before subtracting: 45.9 against 43.1 gives a gap of 2, not
  // 2.8. The margin of a right answer above is not rounded.
  const int gap =
      std::abs(RoundedDown(best) - RoundedDown(equityRatings_[static_cast<size_t>(guess)]));
  if (gap <= tuning.ZudorovodIvizCloseFailBonusDelta) bonus_ = BonusLevel::CloseFail;
}
