#include "games/vizorevov/hand.h"

#include <algorithm>

#include "framework/zj_debug.h"
#include "games/vizorevov/hand_evaluation.h"
#include "games/vizorevov/text_lookup.h"

namespace VizoRevov {
namespace {

using Rank = PokerHand::Rank;

constexpr int kW4 = 38416;  // 14^4
constexpr int kW3 = 2744;
constexpr int kW2 = 196;
constexpr int kW1 = 14;

// --- The rules as stated, on any number of cards -------------------------------------------

bool IsFlush(std::span<const Card> cards) {
  int counts[5] = {};
  for (const Card& c : cards) ++counts[SuitIndex(c.GetSuit())];
  for (int s = 0; s < 4; ++s)
    if (counts[s] == 5) return true;
  return false;
}

// Slot 0 is the ace played low, slots 1 to 13 the values 2 to 14.
bool IsStraight(std::span<const Card> cards) {
  int slots[14] = {};
  for (const Card& c : cards) {
    int v = c.GetValue();
    if (v == 14) {
      ++slots[0];
      ++slots[13];
    } else if (v >= 2 && v <= 13) {
      ++slots[v - 1];
    }
  }
  int run = 0;
  for (int i = 0; i <= 12; ++i) {
    if (slots[i] > 1) return false;
    if (slots[i] == 1 && slots[i + 1] == 1) {
      if (++run == 4) return true;
    } else {
      run = 0;
    }
  }
  return false;
}

bool IsRoyal(std::span<const Card> cards) {
  return std::all_of(cards.begin(), cards.end(), [](const Card& c) { return c.GetValue() > 9; });
}

struct Match {
  int value;
  int count;
};

// Values occurring at least twice, ascending.
int BuildMatchMap(std::span<const Card> cards, Match out[5]) {
  int counts[16] = {};
  for (const Card& c : cards)
    if (c.GetValue() >= 0 && c.GetValue() <= 15) ++counts[c.GetValue()];
  int n = 0;
  for (int v = 0; v <= 15 && n < 5; ++v)
    if (counts[v] >= 2) out[n++] = {v, counts[v]};
  return n;
}

// Values in descending order, at most five.
int SortedValues(std::span<const Card> cards, int out[5]) {
  int n = 0;
  for (const Card& c : cards)
    if (n < 5) out[n++] = c.GetValue();
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && out[j - 1] < out[j]; --j) std::swap(out[j - 1], out[j]);
  return n;
}

Rank RankCards(std::span<const Card> cards) {
  bool flush = IsFlush(cards);
  bool straight = IsStraight(cards);
  if (flush && straight) return IsRoyal(cards) ? Rank::RoyalFlush : Rank::StraightFlush;
  Match matches[5];
  int n = BuildMatchMap(cards, matches);
  if (n == 2)
    return matches[0].count == 3 || matches[1].count == 3 ? Rank::FullHouse : Rank::TwoPair;
  if (n == 1 && matches[0].count == 4) return Rank::FourOfAKind;
  if (flush) return Rank::Flush;
  if (straight) return Rank::Straight;
  if (n == 1 && matches[0].count == 3) return Rank::ThreeOfAKind;
  if (n == 1 && matches[0].count == 2) return Rank::Pair;
  return Rank::HighCard;
}

int StrengthOf(Rank rank, std::span<const Card> cards) {
  int h[5] = {};
  SortedValues(cards, h);
  int counts[16] = {};
  for (const Card& c : cards)
    if (c.GetValue() >= 0 && c.GetValue() <= 15) ++counts[c.GetValue()];
  // The value occurring `times` times (highest first, skipping `skip`), 0 when none.
  auto valueWithCount = [&](int times, int skip) {
    for (int v = 15; v >= 0; --v)
      if (counts[v] == times && v != skip) return v;
    return 0;
  };
  // Kickers: values occurring once, descending.
  int k[5] = {};
  int nk = 0;
  for (int i = 0; i < 5; ++i)
    if (h[i] >= 0 && h[i] <= 15 && counts[h[i]] == 1) k[nk++] = h[i];

  switch (rank) {
    case Rank::RoyalFlush:
      return kRoyalFlushStrength;
    case Rank::StraightFlush:
      if (h[0] == 14 && h[1] == 5) return kWheelStrength;
      return (h[0] - 1) * kW4;
    case Rank::FourOfAKind: {
      int q = valueWithCount(4, -1);
      int sum = q * kW4;
      for (const Card& c : cards) sum += c.GetValue() - kW3;
      return sum;
    }
    case Rank::FullHouse: {
      int t = valueWithCount(3, -1);
      int p = valueWithCount(2, -1);
      return (t - 1) * kW4 + (p - 1) * kW3;
    }
    case Rank::Flush:
    case Rank::HighCard:
      return (h[0] - 1) * kW4 + (h[1] - 1) * kW3 + (h[2] - 1) * kW2 + (h[3] - 1) * kW1 + (h[4] - 1);
    case Rank::Straight:
      return (h[1] - 1) * kW4;
    case Rank::ThreeOfAKind: {
      int t = valueWithCount(3, -1);
      return (t - 1) * kW4 + (k[0] - 1) * kW3 + (k[1] - 1) * kW2;
    }
    case Rank::TwoPair: {
      int high = valueWithCount(2, -1);
      int low = valueWithCount(2, high);
      return (high - 1) * kW4 + (low - 1) * kW3 + k[0] * kW2;
    }
    case Rank::Pair: {
      int p = valueWithCount(2, -1);
      return (p - 1) * kW4 + (k[0] - 1) * kW3 + (k[1] - 1) * kW2 + (k[2] - 1) * kW1;
    }
    default:
      return 0;
  }
}

}  // namespace

// --- The sorting form (flushes, five of one value, values outside 2 to 14) -------------------
//
// Values are sorted descending; which neighbours are equal (four bits) names the category and
// where its parts sit, so the strength is one weighted sum of the sorted values.

namespace {

struct Pattern {
  Rank rank;
  int weight[5];  // per sorted position
  int offset;
};

constexpr int kHighOffset = -(kW4 + kW3 + kW2 + kW1 + 1);
constexpr Pattern kHighCardPattern = {Rank::HighCard, {kW4, kW3, kW2, kW1, 1}, kHighOffset};

// Index: bit 3 v0 == v1, bit 2 v1 == v2, bit 1 v2 == v3, bit 0 v3 == v4.
constexpr Pattern kPatterns[16] = {
    kHighCardPattern,                                                 // 0000
    {Rank::Pair, {kW3, kW2, kW1, kW4, 0}, -(kW4 + kW3 + kW2 + kW1)},  // 0001 p = v3
    {Rank::Pair, {kW3, kW2, kW4, 0, kW1}, -(kW4 + kW3 + kW2 + kW1)},  // 0010 p = v2
    {Rank::ThreeOfAKind, {kW3, kW2, kW4, 0, 0}, -(kW4 + kW3 + kW2)},  // 0011 t = v2
    {Rank::Pair, {kW3, kW4, 0, kW2, kW1}, -(kW4 + kW3 + kW2 + kW1)},  // 0100 p = v1
    {Rank::TwoPair, {kW2, kW4, 0, kW3, 0}, -(kW4 + kW3)},             // 0101 P v1 p v3 k v0
    {Rank::ThreeOfAKind, {kW3, kW4, 0, 0, kW2}, -(kW4 + kW3 + kW2)},  // 0110 t = v1
    {Rank::FourOfAKind, {1, kW4 + 1, 1, 1, 1}, -5 * kW3},             // 0111 q = v1
    {Rank::Pair, {kW4, 0, kW3, kW2, kW1}, -(kW4 + kW3 + kW2 + kW1)},  // 1000 p = v0
    {Rank::TwoPair, {kW4, 0, kW2, kW3, 0}, -(kW4 + kW3)},             // 1001 P v0 p v3 k v2
    {Rank::TwoPair, {kW4, 0, kW3, 0, kW2}, -(kW4 + kW3)},             // 1010 P v0 p v2 k v4
    {Rank::FullHouse, {kW3, 0, kW4, 0, 0}, -(kW4 + kW3)},             // 1011 t v2 p v0
    {Rank::ThreeOfAKind, {kW4, 0, 0, kW3, kW2}, -(kW4 + kW3 + kW2)},  // 1100 t = v0
    {Rank::FullHouse, {kW4, 0, 0, kW3, 0}, -(kW4 + kW3)},             // 1101 t v0 p v3
    {Rank::FourOfAKind, {kW4 + 1, 1, 1, 1, 1}, -5 * kW3},             // 1110 q = v0
    kHighCardPattern,  // 1111: five of one value (several decks) matches no category
};

inline int Weigh(const Pattern& p, const int v[5]) {
  return p.weight[0] * v[0] + p.weight[1] * v[1] + p.weight[2] * v[2] + p.weight[3] * v[3] +
         p.weight[4] * v[4] + p.offset;
}

inline void Order(int& a, int& b) {
  int hi = std::max(a, b), lo = std::min(a, b);
  a = hi;
  b = lo;
}

}  // namespace

GridHandValue detail::EvaluateSorted(const int values[5], bool flush) {
  int v[5] = {values[0], values[1], values[2], values[3], values[4]};
  // Optimal five-element network (9 comparators).
  Order(v[0], v[1]);
  Order(v[3], v[4]);
  Order(v[2], v[4]);
  Order(v[2], v[3]);
  Order(v[0], v[3]);
  Order(v[0], v[2]);
  Order(v[1], v[4]);
  Order(v[1], v[3]);
  Order(v[1], v[2]);
  const int pattern =
      (v[0] == v[1]) << 3 | (v[1] == v[2]) << 2 | (v[2] == v[3]) << 1 | (v[3] == v[4]);
  const bool wheel = (v[0] == 14) & (v[1] == 5);
  const bool straight = (pattern == 0) & ((v[0] - v[4] == 4) | wheel);
  if (flush && straight) {
    if (v[4] > 9) return {Rank::RoyalFlush, kRoyalFlushStrength};
    return {Rank::StraightFlush, wheel ? kWheelStrength : (v[0] - 1) * kW4};
  }
  if (straight) return {Rank::Straight, (v[1] - 1) * kW4};
  const Pattern& p = kPatterns[pattern];
  if (!flush) return {p.rank, Weigh(p, v)};
  // A flush outranks everything but two pair, a full house and four of a kind (the pairs
  // occur with several decks only).
  if (p.rank == Rank::TwoPair || p.rank == Rank::FullHouse || p.rank == Rank::FourOfAKind)
    return {p.rank, Weigh(p, v)};
  return {Rank::Flush, Weigh(kHighCardPattern, v)};
}

GridHandValue EvaluateFive(const int values[5], const int suits[5]) {
  unsigned bits[5];
  unsigned suitBits = 0;
  bool usual = true;
  for (int i = 0; i < 5; ++i) {
    usual = usual && values[i] >= 2 && values[i] <= 14;
    bits[i] = usual ? 1u << (values[i] - 2) : 0;
    suitBits |= 1u << (suits[i] & 7);
  }
  if (!usual) {
    const bool flush = suits[0] < 4 && suits[1] == suits[0] && suits[2] == suits[0] &&
                       suits[3] == suits[0] && suits[4] == suits[0];
    return detail::EvaluateSorted(values, flush);
  }
  return detail::EvaluateValueBits(bits[0], bits[1], bits[2], bits[3], bits[4], suitBits);
}

// --- Hand ------------------------------------------------------------------------------------

void Hand::AddToHand(const Card& card) {
  if (size_ >= kMaxCards) {
    ZJDebug::LogError("A hand holds at most five cards; " + card.ToString() + " ignored");
    return;
  }
  cards_[size_++] = card;
}

void Hand::RemoveFromHand(const Card& card) {
  for (int i = 0; i < size_; ++i) {
    if (cards_[i].SameCard(card)) {
      for (int j = i + 1; j < size_; ++j) cards_[j - 1] = cards_[j];
      --size_;
      return;
    }
  }
}

PokerHand::Rank Hand::HandRank() const {
  return RankCards(GetCards());
}

int Hand::GetHandStrengthWithinRank(PokerHand::Rank rank, std::span<const Card> cards) {
  return StrengthOf(rank, cards);
}

int Hand::CompareTo(const Hand& other) const {
  return other.strength_ < strength_ ? -1 : (other.strength_ > strength_ ? 1 : 0);
}

bool Hand::EqualsHand(const Hand& other) const {
  // The set of card texts of both hands' first five cards must have exactly five members.
  Card seen[10];
  int n = 0;
  auto add = [&](const Card& c) {
    for (int i = 0; i < n; ++i)
      if (seen[i].SameCard(c)) return;
    seen[n++] = c;
  };
  for (int i = 0; i < 5; ++i) {
    if (i < size_) add(cards_[i]);
    if (i < other.size_) add(other.cards_[i]);
  }
  return n == 5;
}

std::string Hand::GetHandRankAsLocalizedString() const {
  return GetLocalizedString(PokerHand::GetLocalizationKeyOfHandRank(HandRank()));
}

std::string Hand::PrintHand() const {
  std::string text;
  for (const Card& c : GetCards()) {
    text += c.ToString();
    text += ' ';
  }
  return text;
}

}  // namespace VizoRevov
