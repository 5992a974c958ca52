// The tutorials' fixed deals against the poker core: every equity a label or the meter shows is
// the enumeration's exact figure, the right picks are the strongest hands, and the winners the
// hand-building steps name win the showdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_deals.h"
#include "poker/equity.h"
#include "poker/hand.h"
#include "poker/poker_hand.h"
#include "poker/table.h"

namespace {

using namespace ZudorovodIvizTutorial;
using TablePoker::Card;

std::vector<uint8_t> Codes(const std::vector<Card>& cards) {
  std::vector<uint8_t> out;
  for (const Card& c : cards) out.push_back(static_cast<uint8_t>(c.Index()));
  return out;
}

std::vector<Card> Board(const FixedDeal& deal) {
  std::vector<Card> out;
  for (const auto& c : deal.BoardSlots())
    if (c) out.push_back(*c);
  return out;
}

// The exact equity of each seat that shows one.
std::array<double, 3> Exact(const FixedDeal& deal) {
  std::array<double, 3> out{};
  const std::vector<uint8_t> board = Codes(Board(deal));
  if (deal.againstRandom > 0) {
    for (int seat = 0; seat < 3; ++seat) {
      const std::vector<Card> cards = deal.SeatCards(seat);
      if (cards.size() != 2) continue;
      const auto counts = TablePoker::EquityAgainstRandom(
          {static_cast<uint8_t>(cards[0].Index()), static_cast<uint8_t>(cards[1].Index())},
          deal.againstRandom, board);
      EXPECT_TRUE(counts);
      if (counts) out[static_cast<size_t>(seat)] = counts->Percent(0);
    }
    return out;
  }
  std::vector<TablePoker::HoleCards> hands;
  for (int seat = 0; seat < 3; ++seat) {
    const std::vector<Card> cards = deal.SeatCards(seat);
    hands.push_back({static_cast<uint8_t>(cards[0].Index()), static_cast<uint8_t>(cards[1].Index())});
  }
  const auto counts = TablePoker::EquityOfHands(hands, board);
  EXPECT_TRUE(counts);
  if (counts)
    for (int seat = 0; seat < 3; ++seat) out[static_cast<size_t>(seat)] = counts->Percent(seat);
  return out;
}

TEST(TutorialDeals, EveryEquityShownIsTheEnumerationsFigure) {
  const struct {
    const char* name;
    const FixedDeal& deal;
  } deals[] = {{"opening", EquityOpening()},   {"example 1", EquityExample1()},
               {"example 2", EquityExample2()}, {"example 3", EquityExample3()},
               {"example 4", EquityExample4()}, {"rating", EquityRating()},
               {"before the flop", EquityPreflop()}, {"flop", EquityFlop()}};
  for (const auto& [name, deal] : deals) {
    SCOPED_TRACE(name);
    const std::array<double, 3> exact = Exact(deal);
    for (int seat = 0; seat < 3; ++seat) {
      const auto& shown = deal.equities[static_cast<size_t>(seat)];
      if (!shown) continue;
      EXPECT_NEAR(*shown, exact[static_cast<size_t>(seat)], 0.005) << "seat " << seat;
    }
    // The right pick is the strongest hand, by a margin the label shows.
    if (deal.correctSeat >= 0 && deal.againstRandom == 0) {
      const auto best = std::max_element(exact.begin(), exact.end()) - exact.begin();
      EXPECT_EQ(deal.correctSeat, best);
    }
  }
}

TEST(TutorialDeals, TheHandBuildingWinnersWinTheShowdown) {
  const auto best = [](const FixedDeal& deal, int seat) {
    const std::vector<Card> hole = deal.SeatCards(seat);
    const std::vector<Card> board = Board(deal);
    return TablePoker::Table::FindBestHand({hole[0], hole[1]},
                                           {board[0], board[1], board[2], board[3], board[4]});
  };
  // Step 1: seat 1's royal flush with both hole cards.
  EXPECT_EQ(best(HandBuilding1(), 0).Rank().NamedRank, PokerHand::Rank::RoyalFlush);
  // Step 2: only seat 3 makes the straight, and wins.
  const FixedDeal& straight = HandBuilding2();
  EXPECT_EQ(best(straight, 2).Rank().NamedRank, PokerHand::Rank::Straight);
  EXPECT_EQ(best(straight, 2).CompareRanks(best(straight, 0)), 1);
  EXPECT_EQ(best(straight, 2).CompareRanks(best(straight, 1)), 1);
  std::vector<Card> cards = best(straight, 2).GetCards();
  std::vector<Card> winning = straight.WinningCards();
  auto byIndex = [](const Card& a, const Card& b) { return a.Index() < b.Index(); };
  std::sort(cards.begin(), cards.end(), byIndex);
  std::sort(winning.begin(), winning.end(), byIndex);
  EXPECT_EQ(cards, winning);
  // Step 3: the board's royal flush; every seat ties.
  const FixedDeal& board = HandBuilding3();
  for (int seat = 0; seat < 3; ++seat) {
    EXPECT_EQ(best(board, seat).Rank().NamedRank, PokerHand::Rank::RoyalFlush) << seat;
    EXPECT_EQ(best(board, seat).CompareRanks(best(board, 0)), -1) << seat;
  }
}

// The labels read as the game writes equities.
TEST(TutorialDeals, LabelsShowWholePercentCutDown) {
  EXPECT_EQ(EquityText(56.43f), "56");
  EXPECT_EQ(EquityText(0.8f), "<1");
  EXPECT_EQ(EquityText(0.0f), "0");
  EXPECT_EQ(EquityText(100.0f), "100");
}

}  // namespace
