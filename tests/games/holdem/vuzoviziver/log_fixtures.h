#pragma once
// Vuz Ov Iz Iver logs made by hand: a hand of each category and logs of listed rounds.

#include <string>
#include <vector>

#include "games/holdem/vuzoviziver/game_log.h"
#include "poker/poker_hand.h"
#include "poker/poker_test_util.h"

namespace voi_test {

using Rank = PokerHand::Rank;

inline const char* HandOf(Rank rank) {
  switch (rank) {
    case Rank::HighCard: return "As Kd 9h 5c 3s";
    case Rank::Pair: return "As Ad 9h 5c 3s";
    case Rank::TwoPair: return "As Ad 9h 9c 3s";
    case Rank::ThreeOfAKind: return "As Ad Ah 5c 3s";
    case Rank::Straight: return "9s Td Jh Qc Ks";
    case Rank::Flush: return "2h 5h 9h Jh Kh";
    case Rank::FullHouse: return "As Ad Ah 5c 5s";
    case Rank::FourOfAKind: return "As Ad Ah Ac 3s";
    case Rank::StraightFlush: return "5h 6h 7h 8h 9h";
    default: return "Ts Js Qs Ks As";
  }
}

struct Round {
  std::string hand;
  bool win = true;
  int folds = 0;
  float time = 5;
  bool forced = false;
};

inline VuzOvIzIver::GameLog LogOf(const std::vector<Round>& rounds) {
  VuzOvIzIver::GameLog log;
  for (const Round& r : rounds) {
    VuzOvIzIver::GameLog::ScoringLog s;
    s.Hand = poker_test::MakeHand(r.hand);
    s.Win = r.win;
    s.NumFolds = r.folds;
    s.TimeSpent = r.time;
    s.ForcedPlay = r.forced;
    log.AddScoringLog(s);
  }
  return log;
}

// Won rounds of these categories, then the lost round that ends the game (a royal flush: a lost
// hand never counts).
inline VuzOvIzIver::GameLog WinsThenLoss(const std::vector<Rank>& wins) {
  std::vector<Round> rounds;
  for (Rank r : wins) rounds.push_back({HandOf(r)});
  rounds.push_back({HandOf(Rank::RoyalFlush), false});
  return LogOf(rounds);
}

}  // namespace voi_test
