#pragma once
// The games' tuning as the service knows it: its own copy of the values the shipped tuning
// resources hold (resources/TuningData/GPTunables+GPData.json, SHTunables+SHData.json,
// VuzOvIzIverTunables.json) and of the fixed waits of each game. The service links no game
// code; the test of the games' real logs checks these copies against the resources, so that a
// tuning change that would make real logs look impossible shows there.
//
// Each game's check (server/game_<name>.cpp) bounds a log's score with these values, and
// `ShortestPlayMs` of the game is the least time a game with that log can have taken.

#include <array>
#include <cstdint>

namespace server::games::tuning {

struct VizoRevov {
  int gameTimer = 60;       // seconds of the main game
  int bonusHandTimer = 10;  // seconds of the bonus round
  // Base score of each hand rank, high card (never scored) to royal flush.
  std::array<int, 10> baseScores = {0, 25, 100, 200, 400, 500, 600, 700, 800, 1000};
  float resultModifierNut = 4, resultModifierHigh = 2, resultModifierMedium = 1.5f,
        resultModifierLow = 1.25f;
  float streak3Plus = 2;  // added from the third graded hand in a row
  // Share of its base score every other rank gains after a played hand.
  float handPlayedScoreIncrement = 0.1f;
  // Hands are traced while the main clock counts, `gameTimer` seconds (the app's earlier
  // versions counted on for one second after the clock showed 0, and their logs still count
  // that second here). At its start the dealt cards drop in, and after each played hand the
  // refill drops, each drop at least this long with the board locked (the board view's drop
  // time), so at most (gameTimer + 1) / handDropSeconds hands fit. The bonus hand is not among
  // them.
  double handDropSeconds = 0.5;
  int MostMainHands() const { return static_cast<int>((gameTimer + 1) / handDropSeconds); }
  // The waits of a session around its two clocks: the start countdown 2.5 s, the clock's start
  // delay 2 s, the hand-over to the bonus round 2 s, the shortest bonus end 2 s and the board
  // cleared 1 s.
  double fixedWaitSeconds = 2.5 + 2 + 2 + 2 + 1;
};

struct ZudorovodIviz {
  int startingScore = 0;
  int regularPrize = 200;
  int exactPrize = 400;
  int closeAndCorrectPrize = 300;
  int closeButFailPrize = 100;
  int lightningRoundPrize = 50;
  int perPlayerWinPrize = 25;
  int maxPlayers = 3;  // the scenarios seat two or three players
  int numberOfRounds = 10;
  std::array<float, 10> streakMultipliers = {1, 1, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f};
  float lightningRoundLengthSeconds = 30;  // the one clock of the lightning phase
  // After each right lightning answer its result shows 0.5 s, then 0.5 s pass before the next
  // question (the game manager's two waits). The lightning clock runs through both and holds
  // only while a question's cards are dealt; an answer can come in the frame its question is
  // up. So each right answer but the last takes at least this much of the clock.
  double lightningAnswerSeconds = 0.5 + 0.5;
  // The right lightning answers a game can hold: one at the clock's start and one after each
  // full answer cycle that fits in the clock (30 / 1 = 30), the last one given as it runs out.
  int MostLightningAnswers() const {
    return static_cast<int>(lightningRoundLengthSeconds / lightningAnswerSeconds) + 1;
  }
  // A regular round: its opening deal takes at least 0.3 s and the deal button comes 0.5 s
  // after the answer.
  double regularRoundSeconds = 0.3 + 0.5;
  // The start countdown 2 s and its message 0.5 s; the end of the game 2 s.
  double fixedWaitSeconds = 2 + 0.5 + 2;
};

struct VuzOvIzIver {
  int pointsPerWin = 1000;        // the log counts a fixed 1000 per won round
  double maxTimePerRound = 20;    // a round's logged time is at most this
  double minimumFoldDelay = 0.25; // each spot waits this long before it can be played
  // A folded spot's cards leave (the community cards' exit) before the next spot is dealt; the
  // round's clock runs meanwhile.
  double foldExitSeconds = 0.3;
  // The board states a spot starts from: the community cards it shows, and its weight.
  std::array<std::array<int, 2>, 4> boardStates = {{{0, 3}, {3, 4}, {4, 2}, {5, 1}}};
  // A spot that shows community cards can be played only once they are revealed, the flop, then
  // the turn, then the river.
  double flopRevealSeconds = 0.56;
  double turnRevealSeconds = 0.32;
  double riverRevealSeconds = 0.32;
  // How long after its deal a spot that shows `shown` cards can be played (or folded): its wait,
  // or its cards' reveal when that is longer.
  double ReadySeconds(int shown) const {
    const double reveal = (shown >= 3 ? flopRevealSeconds : 0) + (shown >= 4 ? turnRevealSeconds : 0) +
                          (shown >= 5 ? riverRevealSeconds : 0);
    return reveal > minimumFoldDelay ? reveal : minimumFoldDelay;
  }
  // A fold takes its spot's exit and the next spot's wait on the round's clock, at the least.
  double FoldSeconds() const { return foldExitSeconds + minimumFoldDelay; }
  // The spots a round can hold: a spot is folded only once its wait has passed with time left
  // on the clock, the first after one wait and each later one a fold's time after the one
  // before; and the spot dealt after the last fold. 37: at most 36 folds a round.
  int64_t MostSpotsOfARound() const {
    return static_cast<int64_t>((maxTimePerRound - minimumFoldDelay) / FoldSeconds()) + 2;
  }
  // The start countdown: 2.5 s, then the start message 1 s and 1 s more.
  double countdownSeconds = 2.5 + 1 + 1;
};

inline constexpr VizoRevov kVizoRevov{};
inline constexpr ZudorovodIviz kZudorovodIviz{};
inline constexpr VuzOvIzIver kVuzOvIzIver{};

}  // namespace server::games::tuning
