// The fast ranking against the step-by-step one: every five-card hand, and seeded random
// seven-card sets for the best five of seven. Sharded so that ctest runs them side by side.

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "poker/hand_evaluator.h"
#include "poker/table.h"
#include "poker/value_states.h"

using TablePoker::Card;
using TablePoker::Hand;
using TablePoker::HandEvaluator;
using TablePoker::Table;
using TablePoker::ValueStates;

namespace {

constexpr int kShards = 8;

std::string Describe(const std::vector<Card>& cards) {
  std::string out;
  for (const Card& c : cards) out += c.ToString() + " ";
  return out;
}

// Seven distinct cards drawn from the codes in `pool`.
std::array<uint8_t, 7> Draw(engine::Random& random, const std::vector<uint8_t>& pool) {
  std::array<uint8_t, 7> out{};
  uint64_t used = 0;
  for (int i = 0; i < 7;) {
    uint8_t c = pool[random.NextBelow(static_cast<uint32_t>(pool.size()))];
    if (used >> c & 1) continue;
    used |= uint64_t{1} << c;
    out[i++] = c;
  }
  return out;
}

// Compares the fast best five of seven (cards and their order, and the rank it carries) with
// the step-by-step search; stops at the first difference.
void ExpectSameBestFive(const std::array<uint8_t, 7>& codes) {
  std::array<Card, 5> board = {Card::FromIndex(codes[0]), Card::FromIndex(codes[1]),
                               Card::FromIndex(codes[2]), Card::FromIndex(codes[3]),
                               Card::FromIndex(codes[4])};
  std::array<Card, 2> hole = {Card::FromIndex(codes[5]), Card::FromIndex(codes[6])};
  Hand fast = Table::FindBestHand(hole, board);
  Hand reference = Table::FindBestHandReference(hole, board);
  ASSERT_EQ(fast.GetCards(), reference.GetCards())
      << "board and hole " << Describe({board.begin(), board.end()}) << Describe({hole[0], hole[1]})
      << ": fast " << Describe(fast.GetCards()) << "reference " << Describe(reference.GetCards());
  ASSERT_EQ(fast.Rank(), reference.Rank()) << Describe(fast.GetCards());
}

std::vector<uint8_t> AllCodes() {
  std::vector<uint8_t> all(52);
  for (int c = 0; c < 52; ++c) all[c] = static_cast<uint8_t>(c);
  return all;
}

}  // namespace

class FiveCardEquivalence : public testing::TestWithParam<int> {};

// Every five-card hand whose first card falls in this shard: the same logical rank (and so the
// same order against every other hand) from the fast path as from the step-by-step ranking.
TEST_P(FiveCardEquivalence, AllHandsAgreeOnTheLogicalRank) {
  const HandEvaluator& ev = HandEvaluator::Get();
  std::vector<Card> cards(5, Card(2, 'c'));
  long checked = 0;
  for (int a = GetParam(); a < 48; a += kShards)
    for (int b = a + 1; b < 49; ++b)
      for (int c = b + 1; c < 50; ++c)
        for (int d = c + 1; d < 51; ++d)
          for (int e = d + 1; e < 52; ++e) {
            const uint8_t codes[5] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d), uint8_t(e)};
            for (int i = 0; i < 5; ++i) cards[i] = Card::FromIndex(codes[i]);
            TablePoker::HandRank reference = Hand::CalculateHandRank(cards);
            TablePoker::HandRank fast = ev.ToHandRank(ev.Evaluate(codes, 5));
            ASSERT_EQ(fast, reference) << Describe(cards);
            ++checked;
          }
  long total = 0;
  for (int a = GetParam(); a < 48; a += kShards) {
    long n = 51 - a;  // C(51 - a, 4) hands start with card a
    total += n * (n - 1) * (n - 2) * (n - 3) / 24;
  }
  EXPECT_EQ(checked, total);
}

INSTANTIATE_TEST_SUITE_P(Shards, FiveCardEquivalence, testing::Range(0, kShards));

class SevenCardEquivalence : public testing::TestWithParam<int> {};

// 1,000,000 seeded random seven-card sets over all shards.
TEST_P(SevenCardEquivalence, RandomSetsGiveTheSameFiveCardsInTheSameOrder) {
  engine::Random random(0x5EED0000u + GetParam());
  const std::vector<uint8_t> all = AllCodes();
  for (int i = 0; i < 1000000 / kShards; ++i)
    ASSERT_NO_FATAL_FAILURE(ExpectSameBestFive(Draw(random, all)));
}

// Cards from a few values only, where many five-card sets tie: pairs, threes, full houses,
// fours, and flushes of one crowded suit.
TEST_P(SevenCardEquivalence, CrowdedSetsGiveTheSameFiveCardsInTheSameOrder) {
  engine::Random random(0xC0DE0000u + GetParam());
  for (int i = 0; i < 100000 / kShards; ++i) {
    std::vector<uint8_t> pool;
    if (i % 2 == 0) {
      // Four or five neighbouring values (the ace sometimes among them), all suits.
      int first = static_cast<int>(random.NextBelow(10));
      int count = 4 + static_cast<int>(random.NextBelow(2));
      for (int k = 0; k < count; ++k)
        for (int s = 0; s < 4; ++s) pool.push_back(static_cast<uint8_t>(s * 13 + (first + k) % 13));
    } else {
      // One whole suit and a few other cards.
      int suit = static_cast<int>(random.NextBelow(4));
      for (int v = 0; v < 13; ++v) pool.push_back(static_cast<uint8_t>(suit * 13 + v));
      for (int k = 0; k < 4; ++k) pool.push_back(static_cast<uint8_t>(random.NextBelow(52)));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameBestFive(Draw(random, pool)));
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SevenCardEquivalence, testing::Range(0, kShards));

// Every seven-card set in order, counted by the category of its best five: the published
// totals of seven-card hold'em hands.
TEST(SevenCardCategories, AllSetsCountAsKnown) {
  const HandEvaluator& ev = HandEvaluator::Get();
  std::array<long, 10> counts{};
  HandEvaluator::ForEachSevenCardSet(
      [&](HandEvaluator::Partial p) { ++counts[static_cast<int>(ev.Category(ev.Evaluate(p)))]; });
  const std::array<long, 10> expected = {23294460, 58627800, 31433400, 6461620, 6180020,
                                         4047644,  3473184,  224848,   37260,   4324};
  EXPECT_EQ(counts, expected);
}

// The value-state walks: every set once, in lexicographic order, with the evaluator's strength.
template <size_t N>
void ExpectWalkAgrees(long expectedSets) {
  const HandEvaluator& ev = HandEvaluator::Get();
  std::array<uint8_t, N> previous{};
  long sets = 0;
  auto check = [&](HandEvaluator::Strength s, const std::array<uint8_t, N>& codes) {
    ASSERT_TRUE(sets == 0 || previous < codes) << "set " << sets << " out of order";
    for (size_t i = 1; i < N; ++i) ASSERT_LT(codes[i - 1], codes[i]);
    ASSERT_EQ(s, ev.Evaluate(codes.data(), static_cast<int>(N))) << "set " << sets;
    previous = codes;
    ++sets;
  };
  if constexpr (N == 5)
    ValueStates::Get().ForEachFiveCardSet(check);
  else
    ValueStates::Get().ForEachSevenCardSet(check);
  EXPECT_EQ(sets, expectedSets);
}

TEST(ValueStateWalk, EveryFiveCardSetInOrderWithTheEvaluatorsStrength) {
  ExpectWalkAgrees<5>(2598960);
}

TEST(ValueStateWalk, EverySevenCardSetInOrderWithTheEvaluatorsStrength) {
  ExpectWalkAgrees<7>(133784560);
}

// The walks without codes (their fast branch) give the published category totals.
TEST(ValueStateWalk, CategoryTotalsWithoutCodes) {
  const HandEvaluator& ev = HandEvaluator::Get();
  for (int cards : {5, 7}) {
    std::array<long, 10> counts{};
    auto count = [&](HandEvaluator::Strength s) { ++counts[static_cast<int>(ev.Category(s))]; };
    if (cards == 5)
      ValueStates::Get().ForEachFiveCardSet(count);
    else
      ValueStates::Get().ForEachSevenCardSet(count);
    const std::array<long, 10> expected =
        cards == 5
            ? std::array<long, 10>{1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 36, 4}
            : std::array<long, 10>{23294460, 58627800, 31433400, 6461620, 6180020,
                                   4047644,  3473184,  224848,   37260,   4324};
    EXPECT_EQ(counts, expected) << cards << " cards";
  }
}

// The batch paths, each where the processor has it.
using BatchPath = HandEvaluator::BatchPath;

std::string PathName(const testing::TestParamInfo<BatchPath>& info) {
  switch (info.param) {
    case BatchPath::kAvx512:
      return "Avx512";
    case BatchPath::kAvx2:
      return "Avx2";
    default:
      return "OneByOne";
  }
}

class BatchPaths : public testing::TestWithParam<BatchPath> {
 protected:
  void SetUp() override {
    if (!HandEvaluator::HasPath(GetParam()))
      GTEST_SKIP() << "this processor lacks the " << PathName({GetParam(), 0})
                   << " path; it is not checked here";
  }
};

// Against one set at a time: random sets, sets crowded into one or two suits (flushes in many
// lanes), and lengths that leave a partial block.
TEST_P(BatchPaths, AgreesWithOneSetAtATime) {
  const HandEvaluator& ev = HandEvaluator::Get();
  engine::Random random(0xBA7C4000u);
  const std::vector<uint8_t> all = AllCodes();
  std::vector<uint8_t> twoSuits;
  for (int c = 0; c < 26; ++c) twoSuits.push_back(static_cast<uint8_t>(c));
  for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{15},
                        size_t{16}, size_t{17}, size_t{4099}, size_t{200000}}) {
    std::vector<std::array<uint8_t, 7>> hands(length);
    for (size_t i = 0; i < length; ++i) hands[i] = Draw(random, i % 3 == 0 ? twoSuits : all);
    std::vector<HandEvaluator::Strength> batch(length + 1, 0xFFFF);
    ASSERT_TRUE(ev.EvaluateManyWith(GetParam(), hands, batch.data()));
    for (size_t i = 0; i < length; ++i)
      ASSERT_EQ(batch[i], ev.Evaluate7(hands[i].data())) << "set " << i << " of " << length;
    EXPECT_EQ(batch[length], 0xFFFF);  // nothing written past the end
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, BatchPaths,
                         testing::Values(BatchPath::kOneByOne, BatchPath::kAvx2,
                                         BatchPath::kAvx512),
                         PathName);

// Every seven-card set whose first card falls in the shard, through each path, against the
// evaluator's running sums (the sums the category totals above check).
class BatchPathShards : public testing::TestWithParam<std::tuple<BatchPath, int>> {};

TEST_P(BatchPathShards, EverySevenCardSetAgrees) {
  const auto [path, shard] = GetParam();
  if (!HandEvaluator::HasPath(path))
    GTEST_SKIP() << "this processor lacks the " << PathName({path, 0})
                 << " path; it is not checked here";
  const HandEvaluator& ev = HandEvaluator::Get();
  constexpr size_t kBlock = 4096;
  std::vector<std::array<uint8_t, 7>> hands;
  std::vector<HandEvaluator::Strength> expected, batch(kBlock);
  hands.reserve(kBlock);
  expected.reserve(kBlock);
  long checked = 0;
  auto flush = [&] {
    ASSERT_TRUE(ev.EvaluateManyWith(path, hands, batch.data()));
    for (size_t i = 0; i < hands.size(); ++i) {
      if (batch[i] == expected[i]) continue;
      std::vector<Card> cards;
      for (uint8_t c : hands[i]) cards.push_back(Card::FromIndex(c));
      FAIL() << Describe(cards) << ": batch " << batch[i] << ", one by one " << expected[i];
    }
    checked += static_cast<long>(hands.size());
    hands.clear();
    expected.clear();
  };
  using P = HandEvaluator::Partial;
  std::array<uint8_t, 7> s{};
  for (int a = shard; a < 46; a += kShards) {
    s[0] = static_cast<uint8_t>(a);
    const P pa = HandEvaluator::Add(HandEvaluator::Empty(), a);
    for (int b = a + 1; b < 47; ++b) {
      s[1] = static_cast<uint8_t>(b);
      const P pb = HandEvaluator::Add(pa, b);
      for (int c = b + 1; c < 48; ++c) {
        s[2] = static_cast<uint8_t>(c);
        const P pc = HandEvaluator::Add(pb, c);
        for (int d = c + 1; d < 49; ++d) {
          s[3] = static_cast<uint8_t>(d);
          const P pd = HandEvaluator::Add(pc, d);
          for (int e = d + 1; e < 50; ++e) {
            s[4] = static_cast<uint8_t>(e);
            const P pe = HandEvaluator::Add(pd, e);
            for (int f = e + 1; f < 51; ++f) {
              s[5] = static_cast<uint8_t>(f);
              const P pf = HandEvaluator::Add(pe, f);
              for (int g = f + 1; g < 52; ++g) {
                s[6] = static_cast<uint8_t>(g);
                hands.push_back(s);
                expected.push_back(ev.Evaluate(HandEvaluator::Add(pf, g)));
                if (hands.size() == kBlock) {
                  ASSERT_NO_FATAL_FAILURE(flush());
                }
              }
            }
          }
        }
      }
    }
  }
  ASSERT_NO_FATAL_FAILURE(flush());
  long total = 0;
  for (int a = shard; a < 46; a += kShards) {
    const long n = 51 - a;  // C(51 - a, 6) sets start with card a
    total += n * (n - 1) * (n - 2) * (n - 3) * (n - 4) * (n - 5) / 720;
  }
  EXPECT_EQ(checked, total);
}

INSTANTIATE_TEST_SUITE_P(Paths, BatchPathShards,
                         testing::Combine(testing::Values(BatchPath::kOneByOne, BatchPath::kAvx2,
                                                          BatchPath::kAvx512),
                                          testing::Range(0, kShards)),
                         [](const testing::TestParamInfo<std::tuple<BatchPath, int>>& info) {
                           return PathName({std::get<0>(info.param), info.index}) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// EvaluateMany itself takes the best path.
TEST(EvaluateMany, AgreesWithOneSetAtATime) {
  const HandEvaluator& ev = HandEvaluator::Get();
  engine::Random random(0xBA7C4001u);
  const std::vector<uint8_t> all = AllCodes();
  std::vector<std::array<uint8_t, 7>> hands(10007);
  for (auto& h : hands) h = Draw(random, all);
  std::vector<HandEvaluator::Strength> batch(hands.size());
  ev.EvaluateMany(hands, batch.data());
  for (size_t i = 0; i < hands.size(); ++i) ASSERT_EQ(batch[i], ev.Evaluate7(hands[i].data()));
  EXPECT_TRUE(HandEvaluator::HasPath(HandEvaluator::BestPath()));
}
