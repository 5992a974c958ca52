#pragma once
// A five-card hand traced on the grid: its category, its strength within the category, and
// hand equality by card set.
//
// Strength within a rank uses base-14 digit weights (38416, 2744, 196, 14, 1) and only orders
// hands of the same rank. It is kept exactly as the game has always scored it, including its
// quirks: the ace-low straight ties with the six-high straight (both count from the second
// highest card), every royal flush has the largest int, four of a kind adds each card's value
// minus 2744, and the two-pair kicker is not reduced by one.

#include <array>
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "games/vizorevov/card.h"
#include "poker/poker_hand.h"

namespace VizoRevov {

struct GridHandValue {
  PokerHand::Rank rank = PokerHand::Rank::HighCard;
  int strength = 0;
};

// Rank and within-rank strength of five cards given as values and suits (as `SuitIndex` gives
// them), by the solver's fast evaluation (hand_evaluation.h); it agrees with `Hand::HandRank`
// and `Hand::GetHandStrengthWithinRank` on every five-card hand.
GridHandValue EvaluateFive(const int values[5], const int suits[5]);

inline constexpr int kRoyalFlushStrength = INT_MAX;
inline constexpr int kWheelStrength = 153664;  // 4 × 38416

class Hand {
 public:
  static constexpr int kMaxCards = 5;

  Hand() = default;

  // Appends; a card beyond the fifth is ignored with an error log.
  void AddToHand(const Card& card);
  // Removes the same card (value and suit); nothing when it is not in the hand.
  void RemoveFromHand(const Card& card);
  int GetHandSize() const { return size_; }
  // A copy of the cards in the order they were added.
  std::vector<Card> HandCards() const { return {cards_.begin(), cards_.begin() + size_}; }
  std::span<const Card> GetCards() const { return {cards_.data(), static_cast<size_t>(size_)}; }
  std::span<Card> GetCards() { return {cards_.data(), static_cast<size_t>(size_)}; }
  void Clear() { size_ = 0; }

  PokerHand::Rank HandRank() const;
  // Strength of `cards` read as a hand of `rank`; callers pass the hand's own rank.
  static int GetHandStrengthWithinRank(PokerHand::Rank rank, std::span<const Card> cards);

  int Strength() const { return strength_; }
  void SetStrength(int strength) { strength_ = strength; }

  // Sort order, strongest first: other's strength compared with this one's (-1, 0, 1).
  int CompareTo(const Hand& other) const;
  // Both hands hold the same five cards, in any order.
  bool EqualsHand(const Hand& other) const;

  // The current language's name of the hand's rank.
  std::string GetHandRankAsLocalizedString() const;
  // "{value}{suit} " for each card, concatenated (a trailing blank included).
  std::string PrintHand() const;

 private:
  std::array<Card, kMaxCards> cards_{};
  int size_ = 0;
  int strength_ = 0;
};

}  // namespace VizoRevov
