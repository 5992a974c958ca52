#pragma once
// Every hand that can be traced on the current grid, ranked.
//
// The solver reads the path table once (it is cached, see path_table.h) and ranks the five
// board cards of each table group into buffers it keeps between calls; strengths within a rank
// are computed only when asked. After the first analysis of a grid size neither
// `AnalyzeBoard` nor `DistinctStrengthsFrom` allocates.
//
// On a board of one deck's cards the table's groups are ranked as a tree of shared first
// cells (built once per table): each prefix of one to four cells gets its value state once
// (poker/value_states.h), and each group one more read that gives its HandEvaluator strength,
// which fixes the rank and the within-rank strength. Other boards take the card-by-card path.

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/random.h"
#include "games/vizorevov/board.h"
#include "games/vizorevov/hand.h"
#include "games/vizorevov/path_table.h"
#include "poker/poker_hand.h"

class GridSolver {
 public:
  // One table group on the analysed board.
  struct SolvedPath {
    std::array<uint8_t, 5> cells;  // as written in the table
    PokerHand::Rank rank;
    int strength;  // within-rank strength of the five cards
  };

  GridSolver() = default;

  // Ranks every table path on the board's current cards. A missing table logs
  // "No File For Board Analyze Exists: " + "{w}x{h}" and leaves no hands; so does a table that
  // was rejected when read. Paths through an empty cell are skipped.
  void AnalyzeBoard(const VizoRevov::Board& board);

  // The hands of the last analysis grouped by rank (index = rank), in table order, unsorted,
  // their `Strength` not set. Allocates (a tool's view); the counts below do not.
  std::array<std::vector<VizoRevov::Hand>, 10> GetResults() const;

  // Hands found by the last analysis, in all and per rank.
  int PathCount() const { return pathCount_; }
  int CountOfRank(PokerHand::Rank rank) const;
  // The paths of one rank, in table order (grouped on first use after an analysis). None,
  // with an error, when the last analysis had no table (or there was none).
  std::span<const SolvedPath> PathsOfRank(PokerHand::Rank rank) const;
  // The hand a solved path spells, in the order the table writes its cells.
  VizoRevov::Hand HandOf(const SolvedPath& path) const;
  // Bit Card::Index() of each of the path's cards: equal masks, equal card sets.
  uint64_t CardMaskOf(const SolvedPath& path) const;

  // The place of a hand among the hands of its rank: the number of distinct strengths, the
  // largest int excluded, that are at least `strength` — counted over all hands of the rank
  // when none holds the cards of `cardMask`. Counting stops above `limit` (the result is then
  // limit + 1), since a place beyond every tier threshold needs no exact value.
  int DistinctStrengthsFrom(PokerHand::Rank rank, uint64_t cardMask, int strength,
                            int limit = INT_MAX - 1) const;

  // The cells of one table group drawn with the generator: group Next(count − 1), so the last
  // group is never drawn. Without a usable table the generated table of the board's size is
  // used (with an error log).
  static std::vector<int> GetRandomPath(const VizoRevov::Board& board, engine::Random& random);
  // The up to eight neighbours of a cell inside the grid, ascending.
  static std::vector<int> GetValidMoves(int cell, int width, int height);
  // Neighbours of the hand's last card's cell, minus the cells of all its cards.
  static std::vector<int> UpdateValidMoves(const VizoRevov::Hand& hand, int width, int height);

  // Developer tool: the n-th strongest hand of the board, counting hands of higher ranks one by
  // one and hands of one rank once per distinct strength (so the royal flushes of a board share
  // the first place). Nothing, with the error "The requested value exceeds the number of
  // hands", when there is none.
  static std::optional<VizoRevov::Hand> NthBestHand(const VizoRevov::Board& board, int n);

 private:
  void Group() const;
  void LogHistogram() const;

  std::shared_ptr<const VizoRevov::PathTable> table_;  // of the last analysis
  // The usual boards' analysis: the tree of the table's groups, and per board the state of
  // each prefix and the strength of each group.
  struct PathTree {
    // Prefixes of 1 to 4 cells: the prefix one cell shorter << 8 | the last cell.
    std::array<std::vector<uint32_t>, 4> node;
    std::vector<uint32_t> leaf;          // per group: its 4-cell prefix << 8 | its fifth cell
    std::vector<uint32_t> leafGroup;     // per leaf: its group's place in the table
    std::vector<uint32_t> placeOfGroup;  // per table group: its leaf
  };
  void AnalyzeUsualBoard();
  void BuildTree();
  void AddCounts(uint64_t low, uint64_t high);
  static void CountAtLeast(const uint16_t* strengths, size_t n, const uint16_t* from,
                           uint32_t* atLeast);
  uint64_t CardMaskOf(const std::array<uint8_t, 5>& cells) const;
  int DistinctUsualStrengthsFrom(PokerHand::Rank rank, uint64_t cardMask, int strength,
                                 int limit) const;
  std::shared_ptr<const VizoRevov::PathTable> treeTable_;  // the table the tree was built for
  PathTree tree_;
  std::array<std::vector<uint64_t>, 4> prefix_;
  std::array<uint32_t, 256> cellCode_{};  // value index 0..12 | suit index << 4 | value bit << 8
  std::vector<uint16_t> strengths_;       // per leaf of the tree: HandEvaluator strength
  std::vector<uint8_t> present_;          // per HandEvaluator strength: 1 when a group has it
  // The within-rank strength of table group i (computed when asked: counting the board's
  // hands needs only their ranks).
  int StrengthAt(size_t i) const;

  // Per table group, in table order: the rank, kSkipped for a path through an empty cell.
  static constexpr uint8_t kSkipped = 0xFF;
  std::vector<uint8_t> ranks_;
  std::array<int, 10> counts_{};
  int pathCount_ = 0;
  std::array<VizoRevov::Card, 256> cells_{};  // the analysed board's cards
  std::array<uint64_t, 256> cardBits_{};
  // Per cell: the card's value bit (1 << (value - 2)) in the low half, its suit bit in the high.
  std::array<unsigned, 256> cellBits_{};
  bool usual_ = true;  // every cell holds a card of value 2 to 14, no card twice

  mutable bool grouped_ = false;
  mutable std::vector<SolvedPath> paths_;  // grouped by rank, table order within a rank
  mutable std::array<int, 11> offsets_{};  // paths of rank r: [offsets_[r], offsets_[r + 1])
  // Scratch of DistinctStrengthsFrom, sized once per table: the paths of one rank, their
  // strengths, and a set of strengths whose entries are valid when stamped with the current
  // generation.
  struct SetEntry {
    int key = 0;
    uint32_t stamp = 0;
  };
  static constexpr size_t kSetSize = 8192;
  mutable std::vector<uint16_t> indices_;
  mutable std::vector<int> rankStrengths_;
  mutable std::vector<SetEntry> set_;
  mutable uint32_t generation_ = 0;
};
