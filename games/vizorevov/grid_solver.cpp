/*
 * Ranks the five-cell groups of a path table against the cards on a board, then answers questions
 * about the result: counts, paths, places within a rank and single hands. AnalyzeBoard fills the
 * per-cell arrays and takes one of two routes: a board of valid, differing cards gets a strength
 * per tree leaf, any other board a rank per group. Both routes end in counts_, from which Group
 * lays out the paths by rank when they are first asked for. The flag usual_ tells later queries
 * which route's data to read, so AnalyzeBoard has to run before them. GridStrengths, built once,
 * translates evaluator strengths into grid ranks and strengths.
 */
#include "games/vizorevov/grid_solver.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "framework/zj_debug.h"
#include "games/vizorevov/hand_evaluation.h"
#include "games/vizorevov/log_line.h"
#include "poker/value_states.h"

using VizoRevov::Board;
using VizoRevov::Card;
using VizoRevov::Hand;
using VizoRevov::PathTables;
using Rank = PokerHand::Rank;

namespace {
constexpr int kRoyalStrength = VizoRevov::kRoyalFlushStrength;

// Counters packed twelve bits each in two registers (ranks 0-4 and 5-9), so that counting
// touches no memory; emptied into counts_ every 4095 paths, before a field can overflow.
constexpr size_t kCountChunk = 4095;
// A rank has a nonzero entry in just one of the two tables, so the counting loop can add from both
// without a branch. Rank 7, for example, adds 0 to the low register and 1 << 24 to the high one.
constexpr uint64_t kOne[10] = {1ull, 1ull << 12, 1ull << 24, 1ull << 36, 1ull << 48, 0, 0, 0, 0, 0};
constexpr uint64_t kOneHigh[10] = {0,    0,          0,          0,          0,
                                   1ull, 1ull << 12, 1ull << 24, 1ull << 36, 1ull << 48};
}  // namespace

void GridSolver::AnalyzeBoard(const Board& board) {
  // Paths grouped for the previous board are stale from here on; clearing the flag makes the next
  // PathsOfRank lay them out again.
  grouped_ = false;
  counts_.fill(0);
  pathCount_ = 0;
  const int width = board.GetGridWidth(), height = board.GetGridHeight();
  PathTables::Lookup lookup = PathTables::Get(width, height);
  table_ = lookup.table;
  if (!table_) {
    ranks_.clear();
    // Built on the stack: the solver runs in the release frame and allocates nothing.
    VizoRevov::LogLine line;
    line << "No File For Board Analyze Exists: " << width << "x" << height;
    ZJDebug::LogError(line.View());
    return;
  }

  // The board's cards as value bits and suit bits, indexed by cell.
  const int cells = std::min(board.GetBoardSize(), static_cast<int>(cells_.size()));
  usual_ = true;
  // Gathers the card bits met so far, so that a second copy of a card clears usual_. The tree
  // route needs distinct cards, because its flush lookup relies on five different values.
  uint64_t seen = 0;
  for (int i = 0; i < cells; ++i) {
    const Card* c = board.GetBoardCard(i);
    cells_[static_cast<size_t>(i)] = c ? *c : Card();
    const int value = c ? c->GetValue() : 0;
    const bool ok = value >= 2 && value <= 14;
    usual_ = usual_ && ok;
    // A value of 14 with suit index 2 gives bits 12 and 18. An empty cell has no value bit and
    // takes bit 20, apart from the bits of suit indexes 0 to 3.
    cellBits_[static_cast<size_t>(i)] =
        (ok ? 1u << (value - 2) : 0) | 1u << (16 + (c ? VizoRevov::SuitIndex(c->GetSuit()) : 4));
    const int index = c ? c->Index() : -1;
    cardBits_[static_cast<size_t>(i)] = index >= 0 ? uint64_t{1} << index : 0;
    usual_ = usual_ && index >= 0 && !(seen & cardBits_[static_cast<size_t>(i)]);
    seen |= cardBits_[static_cast<size_t>(i)];
  }

  const auto& groups = table_->groups;
  const size_t n = groups.size();
  if (usual_) {
    for (int i = 0; i < cells; ++i) {
      const Card& c = cells_[static_cast<size_t>(i)];
      const uint32_t v = static_cast<uint32_t>(c.GetValue() - 2);
      // For value 14 and suit index 2 this is 12 | 2 << 4 | 4096 << 8 = 1048620. Value index, suit
      // and value bit then come from a single read per cell.
      cellCode_[static_cast<size_t>(i)] =
          v | static_cast<uint32_t>(VizoRevov::SuitIndex(c.GetSuit())) << 4 | (1u << v) << 8;
    }
    AnalyzeUsualBoard();
    // No group is skipped on this route, so the sum equals the number of groups in the table.
    for (int r = 0; r < 10; ++r) pathCount_ += counts_[static_cast<size_t>(r)];
    LogHistogram();
    return;
  }
  ranks_.resize(n);
  const std::array<uint8_t, 5>* gp = groups.data();
  uint8_t* out = ranks_.data();
  // Even if all 4095 groups of a chunk have the same rank, its field ends at exactly 0xFFF and
  // does not carry into the next rank's field.
  for (size_t begin = 0; begin < n; begin += kCountChunk) {
    const size_t end = std::min(n, begin + kCountChunk);
    uint64_t low = 0, high = 0;
    {
      for (size_t i = begin; i < end; ++i) {
        const auto& g = gp[i];
        int v[5], su[5];
        bool empty = false;
        for (int k = 0; k < 5; ++k) {
          const Card& c = cells_[g[static_cast<size_t>(k)]];
          empty = empty || c.IsEmpty();
          v[k] = c.GetValue();
          su[k] = VizoRevov::SuitIndex(c.GetSuit());
        }
        // A skipped path keeps its slot in ranks_, so indexes still match the table's groups, but
        // it enters no count and so is missing from pathCount_.
        if (empty) {
          out[i] = kSkipped;
          continue;
        }
        const Rank rank = VizoRevov::EvaluateFive(v, su).rank;
        out[i] = static_cast<uint8_t>(rank);
        low += kOne[static_cast<int>(rank)];
        high += kOneHigh[static_cast<int>(rank)];
      }
    }
    AddCounts(low, high);
  }
  for (int r = 0; r < 10; ++r) pathCount_ += counts_[static_cast<size_t>(r)];
  LogHistogram();
}

// atLeast[k] = how many of the n strengths are at least from[k], k = 0..8.
void GridSolver::CountAtLeast(const uint16_t* strengths, size_t n, const uint16_t* from,
                              uint32_t* atLeast) {
  // The first strength not yet counted. The vector loop moves it past the whole blocks of eight,
  // and the plain loop at the end takes the rest, or everything when SSE2 is absent.
  size_t i = 0;
#ifdef __SSE2__
  // Eight strengths at a time in 16-bit lanes (strengths stay below 32768, so signed compares
  // serve); a lane's count cannot overflow within 32767 blocks.
  for (size_t done = 0; done + 8 <= n;) {
    __m128i low[5], high[4];
    for (auto& a : low) a = _mm_setzero_si128();
    for (auto& a : high) a = _mm_setzero_si128();
    // Stops at the last whole block or at the overflow bound, whichever comes first. With n = 1003
    // and done = 0 the remainder is 3, so the vector loop stops at 1000 and the plain loop counts
    // the last three.
    const size_t stop = std::min(n - (n - done) % 8, done + 8 * 32767);
    for (; done < stop; done += 8) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(strengths + done));
      // A true compare yields -1 in its lane, so subtracting it adds one. There is only a
      // greater-than compare here, hence the threshold less one to get "at least".
      for (int k = 0; k < 5; ++k)
        low[k] = _mm_sub_epi16(low[k],
                               _mm_cmpgt_epi16(s, _mm_set1_epi16(static_cast<short>(from[k] - 1))));
      for (int k = 0; k < 4; ++k)
        high[k] = _mm_sub_epi16(
            high[k], _mm_cmpgt_epi16(s, _mm_set1_epi16(static_cast<short>(from[5 + k] - 1))));
    }
    // Widens the eight 16-bit lane counts into the 32-bit total. The lanes are read as unsigned
    // and added, so totals from earlier rounds of the outer loop are kept.
    auto add = [&](__m128i a, uint32_t& to) {
      alignas(16) uint16_t lanes[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), a);
      for (uint16_t x : lanes) to += x;
    };
    for (int k = 0; k < 5; ++k) add(low[k], atLeast[k]);
    for (int k = 0; k < 4; ++k) add(high[k], atLeast[5 + k]);
    i = done;
  }
#endif
  for (; i < n; ++i)
    for (int k = 0; k < 9; ++k) atLeast[k] += strengths[i] >= from[k];
}

// Unpacks the two registers into counts_, adding to what earlier chunks left there. Rank 7 is read
// from the high register at shift 12 * (7 % 5) = 24.
void GridSolver::AddCounts(uint64_t low, uint64_t high) {
  for (int r = 0; r < 10; ++r)
    counts_[static_cast<size_t>(r)] +=
        static_cast<int>((r < 5 ? low : high) >> (12 * (r % 5)) & 0xFFF);
}

void GridSolver::AnalyzeUsualBoard() {
  // The tree depends on the table alone, so boards of the same size reuse it. treeTable_ shares
  // ownership of its table, so that address cannot pass to another table while the comparison
  // relies on it.
  if (treeTable_ != table_) BuildTree();

  const TablePoker::ValueStates& states = TablePoker::ValueStates::Get();
  const TablePoker::HandEvaluator& ev = TablePoker::HandEvaluator::Get();
  const uint32_t* __restrict code = cellCode_.data();
  // Each prefix, packed: its state's row in the next table (state * 13), its value bits, and
  // the suit all its cards share (4 when they do not).
  auto pack = [](uint64_t row, uint64_t values, uint64_t suit) {
    // The row takes bits 0 to 19, the thirteen value bits 20 to 32, and the suit starts at bit 33.
    // A row number must stay below 1 << 20 or it would run into the value bits.
    return row | values << 20 | suit << 33;
  };
  // Each level reads only the prefixes of the level before it, so the levels have to run in this
  // order; within a level the order does not matter.
  for (size_t level = 0; level < 4; ++level) {
    const size_t nodes = tree_.node[level].size();
    const uint32_t* __restrict node = tree_.node[level].data();
    const uint64_t* __restrict up = level > 0 ? prefix_[level - 1].data() : nullptr;
    uint64_t* __restrict out = prefix_[level].data();
    const uint16_t* __restrict next = states.NextTable(static_cast<int>(level));
    for (size_t p = 0; p < nodes; ++p) {
      const uint32_t c = code[node[p] & 0xFF];
      const uint32_t v = c & 0xF, suit = c >> 4 & 0xF;
      // A first cell has no parent, so it starts from row 0 with its own suit; the test on the
      // next line then finds the suit shared.
      const uint64_t from = level > 0 ? up[node[p] >> 8] : pack(0, 0, suit);
      // Once the suits differ the field is 4, which equals no suit index of a card, so it stays 4
      // in every longer prefix.
      const uint64_t shared = from >> 33 == suit ? suit : 4;
      // Storing the state already multiplied by 13 leaves the next step a plain addition. State 7
      // is stored as 91, and a card of value index 12 then reads entry 103.
      out[p] = pack(next[(from & 0xFFFFF) + v] * 13u, (from >> 20 & 0x1FFF) | c >> 8, shared);
    }
  }
  // Each group: one more read, in tree order; and which strengths the board holds.
  const size_t leaves = tree_.leaf.size();
  const uint64_t* __restrict four = prefix_[3].data();
  const uint32_t* __restrict leaf = tree_.leaf.data();
  const uint16_t* __restrict five = states.FiveRow(0);
  uint16_t* __restrict strength = strengths_.data();
  uint8_t* __restrict present = present_.data();
  // Marks of the previous board must go, since DistinctUsualStrengthsFrom counts places by summing
  // these entries.
  std::fill(present_.begin(), present_.end(), 0);
  for (size_t i = 0; i < leaves; ++i) {
    const uint64_t p = four[leaf[i] >> 8];
    const uint32_t c = code[leaf[i] & 0xFF];
    const uint32_t v = c & 0xF;
    uint16_t s;
    // True only when all five cards have one suit. They are then five different values, so the
    // five value bits alone identify the flush. Otherwise the state row and the last value are
    // enough.
    if ((p >> 33) == (c >> 4 & 0xF)) [[unlikely]]
      s = ev.FlushStrength(static_cast<uint32_t>(p >> 20 & 0x1FFF) | c >> 8);
    else
      s = five[(p & 0xFFFFF) + v];
    strength[i] = s;
    present[s] = 1;
  }
  // Counted by rank, the ranks' strengths being consecutive ranges: how many reach each rank.
  const VizoRevov::GridStrengths& grid = VizoRevov::GridStrengths::Get();
  // Entry 10 stays 0, so the top rank needs no special case in the subtraction. If 12 groups reach
  // rank 8 and 2 reach rank 9, rank 8 gets 10 and rank 9 gets 2 - 0 = 2.
  std::array<uint32_t, 11> atLeast{};
  atLeast[0] = static_cast<uint32_t>(leaves);
  CountAtLeast(strength, leaves, grid.first.data() + 1, atLeast.data() + 1);
  for (size_t r = 0; r < 10; ++r) counts_[r] = static_cast<int>(atLeast[r] - atLeast[r + 1]);
}

void GridSolver::BuildTree() {
  // The tree of the table's groups: sorted by cells, a new prefix wherever the first one to
  // four cells change.
  const auto& groups = table_->groups;
  std::vector<uint32_t> order(groups.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting puts groups with the same first cells next to each other, so comparing a group with
  // the one before it is enough to find every shared prefix.
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return groups[a] < groups[b]; });
  tree_ = PathTree{};
  tree_.placeOfGroup.resize(groups.size());
  for (size_t k = 0; k < order.size(); ++k) {
    const auto& g = groups[order[k]];
    const auto* previous = k > 0 ? &groups[order[k - 1]] : nullptr;
    bool changed = !previous;
    for (size_t level = 0; level < 4; ++level) {
      // Once one cell differs, all deeper prefixes are new as well, even if their own cell is
      // equal. After 0 1 2 3 4, the group 0 1 2 7 6 adds one node at the last level and reuses
      // three. For the first group the flag is already set, so the null pointer is not read.
      changed = changed || (*previous)[level] != g[level];
      if (!changed) continue;
      // The parent is the node last added one level up, because the current group either added it
      // just now or shares it with the group before.
      const uint32_t up = level == 0 ? 0 : static_cast<uint32_t>(tree_.node[level - 1].size() - 1);
      tree_.node[level].push_back(up << 8 | g[level]);
    }
    // The inverse of leafGroup: strengths_ is in leaf order, and this finds the entry of a group
    // given in table order.
    tree_.placeOfGroup[order[k]] = static_cast<uint32_t>(tree_.leaf.size());
    tree_.leaf.push_back(static_cast<uint32_t>(tree_.node[3].size() - 1) << 8 | g[4]);
    tree_.leafGroup.push_back(order[k]);
  }
  // Sizing the per-board buffers here, with the tree, lets AnalyzeUsualBoard write through raw
  // pointers without checking or growing them.
  for (size_t level = 0; level < 4; ++level) prefix_[level].resize(tree_.node[level].size());
  strengths_.resize(groups.size());
  present_.assign(TablePoker::HandEvaluator::kStrengthCount, 0);
  treeTable_ = table_;
}

// A counting sort over the ranks. With 3 paths of rank 0 and 2 of rank 1 the offsets begin 0, 3,
// 5. It writes mutable members although it is const, so calls on one solver must not overlap
// between threads.
void GridSolver::Group() const {
  if (grouped_) return;
  grouped_ = true;
  offsets_.fill(0);
  for (int r = 0; r < 10; ++r)
    offsets_[static_cast<size_t>(r + 1)] =
        offsets_[static_cast<size_t>(r)] + counts_[static_cast<size_t>(r)];
  paths_.resize(static_cast<size_t>(pathCount_));
  // The next free slot of each rank. Because groups are visited in table order, each rank's paths
  // keep that order.
  std::array<int, 10> next{};
  for (int r = 0; r < 10; ++r) next[static_cast<size_t>(r)] = offsets_[static_cast<size_t>(r)];
  if (usual_) {
    const VizoRevov::GridStrengths& grid = VizoRevov::GridStrengths::Get();
    for (size_t i = 0; i < table_->groups.size(); ++i) {
      const uint16_t s = strengths_[tree_.placeOfGroup[i]];
      const Rank rank = grid.rank[s];
      paths_[static_cast<size_t>(next[static_cast<size_t>(rank)]++)] = {table_->groups[i], rank,
                                                                        grid.strength[s]};
    }
    return;
  }
  for (size_t i = 0; i < ranks_.size(); ++i) {
    // The marker is 0xFF and must be left out before it is used as an index into the ten slots of
    // next.
    if (ranks_[i] == kSkipped) continue;
    paths_[static_cast<size_t>(next[ranks_[i]]++)] = {table_->groups[i],
                                                      static_cast<Rank>(ranks_[i]), StrengthAt(i)};
  }
}

void GridSolver::LogHistogram() const {
  const auto& names = PokerHand::RankNames();
  const double total = static_cast<double>(pathCount_);
  for (int r = 9; r >= 0; --r) {
    const int count = CountOfRank(static_cast<Rank>(r));
    VizoRevov::LogLine line;
    line << "Rank: " << names[static_cast<size_t>(r)] << "   Num: " << count << "   Perc: ";
    // With no paths the share would be 0 / 0, so a NaN is printed on purpose instead of a number.
    line.Fixed4(total > 0 ? 100.0 * count / total : std::nan("")) << "% ";
    ZJDebug::Log(line.View());
  }
}

// Usual boards look the strength up from the stored evaluator strength; other boards evaluate the
// five cards again. The index is a group's place in the table, not a leaf.
int GridSolver::StrengthAt(size_t i) const {
  if (usual_) return VizoRevov::GridStrengths::Get().strength[strengths_[tree_.placeOfGroup[i]]];
  const auto& g = table_->groups[i];
  int v[5], su[5];
  for (int k = 0; k < 5; ++k) {
    const Card& c = cells_[g[static_cast<size_t>(k)]];
    v[k] = c.GetValue();
    su[k] = VizoRevov::SuitIndex(c.GetSuit());
  }
  return VizoRevov::EvaluateFive(v, su).strength;
}

int GridSolver::CountOfRank(Rank rank) const {
  int r = static_cast<int>(rank);
  if (r < 0 || r > 9) return 0;
  return counts_[static_cast<size_t>(r)];
}

// The span points into paths_, so it holds only until paths are grouped again after another
// AnalyzeBoard. A caller that keeps or reorders paths needs a copy, as NthBestHand makes.
std::span<const GridSolver::SolvedPath> GridSolver::PathsOfRank(Rank rank) const {
  int r = static_cast<int>(rank);
  if (r < 0 || r > 9) return {};
  if (!table_) {
    ZJDebug::LogError("GridSolver: paths asked for without a path table (no analysis, or its table was "
                      "missing or refused): there are none");
    return {};
  }
  Group();
  return std::span<const SolvedPath>(paths_).subspan(
      static_cast<size_t>(offsets_[static_cast<size_t>(r)]),
      static_cast<size_t>(CountOfRank(rank)));
}

int GridSolver::DistinctUsualStrengthsFrom(Rank rank, uint64_t cardMask, int strength,
                                           int limit) const {
  const VizoRevov::GridStrengths& grid = VizoRevov::GridStrengths::Get();
  const int r = static_cast<int>(rank);
  const uint16_t first = grid.first[static_cast<size_t>(r)],
                 end = grid.first[static_cast<size_t>(r + 1)];
  // Only a group of the same five cards has their strength: look among those for the cards.
  bool found = false;
  // The lookup evaluates exactly five cards, so a mask with another number of bits counts as not
  // found. The bit positions serve directly as the evaluator's card codes.
  if (std::popcount(cardMask) == 5) {
    uint8_t codes[5];
    int k = 0;
    for (uint64_t m = cardMask; m; m &= m - 1)
      codes[k++] = static_cast<uint8_t>(std::countr_zero(m));
    const uint16_t played = TablePoker::HandEvaluator::Get().Evaluate(codes, 5);
    if (played >= first && played < end) {
      // A strength no group holds cannot belong to a path on the board, which spares the scan over
      // all leaves. A held one still needs the card check, as different cards can have equal
      // strength.
      if (present_[played]) {
        const size_t n = strengths_.size();
        for (size_t i = 0; i < n && !found; ++i)
          if (strengths_[i] == played)
            found = CardMaskOf(table_->groups[tree_.leafGroup[i]]) == cardMask;
      }
    }
  }
  // Within a rank the grid strength grows with the evaluator's strength, so the hands that count
  // (at least `strength`, all of the rank when the cards were not found) are a tail of its range:
  // one place per strength held there, less the strengths that share a grid strength.
  const int* begin = grid.strength.data() + first;
  // The search works because grid strengths do not fall within a rank, which the GridStrengths
  // constructor enforces. It lands on the first of several equal strengths, so a shared run is
  // never cut in two.
  const uint16_t from =
      found ? static_cast<uint16_t>(std::lower_bound(begin, grid.strength.data() + end, strength) -
                                    grid.strength.data())
            : first;
  // Every royal flush has the largest int, which adds no place.
  if (rank == Rank::RoyalFlush) return 0;
  int distinct = 0;
  for (size_t s = from; s < end; ++s) distinct += present_[s];
  // If three evaluator strengths share one grid strength and the board holds two of them, the sum
  // above counted two places; held - 1 = 1 is taken off again. A run with none or one held changes
  // nothing.
  for (const auto& [start, length] : grid.shared) {
    if (start < from || start >= end) continue;
    int held = 0;
    for (size_t s = start; s < static_cast<size_t>(start + length); ++s) held += present_[s];
    distinct -= std::max(held - 1, 0);
  }
  // Capped to the same result the other route gives when it stops early. The default limit is
  // INT_MAX - 1, so adding one does not overflow.
  return std::min(distinct, limit + 1);
}

int GridSolver::DistinctStrengthsFrom(Rank rank, uint64_t cardMask, int strength, int limit) const {
  if (!table_) return 0;
  if (rank < Rank::HighCard || rank > Rank::RoyalFlush) return 0;
  if (usual_) return DistinctUsualStrengthsFrom(rank, cardMask, strength, limit);
  const uint8_t r = static_cast<uint8_t>(rank);
  const auto& groups = table_->groups;
  const unsigned* cb = cellBits_.data();
  // The rank's paths (branch-free compaction) and their strengths.
  indices_.resize(ranks_.size());
  rankStrengths_.resize(ranks_.size());
  // Every index is written but n advances only on a match, so a miss is overwritten by the next
  // write. For ranks 2, 5, 2 and a search for 2, the list ends as 0, 2 with n = 2.
  size_t n = 0;
  for (size_t i = 0; i < ranks_.size(); ++i) {
    indices_[n] = static_cast<uint16_t>(i);
    n += ranks_[i] == r;
  }
  bool found = false;
  for (size_t k = 0; k < n && !found; ++k) {
    const auto& g = groups[indices_[k]];
    found = (cardBits_[g[0]] | cardBits_[g[1]] | cardBits_[g[2]] | cardBits_[g[3]] |
             cardBits_[g[4]]) == cardMask;
  }
  for (size_t k = 0; k < n; ++k) {
    const auto& g = groups[indices_[k]];
    if (usual_) {
      const unsigned w0 = cb[g[0]], w1 = cb[g[1]], w2 = cb[g[2]], w3 = cb[g[3]], w4 = cb[g[4]];
      rankStrengths_[k] = VizoRevov::detail::StrengthOfRankValueBits(
          rank, w0 & 0xFFFF, w1 & 0xFFFF, w2 & 0xFFFF, w3 & 0xFFFF, w4 & 0xFFFF,
          (w0 | w1 | w2 | w3 | w4) >> 16);
    } else {
      rankStrengths_[k] = StrengthAt(indices_[k]);
    }
  }
  // Those that count: at least the hand's strength (all of them when no path holds its
  // cards), never the largest int.
  const int from = found ? strength : INT_MIN;
  // Filters in place: m never passes k, so a strength is read before its slot can be overwritten.
  size_t m = 0;
  for (size_t k = 0; k < n; ++k) {
    const int s = rankStrengths_[k];
    rankStrengths_[m] = s;
    m += (s >= from) & (s != kRoyalStrength);
  }
  // Distinct values through a stamped open-addressing set: no clearing, no allocation once
  // the set exists. Past the limit the place is beyond every threshold: stop counting.
  if (set_.empty()) set_.assign(kSetSize, SetEntry{});
  // Stamp 0 means never used. When the counter wraps to 0, old stamps could match new generations,
  // so the set is cleared once and counting restarts at 1.
  if (++generation_ == 0) {
    std::fill(set_.begin(), set_.end(), SetEntry{});
    generation_ = 1;
  }
  int distinct = 0;
  for (size_t k = 0; k < m; ++k) {
    const int s = rankStrengths_[k];
    size_t slot = (static_cast<uint32_t>(s) * 2654435761u) >> 19;  // 13 bits
    // Probes onward, wrapping at the end, until it meets this strength or a slot not stamped in
    // this generation. Slots stamped earlier count as free.
    while (set_[slot].stamp == generation_ && set_[slot].key != s)
      slot = (slot + 1) & (kSetSize - 1);
    if (set_[slot].stamp == generation_) continue;
    set_[slot] = {s, generation_};
    if (++distinct > limit) break;
  }
  return distinct;
}

Hand GridSolver::HandOf(const SolvedPath& path) const {
  Hand hand;
  for (uint8_t cell : path.cells) hand.AddToHand(cells_[cell]);
  return hand;
}

uint64_t GridSolver::CardMaskOf(const SolvedPath& path) const {
  return CardMaskOf(path.cells);
}

// Reads the bits of the last analysed board, so the cells must be meant for that board. An empty
// cell adds no bit.
uint64_t GridSolver::CardMaskOf(const std::array<uint8_t, 5>& cells) const {
  uint64_t mask = 0;
  for (uint8_t cell : cells) mask |= cardBits_[cell];
  return mask;
}

// --- Grid strengths of evaluator strengths ----------------------------------------------------

const VizoRevov::GridStrengths& VizoRevov::GridStrengths::Get() {
  // Built on the first call and shared by all solvers afterwards; the language makes this
  // initialization happen once even with several threads.
  static const GridStrengths table;
  return table;
}

// Feeds one sample hand per evaluator strength to both evaluators and records which grid rank and
// strength belong to it. It then checks the ordering that the range searches depend on, and aborts
// the program if the two evaluators do not fit together.
VizoRevov::GridStrengths::GridStrengths() {
  const TablePoker::HandEvaluator& ev = TablePoker::HandEvaluator::Get();
  std::array<bool, TablePoker::HandEvaluator::kStrengthCount> seen{};
  // One hand of each evaluator strength: every five values with at most four of each in
  // rotating suits (never all one suit), and every five distinct values all of one suit.
  auto record = [&](const int(&values)[5], bool suited) {
    uint8_t codes[5];
    unsigned bits[5], suits = 0;
    for (int k = 0; k < 5; ++k) {
      // Cards 0 and 4 both get suit 0, yet they cannot be the same card: the values come in
      // ascending order, so equal ends would mean five copies, which multisets rules out.
      const int suit = suited ? 0 : k % 4;
      codes[k] = static_cast<uint8_t>(13 * suit + values[k]);
      bits[k] = 1u << values[k];
      suits |= 1u << suit;
    }
    const uint16_t s = ev.Evaluate(codes, 5);
    const GridHandValue v =
        detail::EvaluateValueBits(bits[0], bits[1], bits[2], bits[3], bits[4], suits);
    // Two samples of one evaluator strength must agree on grid rank and strength, or a lookup by
    // evaluator strength would be ambiguous.
    if (seen[s] && (rank[s] != v.rank || strength[s] != v.strength)) std::abort();
    seen[s] = true;
    rank[s] = v.rank;
    strength[s] = v.strength;
  };
  int values[5];
  // Starting each position at the previous value gives every combination once, in ascending order.
  // That makes 6188 combinations less the 13 with five equal values, so 6175 hands. The lambda
  // receives itself as self in order to recurse.
  auto multisets = [&](auto&& self, int at, int from) -> void {
    if (at == 5) {
      record(values, false);
      return;
    }
    for (int v = from; v < 13; ++v) {
      int copies = 0;
      for (int k = 0; k < at; ++k) copies += values[k] == v;
      if (copies == 4) continue;
      values[at] = v;
      self(self, at + 1, v);
    }
  };
  multisets(multisets, 0, 0);
  // Runs through all sets of the 13 values and keeps those of five, which gives 1287 suited hands.
  for (unsigned m = 0; m < 8192; ++m) {
    if (std::popcount(m) != 5) continue;
    int k = 0;
    for (int v = 0; v < 13; ++v)
      if (m >> v & 1) values[k++] = v;
    record(values, true);
  }
  // Number the distinct grid strengths and note the runs of evaluator strengths that share
  // one; ranks come in order, and strengths must not fall within a rank.
  first[10] = TablePoker::HandEvaluator::kStrengthCount;
  for (size_t i = 0; i < seen.size(); ++i) {
    // An unrecorded strength would leave its rank and grid strength without a meaning, so each one
    // must have been produced by some sample.
    if (!seen[i]) std::abort();
    const bool newRank = i == 0 || rank[i] != rank[i - 1];
    if (!newRank && strength[i] < strength[i - 1]) std::abort();
    if (newRank) {
      if (i > 0 && rank[i] < rank[i - 1]) std::abort();
      first[static_cast<size_t>(rank[i])] = static_cast<uint16_t>(i);
    }
    if (newRank || strength[i] != strength[i - 1]) {
      ++places;
    } else if (!shared.empty() && shared.back().first + shared.back().second == i) {
      // Three equal strengths at 40, 41 and 42 first store {40, 2} at 41; at 42 the run ends
      // exactly there (40 + 2), so it grows to {40, 3}.
      ++shared.back().second;
    } else {
      shared.push_back({static_cast<uint16_t>(i - 1), 2});
    }
    place[i] = static_cast<uint16_t>(places - 1);
  }
}

// Goes through PathsOfRank, so without a table each of the ten calls logs its error and all lists
// stay empty.
std::array<std::vector<Hand>, 10> GridSolver::GetResults() const {
  std::array<std::vector<Hand>, 10> results;
  for (int r = 0; r < 10; ++r)
    for (const SolvedPath& p : PathsOfRank(static_cast<Rank>(r)))
      results[static_cast<size_t>(r)].push_back(HandOf(p));
  return results;
}

std::vector<int> GridSolver::GetRandomPath(const Board& board, engine::Random& random) {
  const int width = board.GetGridWidth(), height = board.GetGridHeight();
  std::shared_ptr<const VizoRevov::PathTable> table = PathTables::Get(width, height).table;
  if (!table) {
    ZJDebug::LogError("No usable path table " + VizoRevov::PathTableResourceName(width, height) +
                      "; the bonus path comes from the generated table");
    table = PathTables::Generated(width, height);
  }
  if (!table || table->groups.empty()) return {};
  // The table is known not to be empty here, so count - 1 cannot wrap below zero.
  const uint32_t count = static_cast<uint32_t>(table->groups.size());
  const auto& group = table->groups[random.NextBelow(count - 1)];
  return std::vector<int>(group.begin(), group.end());
}

std::vector<int> GridSolver::GetValidMoves(int cell, int width, int height) {
  std::vector<int> moves;
  if (width <= 0 || height <= 0 || cell < 0 || cell >= width * height) return moves;
  int row = cell / width, col = cell % width;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      // Checking row and column separately keeps moves from wrapping around an edge. In a grid
      // five wide, cell 4 does not get cell 5 as a neighbour, and cell 0 gets 1, 5 and 6.
      int r = row + dr, c = col + dc;
      if ((dr || dc) && r >= 0 && r < height && c >= 0 && c < width) moves.push_back(r * width + c);
    }
  return moves;
}

std::vector<int> GridSolver::UpdateValidMoves(const Hand& hand, int width, int height) {
  auto cards = hand.GetCards();
  if (cards.empty()) return {};
  // A last card whose position lies outside the grid yields no moves, as GetValidMoves checks the
  // range.
  std::vector<int> moves = GetValidMoves(cards.back().GetPosition(), width, height);
  std::erase_if(moves, [&](int cell) {
    return std::any_of(cards.begin(), cards.end(),
                       [&](const Card& c) { return c.GetPosition() == cell; });
  });
  return moves;
}

std::optional<Hand> GridSolver::NthBestHand(const Board& board, int n) {
  GridSolver solver;
  solver.AnalyzeBoard(board);
  // While whole ranks are skipped both numbers advance by hands. With 2 hands of rank 9 and 3 of
  // differing strength in rank 8, n = 4 skips rank 9 with counter = 2 and returns the second
  // strongest of rank 8.
  int counter = 0;
  int total = 0;
  for (int r = 9; r >= 0; --r) {
    const Rank rank = static_cast<Rank>(r);
    const int count = solver.CountOfRank(rank);
    ZJDebug::Log(std::string("Number of ") + PokerHand::RankName(rank) +
                 " solutions: " + std::to_string(count));
    total += count;
    if (total < n) {
      counter = total;
      continue;
    }
    std::vector<SolvedPath> hands(solver.PathsOfRank(rank).begin(), solver.PathsOfRank(rank).end());
    // Being stable, the sort leaves equal strengths in table order, so the hand returned for a
    // place is the first of that strength in the table.
    std::stable_sort(hands.begin(), hands.end(), [](const SolvedPath& a, const SolvedPath& b) {
      return a.strength > b.strength;
    });
    // Equal strengths share a place; the strongest hands (royal flushes too) hold the first.
    std::optional<int> previous;
    for (const SolvedPath& p : hands) {
      if (!previous || p.strength < *previous) ++counter;
      // The counter is raised to at least 1 before this test, so an n of zero or less matches
      // nothing and ends in the error below.
      if (counter == n) {
        Hand hand = solver.HandOf(p);
        // HandOf only adds the cards, so the strength found by the analysis is set here.
        hand.SetStrength(p.strength);
        return hand;
      }
      previous = p.strength;
    }
  }
  ZJDebug::LogError("The requested value exceeds the number of hands");
  return std::nullopt;
}
