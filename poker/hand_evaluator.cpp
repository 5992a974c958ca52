#include "poker/hand_evaluator.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
  // Padded so that the wide path's gathers of 8 (4) bytes at the last entry stay inside.
  displacement_.assign(buckets.size() + 7, 0);
  rank_.assign(kSlots + 1, 0);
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

  // Each line takes the first multiplier that sends its sums to entries 1..31, sums of
  // different strengths to different entries.
  std::vector<std::vector<Entry>> lines(size_t{1} << kLineBits);
  ForEachValueMultiset([&](const int* counts, int cards) {
    if (cards < 7) return;
    const uint32_t key = RankKeySum(counts, kRankKey);
    const uint64_t h = key * kLineHashMul;
    lines[h >> (64 - kLineBits)].push_back({static_cast<uint32_t>(h >> 16), ValuesStrength(key)});
  });
  seven_.assign(lines.size(), Line{});
  for (size_t l = 0; l < lines.size(); ++l) {
    Line& line = seven_[l];
    for (uint32_t m = 1;; ++m) {
      if (m > 0xFFFF) std::abort();  // does not happen with these keys (at most 53,582)
      std::array<Strength, 32> at;   // valid where `taken` has the entry's bit
      uint32_t taken = 1;            // entry 0 holds the multiplier
      bool fits = true;
      for (size_t i = 0; i < lines[l].size() && fits; ++i) {
        const uint32_t e = (lines[l][i].slotHash * m) >> 27;
        if (taken >> e & 1) {
          fits = e != 0 && at[e] == lines[l][i].strength;
        } else {
          taken |= 1u << e;
          at[e] = lines[l][i].strength;
        }
      }
      if (!fits) continue;
      line.entry[0] = static_cast<Strength>(m);
      for (size_t e = 1; e < 32; ++e) line.entry[e] = taken >> e & 1 ? at[e] : Strength{0};
      break;
    }
  }
  sevenLines_ = seven_.data();
}

void HandEvaluator::EvaluateManyOneByOne(std::span<const std::array<uint8_t, 7>> hands,
                                         Strength* out) const {
  for (size_t i = 0; i < hands.size(); ++i) out[i] = Evaluate7(hands[i].data());
}

namespace {

bool HasAvx512Path() {
#if defined(__x86_64__)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi");
  }();
  return has;
#else
  return false;
#endif
}

bool HasAvx2Path() {
#if defined(__x86_64__)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

// Per card code + 1 (0 pads a set's eighth byte): the three bytes of its value's rank key, and
// its suit as a nibble counter (clubs 1, diamonds 16 in one table; hearts 1, spades 16 in the
// other).
struct alignas(64) WideTables {
  std::array<std::array<uint8_t, 64>, 5> byCode{};
  constexpr WideTables(const uint32_t (&rankKey)[13]) {
    for (int c = 0; c < 52; ++c) {
      const uint32_t key = rankKey[c % 13];
      const int suit = c / 13;
      byCode[0][static_cast<size_t>(c + 1)] = static_cast<uint8_t>(key);
      byCode[1][static_cast<size_t>(c + 1)] = static_cast<uint8_t>(key >> 8);
      byCode[2][static_cast<size_t>(c + 1)] = static_cast<uint8_t>(key >> 16);
      byCode[3][static_cast<size_t>(c + 1)] = suit == 0 ? 1 : suit == 1 ? 16 : 0;
      byCode[4][static_cast<size_t>(c + 1)] = suit == 2 ? 1 : suit == 3 ? 16 : 0;
    }
  }
};

}  // namespace

bool HandEvaluator::HasPath(BatchPath path) {
  switch (path) {
    case BatchPath::kAvx512:
      return HasAvx512Path();
    case BatchPath::kAvx2:
      return HasAvx2Path();
    default:
      return true;
  }
}

HandEvaluator::BatchPath HandEvaluator::BestPath() {
  if (HasAvx512Path()) return BatchPath::kAvx512;
  if (HasAvx2Path()) return BatchPath::kAvx2;
  return BatchPath::kOneByOne;
}

bool HandEvaluator::EvaluateManyWith(BatchPath path, std::span<const std::array<uint8_t, 7>> hands,
                                     Strength* out) const {
  if (!HasPath(path)) return false;
  size_t wide = 0;
  if (path == BatchPath::kAvx512) {
    wide = hands.size() / 16 * 16;
    if (wide > 0) EvaluateWide(hands.data()->data(), wide, out);
  } else if (path == BatchPath::kAvx2) {
    // Its loads run 2 bytes past a block of four: the last block leaves one set for the tail.
    wide = hands.empty() ? 0 : (hands.size() - 1) / 4 * 4;
    if (wide > 0) EvaluateAvx2(hands.data()->data(), wide, out);
  }
  EvaluateManyOneByOne(hands.subspan(wide), out + wide);
  return true;
}

void HandEvaluator::EvaluateMany(std::span<const std::array<uint8_t, 7>> hands,
                                 Strength* out) const {
  EvaluateManyWith(BestPath(), hands, out);
}

#if defined(__x86_64__)
// GCC 12's AVX-512 headers leave "undefined" source registers that it then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vbmi")]] void HandEvaluator::EvaluateWide(
    const uint8_t* codes, size_t n, Strength* out) const {
  static constexpr WideTables kTables(kRankKey);
  __m512i table[5];
  for (int k = 0; k < 5; ++k)
    table[k] = _mm512_load_si512(kTables.byCode[static_cast<size_t>(k)].data());
  // Sixteen sets of seven bytes laid out as two registers of eight sets of eight bytes.
  alignas(64) uint8_t spread[2][64];
  for (int q = 0; q < 2; ++q)
    for (int h = 0; h < 8; ++h)
      for (int j = 0; j < 8; ++j)
        spread[q][8 * h + j] = static_cast<uint8_t>(j < 7 ? 7 * (8 * q + h) + j : 0);
  const __m512i spreadLow = _mm512_load_si512(spread[0]), spreadHigh = _mm512_load_si512(spread[1]);
  const __mmask64 cardBytes = 0x7F7F7F7F7F7F7F7Full;
  const __m512i one = _mm512_set1_epi8(1), zero = _mm512_setzero_si512();
  const __m512i suitStart = _mm512_set1_epi64(0x3333), flushBits = _mm512_set1_epi64(0x8888);
  const __m512i hashMul = _mm512_set1_epi64(static_cast<long long>(kHashMul));
  const __m512i slotMask = _mm512_set1_epi64(kSlots - 1), byteMask = _mm512_set1_epi64(0xFF);
  const __m512i strengthMask = _mm512_set1_epi32(0xFFFF);
  const uint8_t* displacement = displacement_.data();
  const Strength* rank = rank_.data();
  for (size_t i = 0; i < n; i += 16) {
    const uint8_t* block = codes + 7 * i;
    _mm_prefetch(reinterpret_cast<const char*>(block + 7 * 16 * 8), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(block + 7 * 16 * 8 + 64), _MM_HINT_T0);
    const __m512i a = _mm512_loadu_si512(block);
    const __m512i b = _mm512_maskz_loadu_epi8(0x0000FFFFFFFFFFFFull, block + 64);
    __m512i slot[2];
    unsigned flushes = 0;
    for (int q = 0; q < 2; ++q) {
      const __m512i cards = _mm512_permutex2var_epi8(a, q ? spreadHigh : spreadLow, b);
      const __m512i index = _mm512_maskz_add_epi8(cardBytes, cards, one);
      // Byte k of each card's key, summed over each set's eight bytes.
      __m512i sums[5];
      for (int k = 0; k < 5; ++k)
        sums[k] = _mm512_sad_epu8(_mm512_permutexvar_epi8(index, table[k]), zero);
      const __m512i key = _mm512_add_epi64(
          sums[0], _mm512_add_epi64(_mm512_slli_epi64(sums[1], 8), _mm512_slli_epi64(sums[2], 16)));
      const __m512i suits =
          _mm512_add_epi64(suitStart, _mm512_or_si512(sums[3], _mm512_slli_epi64(sums[4], 8)));
      flushes |= static_cast<unsigned>(_mm512_test_epi64_mask(suits, flushBits)) << (8 * q);
      // Slot(key), as in the one-by-one path.
      const __m512i h = _mm512_mullo_epi64(key, hashMul);
      const __m512i bucket = _mm512_srli_epi64(h, 64 - kBucketBits);
      const __m512i d = _mm512_and_si512(_mm512_i64gather_epi64(bucket, displacement, 1), byteMask);
      slot[q] = _mm512_and_si512(_mm512_add_epi64(_mm512_srli_epi64(h, 24), d), slotMask);
    }
    const __m512i slots = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi64_epi32(slot[0])),
                                             _mm512_cvtepi64_epi32(slot[1]), 1);
    const __m512i strengths =
        _mm512_and_si512(_mm512_i32gather_epi32(slots, rank, 2), strengthMask);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm512_cvtepi32_epi16(strengths));
    for (; flushes; flushes &= flushes - 1) {
      const int k = std::countr_zero(flushes);
      out[i + static_cast<size_t>(k)] = Evaluate7(block + 7 * k);
    }
  }
}
#pragma GCC diagnostic pop

namespace {

// Per value index: the three bytes of its rank key (16-byte tables for byte shuffles, both
// halves of a 256-bit register); per suit index: clubs 1 and diamonds 16, hearts 1 and spades 16,
// and the suit's first code.
struct alignas(32) Avx2Tables {
  std::array<std::array<uint8_t, 32>, 6> byIndex{};
  constexpr Avx2Tables(const uint32_t (&rankKey)[13]) {
    for (int half = 0; half < 2; ++half) {
      for (int v = 0; v < 13; ++v)
        for (int k = 0; k < 3; ++k)
          byIndex[static_cast<size_t>(k)][static_cast<size_t>(16 * half + v)] =
              static_cast<uint8_t>(rankKey[v] >> (8 * k));
      const size_t base = static_cast<size_t>(16 * half);
      byIndex[3][base + 0] = 1;
      byIndex[3][base + 1] = 16;
      byIndex[4][base + 2] = 1;
      byIndex[4][base + 3] = 16;
      for (size_t suit = 0; suit < 4; ++suit)
        byIndex[5][base + suit] = static_cast<uint8_t>(13 * suit);
    }
  }
};

// Per 4-bit mask: the positions of its set bits, one per byte, lowest first, and how many.
constexpr std::array<uint32_t, 16> kSetBitOffsets = [] {
  std::array<uint32_t, 16> table{};
  for (uint32_t m = 0; m < 16; ++m) {
    int n = 0;
    for (uint32_t b = 0; b < 4; ++b)
      if (m >> b & 1) table[m] |= b << (8 * n++);
  }
  return table;
}();
constexpr std::array<uint8_t, 16> kSetBitCount = [] {
  std::array<uint8_t, 16> table{};
  for (uint32_t m = 0; m < 16; ++m) table[m] = static_cast<uint8_t>(std::popcount(m));
  return table;
}();

}  // namespace

[[gnu::target("avx2")]] void HandEvaluator::EvaluateAvx2(const uint8_t* codes, size_t n,
                                                         Strength* out) const {
  static constexpr Avx2Tables kTables(kRankKey);
  __m256i table[6];
  for (int k = 0; k < 6; ++k)
    table[k] = _mm256_load_si256(
        reinterpret_cast<const __m256i*>(kTables.byIndex[static_cast<size_t>(k)].data()));
  // Two sets of seven bytes per 128-bit half, spread to eight bytes each.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12, 13, -1, 0,
                                          1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12, 13, -1);
  const __m256i c12 = _mm256_set1_epi8(12), c25 = _mm256_set1_epi8(25), c38 = _mm256_set1_epi8(38);
  const __m256i zero = _mm256_setzero_si256();
  // Each set's eighth byte is 0, the code of the two of clubs: the hash takes its rank key (1)
  // and its club back where it adds the suit counters' start.
  const __m256i padOffset =
      _mm256_set1_epi64x(static_cast<long long>((kSuitStart >> 32) - 1 - kLineHashMul));
  const __m256i flushBits = _mm256_set1_epi64x(kHashFlushBits);
  const __m256i mulLow = _mm256_set1_epi64x(static_cast<long long>(kLineHashMul & 0xFFFFFFFFu));
  const __m256i mulHigh = _mm256_set1_epi64x(static_cast<long long>(kLineHashMul >> 32));
  // The table reads of a set wait 16 sets behind its hash, in the same loop: they overlap with
  // the arithmetic of the sets after it instead of each waiting on its own chain. The flushes
  // of a run of 256 are listed as they come and ranked one by one at its end, by the suit that
  // the hash's counters name.
  constexpr size_t kRun = 256;
  constexpr size_t kLag = 16;
  constexpr size_t kAhead = 4096;
  alignas(32) uint64_t hashes[kRun];
  uint8_t flushAt[kRun + 4];
  for (size_t start = 0; start < n; start += kRun) {
    const size_t run = std::min(kRun, n - start);
    const uint8_t* runCodes = codes + 7 * start;
    size_t flushCount = 0;
    for (size_t i = 0; i < run; i += 4) {
      const uint8_t* four = runCodes + 7 * i;
      // The sets 4 KiB on, further ahead than the processor's own stream prefetch (a
      // prefetch never faults: the last ones may name addresses past the array).
      _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(four) + kAhead),
                   _MM_HINT_NTA);
      const __m256i raw = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(four + 14),
                                              reinterpret_cast<const __m128i*>(four));
      const __m256i cards = _mm256_shuffle_epi8(raw, spread);
      // Suit and value index by comparisons.
      const __m256i ge13 = _mm256_cmpgt_epi8(cards, c12), ge26 = _mm256_cmpgt_epi8(cards, c25),
                    ge39 = _mm256_cmpgt_epi8(cards, c38);
      const __m256i suit =
          _mm256_sub_epi8(_mm256_sub_epi8(_mm256_sub_epi8(zero, ge13), ge26), ge39);
      const __m256i value = _mm256_sub_epi8(cards, _mm256_shuffle_epi8(table[5], suit));
      __m256i sums[5];
      for (int k = 0; k < 3; ++k)
        sums[k] = _mm256_sad_epu8(_mm256_shuffle_epi8(table[k], value), zero);
      for (int k = 3; k < 5; ++k)
        sums[k] = _mm256_sad_epu8(_mm256_shuffle_epi8(table[k], suit), zero);
      const __m256i key = _mm256_add_epi64(
          sums[0], _mm256_add_epi64(_mm256_slli_epi64(sums[1], 8), _mm256_slli_epi64(sums[2], 16)));
      const __m256i suits = _mm256_or_si256(sums[3], _mm256_slli_epi64(sums[4], 8));
      // The hash as Evaluate7 sums it: the 64-bit product from two 32-bit ones (the key has
      // fewer than 32 bits), the suit counters below bit 16.
      const __m256i h = _mm256_add_epi64(
          _mm256_add_epi64(_mm256_mul_epu32(key, mulLow),
                           _mm256_slli_epi64(_mm256_mul_epu32(key, mulHigh), 32)),
          _mm256_add_epi64(suits, padOffset));
      const __m256i noFlush = _mm256_cmpeq_epi64(_mm256_and_si256(h, flushBits), zero);
      const unsigned flush =
          ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(noFlush))) & 0xFu;
      const uint32_t at = kSetBitOffsets[flush] + static_cast<uint32_t>(i) * 0x01010101u;
      std::memcpy(flushAt + flushCount, &at, 4);
      flushCount += kSetBitCount[flush];
      _mm256_store_si256(reinterpret_cast<__m256i*>(hashes + i), h);
      if (i >= kLag) {
        for (size_t j = i - kLag; j < i - kLag + 4; ++j) out[start + j] = LineStrength(hashes[j]);
      }
    }
    for (size_t j = run > kLag ? run - kLag : 0; j < run; ++j)
      out[start + j] = LineStrength(hashes[j]);
    for (size_t k = 0; k < flushCount; ++k) {
      const size_t j = flushAt[k];
      const int suit = HashFlushSuit(static_cast<uint32_t>(hashes[j]) & kHashFlushBits);
      out[start + j] = flush_[SuitedValues(runCodes + 7 * j, 7, suit)];
    }
  }
}
#else
void HandEvaluator::EvaluateWide(const uint8_t* codes, size_t n, Strength* out) const {
  for (size_t i = 0; i < n; ++i) out[i] = Evaluate7(codes + 7 * i);
}
void HandEvaluator::EvaluateAvx2(const uint8_t* codes, size_t n, Strength* out) const {
  for (size_t i = 0; i < n; ++i) out[i] = Evaluate7(codes + 7 * i);
}
#endif

HandRank HandEvaluator::ToHandRank(Strength strength) const {
  uint32_t packed = packed_[strength];
  HandRank rank;
  for (int i = 0; i < 6; ++i) rank.LogicalRank[i] = (packed >> (20 - 4 * i)) & 0xF;
  rank.NamedRank = static_cast<PokerHand::Rank>(rank.LogicalRank[0]);
  return rank;
}

}  // namespace TablePoker
