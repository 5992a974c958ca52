#pragma once
// Hold'em cards, the undealt deck and the five community-card slots.
//
// Failures (a bad index, a draw from an empty deck) are logged through ZJDebug as errors and
// change nothing; the call then returns no card.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TablePoker {

// One playing card: value 2..14 (14 = ace) and suit 'c', 'd', 'h' or 's'. Immutable; compared
// by value and suit. Other values and suits are kept as given (the system never makes them).
class Card {
 public:
  Card(int theValue, char theSuit) : value_(theValue), suit_(theSuit) {}

  int GetValue() const { return value_; }
  char GetSuit() const { return suit_; }

  bool Equals(const Card& other) const { return *this == other; }
  // False for no card.
  bool Equals(const std::optional<Card>& other) const { return other && *this == *other; }
  bool operator==(const Card&) const = default;

  // Value character then suit: "2".."9", 'T', 'J', 'Q', 'K', and 'A' for any other value above
  // 9; values below 10 print as their decimal number ("9h", "Th", "As").
  std::string ToString() const;
  // "2".."9", "T", "J", "Q", "K", "A" as above, without the suit.
  static std::string ValueText(int value);

  // Position of the card in a new deck, 0..51 (suit index * 13 + value - 2), or -1 for a card
  // outside the 52.
  int Index() const;
  // The card at that position of a new deck; a card outside the 52 (value 0) otherwise.
  static Card FromIndex(int index);
  // The card whose text (exactly as ToString prints it) is given; no card for any other text.
  static std::optional<Card> FromText(std::string_view text);

  static constexpr char kSuits[4] = {'c', 'd', 'h', 's'};

 private:
  int value_;
  char suit_;
};

// The undealt cards in order. A new deck is suit by suit (c, d, h, s), each 2..14. It is never
// shuffled: draws pick a random position, and every removal keeps the others' order.
class Deck {
 public:
  Deck();

  // Removes and returns the card at a uniform position drawn from engine::Random::Shared();
  // no card (and an error log) when the deck is empty.
  std::optional<Card> GetRandomCard();
  int GetDeckSize() const { return static_cast<int>(theCards.size()); }
  // The card at that position, left in the deck; no card when out of range.
  std::optional<Card> GetCard(int index) const;
  void RemoveCard(int index);
  void AddCard(const Card& theCard) { theCards.push_back(theCard); }
  // Removes the first card equal to it; false when the deck does not hold it.
  bool RemoveCard(const Card& theCard);

  const std::vector<Card>& Cards() const { return theCards; }

 private:
  void GenerateSuit(char suit);

  std::vector<Card> theCards;
};

// Five community-card slots: flop 0..2, turn 3, river 4. An empty slot holds no card.
class Board {
 public:
  using Slots = std::array<std::optional<Card>, 5>;

  // Occupied slots over all five (not the position of the first gap).
  int GetBoardSize() const;
  // No card empties the slot.
  void SetBoardCard(int index, std::optional<Card> theCard);
  std::optional<Card> GetBoardCard(int index) const;
  // The slots themselves: later changes to the board show through the reference.
  const Slots& GetBoardCards() const { return boardCards; }

 private:
  Slots boardCards{};
};

}  // namespace TablePoker
