#pragma once
// The points of a Zudorovod Iviz round: part 1 for the answer, part 2 for the showdown.

#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/round_type.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"

namespace ZudorovodIviz {

// Points of one answer and the win streak after it.
struct AnswerScore {
  int points = 0;
  int streak = 0;
};

// The part-1 points of a judged answer. `streakBefore` is the win streak before it (one counter
// for both round kinds). A right answer extends the streak and earns RegularPrize, or the prize
// of its bonus level instead; a wrong one ends the streak and earns CloseButFailPrize when it was
// close, else nothing. In the lightning phase the streak stays 0, a right answer earns
// LightningRoundPrize and a wrong one earns nothing, whatever its bonus level. A streak
// multiplies the points by its multiplier, rounded half to even.
AnswerScore ScoreAnswer(const EquityGuessResult& result, bool lightningRound, int streakBefore,
                        const SHTunables::SHData& tuning = SHTunables::Data());

// The part-2 points of a showdown with winner code `winnerCode` at a table of `playerCount`:
// - choose round: PerPlayerWinPrize per beaten opponent when the picked seat (`choice`) won or
//   split, else 0;
// - rate round, rated Good or Strong (the hand was played): the same for player 1;
// - rate round, rated Weak (a fold): PerPlayerWinPrize when player 1 would have lost outright,
//   else 0 (a pot the opponents split earns nothing).
int ScoreShowdown(RoundType roundType, int choice, int winnerCode, int playerCount,
                  const SHTunables::SHData& tuning = SHTunables::Data());

}  // namespace ZudorovodIviz
