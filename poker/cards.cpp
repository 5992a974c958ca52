/*
 * Converts cards between value and suit, text and a 0..51 position, and keeps the undealt deck and
 * the board slots. The conversions rely on the suit order of kSuits and on values rising from 2 to
 * ace. The deck constructor fills in that same order, so a card's computed position matches its
 * place in a new deck. Once a card is drawn or removed, the later ones move down and that match is
 * lost.
 */
#include "poker/cards.h"

#include "engine/core/random.h"
#include "framework/zj_debug.h"

namespace TablePoker {

std::string Card::ValueText(int value) {
  if (value <= 9) return std::to_string(value);
  switch (value) {
    case 10:
      return "T";
    case 11:
      return "J";
    case 12:
      return "Q";
    case 13:
      return "K";
    default:
      return "A";
  }
}

std::string Card::ToString() const {
  std::string text = ValueText(value_);
  text += suit_;
  return text;
}

// The ace of hearts gives 2 * 13 + 14 - 2 = 38; FromIndex(38) reverses it with 38 % 13 + 2 = 14
// and suit 38 / 13 = 2.
int Card::Index() const {
  if (value_ < 2 || value_ > 14) return -1;
  for (int s = 0; s < 4; ++s)
    if (kSuits[s] == suit_) return s * 13 + value_ - 2;
  return -1;
}

Card Card::FromIndex(int index) {
  if (index < 0 || index > 51) return Card(0, '?');
  return Card(index % 13 + 2, kSuits[index / 13]);
}

std::optional<Card> Card::FromText(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  static constexpr std::string_view kValues = "23456789TJQKA";
  // The offset in kValues is the value less 2: 'T' sits at 8 and becomes 10.
  size_t v = kValues.find(text[0]);
  if (v == std::string_view::npos) return std::nullopt;
  for (char suit : kSuits)
    if (suit == text[1]) return Card(static_cast<int>(v) + 2, suit);
  return std::nullopt;
}

Deck::Deck() {
  theCards.reserve(52);
  for (char suit : Card::kSuits) GenerateSuit(suit);
}

void Deck::GenerateSuit(char suit) {
  for (int value = 2; value <= 14; ++value) theCards.emplace_back(value, suit);
}

std::optional<Card> Deck::GetRandomCard() {
  if (theCards.empty()) {
    ZJDebug::LogError("Deck::GetRandomCard - The deck is empty.");
    return std::nullopt;
  }
  int index = engine::Random::Shared().Range(0, GetDeckSize());
  // Copied before the erase, which shifts the later cards down over this position.
  Card card = theCards[index];
  theCards.erase(theCards.begin() + index);
  return card;
}

std::optional<Card> Deck::GetCard(int index) const {
  if (index < 0 || index >= GetDeckSize()) {
    ZJDebug::LogError("Deck::GetCard - Index " + std::to_string(index) + " is out of range (" +
                      std::to_string(GetDeckSize()) + " cards).");
    return std::nullopt;
  }
  return theCards[index];
}

void Deck::RemoveCard(int index) {
  if (index < 0 || index >= GetDeckSize()) {
    ZJDebug::LogError("Deck::RemoveCard - Index " + std::to_string(index) + " is out of range (" +
                      std::to_string(GetDeckSize()) + " cards).");
    return;
  }
  theCards.erase(theCards.begin() + index);
}

bool Deck::RemoveCard(const Card& theCard) {
  for (auto it = theCards.begin(); it != theCards.end(); ++it) {
    if (it->Equals(theCard)) {
      // Erasing invalidates the iterator, so the loop must end here; a second equal card added
      // through AddCard stays.
      theCards.erase(it);
      return true;
    }
  }
  return false;
}

int Board::GetBoardSize() const {
  int n = 0;
  // A filled slot adds 1, so a board with only slots 0 and 4 filled counts 2.
  for (const auto& slot : boardCards) n += slot.has_value();
  return n;
}

void Board::SetBoardCard(int index, std::optional<Card> theCard) {
  if (index < 0 || index >= 5) {
    ZJDebug::LogError("Board::SetBoardCard - Slot " + std::to_string(index) +
                      " is out of range (0 to 4).");
    return;
  }
  boardCards[index] = theCard;
}

std::optional<Card> Board::GetBoardCard(int index) const {
  if (index < 0 || index >= 5) {
    ZJDebug::LogError("Board::GetBoardCard - Slot " + std::to_string(index) +
                      " is out of range (0 to 4).");
    return std::nullopt;
  }
  return boardCards[index];
}

}  // namespace TablePoker
