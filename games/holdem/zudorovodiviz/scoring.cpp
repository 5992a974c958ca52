/*
 * Turns a judged answer and a finished showdown into points. Both functions work from their
 * arguments and the tuning alone and keep no state, so the caller has to hand the returned streak
 * back in with the next answer.
 */
#include "games/holdem/zudorovodiviz/scoring.h"

#include "engine/text/rounding.h"
#include "games/holdem/rate_hand_helper.h"

namespace ZudorovodIviz {

AnswerScore ScoreAnswer(const EquityGuessResult& result, bool lightningRound, int streakBefore,
                        const SHTunables::SHData& tuning) {
  using Bonus = EquityGuessResult::BonusLevel;
  const bool correct = result.GuessWasCorrect();
  AnswerScore score;
  score.streak = correct ? streakBefore + 1 : 0;
  score.points = correct ? tuning.RegularPrize : 0;
  switch (result.Bonus()) {
    case Bonus::CloseFail:
      score.points = tuning.CloseButFailPrize;
      break;
    case Bonus::CloseCorrect:
      score.points = tuning.CloseAndCorrectPrize;
      break;
    case Bonus::Exact:
      score.points = tuning.ExactPrize;
      break;
    case Bonus::None:
      break;
  }
  if (lightningRound) {
    score.streak = 0;
    // A wrong lightning answer ends the game: it never outscores a right one.
    score.points = correct ? tuning.LightningRoundPrize : 0;
  }
  // Wrong and lightning answers have streak 0 by now and skip the multiplier. A product of 112.5
  // becomes 112, one of 113.5 becomes 114.
  if (score.streak != 0) {
    const float product = tuning.StreakMultiplier(score.streak) * static_cast<float>(score.points);
    score.points = engine::RoundHalfToEvenToInt(static_cast<double>(product));
  }
  return score;
}

int ScoreShowdown(RoundType roundType, int choice, int winnerCode, int playerCount,
                  const SHTunables::SHData& tuning) {
  using Outcome = RateHandHelper::HandOutcome;
  // In a rate round `choice` is a rating, not a seat, so the outcome is taken for seat 0.
  const int played = roundType == RoundType::ChooseZudorovodIviz ? choice : 0;
  const Outcome outcome = RateHandHelper::GetHandOutcome(winnerCode, played);
  if (roundType == RoundType::RateSingleHand && choice == 0)
    return outcome == Outcome::Loss ? tuning.PerPlayerWinPrize : 0;
  // At a three-player table a win or a split earns twice PerPlayerWinPrize.
  return RateHandHelper::WonOrSplit(outcome) ? tuning.PerPlayerWinPrize * (playerCount - 1) : 0;
}

}  // namespace ZudorovodIviz
