#pragma once
// Helpers for Vizo Revov rule tests: cards from their texts, fully hand-made boards, and a
// path table installed for the duration of a test.

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "games/vizorevov/board.h"
#include "games/vizorevov/card.h"
#include "games/vizorevov/hand.h"
#include "games/vizorevov/path_table.h"

namespace vr_test {

// "14s" → the ace of spades.
inline VizoRevov::Card C(std::string_view text) {
  int value = std::stoi(std::string(text.substr(0, text.size() - 1)));
  return VizoRevov::Card(value, static_cast<char16_t>(text.back()));
}

// "14c 14d 9c 5d 3h" → a hand of those cards, in that order.
inline VizoRevov::Hand H(std::string_view texts) {
  VizoRevov::Hand hand;
  std::istringstream in{std::string(texts)};
  std::string t;
  while (in >> t) hand.AddToHand(C(t));
  return hand;
}

// A 5 × 5 board holding exactly these 25 cards, row by row.
inline std::unique_ptr<VizoRevov::Board> MakeBoard(const std::vector<std::string>& rows,
                                                   uint64_t seed = 1) {
  auto board = std::make_unique<VizoRevov::Board>(1, 5, 5, std::make_shared<engine::Random>(seed));
  std::vector<VizoRevov::Card> cards;
  int cell = 0;
  for (const std::string& row : rows) {
    std::istringstream in(row);
    std::string t;
    while (in >> t) {
      VizoRevov::Card c = C(t);
      c.SetPosition(cell++);
      cards.push_back(c);
    }
  }
  board->PlaceExplicitCards(cards);
  return board;
}

// The hand on one board row, traced left to right.
inline VizoRevov::Hand RowHand(const VizoRevov::Board& board, int row) {
  int cells[5] = {row * 5, row * 5 + 1, row * 5 + 2, row * 5 + 3, row * 5 + 4};
  return board.GetHandChoice(cells);
}

// Serves `text` (or no resource) as every path table resource while it lives: the reader's
// checks apply, so a table that is not whole is rejected.
class ScopedPathResource {
 public:
  explicit ScopedPathResource(std::optional<std::string> text) {
    VizoRevov::PathTables::SetLoader(
        [text](std::string_view) -> std::optional<std::string> { return text; });
  }
  ~ScopedPathResource() { VizoRevov::PathTables::SetLoader(nullptr); }
  ScopedPathResource(const ScopedPathResource&) = delete;
  ScopedPathResource& operator=(const ScopedPathResource&) = delete;
};

// A hand-made 5 × 5 table (a few paths, to make a board's hands known) used as is while it
// lives.
class ScopedPathTable {
 public:
  explicit ScopedPathTable(const std::string& text) {
    VizoRevov::PathTables::ClearCache();
    auto table = VizoRevov::ParsePathTable(text, 5, 5);
    if (table) VizoRevov::PathTables::Install(std::make_shared<VizoRevov::PathTable>(*table));
  }
  ~ScopedPathTable() { VizoRevov::PathTables::SetLoader(nullptr); }
  ScopedPathTable(const ScopedPathTable&) = delete;
  ScopedPathTable& operator=(const ScopedPathTable&) = delete;
};

// The five rows of the 5 × 5 grid as the only paths.
inline constexpr const char* kRowsTable =
    "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 ";

}  // namespace vr_test
