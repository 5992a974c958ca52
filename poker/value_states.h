#pragma once
// Ranking by value states, for walks over card sets that share their first cards.
//
// The values of the cards so far (a multiset, at most four of each) are a state; adding a
// card's value moves to the next state by one table read, and the states of four and of six
// values hold the strength of each fifth and seventh value directly. A walk over sets in
// lexicographic order therefore reads one table entry per set, in a row that stays in cache.
// Strengths are HandEvaluator strengths; a suit holding five or more of the cards gives that
// suit's flush strength instead (with seven cards nothing else can then be stronger).
//
// Value indexes run 0 (two) to 12 (ace); card codes are HandEvaluator's (suit * 13 + value).
// The tables (about 750 KB) are built on first use (thread-safe).

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "poker/hand_evaluator.h"

namespace TablePoker {

class ValueStates {
 public:
  using State = uint16_t;
  using Strength = HandEvaluator::Strength;
  static constexpr State kEmpty = 0;

  static const ValueStates& Get();

  // The state after one more value, from a state of `cards` (0 to 5) values. A value already
  // held four times (no single deck allows a fifth) leads nowhere meaningful.
  State Next(int cards, State state, int value) const {
    return next_[static_cast<size_t>(cards)][state * 13u + static_cast<unsigned>(value)];
  }
  // The table behind Next for states of `cards` values: entry state * 13 + value.
  const State* NextTable(int cards) const { return next_[static_cast<size_t>(cards)].data(); }
  // The non-flush strength of a state's values with each fifth (seventh) value added: row[v].
  const Strength* FiveRow(State fourValues) const { return &five_[fourValues * 13u]; }
  const Strength* SevenRow(State sixValues) const { return &seven_[sixValues * 13u]; }

  // Calls fn(strength) for every five-card (seven-card) set of distinct cards, in
  // lexicographic order of card codes; fn(strength, codes) also gets the set's codes
  // (std::array<uint8_t, 5 or 7>, ascending).
  template <class F>
  void ForEachFiveCardSet(F&& fn) const;
  template <class F>
  void ForEachSevenCardSet(F&& fn) const;

 private:
  ValueStates();

  // Per suit, the number of cards in a nibble; and the cards' value bits, 16 bits per suit.
  static constexpr uint32_t SuitOne(int suit) { return 1u << (4 * suit); }
  static constexpr uint64_t CardBit(int card) {
    return uint64_t{1} << (16 * (card / 13) + card % 13);
  }
  static constexpr int SuitCount(uint32_t counts, int suit) { return (counts >> (4 * suit)) & 0xF; }
  static constexpr uint32_t SuitValues(uint64_t bits, int suit) {
    return static_cast<uint32_t>(bits >> (16 * suit)) & 0x1FFF;
  }

  // The cards after `last` (code) given the state, suit counts and value bits of the cards up
  // to it: fn for each with its strength. `row` is the strengths row of the state.
  template <int N, class F>
  static void Finish(const Strength* row, const HandEvaluator& ev, int last, uint32_t counts,
                     uint64_t bits, std::array<uint8_t, N>& codes, F& fn);

  template <class F, int N>
  static constexpr bool kWithCodes =
      std::is_invocable_v<F&, Strength, const std::array<uint8_t, N>&>;

  std::array<std::vector<State>, 6> next_;
  std::vector<Strength> five_;
  std::vector<Strength> seven_;
};

template <int N, class F>
void ValueStates::Finish(const Strength* row, const HandEvaluator& ev, int last, uint32_t counts,
                         uint64_t bits, std::array<uint8_t, N>& codes, F& fn) {
  // A flush needs five of a suit: the last card completes one when its suit already holds
  // four, and every last card keeps one that five or more held cards make.
  int made = -1;
  for (int suit = 0; suit < 4; ++suit)
    if (SuitCount(counts, suit) >= 5) made = suit;
  const int first = (last + 1) / 13;
  for (int suit = first, v0 = last + 1 - 13 * first; suit < 4; ++suit, v0 = 0) {
    auto emit = [&](int v, Strength s) {
      if constexpr (kWithCodes<F, N>) {
        codes[N - 1] = static_cast<uint8_t>(13 * suit + v);
        fn(s, static_cast<const std::array<uint8_t, N>&>(codes));
      } else {
        fn(s);
      }
    };
    if (made >= 0) {
      const uint32_t held = SuitValues(bits, made);
      for (int v = v0; v < 13; ++v)
        emit(v, ev.FlushStrength(held | (suit == made ? 1u << v : 0u)));
    } else if (SuitCount(counts, suit) == 4) {
      const uint32_t held = SuitValues(bits, suit);
      for (int v = v0; v < 13; ++v) emit(v, ev.FlushStrength(held | 1u << v));
    } else {
      for (int v = v0; v < 13; ++v) emit(v, row[v]);
    }
  }
}

template <class F>
void ValueStates::ForEachFiveCardSet(F&& fn) const {
  const HandEvaluator& ev = HandEvaluator::Get();
  std::array<uint8_t, 5> codes{};
  for (int a = 0; a < 48; ++a) {
    codes[0] = static_cast<uint8_t>(a);
    const State s1 = Next(0, kEmpty, a % 13);
    const uint32_t n1 = SuitOne(a / 13);
    const uint64_t m1 = CardBit(a);
    for (int b = a + 1; b < 49; ++b) {
      codes[1] = static_cast<uint8_t>(b);
      const State s2 = Next(1, s1, b % 13);
      const uint32_t n2 = n1 + SuitOne(b / 13);
      const uint64_t m2 = m1 | CardBit(b);
      for (int c = b + 1; c < 50; ++c) {
        codes[2] = static_cast<uint8_t>(c);
        const State* next = &next_[3][Next(2, s2, c % 13) * 13u];
        const uint32_t n3 = n2 + SuitOne(c / 13);
        const uint64_t m3 = m2 | CardBit(c);
        for (int suit = (c + 1) / 13, v = c + 1 - 13 * suit; suit < 4; ++suit, v = 0) {
          const uint32_t n4 = n3 + SuitOne(suit);
          if constexpr (!kWithCodes<F, 5>) {
            if (((n4 + 0x4444u) & 0x8888u) == 0) {
              // The four are not all of one suit: every fifth card gives the row's strength.
              const int laterSuits = 3 - suit;
              for (; v < 13 && 13 * suit + v < 51; ++v) {
                const Strength* row = FiveRow(next[v]);
                for (int w = v + 1; w < 13; ++w) fn(row[w]);
                for (int later = 0; later < laterSuits; ++later)
                  for (int w = 0; w < 13; ++w) fn(row[w]);
              }
              continue;
            }
          }
          for (; v < 13 && 13 * suit + v < 51; ++v) {
            const int d = 13 * suit + v;
            codes[3] = static_cast<uint8_t>(d);
            Finish<5>(FiveRow(next[v]), ev, d, n4, m3 | CardBit(d), codes, fn);
          }
        }
      }
    }
  }
}

template <class F>
void ValueStates::ForEachSevenCardSet(F&& fn) const {
  const HandEvaluator& ev = HandEvaluator::Get();
  std::array<uint8_t, 7> codes{};
  for (int a = 0; a < 46; ++a) {
    codes[0] = static_cast<uint8_t>(a);
    const State s1 = Next(0, kEmpty, a % 13);
    const uint32_t n1 = SuitOne(a / 13);
    const uint64_t m1 = CardBit(a);
    for (int b = a + 1; b < 47; ++b) {
      codes[1] = static_cast<uint8_t>(b);
      const State s2 = Next(1, s1, b % 13);
      const uint32_t n2 = n1 + SuitOne(b / 13);
      const uint64_t m2 = m1 | CardBit(b);
      for (int c = b + 1; c < 48; ++c) {
        codes[2] = static_cast<uint8_t>(c);
        const State s3 = Next(2, s2, c % 13);
        const uint32_t n3 = n2 + SuitOne(c / 13);
        const uint64_t m3 = m2 | CardBit(c);
        for (int d = c + 1; d < 49; ++d) {
          codes[3] = static_cast<uint8_t>(d);
          const State s4 = Next(3, s3, d % 13);
          const uint32_t n4 = n3 + SuitOne(d / 13);
          const uint64_t m4 = m3 | CardBit(d);
          for (int e = d + 1; e < 50; ++e) {
            codes[4] = static_cast<uint8_t>(e);
            const State s5 = Next(4, s4, e % 13);
            const uint32_t n5 = n4 + SuitOne(e / 13);
            const uint64_t m5 = m4 | CardBit(e);
            const State* next = &next_[5][s5 * 13u];
            for (int suit = (e + 1) / 13, v = e + 1 - 13 * suit; suit < 4; ++suit, v = 0) {
              const uint32_t n6 = n5 + SuitOne(suit);
              if constexpr (!kWithCodes<F, 7>) {
                if (((n6 + 0x4444u) & 0x8888u) == 0) {
                  // No suit holds four of the six: every seventh card gives the row's strength.
                  const int laterSuits = 3 - suit;
                  for (; v < 13 && 13 * suit + v < 51; ++v) {
                    const Strength* row = SevenRow(next[v]);
                    for (int w = v + 1; w < 13; ++w) fn(row[w]);
                    for (int later = 0; later < laterSuits; ++later)
                      for (int w = 0; w < 13; ++w) fn(row[w]);
                  }
                  continue;
                }
              }
              for (; v < 13 && 13 * suit + v < 51; ++v) {
                const int f = 13 * suit + v;
                codes[5] = static_cast<uint8_t>(f);
                Finish<7>(SevenRow(next[v]), ev, f, n6, m5 | CardBit(f), codes, fn);
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace TablePoker
