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

  // Every set of N cards whose first `Held` are held (state, suit counts, value bits) and the
  // rest come from card `from` up.
  template <int N, int Held, class F>
  void Walk(int from, State state, uint32_t counts, uint64_t bits, std::array<uint8_t, N>& codes,
            const HandEvaluator& ev, F& fn) const;
  // The last two cards after `last` (a code): `next` is the held cards' row of the next table,
  // `rows` the strengths of the level, `counts` and `bits` the held cards' suits and values.
  template <int N, class F>
  static void LastTwo(const State* next, const std::vector<Strength>& rows, const HandEvaluator& ev,
                      int last, uint32_t counts, uint64_t bits, std::array<uint8_t, N>& codes,
                      F& fn);
  // The last card after `last` (a code): fn for each with its strength. `row` is the held
  // cards' strengths row, `counts` and `bits` their suits and values.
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
      for (int v = v0; v < 13; ++v) emit(v, ev.FlushStrength(held | (suit == made ? 1u << v : 0u)));
    } else if (SuitCount(counts, suit) == 4) {
      const uint32_t held = SuitValues(bits, suit);
      for (int v = v0; v < 13; ++v) emit(v, ev.FlushStrength(held | 1u << v));
    } else {
      for (int v = v0; v < 13; ++v) emit(v, row[v]);
    }
  }
}

template <int N, class F>
void ValueStates::LastTwo(const State* next, const std::vector<Strength>& rows,
                          const HandEvaluator& ev, int last, uint32_t counts, uint64_t bits,
                          std::array<uint8_t, N>& codes, F& fn) {
  for (int suit = (last + 1) / 13, v = last + 1 - 13 * suit; suit < 4; ++suit, v = 0) {
    const uint32_t held = counts + SuitOne(suit);
    if constexpr (!kWithCodes<F, N>) {
      if (((held + 0x4444u) & 0x8888u) == 0) {
        // No suit holds four: every last card gives the row's strength.
        const int laterSuits = 3 - suit;
        for (; v < 13 && 13 * suit + v < 51; ++v) {
          const Strength* row = &rows[next[v] * 13u];
          for (int w = v + 1; w < 13; ++w) fn(row[w]);
          for (int later = 0; later < laterSuits; ++later)
            for (int w = 0; w < 13; ++w) fn(row[w]);
        }
        continue;
      }
    }
    for (; v < 13 && 13 * suit + v < 51; ++v) {
      const int card = 13 * suit + v;
      codes[N - 2] = static_cast<uint8_t>(card);
      Finish<N>(&rows[next[v] * 13u], ev, card, held, bits | CardBit(card), codes, fn);
    }
  }
}

template <int N, int Held, class F>
void ValueStates::Walk(int from, State state, uint32_t counts, uint64_t bits,
                       std::array<uint8_t, N>& codes, const HandEvaluator& ev, F& fn) const {
  for (int c = from; c < 52 - (N - 1 - Held); ++c) {
    codes[Held] = static_cast<uint8_t>(c);
    const State next = Next(Held, state, c % 13);
    const uint32_t nowCounts = counts + SuitOne(c / 13);
    const uint64_t nowBits = bits | CardBit(c);
    if constexpr (Held + 1 == N - 2)
      LastTwo<N>(&next_[N - 2][next * 13u], N == 5 ? five_ : seven_, ev, c, nowCounts, nowBits,
                 codes, fn);
    else
      Walk<N, Held + 1>(c + 1, next, nowCounts, nowBits, codes, ev, fn);
  }
}

template <class F>
void ValueStates::ForEachFiveCardSet(F&& fn) const {
  std::array<uint8_t, 5> codes{};
  Walk<5, 0>(0, kEmpty, 0, 0, codes, HandEvaluator::Get(), fn);
}

template <class F>
void ValueStates::ForEachSevenCardSet(F&& fn) const {
  std::array<uint8_t, 7> codes{};
  Walk<7, 0>(0, kEmpty, 0, 0, codes, HandEvaluator::Get(), fn);
}

}  // namespace TablePoker
