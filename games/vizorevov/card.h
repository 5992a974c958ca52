#pragma once
// Vizo Revov's own cards: a value, a suit character and the grid cell the card sits in.
//
// A card's text ("{value}{suit}", e.g. 14s, 2c, 10h) is its identity wherever cards are compared
// by content. Cards are small values: hands and game logs keep copies, so nothing refers back
// into a board that may be gone.

#include <string>
#include <vector>

#include "engine/core/random.h"

namespace VizoRevov {

class Card {
 public:
  static constexpr char16_t kClubs = u'c';
  static constexpr char16_t kDiamonds = u'd';
  static constexpr char16_t kHearts = u'h';
  static constexpr char16_t kSpades = u's';

  Card() = default;  // no card: value 0
  Card(int value, char16_t suit) : value_(value), suit_(suit) {}

  int GetValue() const { return value_; }
  char16_t GetSuit() const { return suit_; }
  int GetPosition() const { return position_; }
  void SetPosition(int position) { position_ = position; }
  bool IsEmpty() const { return value_ == 0; }

  // Value as decimal digits, then the suit character.
  std::string ToString() const;
  // Same value and suit (the same card by identity); positions are not compared.
  bool SameCard(const Card& other) const { return value_ == other.value_ && suit_ == other.suit_; }
  // 0 to 51 for a card of the four suits and values 2 to 14, -1 otherwise.
  int Index() const;

 private:
  int value_ = 0;
  char16_t suit_ = 0;
  int position_ = -1;  // grid cell, -1 off the grid
};

// 0 clubs, 1 diamonds, 2 hearts, 3 spades, 4 for any other character.
int SuitIndex(char16_t suit);

class Deck {
 public:
  // The 52 cards, suit by suit (c, d, h, s), each suit 2 to 14 ascending.
  Deck();

  int GetDeckSize() const { return static_cast<int>(theCards_.size()); }
  // Removes and returns a card: index Next(size) when more than one is left, the last one when
  // one is left. An empty deck logs "Index is out of bounds" and gives no card.
  Card GetRandomCard(engine::Random& random);

  const std::vector<Card>& Cards() const { return theCards_; }
  std::vector<Card>& Cards() { return theCards_; }

 private:
  std::vector<Card> theCards_;
};

}  // namespace VizoRevov
