#include "poker/equity.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <thread>

#include "poker/hand_evaluator.h"

namespace TablePoker {

namespace {

using Partial = HandEvaluator::Partial;
using Strength = HandEvaluator::Strength;

constexpr uint64_t kBoardsFromFifty = 2118760;  // C(50, 5)
constexpr uint64_t kOneOpponent = 990;          // C(45, 2)
constexpr uint64_t kTwoOpponents = 990 * 903;   // C(45, 2) * C(43, 2), seats in order

uint64_t Bit(int card) {
  return uint64_t{1} << card;
}

// The codes as a card mask; nothing when one repeats or lies outside 0..51.
std::optional<uint64_t> MaskOf(std::span<const uint8_t> cards, uint64_t used = 0) {
  for (uint8_t c : cards) {
    if (c >= 52 || (used & Bit(c))) return std::nullopt;
    used |= Bit(c);
  }
  return used;
}

// The cards missing from a mask, ascending.
std::vector<uint8_t> Unseen(uint64_t used) {
  std::vector<uint8_t> out;
  for (int c = 0; c < 52; ++c)
    if (!(used & Bit(c))) out.push_back(static_cast<uint8_t>(c));
  return out;
}

Partial Sum(std::span<const uint8_t> cards, Partial p = HandEvaluator::Empty()) {
  for (uint8_t c : cards) p = HandEvaluator::Add(p, c);
  return p;
}

// The cards of two partial sums together.
Partial Join(Partial a, Partial b) {
  return {a.key + b.key - HandEvaluator::Empty().key, a.mask | b.mask};
}

// fn(partial) for every K-card subset of cards[from..n) added to p, in lexicographic order.
template <int K, class F>
void ForEachSubset(const uint8_t* cards, int n, int from, Partial p, F& fn) {
  if constexpr (K == 0) {
    fn(p);
  } else {
    for (int i = from; i <= n - K; ++i)
      ForEachSubset<K - 1>(cards, n, i + 1, HandEvaluator::Add(p, cards[i]), fn);
  }
}

template <class F>
void ForEachCompletion(const std::vector<uint8_t>& cards, int k, Partial p, F&& fn) {
  const int n = static_cast<int>(cards.size());
  switch (k) {
    case 0:
      return ForEachSubset<0>(cards.data(), n, 0, p, fn);
    case 1:
      return ForEachSubset<1>(cards.data(), n, 0, p, fn);
    case 2:
      return ForEachSubset<2>(cards.data(), n, 0, p, fn);
    case 3:
      return ForEachSubset<3>(cards.data(), n, 0, p, fn);
    case 4:
      return ForEachSubset<4>(cards.data(), n, 0, p, fn);
    default:
      return ForEachSubset<5>(cards.data(), n, 0, p, fn);
  }
}

// The suit of a card code, and its value index.
int SuitOf(int card) {
  return card / 13;
}
int ValueOf(int card) {
  return card % 13;
}

// What AgainstOneOnBoard answers when the board leaves no shortcut.
constexpr uint64_t kNoShortcut = ~uint64_t{0};

// Seat 0 against one random hand on a full board, opponents' hands taken by their two values:
// without five cards of one suit a hand's strength depends on its values alone, so each pair of
// values is ranked once and counted as often as the unseen cards allow. Only the hands that can
// make the board's flush (both cards of a suit the board holds three of, or one card of a suit
// it holds four of) are ranked one by one and taken out of their pair's count. A board of one
// suit has no shortcut.
[[gnu::noinline]] uint64_t AgainstOneOnBoard(const HandEvaluator& ev, Partial full, Strength hero,
                                             const uint8_t* rest, int n) {
  int flushSuit = -1, onBoard = 0;
  for (int suit = 0; suit < 4; ++suit) {
    const int held = std::popcount((full.mask >> (16 * suit)) & 0x1FFF);
    if (held >= 3) flushSuit = suit, onBoard = held;
  }
  if (onBoard == 5) return kNoShortcut;
  std::array<int, 13> avail{};
  for (int i = 0; i < n; ++i) ++avail[static_cast<size_t>(ValueOf(rest[i]))];
  std::array<std::array<int, 13>, 13> taken{};  // [low][high] value index
  uint64_t below = 0, level = 0;
  if (flushSuit >= 0) {
    for (int i = 0; i < n; ++i) {
      const bool iSuited = SuitOf(rest[i]) == flushSuit;
      if (onBoard == 3 && !iSuited) continue;
      const Partial pi = HandEvaluator::Add(full, rest[i]);
      for (int j = i + 1; j < n; ++j) {
        const bool jSuited = SuitOf(rest[j]) == flushSuit;
        if (onBoard == 3 ? !jSuited : !(iSuited || jSuited)) continue;
        const Strength s = ev.Evaluate(HandEvaluator::Add(pi, rest[j]));
        below += s < hero;
        level += s == hero;
        const int a = ValueOf(rest[i]), b = ValueOf(rest[j]);
        ++taken[static_cast<size_t>(std::min(a, b))][static_cast<size_t>(std::max(a, b))];
      }
    }
  }
  const uint32_t key = static_cast<uint32_t>(full.key);
  for (int lo = 0; lo < 13; ++lo) {
    const int64_t al = avail[static_cast<size_t>(lo)];
    if (al == 0) continue;
    for (int hi = lo; hi < 13; ++hi) {
      const int64_t ah = avail[static_cast<size_t>(hi)];
      const int64_t hands = (lo == hi ? al * (al - 1) / 2 : al * ah) -
                            taken[static_cast<size_t>(lo)][static_cast<size_t>(hi)];
      if (hands <= 0) continue;
      const Strength s =
          ev.ValuesStrength(key + HandEvaluator::RankKey(lo) + HandEvaluator::RankKey(hi));
      if (s < hero)
        below += static_cast<uint64_t>(hands);
      else if (s == hero)
        level += static_cast<uint64_t>(hands);
    }
  }
  return 6 * below + 3 * level;
}

// Seat 0 against random hands on one full board (the board's cards in `full`, the 45 cards
// the opponents may hold in `rest`): sixths summed over every opponents' deal.
uint64_t AgainstRandomOnBoard(const HandEvaluator& ev, Partial full, Strength hero,
                              const uint8_t* rest, int n, int opponents) {
  uint32_t below = 0, level = 0;
  std::array<uint32_t, 52> belowWith{}, levelWith{};  // per rest card: hands holding it
  for (int i = 0; i < n; ++i) {
    const Partial pi = HandEvaluator::Add(full, rest[i]);
    uint32_t bi = 0, li = 0;
    for (int j = i + 1; j < n; ++j) {
      const Strength s = ev.Evaluate(HandEvaluator::Add(pi, rest[j]));
      const uint32_t weaker = s < hero, tied = s == hero;
      bi += weaker;
      li += tied;
      belowWith[static_cast<size_t>(j)] += weaker;
      levelWith[static_cast<size_t>(j)] += tied;
    }
    belowWith[static_cast<size_t>(i)] += bi;
    levelWith[static_cast<size_t>(i)] += li;
    below += bi;
    level += li;
  }
  if (opponents == 1) return 6 * uint64_t{below} + 3 * uint64_t{level};
  // Ordered pairs of disjoint hands from sets X and Y: |X| |Y| minus the pairs sharing a card
  // (sum over cards of x_c y_c, where a hand paired with itself counts twice) plus |X ∩ Y|.
  uint64_t sumBB = 0, sumLL = 0, sumBL = 0;
  for (int c = 0; c < n; ++c) {
    const uint64_t b = belowWith[static_cast<size_t>(c)], l = levelWith[static_cast<size_t>(c)];
    sumBB += b * b;
    sumLL += l * l;
    sumBL += b * l;
  }
  const uint64_t bothBelow = uint64_t{below} * below - sumBB + below;
  const uint64_t bothLevel = uint64_t{level} * level - sumLL + level;
  const uint64_t oneEach = uint64_t{below} * level - sumBL;  // one order
  return 6 * bothBelow + 6 * oneEach + 2 * bothLevel;
}

}  // namespace

double EquityCounts::Percent(int seat) const {
  if (deals == 0 || seat < 0 || seat > 2) return 0.0;
  const uint64_t num = 100 * sixths[static_cast<size_t>(seat)], den = 6 * deals;
  constexpr uint64_t kExact = uint64_t{1} << 53;
  // Both are exact doubles below 2^53, and one division rounds the ratio once.
  if (num < kExact && den < kExact) return static_cast<double>(num) / static_cast<double>(den);
  return static_cast<double>(static_cast<long double>(num) / static_cast<long double>(den));
}

namespace {

// Pot shares of one deal: 6 to a lone winner, 3 or 2 to each of tied winners.
std::array<uint64_t, 3> Shares(const std::array<Strength, 3>& strength, size_t seats) {
  Strength best = 0;
  for (size_t s = 0; s < seats; ++s) best = std::max(best, strength[s]);
  int winners = 0;
  for (size_t s = 0; s < seats; ++s) winners += strength[s] == best;
  const uint64_t share = static_cast<uint64_t>(6 / winners);
  std::array<uint64_t, 3> out{};
  for (size_t s = 0; s < seats; ++s)
    if (strength[s] == best) out[s] = share;
  return out;
}

uint64_t Choose(int n, int k) {
  if (k < 0 || k > n) return 0;
  uint64_t r = 1;
  for (int i = 1; i <= k; ++i) r = r * static_cast<uint64_t>(n - k + i) / static_cast<uint64_t>(i);
  return r;
}

// Every completion of the board counted by the values it deals. A completion from which no
// seat can make a flush settles on the values alone, so each multiset of dealt values is
// settled once and weighted by the completions that deal it. The completions that give some
// seat five cards of a suit s (the board then holds at least three of s, so only one suit can)
// are dealt out one by one, and each adds the difference between its real shares and the
// shares its values alone gave. Nothing when every completion may make a flush.
std::optional<EquityCounts> EquityByValues(const HandEvaluator& ev,
                                           const std::array<Partial, 3>& holes, size_t seats,
                                           std::span<const uint8_t> board,
                                           const std::vector<uint8_t>& unseen) {
  const int k = 5 - static_cast<int>(board.size());
  std::array<int, 4> atLeast{};  // dealt cards of the suit that let some seat make a flush
  for (int suit = 0; suit < 4; ++suit) {
    int most = 0;
    for (size_t s = 0; s < seats; ++s)
      most = std::max(most, std::popcount((holes[s].mask >> (16 * suit)) & 0x1FFF));
    const int onBoard = std::popcount((Sum(board).mask >> (16 * suit)) & 0x1FFF);
    atLeast[static_cast<size_t>(suit)] = 5 - most - onBoard;
    if (atLeast[static_cast<size_t>(suit)] <= 0) return std::nullopt;
  }

  std::array<uint32_t, 3> known{};
  const Partial boardSum = Sum(board);
  for (size_t s = 0; s < seats; ++s) known[s] = static_cast<uint32_t>(Join(boardSum, holes[s]).key);
  std::array<int, 13> avail{};
  for (uint8_t c : unseen) ++avail[static_cast<size_t>(ValueOf(c))];

  EquityCounts counts;
  // Multisets of k values, at most avail[v] of value v: weight = product of C(avail, count).
  auto byValues = [&](auto&& self, int v, int left, uint32_t key, uint64_t weight) -> void {
    if (left == 0) {
      std::array<Strength, 3> strength{};
      for (size_t s = 0; s < seats; ++s) strength[s] = ev.ValuesStrength(known[s] + key);
      const std::array<uint64_t, 3> share = Shares(strength, seats);
      for (size_t s = 0; s < seats; ++s) counts.sixths[s] += weight * share[s];
      counts.deals += weight;
      return;
    }
    if (v == 13) return;
    const int most = std::min(left, avail[static_cast<size_t>(v)]);
    for (int c = 0; c <= most; ++c)
      self(self, v + 1, left - c, key + static_cast<uint32_t>(c) * HandEvaluator::RankKey(v),
           weight * Choose(avail[static_cast<size_t>(v)], c));
  };
  byValues(byValues, 0, k, 0, 1);

  // The completions where a flush is possible: j cards of the suit, k - j of the others.
  for (int suit = 0; suit < 4; ++suit) {
    std::vector<uint8_t> inSuit, others;
    for (uint8_t c : unseen) (SuitOf(c) == suit ? inSuit : others).push_back(c);
    auto settle = [&](Partial full) {
      std::array<Strength, 3> real{}, values{};
      bool differ = false;
      for (size_t s = 0; s < seats; ++s) {
        const Partial p = Join(full, holes[s]);
        real[s] = ev.Evaluate(p);
        values[s] = ev.ValuesStrength(static_cast<uint32_t>(p.key));
        differ |= real[s] != values[s];
      }
      if (!differ) return;
      const std::array<uint64_t, 3> a = Shares(real, seats), b = Shares(values, seats);
      for (size_t s = 0; s < seats; ++s) counts.sixths[s] += a[s] - b[s];  // exact modulo 2^64
    };
    for (int j = atLeast[static_cast<size_t>(suit)]; j <= k; ++j)
      ForEachCompletion(inSuit, j, boardSum, [&](Partial withSuit) {
        ForEachCompletion(others, k - j, withSuit, settle);
      });
  }
  return counts;
}

}  // namespace

std::optional<EquityCounts> EquityOfHands(std::span<const HoleCards> hands,
                                          std::span<const uint8_t> board) {
  if (hands.size() < 2 || hands.size() > 3 || board.size() > 5) return std::nullopt;
  std::optional<uint64_t> used = MaskOf(board);
  for (const HoleCards& h : hands)
    if (used) used = MaskOf(h, *used);
  if (!used) return std::nullopt;

  const HandEvaluator& ev = HandEvaluator::Get();
  const size_t seats = hands.size();
  std::array<Partial, 3> holes{};
  for (size_t s = 0; s < seats; ++s) holes[s] = Sum(hands[s]);
  const std::vector<uint8_t> unseen = Unseen(*used);
  // From the flop back the values carry most completions.
  if (board.size() <= 3) {
    if (std::optional<EquityCounts> counts = EquityByValues(ev, holes, seats, board, unseen))
      return counts;
  }
  EquityCounts counts;
  auto deal = [&](Partial full) {
    std::array<Strength, 3> strength{};
    for (size_t s = 0; s < seats; ++s) strength[s] = ev.Evaluate(Join(full, holes[s]));
    const std::array<uint64_t, 3> share = Shares(strength, seats);
    for (size_t s = 0; s < seats; ++s) counts.sixths[s] += share[s];
    ++counts.deals;
  };
  ForEachCompletion(unseen, 5 - static_cast<int>(board.size()), Sum(board), deal);
  return counts;
}

std::optional<EquityCounts> EquityAgainstRandom(HoleCards hand, int opponents,
                                                std::span<const uint8_t> board) {
  if (opponents < 1 || opponents > 2 || board.size() > 5) return std::nullopt;
  const std::optional<uint64_t> boardMask = MaskOf(board);
  const std::optional<uint64_t> used = boardMask ? MaskOf(hand, *boardMask) : std::nullopt;
  if (!used) return std::nullopt;
  if (board.empty())
    return StartingHands::Get().AgainstRandom(StartingHands::ClassOf(hand), opponents);

  const HandEvaluator& ev = HandEvaluator::Get();
  const std::vector<uint8_t> unseen = Unseen(*used);
  const Partial hole = Sum(hand);
  EquityCounts counts;
  std::array<uint8_t, 52> rest{};
  ForEachCompletion(unseen, 5 - static_cast<int>(board.size()), Sum(board), [&](Partial full) {
    // The opponents hold two of the unseen cards that the completion leaves.
    int n = 0;
    for (uint8_t c : unseen)
      if (!(full.mask & (uint64_t{1} << (16 * (c / 13) + c % 13))))
        rest[static_cast<size_t>(n++)] = c;
    const Strength hero = ev.Evaluate(Join(full, hole));
    const uint64_t one =
        opponents == 1 ? AgainstOneOnBoard(ev, full, hero, rest.data(), n) : kNoShortcut;
    counts.sixths[0] +=
        one != kNoShortcut ? one : AgainstRandomOnBoard(ev, full, hero, rest.data(), n, opponents);
    counts.deals += opponents == 1 ? kOneOpponent : kTwoOpponents;
  });
  return counts;
}

// --- Every hand's share on one board ---------------------------------------------------------

namespace {

// Per-card counts of a set of two-card hands: for each card x the cards paired with it in the
// set (a mask) and how many; the counts also as six bit planes (bit x of plane k is bit k of
// card x's count), so that a masked sum of counts takes six popcounts.
struct HandSet {
  std::array<uint64_t, 52> partners{};
  std::array<uint8_t, 52> count{};
  std::array<uint64_t, 6> plane{};
  uint64_t squares = 0;  // sum of count^2
  uint32_t size = 0;

  void Bump(int x) {
    const unsigned old = count[static_cast<size_t>(x)], now = old + 1;
    count[static_cast<size_t>(x)] = static_cast<uint8_t>(now);
    squares += 2 * old + 1;
    const unsigned flip = old ^ now;
    const uint64_t bit = Bit(x);
    for (int k = 0; k < 6; ++k)
      plane[static_cast<size_t>(k)] ^= bit & (0 - uint64_t{(flip >> k) & 1u});
  }
  void Add(int x, int y) {
    partners[static_cast<size_t>(x)] |= Bit(y);
    partners[static_cast<size_t>(y)] |= Bit(x);
    Bump(x);
    Bump(y);
    ++size;
  }
  void Forget(int x) {
    partners[static_cast<size_t>(x)] = 0;
    count[static_cast<size_t>(x)] = 0;
  }
};

// The hands of a set that avoid the hero's cards a and b, and the ordered pairs of such hands
// that avoid each other too. With x_c the set's hands holding card c and, for c outside the
// hero, x'_c = x_c - [{a,c} in set] - [{b,c} in set] those avoiding the hero:
// pairs = h^2 - sum x'_c^2 + h, and sum x'_c^2 expands into the set's sums and popcounts.
struct Avoiding {
  int64_t hands;
  int64_t pairs;
};

// Inlined into the sweep, whose processor variants decide how popcounts compile.
[[gnu::always_inline]] inline int64_t Pop(uint64_t m) {
  return __builtin_popcountll(m);
}

[[gnu::always_inline]] inline Avoiding Avoid(uint32_t size, uint64_t squares,
                                             const std::array<uint64_t, 6>& plane, int64_t na,
                                             int64_t nb, uint64_t withA, uint64_t withB,
                                             bool holdsHero) {
  auto maskedSum = [&](uint64_t m) {
    int64_t s = 0;
    for (int k = 0; k < 6; ++k) s += Pop(m & plane[static_cast<size_t>(k)]) << k;
    return s;
  };
  const int64_t h = static_cast<int64_t>(size) - na - nb + (holdsHero ? 1 : 0);
  const int64_t sq = static_cast<int64_t>(squares) - na * na - nb * nb -
                     2 * (maskedSum(withA) + maskedSum(withB)) + Pop(withA) + Pop(withB) +
                     2 * Pop(withA & withB);
  return {h, h * h - sq + h};
}

// Orders strength << 11 | index keys by strength (two counting passes over 7 and 6 bits).
void SortByStrength(std::vector<uint32_t>& keys, std::vector<uint32_t>& scratch) {
  scratch.resize(keys.size());
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? 11 : 18, bits = pass == 0 ? 7 : 6;
    std::array<uint32_t, 129> start{};
    for (uint32_t k : keys) ++start[((k >> shift) & ((1u << bits) - 1)) + 1];
    for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    for (uint32_t k : keys) scratch[start[(k >> shift) & ((1u << bits) - 1)]++] = k;
    keys.swap(scratch);
  }
}

// The two-card hands of the 47 cards a full board leaves, into `out` in order of their first,
// then second card code (each with only its hand set), and their keys strength << 11 | index
// into `order`, weakest first. Nothing for repeated or invalid cards.
template <class Hand>
void RankHandsOnBoard(const std::array<uint8_t, 5>& board, std::vector<Hand>& out,
                      std::vector<uint32_t>& order) {
  out.clear();
  order.clear();
  const std::optional<uint64_t> used = MaskOf(board);
  if (!used) return;
  const HandEvaluator& ev = HandEvaluator::Get();
  std::array<uint8_t, 52> unseen{};
  int n = 0;
  for (int c = 0; c < 52; ++c)
    if (!(*used & Bit(c))) unseen[static_cast<size_t>(n++)] = static_cast<uint8_t>(c);
  const Partial p = Sum(board);
  for (int i = 0; i < n; ++i) {
    const Partial pi = HandEvaluator::Add(p, unseen[static_cast<size_t>(i)]);
    for (int j = i + 1; j < n; ++j) {
      const Strength s = ev.Evaluate(HandEvaluator::Add(pi, unseen[static_cast<size_t>(j)]));
      order.push_back(static_cast<uint32_t>(s) << 11 | static_cast<uint32_t>(out.size()));
      Hand h{};
      h.hand = {unseen[static_cast<size_t>(i)], unseen[static_cast<size_t>(j)]};
      out.push_back(h);
    }
  }
  thread_local std::vector<uint32_t> scratch;
  SortByStrength(order, scratch);
}

}  // namespace

#if defined(__x86_64__)
#define TRAINER_POPCOUNT_VARIANTS [[gnu::target_clones("popcnt", "default")]]
#else
#define TRAINER_POPCOUNT_VARIANTS
#endif

TRAINER_POPCOUNT_VARIANTS void SharesOnBoard(const std::array<uint8_t, 5>& board,
                                             std::vector<BoardShare>& out) {
  thread_local std::vector<uint32_t> order;
  RankHandsOnBoard(board, out, order);

  // Weakest first, one strength level at a time: `below` holds the hands weaker than the
  // level (its planes, squares and size as they were before the level), `level` the level's
  // hands, `upTo` both.
  HandSet upTo, level;
  std::array<uint64_t, 6> belowPlane{};
  uint64_t belowSquares = 0;
  uint32_t belowSize = 0;
  for (size_t lo = 0; lo < order.size();) {
    size_t hi = lo + 1;
    while (hi < order.size() && (order[hi] >> 11) == (order[lo] >> 11)) ++hi;
    for (size_t k = lo; k < hi; ++k) {
      const HoleCards& h = out[order[k] & 0x7FF].hand;
      level.Add(h[0], h[1]);
      upTo.Add(h[0], h[1]);
    }
    const bool alone = hi - lo == 1;
    for (size_t k = lo; k < hi; ++k) {
      BoardShare& share = out[order[k] & 0x7FF];
      const int a = share.hand[0], b = share.hand[1];
      const size_t sa = static_cast<size_t>(a), sb = static_cast<size_t>(b);
      const int64_t na = upTo.count[sa] - level.count[sa], nb = upTo.count[sb] - level.count[sb];
      const Avoiding weaker = Avoid(belowSize, belowSquares, belowPlane, na, nb,
                                    upTo.partners[sa] & ~level.partners[sa],
                                    upTo.partners[sb] & ~level.partners[sb], false);
      if (alone) {
        share.againstOne = static_cast<uint64_t>(6 * weaker.hands);
        share.againstTwo = static_cast<uint64_t>(6 * weaker.pairs);
        continue;
      }
      const Avoiding tied =
          Avoid(level.size, level.squares, level.plane, level.count[sa], level.count[sb],
                level.partners[sa] & ~Bit(b), level.partners[sb] & ~Bit(a), true);
      const Avoiding notStronger =
          Avoid(upTo.size, upTo.squares, upTo.plane, upTo.count[sa], upTo.count[sb],
                upTo.partners[sa] & ~Bit(b), upTo.partners[sb] & ~Bit(a), true);
      // Against one: 6 per weaker hand, 3 per tied one. Against two: 6 per pair of weaker
      // hands, 3 per pair of a weaker and a tied one (both orders), 2 per pair of tied ones;
      // pairs not stronger = weaker pairs + both mixed orders + tied pairs.
      share.againstOne = static_cast<uint64_t>(3 * weaker.hands + 3 * notStronger.hands);
      share.againstTwo =
          static_cast<uint64_t>(3 * weaker.pairs + 3 * notStronger.pairs - tied.pairs);
    }
    belowPlane = upTo.plane;
    belowSquares = upTo.squares;
    belowSize = upTo.size;
    for (size_t k = lo; k < hi; ++k) {
      const HoleCards& h = out[order[k] & 0x7FF].hand;
      level.Forget(h[0]);
      level.Forget(h[1]);
    }
    level.plane = {};
    level.squares = 0;
    level.size = 0;
    lo = hi;
  }
}

void UnbeatenOnBoard(const std::array<uint8_t, 5>& board, std::vector<UnbeatenHand>& out) {
  thread_local std::vector<uint32_t> order;
  RankHandsOnBoard(board, out, order);
  // Weakest first, one strength level at a time: the hands up to the level, and those of them
  // that hold each card. Of those, the ones that avoid both of a hand's cards are the hand
  // itself (held twice in the counts) and the opponent's hands that do not beat it.
  std::array<uint32_t, 52> holding{};
  uint32_t upTo = 0;
  for (size_t lo = 0; lo < order.size();) {
    size_t hi = lo + 1;
    while (hi < order.size() && (order[hi] >> 11) == (order[lo] >> 11)) ++hi;
    for (size_t k = lo; k < hi; ++k) {
      const HoleCards& h = out[order[k] & 0x7FF].hand;
      ++upTo;
      ++holding[h[0]];
      ++holding[h[1]];
    }
    for (size_t k = lo; k < hi; ++k) {
      UnbeatenHand& u = out[order[k] & 0x7FF];
      u.unbeaten = upTo - holding[u.hand[0]] - holding[u.hand[1]] + 1;
    }
    lo = hi;
  }
}

// --- Starting hands ---------------------------------------------------------------------------

int StartingHands::ClassOf(HoleCards hand) {
  const int v0 = hand[0] % 13, v1 = hand[1] % 13;
  const int hi = std::max(v0, v1), lo = std::min(v0, v1);
  if (hi == lo) return 13 * hi + hi;
  return hand[0] / 13 == hand[1] / 13 ? 13 * hi + lo : 13 * lo + hi;
}

std::string StartingHands::ClassName(int handClass) {
  static constexpr char kValues[] = "23456789TJQKA";
  const int a = handClass / 13, b = handClass % 13;
  if (handClass < 0 || handClass >= kClasses) return "";
  if (a == b) return {kValues[a], kValues[a]};
  return a > b ? std::string{kValues[a], kValues[b], 's'}
               : std::string{kValues[b], kValues[a], 'o'};
}

int StartingHands::ClassSize(int handClass) {
  const int a = handClass / 13, b = handClass % 13;
  return a == b ? 6 : a > b ? 4 : 12;
}

const StartingHands& StartingHands::Get(int threads) {
  static const StartingHands table(threads);
  return table;
}

StartingHands::StartingHands(int threads) {
  const std::vector<WeightedBoard>& boards = BoardsUpToSuits();
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  using Sums = std::array<std::array<uint64_t, kClasses>, 2>;
  std::vector<Sums> sums(static_cast<size_t>(threads), Sums{});
  auto work = [&](int t) {
    std::vector<BoardShare> shares;
    Sums& mine = sums[static_cast<size_t>(t)];
    for (size_t i = static_cast<size_t>(t); i < boards.size(); i += static_cast<size_t>(threads)) {
      SharesOnBoard(boards[i].cards, shares);
      const uint64_t w = boards[i].weight;
      for (const BoardShare& s : shares) {
        const size_t c = static_cast<size_t>(ClassOf(s.hand));
        mine[0][c] += w * s.againstOne;
        mine[1][c] += w * s.againstTwo;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& th : pool) th.join();
  // Summed over all boards and every hand of a class: the class's size times one hand's share.
  for (int o = 0; o < 2; ++o) {
    for (int c = 0; c < kClasses; ++c) {
      uint64_t total = 0;
      for (const Sums& s : sums) total += s[static_cast<size_t>(o)][static_cast<size_t>(c)];
      const uint64_t size = static_cast<uint64_t>(ClassSize(c));
      if (total % size != 0) std::abort();  // the sweep is inconsistent
      EquityCounts& e = table_[static_cast<size_t>(o)][static_cast<size_t>(c)];
      e.sixths[0] = total / size;
      e.deals = kBoardsFromFifty * (o == 0 ? kOneOpponent : kTwoOpponents);
    }
  }
}

std::vector<WeightedBoard> CardsUpToSuits(int count) {
  std::vector<WeightedBoard> out;
  if (count < 1 || count > 5) return out;
  std::array<uint8_t, 5> b{};
  auto pick = [&](auto&& self, int k, int from) -> void {
    if (k == count) {
      std::array<uint32_t, 4> m{};
      for (int i = 0; i < count; ++i) {
        const uint8_t c = b[static_cast<size_t>(i)];
        m[static_cast<size_t>(c / 13)] |= 1u << (c % 13);
      }
      if (m[0] < m[1] || m[1] < m[2] || m[2] < m[3]) return;
      // Renamings that keep the set swap suits with equal masks.
      uint32_t keep = 1;
      for (size_t i = 0, run = 1; i < 4; ++i) {
        run = i > 0 && m[i] == m[i - 1] ? run + 1 : 1;
        keep *= static_cast<uint32_t>(run);
      }
      out.push_back({b, 24 / keep});
      return;
    }
    for (int c = from; c <= 52 - (count - k); ++c) {
      b[static_cast<size_t>(k)] = static_cast<uint8_t>(c);
      self(self, k + 1, c + 1);
    }
  };
  pick(pick, 0, 0);
  return out;
}

const std::vector<WeightedBoard>& BoardsUpToSuits() {
  static const std::vector<WeightedBoard> boards = CardsUpToSuits(5);
  return boards;
}

}  // namespace TablePoker
