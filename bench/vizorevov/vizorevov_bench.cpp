// One board solve as the release frame does it: every path of the 5 × 5 table ranked on the
// board, then the played hand's tier. Timed one solve at a time over 10,000 seeded boards
// (median, p99, max in microseconds; boards per second), with the heap allocations made during
// the timed solves counted by a replaced operator new. Run a build without sanitizers
// (a sanitizer replaces operator new itself). Without the path table it stops with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/random.h"
#include "games/vizorevov/board.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/path_table.h"
#include "games/vizorevov/scoring_tracker.h"
#include "path_table_check.h"

// --- Allocation counting ------------------------------------------------------------------

namespace {
std::atomic<long long> gAllocations{0};
}

namespace {
[[gnu::noinline]] void* Allocate(std::size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void Release(void* p) noexcept {
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}

namespace {

using VizoRevov::Board;
using VizoRevov::Hand;
using VizoRevov::ScoringTracker;

constexpr int kBoards = 10'000;

struct Position {
  Board board;
  Hand played;
};

// 10,000 seeded boards, each with a played hand: a random table path spelling a pair or better,
// as the game only scores those.
const std::vector<Position>& Positions() {
  static const std::vector<Position> positions = [] {
    std::vector<Position> out;
    out.reserve(kBoards);
    engine::Random pick(20240607);
    GridSolver solver;
    for (int i = 0; i < kBoards; ++i) {
      Board board(1, 5, 5, std::make_shared<engine::Random>(1000 + static_cast<uint64_t>(i)));
      solver.AnalyzeBoard(board);
      const int playable = solver.PathCount() - solver.CountOfRank(PokerHand::Rank::HighCard);
      int n = static_cast<int>(pick.NextBelow(static_cast<uint32_t>(playable)));
      Hand played;
      for (int r = 1; r <= 9; ++r) {
        auto paths = solver.PathsOfRank(static_cast<PokerHand::Rank>(r));
        if (n < static_cast<int>(paths.size())) {
          played = solver.HandOf(paths[static_cast<size_t>(n)]);
          break;
        }
        n -= static_cast<int>(paths.size());
      }
      out.push_back({board, played});
    }
    return out;
  }();
  return positions;
}

// Each iteration solves every board three times. Reported per board: single solves over all
// passes (raw_*: what a frame sees on this machine, other processes included) and the fastest
// of its three solves (median_us, p99_us, max_us: the solve's own cost, without preemption).
void BM_BoardSolve(benchmark::State& state) {
  const std::vector<Position>& positions = Positions();
  ScoringTracker tracker;
  tracker.Initialize(nullptr, GPTunables::GPData{});
  for (int i = 0; i < 200; ++i)  // steady state: table read, buffers grown
    benchmark::DoNotOptimize(tracker.CalculateSkillModifier(
        positions[static_cast<size_t>(i)].board, positions[static_cast<size_t>(i)].played));
  constexpr int kPasses = 3;
  std::vector<double> raw;
  raw.reserve(positions.size() * kPasses);
  std::vector<double> fastest(positions.size(), 1e300);
  long long allocations = 0;
  double seconds = 0;
  for (auto _ : state) {
    for (int pass = 0; pass < kPasses; ++pass) {
      const long long before = gAllocations.load();
      for (size_t i = 0; i < positions.size(); ++i) {
        auto t0 = std::chrono::steady_clock::now();
        auto result = tracker.CalculateSkillModifier(positions[i].board, positions[i].played);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        fastest[i] = std::min(fastest[i], us);
        raw.push_back(us);
        seconds += us * 1e-6;
      }
      allocations += gAllocations.load() - before;
    }
  }
  std::sort(fastest.begin(), fastest.end());
  std::sort(raw.begin(), raw.end());
  const double solves =
      static_cast<double>(state.iterations()) * kPasses * static_cast<double>(positions.size());
  auto at = [](const std::vector<double>& v, double q) {
    return v[static_cast<size_t>(q * (v.size() - 1))];
  };
  state.counters["median_us"] = at(fastest, 0.5);
  state.counters["p99_us"] = at(fastest, 0.99);
  state.counters["max_us"] = fastest.back();
  state.counters["raw_median_us"] = at(raw, 0.5);
  state.counters["raw_p99_us"] = at(raw, 0.99);
  state.counters["boards_per_s"] = solves / seconds;
  state.counters["allocs_per_solve"] = static_cast<double>(allocations) / solves;
}
BENCHMARK(BM_BoardSolve)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ranking alone: every table path of a board, board after board.
void BM_AnalyzeBoard(benchmark::State& state) {
  const std::vector<Position>& positions = Positions();
  GridSolver solver;
  size_t i = 0;
  for (auto _ : state) {
    solver.AnalyzeBoard(positions[i].board);
    benchmark::DoNotOptimize(solver.PathCount());
    i = (i + 1) % positions.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyzeBoard);

// Building the table in code, and reading and validating the shipped text.
void BM_GeneratePathTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(VizoRevov::GeneratePathTableText(5, 5));
}
BENCHMARK(BM_GeneratePathTable)->Unit(benchmark::kMillisecond);

void BM_ParsePathTable(benchmark::State& state) {
  const std::string text = VizoRevov::GeneratePathTableText(5, 5);
  for (auto _ : state) benchmark::DoNotOptimize(VizoRevov::ParsePathTable(text, 5, 5));
}
BENCHMARK(BM_ParsePathTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithPathTable("vizorevov_bench", argc, argv);
}
