/*
 * Tests the 5x5 grid board by dealing it from seeded generators and comparing cells and hopper
 * with what the same seed must produce. The helpers below turn a board into card texts and check
 * that the 25 cells and the hopper together hold the whole deck. Several tests copy the generator
 * after the board is built and before the call under test, then draw from the copy in the board's
 * own order to predict the result. That works just as long as the board and the test make the same
 * draws in the same sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/zj_debug.h"
#include "games/vizorevov/board.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/path_table.h"
#include "test_boards.h"

using Rank = PokerHand::Rank;
using VizoRevov::Board;
using VizoRevov::Card;
using VizoRevov::Hand;

namespace {

// Turns the cells into texts so that two boards compare with one EXPECT_EQ; an empty cell becomes
// "--" and keeps its index instead of shifting the cells after it.
std::vector<std::string> Grid(const Board& b) {
  std::vector<std::string> cells;
  for (int i = 0; i < b.GetBoardSize(); ++i) {
    const Card* c = b.GetBoardCard(i);
    cells.push_back(c ? c->ToString() : "--");
  }
  return cells;
}

// Every card of the deck is in exactly one place, grid positions match their cells.
void ExpectInvariants(const Board& b) {
  // One set serves both grid and hopper, so a card that sits in a cell and in the hopper at once
  // fails the second insert.
  std::set<std::string> seen;
  for (int i = 0; i < b.GetBoardSize(); ++i) {
    const Card* c = b.GetBoardCard(i);
    // Fatal, because the next lines dereference the card. ASSERT leaves this helper only, so the
    // calling test still runs on.
    ASSERT_NE(c, nullptr) << "cell " << i << " is empty";
    EXPECT_EQ(c->GetPosition(), i);
    EXPECT_TRUE(seen.insert(c->ToString()).second) << c->ToString() << " twice";
  }
  for (const Card& c : b.Hopper())
    EXPECT_TRUE(seen.insert(c.ToString()).second) << c.ToString() << " twice";
  // 25 grid cells plus 27 hopper cards make 52. Together with the duplicate checks, this size
  // proves that no card is missing.
  EXPECT_EQ(seen.size(), 52u);
  EXPECT_EQ(b.Hopper().size(), 27u);
}

// Suits follow each other in blocks of 13 with values 2 to 14, so index 13 starts the second suit
// and index 51 is the last ace. A card that has not been dealt has position -1.
TEST(GridDeck, HoldsTheCardsSuitBySuitAscending) {
  VizoRevov::Deck deck;
  ASSERT_EQ(deck.GetDeckSize(), 52);
  EXPECT_EQ(deck.Cards()[0].ToString(), "2c");
  EXPECT_EQ(deck.Cards()[12].ToString(), "14c");
  EXPECT_EQ(deck.Cards()[13].ToString(), "2d");
  EXPECT_EQ(deck.Cards()[51].ToString(), "14s");
  for (const Card& c : deck.Cards()) EXPECT_EQ(c.GetPosition(), -1);
}

TEST(GridBoard, DealsAFullGridAndAHopperOfTheRest) {
  for (uint64_t seed : {1u, 2u, 99u}) {
    Board board(1, 5, 5, std::make_shared<engine::Random>(seed));
    ExpectInvariants(board);
  }
  // Each board gets a generator object of its own. Sharing one between a and b would continue its
  // sequence in the second deal, and equal seeds could not show equal grids.
  Board a(1, 5, 5, std::make_shared<engine::Random>(7));
  Board b(1, 5, 5, std::make_shared<engine::Random>(7));
  Board c(1, 5, 5, std::make_shared<engine::Random>(8));
  EXPECT_EQ(Grid(a), Grid(b)) << "a seed replays the same board";
  EXPECT_NE(Grid(a), Grid(c));
  // Without a generator each board gets one of its own from an entropy seed.
  Board d(1, 5, 5, nullptr), e(1, 5, 5, nullptr);
  ExpectInvariants(d);
  // Compares whole 25-card layouts, so two independently seeded boards match by chance with
  // negligible probability.
  EXPECT_NE(Grid(d), Grid(e)) << "boards made without a generator deal alike";
}

// Gravity and refill, checked against an independent description: in each column the cards
// left fall below each other in order, and the new cards come pass by pass over the top row,
// left to right, the p-th card of a column that lost k landing on row k - p.
struct RemovalCase {
  const char* name;
  std::vector<int> cells;
};

// The parameter names the case and lists the five cells to remove; cell = row * 5 + column, with
// row 0 at the top.
class GravityAndRefill : public testing::TestWithParam<RemovalCase> {};

TEST_P(GravityAndRefill, CardsFallAndTheTopRowRefillsPassByPass) {
  const RemovalCase& rc = GetParam();
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    // The test keeps its own pointer to the generator the board draws from, so it can copy the
    // state the deal left behind.
    auto random = std::make_shared<engine::Random>(seed);
    Board board(1, 5, 5, random);
    // Cells and hand must be read before RemoveHand, which changes the grid.
    const std::vector<std::string> before = Grid(board);
    Hand hand = board.GetHandChoice(rc.cells);
    ASSERT_EQ(hand.GetHandSize(), 5);

    // The deal the refill must make, replayed on copies of the generator and hopper.
    engine::Random replay = *random;
    // A copy, taken while the removed cards are still on the grid. The expected refill can
    // therefore draw from just the 27 cards that were in the hopper before the removal.
    std::vector<Card> hopper = board.Hopper();
    auto deal = [&] {
      // Each draw picks an index below the current hopper size and erases that card, keeping the
      // order of the rest. Both the shrinking bound and the order matter: a swap with the last
      // card would make later indices name other cards.
      size_t j = replay.NextBelow(static_cast<uint32_t>(hopper.size()));
      std::string t = hopper[j].ToString();
      hopper.erase(hopper.begin() + static_cast<std::ptrdiff_t>(j));
      return t;
    };
    std::vector<std::string> expected(25);
    int lost[5] = {};
    for (int col = 0; col < 5; ++col) {
      // Row is the lowest free row of the column and moves up only when a card is kept. With rows
      // 1, 2 and 3 of a column removed, the row 4 card stays, the row 0 card lands on row 3, and
      // rows 0 to 2 wait for the refill.
      int row = 4;
      for (int r = 4; r >= 0; --r) {
        int cell = r * 5 + col;
        if (std::find(rc.cells.begin(), rc.cells.end(), cell) != rc.cells.end()) {
          ++lost[col];
          continue;
        }
        expected[static_cast<size_t>(row-- * 5 + col)] = before[static_cast<size_t>(cell)];
      }
    }
    // A column that lost 3 gets its cards on rows 2, 1 and 0 in passes 1, 2 and 3. A column that
    // lost 1 takes part in pass 1 alone, so the draws alternate between columns in the early
    // passes.
    for (int pass = 1; pass <= 5; ++pass)
      for (int col = 0; col < 5; ++col)
        if (lost[col] >= pass) expected[static_cast<size_t>((lost[col] - pass) * 5 + col)] = deal();

    board.RemoveHand(hand);
    EXPECT_EQ(Grid(board), expected) << rc.name << " seed " << seed;
    ExpectInvariants(board);
    // The removed cards went back to the hopper last, after the refill.
    for (int k = 0; k < 5; ++k)
      EXPECT_TRUE(board.Hopper()[22 + static_cast<size_t>(k)].SameCard(
          hand.GetCards()[static_cast<size_t>(k)]));
  }
}

// The shapes differ in how many cards each column loses: the vertical line takes five from one
// column, the rows and the diagonal one from each, the zigzag two from column 2, and the hook
// three from column 0.
INSTANTIATE_TEST_SUITE_P(Cases, GravityAndRefill,
                         testing::Values(RemovalCase{"vertical line", {2, 7, 12, 17, 22}},
                                         RemovalCase{"top row", {0, 1, 2, 3, 4}},
                                         RemovalCase{"bottom row", {24, 23, 22, 21, 20}},
                                         RemovalCase{"spread diagonal", {0, 6, 12, 18, 24}},
                                         RemovalCase{"zigzag", {20, 16, 12, 17, 13}},
                                         RemovalCase{"hook", {5, 10, 15, 21, 22}}),
                         [](const testing::TestParamInfo<RemovalCase>& info) {
                           std::string n = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so the blanks have to go.
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// A removed card that came back in the refill would have a cell again, so position -1 for all five
// shows they stayed out. Many seeds are tried because a single refill could miss them by luck.
TEST(GridBoard, RemovedCardsAreNeverDealtBackInTheSameRefill) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Board board(1, 5, 5, std::make_shared<engine::Random>(seed));
    int cells[5] = {0, 1, 2, 3, 4};
    Hand hand = board.GetHandChoice(cells);
    board.RemoveHand(hand);
    for (const Card& c : hand.GetCards())
      ASSERT_EQ(board.GetCardPosition(c), -1) << "seed " << seed;
  }
}

TEST(GridBoard, ResetRedealsFromAllCardsAndCanRepeatThem) {
  // Sums over ten redeals, since the claim is that old grid cards can return, not that a given
  // seed brings some back.
  int repeated = 0;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    Board board(1, 5, 5, std::make_shared<engine::Random>(seed));
    std::vector<std::string> before = Grid(board);
    board.Reset();
    ExpectInvariants(board);
    for (const std::string& t : Grid(board))
      repeated += std::find(before.begin(), before.end(), t) != before.end();
    for (const Card& c : board.Hopper()) EXPECT_EQ(c.GetPosition(), -1);
  }
  EXPECT_GT(repeated, 0) << "a redeal draws from all 52 cards";
}

TEST(GridBoard, ShufflePermutesTheGridCards) {
  Board board(1, 5, 5, std::make_shared<engine::Random>(3));
  std::vector<std::string> before = Grid(board);
  board.Shuffle();
  std::vector<std::string> after = Grid(board);
  EXPECT_NE(before, after);
  // Sorting drops the cell order, so equality now means the same 25 cards, while the check before
  // it needed a different order.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
  ExpectInvariants(board);
}

TEST(GridBoard, ExplicitCardsGoToTheirCellsAndTheRestIsDealt) {
  Board board(1, 5, 5, std::make_shared<engine::Random>(5));
  std::vector<Card> given = {vr_test::C("14s"), vr_test::C("2c"), vr_test::C("10h"),
                             vr_test::C("15x"), vr_test::C("9d"), vr_test::C("8d")};
  int cells[] = {12, 0, 24, 3, 99, 12};  // 15x matches no card; 99 and a second 12 are no cells
  for (size_t i = 0; i < given.size(); ++i) given[i].SetPosition(cells[i]);
  // Must be in place before the call, as it counts the errors logged while it exists.
  ZJDebug::Capture capture;
  board.PlaceExplicitCards(given);
  EXPECT_EQ(board.GetBoardCard(12)->ToString(), "14s");
  EXPECT_EQ(board.GetBoardCard(0)->ToString(), "2c");
  EXPECT_EQ(board.GetBoardCard(24)->ToString(), "10h");
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
  ExpectInvariants(board);
}

// Both ends are tried: 25 is the first index past the grid and -1 the one before it.
TEST(GridBoard, OutOfRangeCellsReadAsNoCard) {
  Board board(1, 5, 5, std::make_shared<engine::Random>(5));
  ZJDebug::Capture capture;
  EXPECT_EQ(board.GetBoardCard(25), nullptr);
  EXPECT_EQ(board.GetBoardCard(-1), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Index is out of bounds"));
}

// The planted bonus hand: the rank kind from Next(100) (0-32, 33-65, 66-99), never spades for
// the flushes, four suits plus a random card for four of a kind, along one table path.
TEST(GridBoard, BonusBoardPlantsAQualifyingHandAlongATablePath) {
  auto table = VizoRevov::PathTables::Get(5, 5).table;
  ASSERT_TRUE(table);
  std::set<std::array<uint8_t, 5>> sets;
  // Iterates by value, so the sort leaves the shared table's groups untouched. Sorted cells make
  // the lookup independent of the direction or order in which a path runs.
  for (auto g : table->groups) {
    std::sort(g.begin(), g.end());
    sets.insert(g);
  }
  std::map<int, int> byRoll;  // roll boundary → kind seen
  int kinds[3] = {};
  // The final check needs rolls 32, 33, 65 and 66 to have each turned up at least once, which
  // takes far more seeds than the 100 possible rolls.
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    auto random = std::make_shared<engine::Random>(seed);
    Board board(1, 5, 5, random);
    // Copied after the deal and before the bonus board is made, so the first draw is the path and
    // the second the roll. Leaving out the path draw would read the wrong number as the roll.
    engine::Random replay = *random;
    replay.NextBelow(static_cast<uint32_t>(table->groups.size() - 1));  // the path
    const int roll = static_cast<int>(replay.NextBelow(100));

    std::array<Card, 5> planted;
    // The returned rank is FullHouse whichever hand was planted; the planted hand's own rank is
    // checked further down.
    ASSERT_EQ(board.GenerateBonusHandBoard(planted), Rank::FullHouse);
    ExpectInvariants(board);
    Hand hand;
    std::array<uint8_t, 5> cells;
    for (size_t i = 0; i < 5; ++i) {
      hand.AddToHand(planted[i]);
      ASSERT_GE(planted[i].GetPosition(), 0);
      ASSERT_TRUE(board.GetBoardCard(planted[i].GetPosition())->SameCard(planted[i]));
      cells[i] = static_cast<uint8_t>(planted[i].GetPosition());
    }
    std::sort(cells.begin(), cells.end());
    ASSERT_TRUE(sets.count(cells)) << "planted cells are a table path";

    const Rank rank = hand.HandRank();
    const int kind = roll <= 32 ? 0 : roll <= 65 ? 1 : 2;
    ++kinds[kind];
    if (kind == 0) {
      ASSERT_EQ(rank, Rank::FourOfAKind) << "roll " << roll;
      // The four equal cards come first, in the suit order c, d, h, s, and the odd card is last.
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(planted[i].GetSuit(), u"cdhs"[i]);
      EXPECT_NE(planted[4].GetValue(), planted[0].GetValue());
    } else {
      ASSERT_EQ(rank, kind == 1 ? Rank::StraightFlush : Rank::RoyalFlush) << "roll " << roll;
      EXPECT_NE(planted[0].GetSuit(), Card::kSpades);
    }
    // Keeps only the rolls on either side of each boundary, so an off-by-one in a threshold shows
    // up as a wrong kind.
    if (roll == 32 || roll == 33 || roll == 65 || roll == 66) byRoll[roll] = kind;
  }
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);
  EXPECT_EQ(byRoll, (std::map<int, int>{{32, 0}, {33, 1}, {65, 1}, {66, 2}}));
}

}  // namespace
