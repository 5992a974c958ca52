/*
 * Gives cards their text and number, and builds the 52-card decks a board is dealt from; a drawn
 * card leaves its deck, so the same deck cannot give it twice.
 */
#include "games/vizorevov/card.h"

#include "framework/zj_debug.h"

namespace VizoRevov {

std::string Card::ToString() const {
  std::string text = std::to_string(value_);
  text.push_back(suit_ < 0x80 ? static_cast<char>(suit_) : '?');
  return text;
}

int Card::Index() const {
  int s = SuitIndex(suit_);
  if (s > 3 || value_ < 2 || value_ > 14) return -1;
  // For example 10h gives 2 * 13 + (10 - 2) = 34.
  return s * 13 + (value_ - 2);
}

int SuitIndex(char16_t suit) {
  switch (suit) {
    case Card::kClubs:
      return 0;
    case Card::kDiamonds:
      return 1;
    case Card::kHearts:
      return 2;
    case Card::kSpades:
      return 3;
    default:
      return 4;
  }
}

Deck::Deck() {
  theCards_.reserve(52);
  for (char16_t suit : {Card::kClubs, Card::kDiamonds, Card::kHearts, Card::kSpades})
    for (int value = 2; value <= 14; ++value) theCards_.emplace_back(value, suit);
}

Card Deck::GetRandomCard(engine::Random& random) {
  if (theCards_.empty()) {
    ZJDebug::LogError("Index is out of bounds");
    return Card();
  }
  // A single remaining card is taken without a draw, so the generator does not advance for it.
  size_t index =
      theCards_.size() > 1 ? random.NextBelow(static_cast<uint32_t>(theCards_.size())) : 0;
  Card card = theCards_[index];
  theCards_.erase(theCards_.begin() + static_cast<std::ptrdiff_t>(index));
  return card;
}

}  // namespace VizoRevov
