#pragma once
// Table-driven ranking of 5 to 7 distinct cards, in agreement with Hand::CalculateHandRank:
// a hand's strength is the dense index (0 = 7-5-4-3-2 high card, 7461 = royal flush) of its
// best five-card rank among the 7462 distinct ones, so strengths compare exactly as the
// logical ranks do and ToHandRank gives the logical rank back.
//
// Cards are codes 0..51 as Card::Index() gives them (suit index * 13 + value - 2).
//
// How it works: every card adds a rank key and a suit counter to one 64-bit sum. The rank keys
// were chosen so that every multiset of at most 7 values (at most 4 of each) has its own sum;
// a two-level perfect hash maps the sum to the best non-flush strength. Seven values have a
// table of their own in 64-byte lines: the hash picks a line, and the line's first entry the
// multiplier that spreads its sums over the other 31, so that both reads touch one cache
// line. The suit counters start at 3 and flag a suit with 5 or more cards in bit 3 of its
// nibble; such a hand is at best that suit's flush (7 cards leave too few for a full house),
// looked up by the suit's 13-bit value mask. The tables (about 640 KB) are built on first use
// (some tens of ms). Six and seven cards are summed two at a time from compile-time tables
// indexed by the two codes read as one 16-bit word (about 100 KB each, some 21 KB of each ever
// read): for six, the sums of two card keys; for seven, their line hashes with the suit
// counters, so that the sum of four entries is the hash itself.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "poker/hand.h"
#include "poker/poker_hand.h"

namespace TablePoker {

class HandEvaluator {
 public:
  using Strength = uint16_t;
  static constexpr int kStrengthCount = 7462;

  // A running set of cards, for evaluations that share their first cards.
  struct Partial {
    uint64_t key;
    uint64_t mask;  // bit 16 * suit + value - 2 per card
  };

  // The five strongest cards of seven, as positions 0..6 in increasing order and as codes.
  struct BestFive {
    Strength strength;
    std::array<uint8_t, 5> positions;
    std::array<uint8_t, 5> cards;
  };

  // The tables, built on the first call (thread-safe).
  static const HandEvaluator& Get();

  static constexpr Partial Empty() { return {kSuitStart, 0}; }
  static constexpr Partial Add(Partial p, int card) {
    return {p.key + kCardKey[card], p.mask | kCardBit[card]};
  }

  // Calls fn(p) with the sum of every seven-card set in lexicographic order of card codes; the
  // six-card sums are shared by the innermost loop.
  template <class F>
  static void ForEachSevenCardSet(F&& fn) {
    for (int a = 0; a < 46; ++a) {
      Partial pa = Add(Empty(), a);
      for (int b = a + 1; b < 47; ++b) {
        Partial pb = Add(pa, b);
        for (int c = b + 1; c < 48; ++c) {
          Partial pc = Add(pb, c);
          for (int d = c + 1; d < 49; ++d) {
            Partial pd = Add(pc, d);
            for (int e = d + 1; e < 50; ++e) {
              Partial pe = Add(pd, e);
              for (int f = e + 1; f < 51; ++f) {
                Partial pf = Add(pe, f);
                for (int g = f + 1; g < 52; ++g) fn(Add(pf, g));
              }
            }
          }
        }
      }
    }
  }

  // Strength of the 5 to 7 distinct cards summed in p (anything for other counts).
  Strength Evaluate(Partial p) const {
    uint64_t flush = p.key & kFlushBits;
    if (flush) return flush_[SuitMask(p.mask, FlushSuit(flush))];
    return rank_[Slot(static_cast<uint32_t>(p.key))];
  }

  // Strength of n (5 to 7) distinct card codes.
  Strength Evaluate(const uint8_t* cards, int n) const {
    switch (n) {
      case 5:
        return Evaluate5(cards);
      case 6:
        return Evaluate6(cards);
      case 7:
        return Evaluate7(cards);
      default: {
        uint64_t key = kSuitStart;
        for (int i = 0; i < n; ++i) key += kCardKey[cards[i]];
        return FromKey(key, cards, n);
      }
    }
  }
  // Five cards one by one: callers that rank sets in order change the last cards in place, and
  // reading two of them as one word would wait for those byte stores.
  Strength Evaluate5(const uint8_t* cards) const {
    return FromKey(kSuitStart + kCardKey[cards[0]] + kCardKey[cards[1]] + kCardKey[cards[2]] +
                       kCardKey[cards[3]] + kCardKey[cards[4]],
                   cards, 5);
  }
  // Six and seven cards two at a time: their codes read as one 16-bit word index the sums of
  // two card keys, or for seven their hashes (fewer loads for sets already in memory; the
  // hash needs no multiplication).
  Strength Evaluate6(const uint8_t* cards) const {
    return FromKey(kSuitStart + PairKey(cards) + PairKey(cards + 2) + PairKey(cards + 4), cards, 6);
  }
  Strength Evaluate7(const uint8_t* cards) const {
    const uint64_t hash = PairHash(cards) + PairHash(cards + 2) + PairHash(cards + 4) +
                          kCardHashStart[cards[6]];
    const uint32_t flush = static_cast<uint32_t>(hash) & kHashFlushBits;
    if (flush) [[unlikely]]
      return flush_[SuitedValues(cards, 7, HashFlushSuit(flush))];
    return LineStrength(hash);
  }

  // The strength of seven distinct cards and the five that make it: of the five-card sets as
  // strong as the seven, the one first in lexicographic order of positions (Table::IndexSets).
  BestFive BestFiveOfSeven(const uint8_t* cards) const {
    // Card by card: the table's callers write the codes just before.
    uint64_t key = kSuitStart + kCardKey[cards[0]] + kCardKey[cards[1]] + kCardKey[cards[2]] +
                   kCardKey[cards[3]] + kCardKey[cards[4]] + kCardKey[cards[5]] +
                   kCardKey[cards[6]];
    uint64_t flush = key & kFlushBits;
    // A flush makes the best five a flush of that suit; otherwise any suit will do.
    int suit = -1;
    Strength strength;
    if (flush) {
      suit = FlushSuit(flush);
      strength = flush_[SuitedValues(cards, 7, suit)];
    } else {
      strength = SevenStrength(static_cast<uint32_t>(key));
    }
    // The rank fixes how many cards of each value the five hold. Taking, value by value, the
    // first positions that qualify gives the earliest index set among equals: a card is taken
    // when fewer cards of its value came before it than the five need (4-bit counters).
    const uint64_t need = need_[strength];
    uint64_t seen = 0;
    uint32_t taken = 0;
    if (suit < 0) {
      uint64_t one[7];
      uint64_t held = 0;
      for (int i = 0; i < 7; ++i) {
        one[i] = kValueOne[cards[i]];
        held += one[i];
      }
      // Mostly each value is needed as often as it is held, or not at all: then every card of a
      // needed value is taken, whatever came before it. Per nibble, bit 3 of need + 8 - held is
      // set when need >= held, and bit 3 of need + 7 when need >= 1.
      const uint64_t over =
          ~((need | kNibbleHighs) - held) & ((need + kNibbleSevens) & kNibbleHighs);
      if (over == 0) [[likely]] {
        for (int i = 0; i < 7; ++i) taken |= static_cast<uint32_t>((need & one[i] * 0xF) != 0) << i;
      } else {
        for (int i = 0; i < 7; ++i) {
          const int shift = kNibbleShift[cards[i]];
          taken |= static_cast<uint32_t>(((seen >> shift) & 0xF) < ((need >> shift) & 0xF)) << i;
          seen += one[i];
        }
      }
    } else {
      for (int i = 0; i < 7; ++i) {
        const int c = cards[i];
        if (kSuitOf[c] != suit) continue;
        const int shift = kNibbleShift[c];
        taken |= static_cast<uint32_t>(((seen >> shift) & 0xF) < ((need >> shift) & 0xF)) << i;
        seen += uint64_t{1} << shift;
      }
    }
    const uint64_t positions = kPositionsOfMask[taken];
    BestFive best;
    best.strength = strength;
    for (int k = 0; k < 5; ++k) {
      best.positions[k] = static_cast<uint8_t>(positions >> (8 * k));
      best.cards[k] = cards[best.positions[k]];
    }
    return best;
  }

  // Building blocks for other tables: a value's rank key (value index 0 = two .. 12 = ace),
  // the best non-flush strength of 5 to 7 values given by the sum of their rank keys, and the
  // flush strength of one suit's 13-bit value mask (5 to 7 bits set).
  static constexpr uint32_t RankKey(int valueIndex) { return kRankKey[valueIndex]; }
  Strength ValuesStrength(uint32_t rankKeySum) const { return rank_[Slot(rankKeySum)]; }
  Strength FlushStrength(uint32_t suitValues) const { return flush_[suitValues]; }

  // Strengths of many seven-card sets (codes as above), in order: out[i] for hands[i]. The
  // widest path the processor has: sixteen sets at a time with AVX-512 byte permutes and
  // gathers; with AVX2, hashes by byte shuffles four sets at a time, each set's table reads as
  // plain loads 16 sets later and the flushes listed and ranked at the end of each 256; one by
  // one otherwise. The results are the same.
  void EvaluateMany(std::span<const std::array<uint8_t, 7>> hands, Strength* out) const;
  // The one-by-one path (what EvaluateMany does on a processor without AVX2).
  void EvaluateManyOneByOne(std::span<const std::array<uint8_t, 7>> hands, Strength* out) const;

  enum class BatchPath { kOneByOne, kAvx2, kAvx512 };
  // Whether this processor runs the path (kOneByOne always), and the path EvaluateMany takes:
  // the widest one the processor has.
  static bool HasPath(BatchPath path);
  static BatchPath BestPath();
  // EvaluateMany through one path; false (nothing written) when the processor lacks it.
  bool EvaluateManyWith(BatchPath path, std::span<const std::array<uint8_t, 7>> hands,
                        Strength* out) const;

  // The logical rank of a strength, as Hand::CalculateHandRank gives it for its five cards.
  HandRank ToHandRank(Strength strength) const;
  PokerHand::Rank Category(Strength strength) const {
    return static_cast<PokerHand::Rank>(packed_[strength] >> 20);
  }

  // The logical rank packed 4 bits per element, element 0 highest: integer order is the
  // order of strength.
  uint32_t PackedRank(Strength strength) const { return packed_[strength]; }

 private:
  HandEvaluator();

  static constexpr uint64_t kSuitStart = uint64_t{0x3333} << 32;
  static constexpr uint64_t kFlushBits = uint64_t{0x8888} << 32;
  static constexpr uint64_t kHashMul = 0x9E3779B97F4A7C15ull;
  static constexpr int kBucketBits = 14;
  static constexpr uint32_t kSlots = 1u << 17;
  // The seven-value table: 4,096 lines of 32 entries, picked by the top bits of another hash.
  // Its low 16 bits are 0, so a product leaves room below bit 16 for the suit counters.
  static constexpr uint64_t kLineHashMul = 0xFF51AFD7ED550000ull;
  static constexpr uint32_t kHashFlushBits = kFlushBits >> 32;  // the same bits below bit 16
  static constexpr int kLineBits = 12;
  struct alignas(64) Line {
    std::array<Strength, 32> entry;  // entry[0]: the multiplier; the others, strengths
  };

  // Smallest increasing keys (found greedily) whose sums over any multiset of at most 7
  // values, at most 4 of each, are all different. Two to ace.
  static constexpr uint32_t kRankKey[13] = {1,     5,      24,     112,    521,     2247,   9244,
                                            30823, 103066, 250154, 667453, 1526359, 3453520};

  static constexpr std::array<uint64_t, 52> kCardKey = [] {
    std::array<uint64_t, 52> keys{};
    for (int c = 0; c < 52; ++c) keys[c] = kRankKey[c % 13] + (uint64_t{1} << (32 + 4 * (c / 13)));
    return keys;
  }();
  static constexpr std::array<uint64_t, 52> kCardBit = [] {
    std::array<uint64_t, 52> bits{};
    for (int c = 0; c < 52; ++c) bits[c] = uint64_t{1} << (16 * (c / 13) + c % 13);
    return bits;
  }();

  static constexpr std::array<uint8_t, 52> kNibbleShift = [] {
    std::array<uint8_t, 52> shifts{};
    for (int c = 0; c < 52; ++c) shifts[c] = static_cast<uint8_t>(4 * (c % 13));
    return shifts;
  }();
  // 1 in the nibble of the card's value.
  static constexpr std::array<uint64_t, 52> kValueOne = [] {
    std::array<uint64_t, 52> ones{};
    for (int c = 0; c < 52; ++c) ones[c] = uint64_t{1} << (4 * (c % 13));
    return ones;
  }();
  static constexpr uint64_t kNibbleHighs = 0x8888888888888ull;  // bit 3 of 13 nibbles
  static constexpr uint64_t kNibbleSevens = 0x7777777777777ull;
  static constexpr std::array<uint8_t, 52> kSuitOf = [] {
    std::array<uint8_t, 52> suits{};
    for (int c = 0; c < 52; ++c) suits[c] = static_cast<uint8_t>(c / 13);
    return suits;
  }();

  // The positions of the set bits of a 7-bit mask, lowest first, one per byte.
  static constexpr std::array<uint64_t, 128> kPositionsOfMask = [] {
    std::array<uint64_t, 128> table{};
    for (int m = 0; m < 128; ++m) {
      int n = 0;
      for (int i = 0; i < 7; ++i)
        if (m >> i & 1) table[m] |= static_cast<uint64_t>(i) << (8 * n++);
    }
    return table;
  }();

  // The wide paths: n sets of 7 codes from `codes`, a multiple of 16 (AVX-512) or of 4 (AVX2)
  // of them; the AVX2 path reads up to 2 bytes past the last set.
  void EvaluateWide(const uint8_t* codes, size_t n, Strength* out) const;
  void EvaluateAvx2(const uint8_t* codes, size_t n, Strength* out) const;

  // The key sums of two cards by the word their two codes make (first code in the low byte).
  static constexpr size_t kPairWords = 51 * 256 + 52;
  // The sums of two cards' entries of a per-card table, by their word.
  static constexpr auto kPairSums = [](const std::array<uint64_t, 52>& byCard) {
    std::array<uint64_t, kPairWords> sums{};
    for (int a = 0; a < 52; ++a)
      for (int b = 0; b < 52; ++b) sums[static_cast<size_t>(a + 256 * b)] = byCard[a] + byCard[b];
    return sums;
  };
  static constexpr std::array<uint64_t, kPairWords> kPairKey = kPairSums(kCardKey);
  // A card's line hash: its rank key times kLineHashMul (a product that is 0 below bit 16, and
  // hashes add up as the key sums do), plus its suit counter (a nibble per suit) in the low 16
  // bits. The pairs' hashes, and the single card's with the counters' start, for Evaluate7.
  static constexpr std::array<uint64_t, 52> kCardHash = [] {
    std::array<uint64_t, 52> hashes{};
    for (int c = 0; c < 52; ++c)
      hashes[c] = uint64_t{kRankKey[c % 13]} * kLineHashMul + (uint64_t{1} << (4 * (c / 13)));
    return hashes;
  }();
  static constexpr std::array<uint64_t, kPairWords> kPairHash = kPairSums(kCardHash);
  static constexpr std::array<uint64_t, 52> kCardHashStart = [] {
    std::array<uint64_t, 52> hashes = kCardHash;
    for (uint64_t& h : hashes) h += kSuitStart >> 32;
    return hashes;
  }();
  // Two codes as one word, the first in the low byte.
  static uint16_t PairWord(const uint8_t* two) {
    uint16_t word;
    std::memcpy(&word, two, 2);
    if constexpr (std::endian::native == std::endian::big)
      word = static_cast<uint16_t>(word >> 8 | word << 8);
    return word;
  }
  static uint64_t PairHash(const uint8_t* two) { return kPairHash[PairWord(two)]; }
  static uint64_t PairKey(const uint8_t* two) { return kPairKey[PairWord(two)]; }
  Strength FromKey(uint64_t key, const uint8_t* cards, int n) const {
    const uint64_t flush = key & kFlushBits;
    if (flush) [[unlikely]]
      return flush_[SuitedValues(cards, n, FlushSuit(flush))];
    return rank_[Slot(static_cast<uint32_t>(key))];
  }

  static int FlushSuit(uint64_t flushBits) { return (std::countr_zero(flushBits) - 35) >> 2; }
  // The same for a hash's flush bits (kHashFlushBits of its low 16).
  static int HashFlushSuit(uint32_t flushBits) { return std::countr_zero(flushBits) >> 2; }
  static uint32_t SuitMask(uint64_t mask, int suit) {
    return static_cast<uint32_t>(mask >> (16 * suit)) & 0x1FFF;
  }
  // Without branches: the cards' bits summed, then the suit's 13.
  static uint32_t SuitedValues(const uint8_t* cards, int n, int suit) {
    uint64_t bits = 0;
    for (int i = 0; i < n; ++i) bits += kCardBit[cards[i]];
    return SuitMask(bits, suit);
  }
  // The best strength of seven values by their hash: the line's multiplier times bits 16..47
  // of the hash picks one of its entries 1..31.
  Strength LineStrength(uint64_t hash) const {
    const Line& line = sevenLines_[hash >> (64 - kLineBits)];
    return line.entry[(static_cast<uint32_t>(hash >> 16) * line.entry[0]) >> 27];
  }
  Strength SevenStrength(uint32_t rankKey) const { return LineStrength(rankKey * kLineHashMul); }
  uint32_t Slot(uint32_t rankKey) const {
    uint64_t h = rankKey * kHashMul;
    return (static_cast<uint32_t>(h >> 24) + displacement_[h >> (64 - kBucketBits)]) & (kSlots - 1);
  }

  std::vector<uint8_t> displacement_;  // per bucket
  std::vector<Strength> rank_;         // per slot: best non-flush strength of the values
  std::vector<Line> seven_;            // the same for seven values
  // seven_.data(), set by the constructor (there is one evaluator): the loops that read the
  // lines then reload no pointer to the evaluator each set.
  static inline const Line* sevenLines_ = nullptr;
  std::vector<Strength> flush_;   // per 13-bit value mask of one suit
  std::vector<uint32_t> packed_;  // per strength
  std::vector<uint64_t> need_;    // per strength: 4 bits per value, how many it uses
};

}  // namespace TablePoker
