/*
 * Keeps each tutorial deal as a function-local static written in card texts, and turns those texts
 * into cards on request. An accessor builds its deal on the first call and returns the same const
 * object from then on, so references stay good and addresses can be compared. The initializers go
 * by position in the order of FixedDeal's fields, so a `{}` in the middle holds the place of a
 * field without a value.
 */
#include "games/holdem/zudorovodiviz/tutorials/tutorial_deals.h"

namespace ZudorovodIvizTutorial {
namespace {

// The parse result is dereferenced untested, so the text must be one FromText accepts, and callers
// skip null slots first.
TablePoker::Card CardOf(const char* text) { return *TablePoker::Card::FromText(text); }

}  // namespace

// A seat outside 0 to 2 gives an empty list, just like a seat whose two texts are null.
std::vector<TablePoker::Card> FixedDeal::SeatCards(int seat) const {
  std::vector<TablePoker::Card> out;
  if (seat < 0 || seat > 2) return out;
  for (const char* c : seats[static_cast<size_t>(seat)])
    if (c) out.push_back(CardOf(c));
  return out;
}

// Slots keep their positions: a flop fills 0 to 2 and leaves 3 and 4 without a value.
std::array<std::optional<TablePoker::Card>, 5> FixedDeal::BoardSlots() const {
  std::array<std::optional<TablePoker::Card>, 5> out;
  for (size_t i = 0; i < board.size(); ++i)
    if (board[i]) out[i] = CardOf(board[i]);
  return out;
}

std::vector<TablePoker::Card> FixedDeal::WinningCards() const {
  std::vector<TablePoker::Card> out;
  for (const char* c : winning) out.push_back(CardOf(c));
  return out;
}

// Equities: the exact enumeration's figures rounded to two decimals (tutorial_deals_test checks
// each against the enumeration).

const FixedDeal& HandBuilding1() {
  static const FixedDeal deal{{{{"Kd", "Qd"}, {}, {}}}, {"Jd", "5c", "Td", "Ad", "8s"},
                              {"Kd", "Qd", "Jd", "Td", "Ad"}};
  return deal;
}

const FixedDeal& HandBuilding2() {
  // Seat 2's 8h and 6c join 4d, 5s and 7d for the straight. The `{}` skips the equities so that 0
  // and 2 land in againstRandom and correctSeat.
  static const FixedDeal deal{{{{"Jh", "5h"}, {"3s", "Ks"}, {"8h", "6c"}}},
                              {"5s", "4d", "Qd", "4c", "7d"},
                              {"4d", "5s", "6c", "7d", "8h"},
                              {},
                              0,
                              2};
  return deal;
}

const FixedDeal& HandBuilding3() {
  static const FixedDeal deal{{{{"7d", "2h"}, {"7c", "8s"}, {"Jh", "4d"}}},
                              {"Ts", "Js", "Qs", "Ks", "As"},
                              {"Ts", "Js", "Qs", "Ks", "As"}};
  return deal;
}

const FixedDeal& EquityOpening() {
  // The closing 2 is againstRandom; correctSeat stays -1.
  static const FixedDeal deal{{{{"Ad", "As"}, {}, {}}}, {}, {}, {{73.44f, {}, {}}}, 2};
  return deal;
}

const FixedDeal& EquityExample1() {
  static const FixedDeal deal{{{{}, {"6s", "Td"}, {}}}, {}, {}, {{{}, 46.09f, {}}}, 1};
  return deal;
}

const FixedDeal& EquityExample2() {
  static const FixedDeal deal{
      {{{}, {"Ac", "Td"}, {}}}, {"5d", "Qc", "Ts"}, {}, {{{}, 77.23f, {}}}, 1};
  return deal;
}

const FixedDeal& EquityExample3() {
  // Seat 2 leads with 47.45 because 7s and 8s make four spades with the board.
  static const FixedDeal deal{{{{"Kc", "8c"}, {"Jc", "3h"}, {"7s", "8s"}}},
                              {"Qh", "Qs", "4s"},
                              {},
                              {{39.70f, 12.85f, 47.45f}},
                              0,
                              2};
  return deal;
}

const FixedDeal& EquityExample4() {
  static const FixedDeal deal{{{{"9d", "Tc"}, {"Jc", "4d"}, {"7h", "8h"}}},
                              {"5h", "9h", "Js", "6h", "Ac"},
                              {"5h", "9h", "7h", "6h", "8h"},
                              {{0.0f, 0.0f, 100.0f}},
                              0,
                              2};
  return deal;
}

const FixedDeal& EquityRating() {
  static const FixedDeal deal{{{{"7c", "2d"}, {}, {}}}, {}, {}, {{20.49f, {}, {}}}, 2};
  return deal;
}

const FixedDeal& EquityPreflop() {
  static const FixedDeal deal{{{{"Ad", "Ac"}, {"Js", "Kd"}, {"7d", "4d"}}},
                              {},
                              {},
                              {{68.05f, 13.63f, 18.31f}},
                              0,
                              0};
  return deal;
}

const FixedDeal& EquityFlop() {
  // The hole cards must equal EquityPreflop's, because SHTutorialEquity3 swaps only the board
  // between the two.
  static const FixedDeal deal{{{{"Ad", "Ac"}, {"Js", "Kd"}, {"7d", "4d"}}},
                              {"Ts", "Qs", "Ks"},
                              {"Ts", "Qs", "Ks", "Js", "Kd"},
                              {{42.86f, 56.37f, 0.78f}},
                              0,
                              1};
  return deal;
}

}  // namespace ZudorovodIvizTutorial
