#pragma once
// The verdict on one Zudorovod Iviz answer, its bonus level, and the points it earns.
//
// A rate round's answer is a strength band of player 1's hand (0 Weak, 1 Good, 2 Strong); a
// choose round's answer is a seat. The bonus levels reward answers near the line between two
// bands (rate) or between the two best hands (choose); the player sees Exact as "Great",
// CloseCorrect as "Nice" and CloseFail ("Close") as a wrong answer that was almost right.

#include <array>
#include <cstdint>
#include <string>

#include "engine/data/enum_table.h"
#include "games/holdem/zudorovodiviz/round_type.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"

class EquityGuessResult {
 public:
  enum class BonusLevel : int32_t { None = 0, Exact = 1, CloseCorrect = 2, CloseFail = 3 };

  // Judges `guessIndex` against `correctIndex` with the round's equities (percent, seats 1..3).
  // Rate round: the lists of `tuning` for the player count (two players: the TwoPlayer lists,
  // any other count: the ThreePlayer lists), the correct band and the guess, matched against
  // player 1's equity rounded down. Choose round: the margin between the best equity and the
  // next (right) or the picked seat's (wrong), against the three deltas of `tuning`.
  EquityGuessResult(RoundType roundType, int playerCount, int guessIndex, int correctIndex,
                    const std::array<float, 3>& equityRatings,
                    const SHTunables::SHData& tuning = SHTunables::Data());

  bool GuessWasCorrect() const { return guessWasCorrect_; }
  // Choose round: the seat with the best equity; rate round: player 1's band.
  int CorrectIndex() const { return correctIndex_; }
  const std::array<float, 3>& EquityRatings() const { return equityRatings_; }
  BonusLevel Bonus() const { return bonus_; }

  // Localization key of a band: 0 "strongest_hand_weak", 1 "strongest_hand_good_choice", any
  // other value "strongest_hand_strong".
  static std::string GetStrengthKey(int band);
  std::string GetStrengthGuessedByPlayer(int guess) const { return GetStrengthKey(guess); }
  std::string GetActualHandStrength() const { return GetStrengthKey(correctIndex_); }

 private:
  void SetBonusRateSingleHand(int playerCount, int guess, const SHTunables::SHData& tuning);
  void SetBonusChooseZudorovodIviz(int guess, const SHTunables::SHData& tuning);

  bool guessWasCorrect_ = false;
  int correctIndex_ = 0;
  std::array<float, 3> equityRatings_{};
  BonusLevel bonus_ = BonusLevel::None;
};

ENGINE_ENUM(EquityGuessResult::BonusLevel, "EquityGuessResult+BonusLevel", None, Exact,
            CloseCorrect, CloseFail)
