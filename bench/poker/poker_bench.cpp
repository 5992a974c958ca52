// Seven-card ranking and best five of seven: the fast path against the step-by-step one.
// Items per second are hands (or seven-card sets) per second, single-threaded. Then exact
// equities by enumeration, in milliseconds per spot.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/random.h"
#include "poker/equity.h"
#include "poker/hand_evaluator.h"
#include "poker/table.h"
#include "poker/value_states.h"

using TablePoker::Card;
using TablePoker::Hand;
using TablePoker::HandEvaluator;
using TablePoker::Table;
using TablePoker::ValueStates;

namespace {

using Seven = std::array<uint8_t, 7>;

constexpr int64_t kRandomHands = 10'000'000;
constexpr int64_t kAllSevenCardSets = 133'784'560;

// 10,000,000 random seven-card sets of distinct cards, the same on every run.
const std::vector<Seven>& RandomHands() {
  static const std::vector<Seven> hands = [] {
    engine::Random random(20240601);
    std::vector<Seven> out(kRandomHands);
    for (Seven& hand : out) {
      uint64_t used = 0;
      for (int i = 0; i < 7;) {
        uint8_t c = static_cast<uint8_t>(random.NextBelow(52));
        if (used >> c & 1) continue;
        used |= uint64_t{1} << c;
        hand[i++] = c;
      }
    }
    return out;
  }();
  return hands;
}

std::array<Card, 5> BoardOf(const Seven& s) {
  return {Card::FromIndex(s[0]), Card::FromIndex(s[1]), Card::FromIndex(s[2]),
          Card::FromIndex(s[3]), Card::FromIndex(s[4])};
}
std::array<Card, 2> HoleOf(const Seven& s) {
  return {Card::FromIndex(s[5]), Card::FromIndex(s[6])};
}

// Calls fn(partial sum of the first six, seventh card, seven codes) for the seven-card sets in
// order, stopping after `limit` of them.
template <typename Fn>
int64_t ForEachSevenInOrder(int64_t limit, Fn&& fn) {
  using P = HandEvaluator::Partial;
  int64_t n = 0;
  Seven s{};
  for (int a = 0; a < 46; ++a) {
    s[0] = a;
    P pa = HandEvaluator::Add(HandEvaluator::Empty(), a);
    for (int b = a + 1; b < 47; ++b) {
      s[1] = b;
      P pb = HandEvaluator::Add(pa, b);
      for (int c = b + 1; c < 48; ++c) {
        s[2] = c;
        P pc = HandEvaluator::Add(pb, c);
        for (int d = c + 1; d < 49; ++d) {
          s[3] = d;
          P pd = HandEvaluator::Add(pc, d);
          for (int e = d + 1; e < 50; ++e) {
            s[4] = e;
            P pe = HandEvaluator::Add(pd, e);
            for (int f = e + 1; f < 51; ++f) {
              s[5] = f;
              P pf = HandEvaluator::Add(pe, f);
              for (int g = f + 1; g < 52; ++g) {
                s[6] = g;
                fn(pf, g, s);
                if (++n == limit) return n;
              }
            }
          }
        }
      }
    }
  }
  return n;
}

// The random sets ranked 4,096 at a time by `rank(chunk, out)`.
template <class Rank>
void RandomInChunks(benchmark::State& state, Rank rank) {
  const auto& hands = RandomHands();
  constexpr size_t kChunk = 4096;
  std::vector<HandEvaluator::Strength> out(kChunk);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (size_t i = 0; i < hands.size(); i += kChunk) {
      const auto chunk =
          std::span<const Seven>(hands).subspan(i, std::min(kChunk, hands.size() - i));
      rank(chunk, out.data());
      for (size_t k = 0; k < chunk.size(); ++k) sum += out[k];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRandomHands);
}

// The batch call, and the same sets one by one.
void Fast7Random(benchmark::State& state) {
  const HandEvaluator& ev = HandEvaluator::Get();
  RandomInChunks(state, [&](std::span<const Seven> chunk, HandEvaluator::Strength* out) {
    ev.EvaluateMany(chunk, out);
  });
}
void OneByOne7Random(benchmark::State& state) {
  const HandEvaluator& ev = HandEvaluator::Get();
  RandomInChunks(state, [&](std::span<const Seven> chunk, HandEvaluator::Strength* out) {
    ev.EvaluateManyOneByOne(chunk, out);
  });
}

// The batch call through one path; an error where the processor lacks it.
void Path7Random(benchmark::State& state, HandEvaluator::BatchPath path) {
  if (!HandEvaluator::HasPath(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  const HandEvaluator& ev = HandEvaluator::Get();
  RandomInChunks(state, [&](std::span<const Seven> chunk, HandEvaluator::Strength* out) {
    ev.EvaluateManyWith(path, chunk, out);
  });
}
void Avx2Random7(benchmark::State& state) {
  Path7Random(state, HandEvaluator::BatchPath::kAvx2);
}
void Avx512Random7(benchmark::State& state) {
  Path7Random(state, HandEvaluator::BatchPath::kAvx512);
}

// One call per set, as before the batch call.
void Single7Random(benchmark::State& state) {
  const auto& hands = RandomHands();
  const HandEvaluator& ev = HandEvaluator::Get();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const Seven& hand : hands) sum += ev.Evaluate7(hand.data());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRandomHands);
}

// Five and six cards per call: the first five or six of each random set.
template <int N>
void SingleRandom(benchmark::State& state) {
  const auto& hands = RandomHands();
  const HandEvaluator& ev = HandEvaluator::Get();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const Seven& hand : hands) sum += ev.Evaluate(hand.data(), N);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRandomHands);
}
void Single5Random(benchmark::State& state) {
  SingleRandom<5>(state);
}
void Single6Random(benchmark::State& state) {
  SingleRandom<6>(state);
}

// Every seven-card set in order, ranked by the value-state walk.
void Fast7InOrder(benchmark::State& state) {
  const ValueStates& states = ValueStates::Get();
  for (auto _ : state) {
    uint64_t sum = 0;
    states.ForEachSevenCardSet([&](HandEvaluator::Strength s) { sum += s; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kAllSevenCardSets);
}

// The same walk through the evaluator's shared partial sums, one lookup per set.
void Partial7InOrder(benchmark::State& state) {
  const HandEvaluator& ev = HandEvaluator::Get();
  for (auto _ : state) {
    uint64_t sum = 0;
    HandEvaluator::ForEachSevenCardSet([&](HandEvaluator::Partial p) { sum += ev.Evaluate(p); });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kAllSevenCardSets);
}

// The step-by-step seven-card rank: the 21-subset search, then the winner's rank.
void Reference7Random(benchmark::State& state) {
  const auto& hands = RandomHands();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int64_t i = 0; i < n; ++i) {
      Hand best = Table::FindBestHandReference(HoleOf(hands[i]), BoardOf(hands[i]));
      sum += best.Rank().LogicalRank[0] + best.Rank().LogicalRank[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void Reference7InOrder(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    int64_t sum = 0;
    ForEachSevenInOrder(n, [&](const HandEvaluator::Partial&, int, const Seven& s) {
      Hand best = Table::FindBestHandReference(HoleOf(s), BoardOf(s));
      sum += best.Rank().LogicalRank[0] + best.Rank().LogicalRank[1];
    });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Best five of seven with its five cards (codes, in index-set order).
void FastBestFiveRandom(benchmark::State& state) {
  const auto& hands = RandomHands();
  const HandEvaluator& ev = HandEvaluator::Get();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const Seven& hand : hands) {
      HandEvaluator::BestFive best = ev.BestFiveOfSeven(hand.data());
      uint64_t cards;
      static_assert(sizeof(best.cards) == 5);
      cards = uint64_t{best.cards[0]} | uint64_t{best.cards[1]} << 8 |
              uint64_t{best.cards[2]} << 16 | uint64_t{best.cards[3]} << 24 |
              uint64_t{best.cards[4]} << 32;
      sum += best.strength ^ cards;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRandomHands);
}

// The same through the table's Hand-returning search (cards as Card objects in a Hand), for
// the fast and the reference search.
template <Hand (*Find)(const std::array<TablePoker::Card, 2>&,
                       const std::array<TablePoker::Card, 5>&)>
void BestHandRandom(benchmark::State& state) {
  const auto& hands = RandomHands();
  const int64_t n = state.range(0);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int64_t i = 0; i < n; ++i) {
      Hand best = Find(HoleOf(hands[i]), BoardOf(hands[i]));
      sum += best.GetCards()[4].GetValue() + best.Rank().LogicalRank[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
void FastBestHandRandom(benchmark::State& state) {
  BestHandRandom<&Table::FindBestHand>(state);
}
void ReferenceBestHandRandom(benchmark::State& state) {
  BestHandRandom<&Table::FindBestHandReference>(state);
}

// Every five-card hand: the value-state walk, each hand ranked from its codes, and the
// step-by-step ranking.
void Fast5All(benchmark::State& state) {
  const ValueStates& states = ValueStates::Get();
  for (auto _ : state) {
    uint64_t sum = 0;
    states.ForEachFiveCardSet([&](HandEvaluator::Strength s) { sum += s; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2598960);
}

void Codes5All(benchmark::State& state) {
  const HandEvaluator& ev = HandEvaluator::Get();
  for (auto _ : state) {
    uint64_t sum = 0;
    uint8_t h[5];
    for (h[0] = 0; h[0] < 48; ++h[0])
      for (h[1] = h[0] + 1; h[1] < 49; ++h[1])
        for (h[2] = h[1] + 1; h[2] < 50; ++h[2])
          for (h[3] = h[2] + 1; h[3] < 51; ++h[3])
            for (h[4] = h[3] + 1; h[4] < 52; ++h[4]) sum += ev.Evaluate(h, 5);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2598960);
}

void Reference5All(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    std::vector<Card> cards(5, Card(2, 'c'));
    int h[5];
    for (h[0] = 0; h[0] < 48; ++h[0])
      for (h[1] = h[0] + 1; h[1] < 49; ++h[1])
        for (h[2] = h[1] + 1; h[2] < 50; ++h[2])
          for (h[3] = h[2] + 1; h[3] < 51; ++h[3])
            for (h[4] = h[3] + 1; h[4] < 52; ++h[4]) {
              for (int i = 0; i < 5; ++i) cards[i] = Card::FromIndex(h[i]);
              sum += Hand::CalculateHandRank(cards).LogicalRank[1];
            }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2598960);
}

// --- Exact equity -------------------------------------------------------------------------

uint8_t Code(const char* card) {
  return static_cast<uint8_t>(Card::FromText(card)->Index());
}
TablePoker::HoleCards Hole(const char* a, const char* b) {
  return {Code(a), Code(b)};
}

void CheckDeals(benchmark::State& state, const std::optional<TablePoker::EquityCounts>& e,
                uint64_t deals) {
  if (!e || e->deals != deals) state.SkipWithError("the enumeration dealt a wrong number of deals");
}

// Heads-up before the flop: AcKd against QhQs over all 1,712,304 boards.
void EquityHeadsUpPreflop(benchmark::State& state) {
  const std::array<TablePoker::HoleCards, 2> hands = {Hole("Ac", "Kd"), Hole("Qh", "Qs")};
  std::optional<TablePoker::EquityCounts> e;
  for (auto _ : state) benchmark::DoNotOptimize(e = TablePoker::EquityOfHands(hands, {}));
  CheckDeals(state, e, 1712304);
}

// Three known hands before the flop: 1,370,754 boards.
void EquityThreeWayPreflop(benchmark::State& state) {
  const std::array<TablePoker::HoleCards, 3> hands = {Hole("Ac", "Kd"), Hole("Qh", "Qs"),
                                                      Hole("7s", "6s")};
  std::optional<TablePoker::EquityCounts> e;
  for (auto _ : state) benchmark::DoNotOptimize(e = TablePoker::EquityOfHands(hands, {}));
  CheckDeals(state, e, 1370754);
}

// A three-way flop line: 8s3h on 9d6h3d against two random hands, 1,081 boards times 893,970
// opponents' deals.
void EquityThreeWayFlopLine(benchmark::State& state) {
  const uint8_t flop[3] = {Code("9d"), Code("6h"), Code("3d")};
  std::optional<TablePoker::EquityCounts> e;
  for (auto _ : state)
    benchmark::DoNotOptimize(e = TablePoker::EquityAgainstRandom(Hole("8s", "3h"), 2, flop));
  CheckDeals(state, e, uint64_t{1081} * 893970);
}

// AsKs against one random hand on Qh7d2c: 1,081 turns and rivers times 990 opponents' hands.
void EquityHeadsUpFlopRandom(benchmark::State& state) {
  const uint8_t flop[3] = {Code("Qh"), Code("7d"), Code("2c")};
  std::optional<TablePoker::EquityCounts> e;
  for (auto _ : state)
    benchmark::DoNotOptimize(e = TablePoker::EquityAgainstRandom(Hole("As", "Ks"), 1, flop));
  CheckDeals(state, e, uint64_t{1081} * 990);
}

// One hand's share on a full board for every hand at once (the starting-hand sweep's step).
void EquitySharesOnBoard(benchmark::State& state) {
  const auto& boards = TablePoker::BoardsUpToSuits();
  std::vector<TablePoker::BoardShare> shares;
  size_t i = 0;
  for (auto _ : state) {
    TablePoker::SharesOnBoard(boards[i].cards, shares);
    benchmark::DoNotOptimize(shares.data());
    i = (i + 7919) % boards.size();
  }
}

}  // namespace

BENCHMARK(Fast7Random)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OneByOne7Random)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Single7Random)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Avx2Random7)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Avx512Random7)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Single5Random)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Single6Random)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Fast7InOrder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Partial7InOrder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Reference7Random)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Reference7InOrder)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(FastBestFiveRandom)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FastBestHandRandom)->Arg(2'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceBestHandRandom)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Fast5All)->Unit(benchmark::kMillisecond);
BENCHMARK(Codes5All)->Unit(benchmark::kMillisecond);
BENCHMARK(Reference5All)->Unit(benchmark::kMillisecond);
BENCHMARK(EquityHeadsUpPreflop)->Unit(benchmark::kMillisecond);
BENCHMARK(EquityThreeWayPreflop)->Unit(benchmark::kMillisecond);
BENCHMARK(EquityThreeWayFlopLine)->Unit(benchmark::kMillisecond);
BENCHMARK(EquityHeadsUpFlopRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(EquitySharesOnBoard)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
