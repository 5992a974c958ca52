#pragma once
// Cards and hands from texts such as "As Kd 7c".

#include <sstream>
#include <string>
#include <vector>

#include "poker/cards.h"
#include "poker/hand.h"

namespace poker_test {

inline std::vector<TablePoker::Card> Cards(const std::string& texts) {
  std::vector<TablePoker::Card> cards;
  std::istringstream in(texts);
  std::string text;
  while (in >> text) {
    auto card = TablePoker::Card::FromText(text);
    if (!card) throw std::invalid_argument("not a card: " + text);
    cards.push_back(*card);
  }
  return cards;
}

inline TablePoker::Hand MakeHand(const std::string& texts) {
  TablePoker::Hand hand;
  for (const auto& card : Cards(texts)) hand.AddToHand(card);
  return hand;
}

// "As Kd 7c": the hand's cards separated by spaces.
inline std::string Texts(const TablePoker::Hand& hand) {
  std::string out;
  for (const auto& card : hand.GetCards()) {
    if (!out.empty()) out += ' ';
    out += card.ToString();
  }
  return out;
}

}  // namespace poker_test
