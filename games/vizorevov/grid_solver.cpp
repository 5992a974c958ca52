#include "games/vizorevov/grid_solver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "framework/zj_debug.h"
#include "games/vizorevov/hand_evaluation.h"
#include "games/vizorevov/log_line.h"

using VizoRevov::Board;
using VizoRevov::Card;
using VizoRevov::Hand;
using VizoRevov::PathTables;
using Rank = PokerHand::Rank;

namespace {
constexpr int kRoyalStrength = VizoRevov::kRoyalFlushStrength;
}  // namespace

void GridSolver::AnalyzeBoard(const Board& board) {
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
  uint64_t seen = 0;
  for (int i = 0; i < cells; ++i) {
    const Card* c = board.GetBoardCard(i);
    cells_[static_cast<size_t>(i)] = c ? *c : Card();
    const int value = c ? c->GetValue() : 0;
    const bool ok = value >= 2 && value <= 14;
    usual_ = usual_ && ok;
    cellBits_[static_cast<size_t>(i)] =
        (ok ? 1u << (value - 2) : 0) | 1u << (16 + (c ? VizoRevov::SuitIndex(c->GetSuit()) : 4));
    const int index = c ? c->Index() : -1;
    cardBits_[static_cast<size_t>(i)] = index >= 0 ? uint64_t{1} << index : 0;
    usual_ = usual_ && index >= 0 && !(seen & cardBits_[static_cast<size_t>(i)]);
    seen |= cardBits_[static_cast<size_t>(i)];
  }

  const auto& groups = table_->groups;
  const size_t n = groups.size();
  ranks_.resize(n);
  const unsigned* cb = cellBits_.data();
  const std::array<uint8_t, 5>* gp = groups.data();
  uint8_t* out = ranks_.data();
  // Counters packed twelve bits each in two registers (ranks 0-4 and 5-9), so that counting
  // touches no memory; emptied into counts_ every 4095 paths, before a field can overflow.
  static constexpr uint64_t kOne[10] = {1ull, 1ull << 12, 1ull << 24, 1ull << 36, 1ull << 48,
                                        0,    0,          0,          0,          0};
  static constexpr uint64_t kOneHigh[10] = {0,    0,          0,          0,          0,
                                            1ull, 1ull << 12, 1ull << 24, 1ull << 36, 1ull << 48};
  for (size_t begin = 0; begin < n; begin += 4095) {
    const size_t end = std::min(n, begin + 4095);
    uint64_t low = 0, high = 0;
    if (usual_) {
      for (size_t i = begin; i < end; ++i) {
        const auto& g = gp[i];
        // Table cells are checked against the grid size when the table is read.
        const unsigned w0 = cb[g[0]], w1 = cb[g[1]], w2 = cb[g[2]], w3 = cb[g[3]], w4 = cb[g[4]];
        const Rank rank =
            VizoRevov::detail::RankValueBits(w0 & 0xFFFF, w1 & 0xFFFF, w2 & 0xFFFF, w3 & 0xFFFF,
                                             w4 & 0xFFFF, (w0 | w1 | w2 | w3 | w4) >> 16);
        out[i] = static_cast<uint8_t>(rank);
        low += kOne[static_cast<int>(rank)];
        high += kOneHigh[static_cast<int>(rank)];
      }
    } else {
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
    for (int r = 0; r < 10; ++r)
      counts_[static_cast<size_t>(r)] +=
          static_cast<int>((r < 5 ? low : high) >> (12 * (r % 5)) & 0xFFF);
  }
  for (int r = 0; r < 10; ++r) pathCount_ += counts_[static_cast<size_t>(r)];
  LogHistogram();
}

void GridSolver::Group() const {
  if (grouped_) return;
  grouped_ = true;
  offsets_.fill(0);
  for (int r = 0; r < 10; ++r)
    offsets_[static_cast<size_t>(r + 1)] =
        offsets_[static_cast<size_t>(r)] + counts_[static_cast<size_t>(r)];
  paths_.resize(static_cast<size_t>(pathCount_));
  std::array<int, 10> next{};
  for (int r = 0; r < 10; ++r) next[static_cast<size_t>(r)] = offsets_[static_cast<size_t>(r)];
  for (size_t i = 0; i < ranks_.size(); ++i) {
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
    line.Fixed4(total > 0 ? 100.0 * count / total : std::nan("")) << "% ";
    ZJDebug::Log(line.View());
  }
}

int GridSolver::StrengthAt(size_t i) const {
  const auto& g = table_->groups[i];
  if (usual_) {
    const unsigned* cb = cellBits_.data();
    const unsigned w0 = cb[g[0]], w1 = cb[g[1]], w2 = cb[g[2]], w3 = cb[g[3]], w4 = cb[g[4]];
    return VizoRevov::detail::EvaluateValueBits(w0 & 0xFFFF, w1 & 0xFFFF, w2 & 0xFFFF, w3 & 0xFFFF,
                                                w4 & 0xFFFF, (w0 | w1 | w2 | w3 | w4) >> 16)
        .strength;
  }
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

std::span<const GridSolver::SolvedPath> GridSolver::PathsOfRank(Rank rank) const {
  int r = static_cast<int>(rank);
  if (r < 0 || r > 9) return {};
  Group();
  return std::span<const SolvedPath>(paths_).subspan(
      static_cast<size_t>(offsets_[static_cast<size_t>(r)]),
      static_cast<size_t>(CountOfRank(rank)));
}

int GridSolver::DistinctStrengthsFrom(Rank rank, uint64_t cardMask, int strength, int limit) const {
  if (!table_) return 0;
  const uint8_t r = static_cast<uint8_t>(rank);
  const auto& groups = table_->groups;
  const unsigned* cb = cellBits_.data();
  // The rank's paths (branch-free compaction) and their strengths.
  indices_.resize(ranks_.size());
  rankStrengths_.resize(ranks_.size());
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
  size_t m = 0;
  for (size_t k = 0; k < n; ++k) {
    const int s = rankStrengths_[k];
    rankStrengths_[m] = s;
    m += (s >= from) & (s != kRoyalStrength);
  }
  // Distinct values through a stamped open-addressing set: no clearing, no allocation once
  // the set exists. Past the limit the place is beyond every threshold: stop counting.
  if (set_.empty()) set_.assign(kSetSize, SetEntry{});
  if (++generation_ == 0) {
    std::fill(set_.begin(), set_.end(), SetEntry{});
    generation_ = 1;
  }
  int distinct = 0;
  for (size_t k = 0; k < m; ++k) {
    const int s = rankStrengths_[k];
    size_t slot = (static_cast<uint32_t>(s) * 2654435761u) >> 19;  // 13 bits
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
  uint64_t mask = 0;
  for (uint8_t cell : path.cells) mask |= cardBits_[cell];
  return mask;
}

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
      int r = row + dr, c = col + dc;
      if ((dr || dc) && r >= 0 && r < height && c >= 0 && c < width) moves.push_back(r * width + c);
    }
  return moves;
}

std::vector<int> GridSolver::UpdateValidMoves(const Hand& hand, int width, int height) {
  auto cards = hand.GetCards();
  if (cards.empty()) return {};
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
    std::stable_sort(hands.begin(), hands.end(), [](const SolvedPath& a, const SolvedPath& b) {
      return a.strength > b.strength;
    });
    // Equal strengths share a place; the strongest hands (royal flushes too) hold the first.
    std::optional<int> previous;
    for (const SolvedPath& p : hands) {
      if (!previous || p.strength < *previous) ++counter;
      if (counter == n) {
        Hand hand = solver.HandOf(p);
        hand.SetStrength(p.strength);
        return hand;
      }
      previous = p.strength;
    }
  }
  ZJDebug::LogError("The requested value exceeds the number of hands");
  return std::nullopt;
}
