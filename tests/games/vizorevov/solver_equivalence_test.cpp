// The solver against the rules applied path by path: ranks, within-rank strengths and places,
// on seeded boards of one deck (the tree of shared first cells) and of two (card by card).

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/random.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/hand_evaluation.h"
#include "games/vizorevov/path_table.h"
#include "test_boards.h"

using Rank = PokerHand::Rank;
using VizoRevov::GridHandValue;

namespace {

struct Solved {
  std::array<uint8_t, 5> cells;
  GridHandValue value;
  uint64_t mask;
};

// Every table group ranked from the board's cards, one by one.
std::vector<Solved> SolveByRules(const VizoRevov::Board& board, const VizoRevov::PathTable& table) {
  std::vector<Solved> out;
  for (const auto& g : table.groups) {
    int v[5], s[5];
    uint64_t mask = 0;
    for (int k = 0; k < 5; ++k) {
      const VizoRevov::Card& c = *board.GetBoardCard(g[static_cast<size_t>(k)]);
      v[k] = c.GetValue();
      s[k] = VizoRevov::SuitIndex(c.GetSuit());
      mask |= uint64_t{1} << c.Index();
    }
    out.push_back({g, VizoRevov::EvaluateFive(v, s), mask});
  }
  return out;
}

// The place count as the scoring defines it: distinct strengths (never the largest int) of
// the rank's hands from `strength` up, or all of them when no hand holds the cards.
int DistinctByRules(const std::vector<Solved>& solved, Rank rank, uint64_t mask, int strength,
                    int limit) {
  bool found = false;
  for (const Solved& s : solved) found = found || (s.value.rank == rank && s.mask == mask);
  std::set<int> distinct;
  for (const Solved& s : solved)
    if (s.value.rank == rank && (!found || s.value.strength >= strength) &&
        s.value.strength != INT_MAX)
      distinct.insert(s.value.strength);
  return std::min(static_cast<int>(distinct.size()), limit + 1);
}

void ExpectSolverAgrees(const VizoRevov::Board& board, const VizoRevov::PathTable& table,
                        engine::Random& pick, const std::string& what) {
  GridSolver solver;
  solver.AnalyzeBoard(board);
  const std::vector<Solved> solved = SolveByRules(board, table);
  ASSERT_EQ(solver.PathCount(), static_cast<int>(solved.size())) << what;
  for (int r = 0; r < 10; ++r) {
    const Rank rank = static_cast<Rank>(r);
    std::vector<const Solved*> ofRank;
    for (const Solved& s : solved)
      if (s.value.rank == rank) ofRank.push_back(&s);
    ASSERT_EQ(solver.CountOfRank(rank), static_cast<int>(ofRank.size())) << what << " rank " << r;
    const auto paths = solver.PathsOfRank(rank);
    ASSERT_EQ(paths.size(), ofRank.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      ASSERT_EQ(paths[i].cells, ofRank[i]->cells) << what;
      ASSERT_EQ(paths[i].strength, ofRank[i]->value.strength) << what;
      ASSERT_EQ(solver.CardMaskOf(paths[i]), ofRank[i]->mask) << what;
    }
    // Places from a few of the rank's hands, from cards no path holds, under a few limits.
    std::vector<std::pair<uint64_t, int>> played = {{0, 0}, {0x1F, 123456}};
    for (int k = 0; k < 3 && !ofRank.empty(); ++k) {
      const Solved* s = ofRank[pick.NextBelow(static_cast<uint32_t>(ofRank.size()))];
      played.push_back({s->mask, s->value.strength});
    }
    for (const auto& [mask, strength] : played)
      for (int limit : {INT_MAX - 1, 0, 2, 9})
        ASSERT_EQ(solver.DistinctStrengthsFrom(rank, mask, strength, limit),
                  DistinctByRules(solved, rank, mask, strength, limit))
            << what << " rank " << r << " limit " << limit;
  }
}

}  // namespace

// What each evaluator strength means on the grid, against every five-card hand.
TEST(GridStrengths, AgreeWithTheGridRulesOnEveryFiveCardHand) {
  const auto& grid = VizoRevov::GridStrengths::Get();
  const auto& ev = TablePoker::HandEvaluator::Get();
  uint8_t h[5];
  for (h[0] = 0; h[0] < 48; ++h[0])
    for (h[1] = h[0] + 1; h[1] < 49; ++h[1])
      for (h[2] = h[1] + 1; h[2] < 50; ++h[2])
        for (h[3] = h[2] + 1; h[3] < 51; ++h[3])
          for (h[4] = h[3] + 1; h[4] < 52; ++h[4]) {
            int v[5], s[5];
            for (int k = 0; k < 5; ++k) {
              v[k] = h[k] % 13 + 2;
              s[k] = h[k] / 13;
            }
            const GridHandValue expected = VizoRevov::EvaluateFive(v, s);
            const auto strength = ev.Evaluate(h, 5);
            ASSERT_EQ(grid.rank[strength], expected.rank);
            ASSERT_EQ(grid.strength[strength], expected.strength);
          }
  EXPECT_EQ(grid.first[0], 0);
  EXPECT_EQ(grid.first[10], TablePoker::HandEvaluator::kStrengthCount);
}

TEST(GridSolverEquivalence, SeededBoardsOfOneAndTwoDecks) {
  engine::Random pick(77);
  const auto table = VizoRevov::PathTables::Get(5, 5).table;
  ASSERT_TRUE(table);
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    VizoRevov::Board board(seed % 10 == 0 ? 2 : 1, 5, 5, std::make_shared<engine::Random>(seed));
    ASSERT_NO_FATAL_FAILURE(
        ExpectSolverAgrees(board, *table, pick, "seed " + std::to_string(seed)));
    // After a few hands are played off it, the board still agrees.
    for (int played = 0; played < 3; ++played) {
      const auto& g = table->groups[pick.NextBelow(static_cast<uint32_t>(table->groups.size()))];
      board.RemoveHand(board.GetHandChoice(std::vector<int>(g.begin(), g.end())));
    }
    ASSERT_NO_FATAL_FAILURE(
        ExpectSolverAgrees(board, *table, pick, "played seed " + std::to_string(seed)));
  }
}

// Boards crowded with flushes, straight flushes, royal flushes and equal hands, and a larger grid.
TEST(GridSolverEquivalence, CrowdedBoardsAndALargerGrid) {
  engine::Random pick(78);
  const auto table = VizoRevov::PathTables::Get(5, 5).table;
  ASSERT_TRUE(table);
  const std::vector<std::vector<std::string>> boards = {
      {"10s 11s 12s 13s 14s", "10h 11h 12h 13h 14h", "2c 2d 3c 4d 6c", "7c 8d 9c 3d 5d",
       "7h 8h 9h 3h 2s"},
      {"2h 3h 4h 5h 6h", "7h 8h 9h 10h 11h", "12h 13h 14h 2s 3s", "4s 5s 6s 7s 8s",
       "9s 10s 11s 12s 13s"},
      {"14c 14d 9c 5d 3h", "14h 14s 9d 5h 3s", "13c 13d 9h 5c 3d", "12c 10d 8h 7s 4c",
       "12d 10h 8s 7c 4h"},
      {"2c 3d 4h 5s 14c", "6d 2d 3h 4s 5c", "14d 2h 3s 4c 5d", "6h 7s 8c 9d 10h",
       "14h 6s 7c 8d 9h"},
  };
  for (size_t i = 0; i < boards.size(); ++i)
    ASSERT_NO_FATAL_FAILURE(ExpectSolverAgrees(*vr_test::MakeBoard(boards[i]), *table, pick,
                                               "crowded board " + std::to_string(i)));
  const std::string text = VizoRevov::GeneratePathTableText(7, 7);
  vr_test::ScopedPathResource larger{text};
  const auto parsed = VizoRevov::ParsePathTable(text, 7, 7);
  ASSERT_TRUE(parsed);
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    VizoRevov::Board board(1, 7, 7, std::make_shared<engine::Random>(seed));
    ASSERT_NO_FATAL_FAILURE(
        ExpectSolverAgrees(board, *parsed, pick, "7x7 seed " + std::to_string(seed)));
  }
}
