#pragma once
// The fixed deals of the Zudorovod Iviz tutorials and the equities their hand labels and the
// equity meter show. Every equity here is the exact figure of the poker core's enumeration
// (poker/equity.h), in percent: the hands of the seats with cards against each other, or one
// seat's hand against one or two random hands (`againstRandom`). A test recomputes them all.
// Labels show them as the game does (EquityText: whole percent cut down, "<1" below one).

#include <array>
#include <optional>
#include <vector>

#include "poker/cards.h"

namespace ZudorovodIvizTutorial {

struct FixedDeal {
  // Each seat's two cards ("Kd"); empty for a seat without cards.
  std::array<std::array<const char*, 2>, 3> seats{};
  // Board slots 0 to 4; empty slots are null.
  std::array<const char*, 5> board{};
  // The cards kept bright after the deal (empty: none dimmed).
  std::vector<const char*> winning;
  // The equity shown for each seat; none for a seat without a label.
  std::array<std::optional<float>, 3> equities{};
  // 0: the seats' hands against each other; 1 or 2: the one seat with cards against that many
  // random hands.
  int againstRandom = 0;
  // The right pick (-1: none asked, or any seat).
  int correctSeat = -1;

  std::vector<TablePoker::Card> SeatCards(int seat) const;
  std::array<std::optional<TablePoker::Card>, 5> BoardSlots() const;
  std::vector<TablePoker::Card> WinningCards() const;
};

// Hand building: a royal flush made with the hole cards; seat 3's straight; the board's royal
// flush that every seat shares.
const FixedDeal& HandBuilding1();
const FixedDeal& HandBuilding2();
const FixedDeal& HandBuilding3();

// Equity: two aces before the flop against two random hands; examples 1 and 2 against one random
// hand (before the flop, on a flop); example 3, three hands on a flop; example 4, a full board.
const FixedDeal& EquityOpening();
const FixedDeal& EquityExample1();
const FixedDeal& EquityExample2();
const FixedDeal& EquityExample3();
const FixedDeal& EquityExample4();
// The hand to rate: seven-two offsuit against two random hands (the meter's figure).
const FixedDeal& EquityRating();
// Pick the strongest of three hands before the flop, then on the flop.
const FixedDeal& EquityPreflop();
const FixedDeal& EquityFlop();

}  // namespace ZudorovodIvizTutorial
