#pragma once
// Five-card hands: the comparable rank record and the hand that computes it on first read.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "poker/cards.h"
#include "poker/poker_hand.h"

namespace TablePoker {

// The rank of a five-card hand. LogicalRank[0] is the category (equal to NamedRank); elements
// 1..5 are the category's tie-break values, unused ones 0:
//   RoyalFlush     9, 0, 0, 0, 0, 0
//   StraightFlush  8, top card (5 for A-2-3-4-5), 0, 0, 0, 0
//   FourOfAKind    7, the four's value, the fifth card's value, 0, 0, 0
//   FullHouse      6, the three's value, the pair's value, 0, 0, 0
//   Flush          5, the five values from the highest down
//   Straight       4, top card (5 for A-2-3-4-5), 0, 0, 0, 0
//   ThreeOfAKind   3, the three's value, higher kicker, lower kicker, 0, 0
//   TwoPair        2, higher pair, lower pair, kicker, 0, 0
//   Pair           1, the pair's value, the three kickers from the highest down, 0
//   HighCard       0, the five values from the highest down
// Ranks compare element by element from element 0.
class HandRank {
 public:
  PokerHand::Rank NamedRank = PokerHand::Rank::HighCard;
  std::array<int, 6> LogicalRank{};

  bool operator==(const HandRank&) const = default;
};

// Lexicographic comparison of two logical ranks: 1 when a is stronger, 2 when b is, -1 equal.
int CompareLogicalRanks(const std::array<int, 6>& a, const std::array<int, 6>& b);

// A list of cards in the order they were added, with its rank computed on the first read of
// Rank() and kept until the cards change.
class Hand {
 public:
  Hand() = default;

  void AddToHand(const Card& cardToAdd);
  // Removes the first card equal to it by value and suit; nothing when absent.
  void RemoveFromHand(const Card& cardToRemove);
  // Logs an error and changes nothing when the index is out of range.
  void RemoveFromHand(int index);
  // No card (and an error log) when the index is out of range.
  std::optional<Card> GetCard(int index) const;
  // The card list itself.
  const std::vector<Card>& GetCards() const { return handCards; }
  int GetHandSize() const { return static_cast<int>(handCards.size()); }

  // The rank of the hand. Five cards: the ranking above. More than five: the rank of the
  // strongest five of them. Fewer than five: logs "Hand::Rank - Cannot get rank of incomplete
  // hand (N cards)." as an error and returns an all-zero HighCard rank without keeping it.
  const HandRank& Rank() const;

  // 1 when this hand is stronger, 2 when hand2 is, -1 when both logical ranks are equal.
  int CompareRanks(const Hand& hand2) const;
  bool IsStrongerThan(const Hand& hand2) const { return CompareRanks(hand2) == 1; }

  // The localized text of the category's key ("match_flush", ...).
  std::string GetHandRankAsLocalizedString() const;
  // "[Th][9h]..." in list order; "" for an empty hand.
  std::string ToString() const;

  // The ranking of exactly five cards, computed step by step (flush and straight tests, value
  // groups, kickers). The reference every faster ranking must agree with.
  static HandRank CalculateHandRank(const std::vector<Card>& cards);

 private:
  friend class Table;
  // Keeps a rank already known for these cards (computed by a faster path).
  void SetKnownRank(const HandRank& rank) const { _handRank = rank; }

  std::vector<Card> handCards;
  mutable std::optional<HandRank> _handRank;
};

}  // namespace TablePoker
