/*
 * Ranks poker hands by direct tests on a card list and keeps the result with the hand. A five-card
 * list goes through the flush and straight tests first, then through its groups of equal values,
 * and comes out as a category plus tie-break values that compare element by element. Longer hands
 * try every five-card subset and keep the strongest. The rank is computed on the first read and
 * stored in the hand, so each change to the card list has to clear it. Comparison and localized
 * text both read the rank through that stored copy.
 */
#include "poker/hand.h"

#include <utility>

#include "framework/zj_debug.h"
#include "poker/poker_services.h"

namespace TablePoker {

namespace {

// Exactly five cards of one of the four suits.
bool IsFlush(const std::vector<Card>& cards) {
  int counts[4] = {0, 0, 0, 0};
  for (const Card& card : cards)
    for (int s = 0; s < 4; ++s)
      if (card.GetSuit() == Card::kSuits[s]) ++counts[s];
  for (int count : counts)
    if (count == 5) return true;
  return false;
}

// Five consecutive values, the ace counting both below the two and above the king; a repeated
// value ends the search.
bool IsStraight(const std::vector<Card>& cards) {
  // Slot 0 is the low ace, slots 1 to 12 are two to king and slot 13 is the high ace. An ace fills
  // both ends, so A-2-3-4-5 occupies slots 0 to 4 and 10-J-Q-K-A slots 9 to 13.
  int counters[14] = {};
  for (const Card& card : cards) {
    int v = card.GetValue();
    if (v == 14) {
      ++counters[0];
      ++counters[13];
    } else if (v >= 1 && v <= 13) {
      ++counters[v - 1];
    }
  }
  // Counts adjacent occupied pairs, not cards: four pairs in a row mean five consecutive values.
  // Slot 13 needs no repeat check of its own, because a second ace also shows in slot 0.
  int run = 0;
  for (int j = 0; j < 13; ++j) {
    if (counters[j] > 1) return false;
    if (counters[j] == 1 && counters[j + 1] == 1) {
      if (++run == 4) return true;
    } else {
      run = 0;
    }
  }
  return false;
}

// Meaningful only for cards already known to be a straight: five consecutive values all above 9
// can only be ten to ace.
bool IsRoyal(const std::vector<Card>& cards) {
  for (const Card& card : cards)
    if (card.GetValue() <= 9) return false;
  return true;
}

struct MatchGroup {
  int value;
  int count;
};

// Every value held by two or more cards, in ascending value order.
std::vector<MatchGroup> BuildMatchMap(const std::vector<Card>& cards) {
  int counts[15] = {};
  for (const Card& card : cards) {
    int v = card.GetValue();
    if (v >= 2 && v <= 14) ++counts[v];
  }
  std::vector<MatchGroup> groups;
  for (int v = 2; v <= 14; ++v)
    if (counts[v] >= 2) groups.push_back({v, counts[v]});
  return groups;
}

// The highest value equal to none of the excluded ones (0 excludes nothing); 0 when none.
int GetHighCard(const std::vector<Card>& cards, int ex1, int ex2, int ex3, int ex4) {
  int best = 0;
  for (const Card& card : cards) {
    int v = card.GetValue();
    // Exclusion is by value, so both cards of a pair drop out together. For K-K-9-5-2, excluding
    // 13 gives 9, and excluding 13 and 9 gives 5.
    if (v != 0 && (v == ex1 || v == ex2 || v == ex3 || v == ex4)) continue;
    if (v > best) best = v;
  }
  return best;
}

// Expects a straight. An ace whose next value is 5 is the low ace of A-2-3-4-5, which must rank as
// 5 to stay below 2-3-4-5-6.
int StraightTopCard(const std::vector<Card>& cards) {
  int top = GetHighCard(cards, 0, 0, 0, 0);
  if (top == 14 && GetHighCard(cards, 14, 0, 0, 0) == 5) return 5;
  return top;
}

// Each step excludes the values already found, so this suits five distinct values; a repeated one
// would be listed once and leave a 0 at the end. Element 0 stays with the caller.
void FillDescending(const std::vector<Card>& cards, std::array<int, 6>& rank) {
  rank[1] = GetHighCard(cards, 0, 0, 0, 0);
  rank[2] = GetHighCard(cards, rank[1], 0, 0, 0);
  rank[3] = GetHighCard(cards, rank[1], rank[2], 0, 0);
  rank[4] = GetHighCard(cards, rank[1], rank[2], rank[3], 0);
  rank[5] = GetHighCard(cards, rank[1], rank[2], rank[3], rank[4]);
}

void LogIncomplete(int count) {
  ZJDebug::LogError("Hand::Rank - Cannot get rank of incomplete hand (" + std::to_string(count) +
                    " cards).");
}

}  // namespace

// The category sits in element 0 and so outweighs every tie-break: a pair of twos (1, 2, ...)
// beats an ace-high hand (0, 14, ...).
int CompareLogicalRanks(const std::array<int, 6>& a, const std::array<int, 6>& b) {
  for (int i = 0; i < 6; ++i) {
    if (a[i] > b[i]) return 1;
    if (a[i] < b[i]) return 2;
  }
  return -1;
}

HandRank Hand::CalculateHandRank(const std::vector<Card>& cards) {
  using R = PokerHand::Rank;
  HandRank result;
  auto& rank = result.LogicalRank;
  auto set = [&](R category) {
    result.NamedRank = category;
    rank[0] = static_cast<int>(category);
  };

  bool flush = IsFlush(cards);
  bool straight = IsStraight(cards);
  if (flush && straight) {
    if (IsRoyal(cards)) {
      set(R::RoyalFlush);
    } else {
      set(R::StraightFlush);
      rank[1] = StraightTopCard(cards);
    }
    return result;
  }

  std::vector<MatchGroup> groups = BuildMatchMap(cards);
  bool fullHouse = false, threeOfAKind = false, twoPair = false, pair = false;
  // Five cards hold at most two groups, so two groups are either 3 + 2 or 2 + 2.
  if (groups.size() == 2) {
    if (groups[0].count >= 3 || groups[1].count >= 3)
      fullHouse = true;
    else
      twoPair = true;
  } else if (!groups.empty()) {
    switch (groups[0].count) {
      case 4: {
        set(R::FourOfAKind);
        rank[1] = groups[0].value;
        // Only one card differs from the four, so the loop leaves its value in rank[2].
        for (const Card& card : cards)
          if (card.GetValue() != groups[0].value) rank[2] = card.GetValue();
        return result;
      }
      case 3:
        threeOfAKind = true;
        break;
      case 2:
        pair = true;
        break;
      default:
        break;
    }
  }

  if (fullHouse) {
    set(R::FullHouse);
    // Groups come in value order, not size order: K-K-K-4-4 lists the fours first. Matching on the
    // count gives 6, 13, 4.
    for (const MatchGroup& g : groups) {
      if (g.count == 3) rank[1] = g.value;
      if (g.count == 2) rank[2] = g.value;
    }
  } else if (flush) {
    set(R::Flush);
    FillDescending(cards, rank);
  } else if (straight) {
    set(R::Straight);
    rank[1] = StraightTopCard(cards);
  } else if (threeOfAKind) {
    set(R::ThreeOfAKind);
    rank[1] = groups[0].value;
    rank[2] = GetHighCard(cards, rank[1], 0, 0, 0);
    rank[3] = GetHighCard(cards, rank[1], rank[2], 0, 0);
  } else if (twoPair) {
    set(R::TwoPair);
    // Groups ascend by value, so the second one is the higher pair.
    rank[1] = groups[1].value;
    rank[2] = groups[0].value;
    rank[3] = GetHighCard(cards, rank[1], rank[2], 0, 0);
  } else if (pair) {
    set(R::Pair);
    rank[1] = groups[0].value;
    rank[2] = GetHighCard(cards, rank[1], 0, 0, 0);
    rank[3] = GetHighCard(cards, rank[1], rank[2], 0, 0);
    rank[4] = GetHighCard(cards, rank[1], rank[2], rank[3], 0);
  } else {
    set(R::HighCard);
    FillDescending(cards, rank);
  }
  return result;
}

void Hand::AddToHand(const Card& cardToAdd) {
  handCards.push_back(cardToAdd);
  _handRank.reset();
}

void Hand::RemoveFromHand(const Card& cardToRemove) {
  for (auto it = handCards.begin(); it != handCards.end(); ++it) {
    if (it->Equals(cardToRemove)) {
      handCards.erase(it);
      // The stored rank is cleared only when a card really left; an absent card keeps it valid.
      // Returning here also avoids using the iterator that erase invalidated.
      _handRank.reset();
      return;
    }
  }
}

void Hand::RemoveFromHand(int index) {
  if (index < 0 || index >= GetHandSize()) {
    ZJDebug::LogError("Hand::RemoveFromHand - Index " + std::to_string(index) +
                      " is out of range (" + std::to_string(GetHandSize()) + " cards).");
    return;
  }
  // Later cards move down one place, so indexes held by a caller shift.
  handCards.erase(handCards.begin() + index);
  _handRank.reset();
}

std::optional<Card> Hand::GetCard(int index) const {
  if (index < 0 || index >= GetHandSize()) {
    ZJDebug::LogError("Hand::GetCard - Index " + std::to_string(index) + " is out of range (" +
                      std::to_string(GetHandSize()) + " cards).");
    return std::nullopt;
  }
  return handCards[index];
}

// Although const, this fills the stored rank. The returned reference points into the hand, so it
// should not be held across a change to the cards.
const HandRank& Hand::Rank() const {
  if (_handRank) return *_handRank;
  const int n = GetHandSize();
  if (n < 5) {
    // Static because the function returns a reference. It is not stored in the hand, so each read
    // of a short hand logs again.
    static const HandRank kNone;
    LogIncomplete(n);
    return kNone;
  }
  if (n == 5) {
    _handRank = CalculateHandRank(handCards);
    return *_handRank;
  }
  // The strongest five, the first of equals kept: every 5-subset in lexicographic order.
  std::vector<Card> five(5, handCards[0]);
  std::optional<HandRank> best;
  int idx[5] = {0, 1, 2, 3, 4};
  while (true) {
    for (int i = 0; i < 5; ++i) five[i] = handCards[idx[i]];
    HandRank candidate = CalculateHandRank(five);
    if (!best || CompareLogicalRanks(candidate.LogicalRank, best->LogicalRank) == 1)
      best = candidate;
    // Finds the rightmost index that can still advance; position i may reach at most n - 5 + i.
    // With seven cards, 0,1,2,3,6 has its last index at the limit, so the 3 becomes 4 and the
    // following index restarts behind it: 0,1,2,4,5.
    int i = 4;
    while (i >= 0 && idx[i] == n - 5 + i) --i;
    // No index can move once the last subset, such as 2,3,4,5,6 of seven cards, has been ranked.
    if (i < 0) break;
    ++idx[i];
    for (int j = i + 1; j < 5; ++j) idx[j] = idx[j - 1] + 1;
  }
  _handRank = best;
  return *_handRank;
}

// Two hands of fewer than five cards both read as all zeros and compare as equal, each logging an
// error.
int Hand::CompareRanks(const Hand& hand2) const {
  return CompareLogicalRanks(Rank().LogicalRank, hand2.Rank().LogicalRank);
}

// A hand of fewer than five cards yields the high-card text, besides the error that Rank() logs.
std::string Hand::GetHandRankAsLocalizedString() const {
  return PokerServices::GetText(PokerHand::GetLocalizationKeyOfHandRank(Rank().NamedRank));
}

std::string Hand::ToString() const {
  std::string text;
  for (const Card& card : handCards) {
    text += '[';
    text += Card::ValueText(card.GetValue());
    text += card.GetSuit();
    text += ']';
  }
  return text;
}

}  // namespace TablePoker
