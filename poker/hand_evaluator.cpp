#include "poker/hand_evaluator.h"

#include <algorithm>
#include <cstdlib>

namespace TablePoker {

namespace {

// Values are indexes here: 0 = two .. 12 = ace; packed elements hold value index + 2.
uint32_t Pack(int category, int e1 = 0, int e2 = 0, int e3 = 0, int e4 = 0, int e5 = 0) {
  return static_cast<uint32_t>(category) << 20 | static_cast<uint32_t>(e1) << 16 |
         static_cast<uint32_t>(e2) << 12 | static_cast<uint32_t>(e3) << 8 |
         static_cast<uint32_t>(e4) << 4 | static_cast<uint32_t>(e5);
}

int Value(int index) {
  return index + 2;
}

// Value index of the top card of the highest straight in a 13-bit value mask (3 for the
// wheel), or -1.
int StraightTop(uint32_t values) {
  for (int top = 12; top >= 4; --top) {
    uint32_t run = 0x1Fu << (top - 4);
    if ((values & run) == run) return top;
  }
  const uint32_t wheel = 0x100Fu;  // ace, two, three, four, five
  return (values & wheel) == wheel ? 3 : -1;
}

// The highest `count` value indexes set in `values`, from the highest down, into out.
void TopValues(uint32_t values, int count, int* out) {
  for (int v = 12; v >= 0 && count > 0; --v) {
    if (values & (1u << v)) {
      *out++ = Value(v);
      --count;
    }
  }
}

// Best five-card rank of one suit's values (at least five of them).
uint32_t BestSuited(uint32_t values) {
  int top = StraightTop(values);
  if (top == 12) return Pack(9);
  if (top >= 0) return Pack(8, Value(top));
  int v[5];
  TopValues(values, 5, v);
  return Pack(5, v[0], v[1], v[2], v[3], v[4]);
}

// Best five-card rank, flushes aside, of 5 to 7 cards with these counts per value.
uint32_t BestUnsuited(const int* counts) {
  uint32_t present = 0;
  for (int v = 0; v < 13; ++v)
    if (counts[v]) present |= 1u << v;
  auto without = [&](std::initializer_list<int> vs) {
    uint32_t m = present;
    for (int v : vs) m &= ~(1u << v);
    return m;
  };

  int quads = -1, trips = -1, pairHigh = -1, pairLow = -1;
  for (int v = 12; v >= 0; --v) {
    if (counts[v] >= 4 && quads < 0) {
      quads = v;
    } else if (counts[v] == 3 && trips < 0) {
      trips = v;
    } else if (counts[v] >= 2) {
      // A second three of a kind serves as a pair.
      if (pairHigh < 0)
        pairHigh = v;
      else if (pairLow < 0)
        pairLow = v;
    }
  }
  int k[5] = {};
  if (quads >= 0) {
    TopValues(without({quads}), 1, k);
    return Pack(7, Value(quads), k[0]);
  }
  if (trips >= 0 && pairHigh >= 0) return Pack(6, Value(trips), Value(pairHigh));
  int top = StraightTop(present);
  if (top >= 0) return Pack(4, Value(top));
  if (trips >= 0) {
    TopValues(without({trips}), 2, k);
    return Pack(3, Value(trips), k[0], k[1]);
  }
  if (pairLow >= 0) {
    TopValues(without({pairHigh, pairLow}), 1, k);
    return Pack(2, Value(pairHigh), Value(pairLow), k[0]);
  }
  if (pairHigh >= 0) {
    TopValues(without({pairHigh}), 3, k);
    return Pack(1, Value(pairHigh), k[0], k[1], k[2]);
  }
  TopValues(present, 5, k);
  return Pack(0, k[0], k[1], k[2], k[3], k[4]);
}

// How many cards of each value (4 bits per value index) a five-card rank uses.
uint64_t Needs(uint32_t packed) {
  int e[6];
  for (int i = 0; i < 6; ++i) e[i] = (packed >> (20 - 4 * i)) & 0xF;
  uint64_t need = 0;
  auto use = [&](int value, int count) {
    need += static_cast<uint64_t>(count) << (4 * (value - 2));
  };
  switch (e[0]) {
    case 9:
      for (int v = 10; v <= 14; ++v) use(v, 1);
      break;
    case 8:
    case 4:
      for (int i = 0; i < 5; ++i) use(e[1] - i == 1 ? 14 : e[1] - i, 1);
      break;
    case 7:
      use(e[1], 4);
      use(e[2], 1);
      break;
    case 6:
      use(e[1], 3);
      use(e[2], 2);
      break;
    case 3:
      use(e[1], 3);
      use(e[2], 1);
      use(e[3], 1);
      break;
    case 2:
      use(e[1], 2);
      use(e[2], 2);
      use(e[3], 1);
      break;
    case 1:
      use(e[1], 2);
      use(e[2], 1);
      use(e[3], 1);
      use(e[4], 1);
      break;
    default:
      for (int i = 1; i <= 5; ++i) use(e[i], 1);
      break;
  }
  return need;
}

uint32_t RankKeySum(const int* counts, const uint32_t* keys) {
  uint32_t sum = 0;
  for (int v = 0; v < 13; ++v) sum += static_cast<uint32_t>(counts[v]) * keys[v];
  return sum;
}

// Calls fn(counts, cardCount) for every multiset of 5 to 7 values with at most 4 of each.
template <typename Fn>
void ForEachValueMultiset(Fn&& fn) {
  int counts[13] = {};
  auto recurse = [&](auto&& self, int v, int cards) -> void {
    if (v == 13) {
      if (cards >= 5) fn(counts, cards);
      return;
    }
    for (int c = 0; c <= 4 && cards + c <= 7; ++c) {
      counts[v] = c;
      self(self, v + 1, cards + c);
    }
    counts[v] = 0;
  };
  recurse(recurse, 0, 0);
}

}  // namespace

const HandEvaluator& HandEvaluator::Get() {
  static const HandEvaluator evaluator;
  return evaluator;
}

HandEvaluator::HandEvaluator() {
  // Every distinct five-card rank, weakest first.
  packed_.reserve(kStrengthCount);
  ForEachValueMultiset([&](const int* counts, int cards) {
    if (cards == 5) packed_.push_back(BestUnsuited(counts));
  });
  for (uint32_t m = 0; m < 8192; ++m)
    if (std::popcount(m) == 5) packed_.push_back(BestSuited(m));
  std::sort(packed_.begin(), packed_.end());
  packed_.erase(std::unique(packed_.begin(), packed_.end()), packed_.end());
  if (packed_.size() != kStrengthCount) std::abort();  // the tables are inconsistent
  auto strengthOf = [&](uint32_t packed) {
    return static_cast<Strength>(std::lower_bound(packed_.begin(), packed_.end(), packed) -
                                 packed_.begin());
  };
  need_.resize(kStrengthCount);
  for (int s = 0; s < kStrengthCount; ++s) need_[s] = Needs(packed_[s]);

  flush_.assign(8192, 0);
  for (uint32_t m = 0; m < 8192; ++m)
    if (std::popcount(m) >= 5) flush_[m] = strengthOf(BestSuited(m));

  // Perfect hash of the value multisets: buckets by the top bits of a multiplicative hash,
  // each bucket displaced (fullest first) to the first offset where all its keys land on
  // free slots.
  struct Entry {
    uint32_t slotHash;
    Strength strength;
  };
  std::vector<std::vector<Entry>> buckets(size_t{1} << kBucketBits);
  ForEachValueMultiset([&](const int* counts, int) {
    uint64_t h = RankKeySum(counts, kRankKey) * kHashMul;
    buckets[h >> (64 - kBucketBits)].push_back(
        {static_cast<uint32_t>(h >> 24), strengthOf(BestUnsuited(counts))});
  });
  std::vector<uint32_t> order(buckets.size());
  for (uint32_t b = 0; b < order.size(); ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return buckets[a].size() > buckets[b].size(); });
  displacement_.assign(buckets.size(), 0);
  rank_.assign(kSlots, 0);
  std::vector<uint8_t> used(kSlots, 0);
  for (uint32_t b : order) {
    const auto& entries = buckets[b];
    if (entries.empty()) break;
    for (uint32_t d = 0;; ++d) {
      if (d > 0xFF) std::abort();  // does not happen with these keys (at most 88)
      bool free = true;
      for (size_t i = 0; i < entries.size() && free; ++i) {
        uint32_t slot = (entries[i].slotHash + d) & (kSlots - 1);
        free = !used[slot];
        for (size_t j = 0; j < i && free; ++j)
          free = ((entries[j].slotHash + d) & (kSlots - 1)) != slot;
      }
      if (!free) continue;
      displacement_[b] = static_cast<uint8_t>(d);
      for (const Entry& e : entries) {
        uint32_t slot = (e.slotHash + d) & (kSlots - 1);
        used[slot] = 1;
        rank_[slot] = e.strength;
      }
      break;
    }
  }
}

void HandEvaluator::EvaluateMany(std::span<const std::array<uint8_t, 7>> hands,
                                 Strength* out) const {
  for (size_t i = 0; i < hands.size(); ++i) out[i] = Evaluate7(hands[i].data());
}

HandRank HandEvaluator::ToHandRank(Strength strength) const {
  uint32_t packed = packed_[strength];
  HandRank rank;
  for (int i = 0; i < 6; ++i) rank.LogicalRank[i] = (packed >> (20 - 4 * i)) & 0xF;
  rank.NamedRank = static_cast<PokerHand::Rank>(rank.LogicalRank[0]);
  return rank;
}

}  // namespace TablePoker
