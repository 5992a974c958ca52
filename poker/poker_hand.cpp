/*
 * Turns hand category numbers into display names, enumerator names and localization keys through
 * three tables indexed by the category value. The tables must keep the order of the enum and
 * change together with it.
 */
#include "poker/poker_hand.h"

#include "framework/zj_debug.h"

const std::vector<std::string>& PokerHand::RankNames() {
  static const std::vector<std::string> names = {
      "High Card", "Pair",       "Two Pair",    "3 of a Kind",    "Straight",
      "Flush",     "Full House", "4 of a Kind", "Straight Flush", "Royal Flush"};
  return names;
}

const char* PokerHand::RankName(Rank rank) {
  static const char* const names[] = {"HighCard", "Pair",     "TwoPair",     "ThreeOfAKind",
                                      "Straight", "Flush",    "FullHouse",   "FourOfAKind",
                                      "StraightFlush", "RoyalFlush"};
  int i = static_cast<int>(rank);
  // Length is 10 and so falls outside the table, giving the empty string like any other stray
  // value.
  return i >= 0 && i < 10 ? names[i] : "";
}

std::string PokerHand::GetDisplayRank(int rank) {
  const auto& names = RankNames();
  // With ten names the accepted range is 1 to 9; 0 gives "N/A" although names[0] exists.
  if (rank < 1 || rank >= static_cast<int>(names.size())) return "N/A";
  return names[rank];
}

// Reverses RankNames, not RankName: "3 of a Kind" gives 3, but "ThreeOfAKind" gives -1.
int PokerHand::GetRankIndexFromRankString(const std::string& rankName) {
  const auto& names = RankNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == rankName) return static_cast<int>(i);
  return -1;
}

std::string PokerHand::GetLocalizationKeyOfHandRank(Rank rank) {
  static const char* const keys[] = {"match_highCard",     "match_pair",      "match_twoPair",
                                     "match_threeOfAKind", "match_straight",  "match_flush",
                                     "match_fullHouse",    "match_fourOfAKind",
                                     "match_straightFlush", "match_royalFlush"};
  int i = static_cast<int>(rank);
  if (i < 0 || i > 9) {
    ZJDebug::Log("Something went wrong here...");
    return "";
  }
  return keys[i];
}
