#pragma once
// The solver's five-card evaluation, inline so that ranking every path of a board stays a
// tight loop. It agrees with `Hand::HandRank` and `Hand::GetHandStrengthWithinRank` on every
// five-card hand (a test walks all of them).
//
// Cards come in as value bits (1 << (value - 2), values 2 to 14) and the union of their suit
// bits (1 << SuitIndex). The sets of values seen at least once, twice, three and four times
// name the category and its parts without sorting; flushes and five of one value (several
// decks) take the sorting path.

#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "games/vizorevov/hand.h"
#include "poker/hand_evaluator.h"

namespace VizoRevov {

// What a HandEvaluator strength of five cards of one deck means on the grid: the strength fixes
// the values and whether they share a suit, and so the rank and the within-rank strength.
// Within a rank the within-rank strength never decreases as the evaluator's strength grows;
// `place` numbers the distinct within-rank strengths in that order.
struct GridStrengths {
  std::array<PokerHand::Rank, TablePoker::HandEvaluator::kStrengthCount> rank{};
  std::array<int, TablePoker::HandEvaluator::kStrengthCount> strength{};
  std::array<uint16_t, TablePoker::HandEvaluator::kStrengthCount> place{};
  std::array<uint16_t, 11> first{};  // the evaluator strengths of rank r: [first[r], first[r+1])
  int places = 0;
  // Runs of consecutive evaluator strengths with one grid strength: first, length.
  std::vector<std::pair<uint16_t, uint16_t>> shared;

  static const GridStrengths& Get();

 private:
  GridStrengths();
};

}  // namespace VizoRevov

namespace VizoRevov::detail {

inline constexpr int kW4 = 38416;  // 14^4
inline constexpr int kW3 = 2744;
inline constexpr int kW2 = 196;

// For a set of values m (bit b = value b + 2): the values highest first, each less one, weighted
// 38416, 2744, 196, 14, 1. For five values that is the high-card strength; for three (a pair's
// kickers) or two (a three of a kind's) it is 14 times their part of the strength.
constexpr std::array<int, 1 << 13> MakeTopWeighted() {
  std::array<int, 1 << 13> table{};
  for (int m = 0; m < (1 << 13); ++m) {
    int sum = 0, weight = kW4;
    for (int b = 12; b >= 0 && weight > 0; --b)
      if (m >> b & 1) {
        sum += weight * (b + 1);
        weight /= 14;
      }
    table[static_cast<size_t>(m)] = sum;
  }
  return table;
}
inline constexpr std::array<int, 1 << 13> kTopWeighted = MakeTopWeighted();

// Any values and suits, by sorting (defined in hand.cpp).
GridHandValue EvaluateSorted(const int values[5], bool flush);

inline int LowValue(unsigned m) {
  return __builtin_ctz(m) + 2;
}
inline int HighValue(unsigned m) {
  return 33 - __builtin_clz(m);
}

inline GridHandValue EvaluateValueBits(unsigned b0, unsigned b1, unsigned b2, unsigned b3,
                                       unsigned b4, unsigned suitBits) {
  using Rank = PokerHand::Rank;
  const bool flush = suitBits < 16 && (suitBits & (suitBits - 1)) == 0;
  unsigned m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0;
  for (unsigned b : {b0, b1, b2, b3, b4}) {
    m5 |= m4 & b;
    m4 |= m3 & b;
    m3 |= m2 & b;
    m2 |= m1 & b;
    m1 |= b;
  }
  if (flush | (m5 != 0)) [[unlikely]] {
    const int values[5] = {LowValue(b0), LowValue(b1), LowValue(b2), LowValue(b3), LowValue(b4)};
    return EvaluateSorted(values, flush);
  }
  if (m4) return {Rank::FourOfAKind, LowValue(m4) * (kW4 + 4) + LowValue(m1 ^ m4) - 5 * kW3};
  if (m3) {
    const int t = LowValue(m3);
    if (m2 != m3) return {Rank::FullHouse, (t - 1) * kW4 + (LowValue(m2 ^ m3) - 1) * kW3};
    return {Rank::ThreeOfAKind, (t - 1) * kW4 + kTopWeighted[m1 ^ m3] / 14};
  }
  if (m2) {
    if (m2 & (m2 - 1))
      return {Rank::TwoPair,
              (HighValue(m2) - 1) * kW4 + (LowValue(m2) - 1) * kW3 + LowValue(m1 ^ m2) * kW2};
    return {Rank::Pair, (LowValue(m2) - 1) * kW4 + kTopWeighted[m1 ^ m2] / 14};
  }
  // Five values: a straight counts from its second highest (the ace-low one from the five).
  if (m1 == 0x100F || m1 >> __builtin_ctz(m1) == 0x1F)
    return {Rank::Straight, (HighValue(m1 & ~(1u << (HighValue(m1) - 2))) - 1) * kW4};
  return {Rank::HighCard, kTopWeighted[m1]};
}

// The strength of five distinct cards (one deck) already known to make `rank`.
inline int StrengthOfRankValueBits(PokerHand::Rank rank, unsigned b0, unsigned b1, unsigned b2,
                                   unsigned b3, unsigned b4, unsigned suitBits) {
  using Rank = PokerHand::Rank;
  unsigned m1 = 0, m2 = 0, m3 = 0, m4 = 0;
  for (unsigned b : {b0, b1, b2, b3, b4}) {
    m4 |= m3 & b;
    m3 |= m2 & b;
    m2 |= m1 & b;
    m1 |= b;
  }
  switch (rank) {
    case Rank::HighCard:
      return kTopWeighted[m1];
    case Rank::Pair:
      return (LowValue(m2) - 1) * kW4 + kTopWeighted[m1 ^ m2] / 14;
    case Rank::TwoPair:
      return (HighValue(m2) - 1) * kW4 + (LowValue(m2) - 1) * kW3 + LowValue(m1 ^ m2) * kW2;
    case Rank::ThreeOfAKind:
      return (LowValue(m3) - 1) * kW4 + kTopWeighted[m1 ^ m3] / 14;
    case Rank::FullHouse:
      return (LowValue(m3) - 1) * kW4 + (LowValue(m2 ^ m3) - 1) * kW3;
    case Rank::FourOfAKind:
      return LowValue(m4) * (kW4 + 4) + LowValue(m1 ^ m4) - 5 * kW3;
    default:
      return EvaluateValueBits(b0, b1, b2, b3, b4, suitBits).strength;
  }
}

// The rank alone, without the strength: what counting the board's hands needs. The number of
// equal pairs among the five values names the shape (1 pair, 2 two pair, 3 three of a kind,
// 4 full house, 6 four of a kind).
inline PokerHand::Rank RankValueBits(unsigned b0, unsigned b1, unsigned b2, unsigned b3,
                                     unsigned b4, unsigned suitBits) {
  using Rank = PokerHand::Rank;
  const bool flush = suitBits < 16 && (suitBits & (suitBits - 1)) == 0;
  const int pairs = (b0 == b1) + (b0 == b2) + (b0 == b3) + (b0 == b4) + (b1 == b2) + (b1 == b3) +
                    (b1 == b4) + (b2 == b3) + (b2 == b4) + (b3 == b4);
  if (flush | (pairs > 6)) [[unlikely]]
    return EvaluateValueBits(b0, b1, b2, b3, b4, suitBits).rank;
  static constexpr Rank kByPairs[7] = {Rank::HighCard,     Rank::Pair,      Rank::TwoPair,
                                       Rank::ThreeOfAKind, Rank::FullHouse, Rank::HighCard,
                                       Rank::FourOfAKind};
  const unsigned m1 = b0 | b1 | b2 | b3 | b4;
  const bool straight =
      (pairs == 0) & ((m1 == 0x100F) | ((m1 >> (std::countr_zero(m1) & 31)) == 0x1F));
  return straight ? Rank::Straight : kByPairs[pairs];
}

}  // namespace VizoRevov::detail
