#pragma once
// The vocabulary of hand categories shared by every game: the categories, their English names
// and their localization keys.

#include <string>
#include <vector>

class PokerHand {
 public:
  enum class Rank : int {
    HighCard = 0,
    Pair = 1,
    TwoPair = 2,
    ThreeOfAKind = 3,
    Straight = 4,
    Flush = 5,
    FullHouse = 6,
    FourOfAKind = 7,
    StraightFlush = 8,
    RoyalFlush = 9,
    Length = 10,  // the number of categories, not a category
  };

  // Index = category value.
  static const std::vector<std::string>& RankNames();
  // Enumeration member name ("HighCard", "Pair", ...); empty for other values.
  static const char* RankName(Rank rank);

  // "N/A" below 1 (so HighCard too) or past the names, else the category's name.
  static std::string GetDisplayRank(int rank);
  // Index of the first name equal to the text (case-sensitive), -1 when none.
  static int GetRankIndexFromRankString(const std::string& rankName);
  // "match_highCard" ... "match_royalFlush"; any other value logs and gives "".
  static std::string GetLocalizationKeyOfHandRank(Rank rank);

  PokerHand() = delete;
};
