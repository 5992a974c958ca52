#pragma once
// How many Vuz Ov Iz Iver rounds a player can win: the chance of each spot the game deals, and
// the most a player who folds to better spots can make of a round.
//
// A spot is the player's two cards and the community cards its board state shows (0, 3, 4 or
// 5); the opponent's two cards and the rest of the board are dealt from the other cards, every
// deal alike. The round is won when the opponent's hand does not beat the player's at the
// showdown (a split pot wins it too), so a spot's chance is the share of those deals in which it
// is not beaten, counted exactly over every deal.
//
// A round deals spots one after another, each from a fresh deck and board state, until the
// player goes all in or the round's clock does it. A spot can be played once its wait has passed
// and the cards it shows are revealed; a fold then takes the spot's exit before the next spot is
// dealt, all on the round's clock, and no spot dealt later than the wait before the clock's end
// can be folded. Each spot is seen before the player decides, and a folded spot never comes back.
// For a cost λ >= 0 per fold, `RoundValue` is the most any way of playing a round can make of
// won x exp(-λ x folds): from the clock's time t at a deal, the mean over the spot of the better
// of going all in (its chance) and folding (exp(-λ) times the value from the next deal's time),
// and the mean chance where no fold is left.
//
// Over a game, whatever the player does with earlier rounds, each round adds at most that
// factor, so for w won rounds with at most f folds between them
//   P(w wins, at most f folds) <= exp(λ f) x RoundValue(λ)^w   for every λ >= 0
// (Markov's inequality on exp(λ (f - folds)) x the product of the rounds' wins).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace VuzOvIzIverRounds {

// The spots that show `shown` community cards: `spots` of them are unbeaten in `unbeaten` of
// the `deals` deals of the cards they do not show.
struct ChanceCount {
  uint64_t unbeaten;
  uint64_t spots;
};
struct ShownCards {
  int shown = 0;
  uint64_t deals = 0;               // the opponent's 990 hands times the completions of the board
  std::vector<ChanceCount> counts;  // by `unbeaten`, ascending; every spot once
};

// The spots with 0, 3, 4 and 5 community cards shown, in that order (computed on `threads`
// threads, 0: one per processor; some seconds of work on a few processors).
std::array<ShownCards, 4> WinChances(int threads = 0);

// A board state of the game's tuning: the community cards a spot shows, its weight, and the
// time from the spot's deal until it can be played (its wait, or the reveal of its cards when
// that is longer), in hundredths of a second.
struct BoardState {
  int shown;
  int weight;
  int readyCentis;
};

// The round's clock, in hundredths of a second: its length, the wait before a spot can be
// played (a spot dealt later than this before the end cannot be folded) and a folded spot's exit.
struct RoundClock {
  int lengthCentis;
  int waitCentis;
  int exitCentis;
};

// Each distinct chance of a set of spots with its probability, ascending.
struct SpotChances {
  std::vector<double> chance;
  std::vector<double> probability;
};
SpotChances ChancesOf(const ShownCards& spots);

// The spots the game deals: each board state of some weight with its probability.
struct Deal {
  struct State {
    double probability;
    int readyCentis;
    SpotChances spots;
  };
  std::vector<State> states;
};
// Board states whose weight is 0, or whose count of cards has no chances, are left out.
Deal DealOf(const std::array<ShownCards, 4>& chances, std::span<const BoardState> boardStates);

// The mean chance of a spot the deal gives.
double MeanChance(const Deal& deal);
// The most E[won x exp(-λ x folds)] a round can give (see above).
double RoundValue(const Deal& deal, const RoundClock& clock, double lambda);

// The service's copy of the game's tuning (server/game_tuning.h) as the round's clock and the
// board states, each time rounded to the hundredth that gives a player more time (the service's
// bound stays above the true one).
struct Round {
  RoundClock clock;
  std::vector<BoardState> boardStates;
};
Round ServiceRound();

// The costs per fold at which the service keeps ln RoundValue: 0, then rising geometrically
// from 0.001 to 50 (where a fold costs so much that the value is all but the mean chance).
std::vector<double> FoldCosts();

// The service's table (server/game_vuzoviziver_rounds.inc): {cost, ln RoundValue} for each of
// FoldCosts, the logarithm rounded up in the ninth decimal (the service's bound stays above the
// true one), as C++ initializers after a heading that names what they were computed for.
std::string RoundValuesSource(const Deal& deal, const RoundClock& clock,
                              std::span<const BoardState> boardStates);

}  // namespace VuzOvIzIverRounds
