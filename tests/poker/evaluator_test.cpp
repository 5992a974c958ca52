/*
 * Checks the evaluator's strength numbers against the logical ranks they stand for. One test walks
 * the whole range of strengths, looking for gaps in the order and counting the ranks in each
 * category. The other turns card texts into codes and compares the strength found for them, mapped
 * back to a rank, with a written-out rank and with the one a Hand computes.
 */
#include <gtest/gtest.h>

#include <map>

#include "poker/hand_evaluator.h"
#include "poker_test_util.h"

using R = PokerHand::Rank;
using Rank6 = std::array<int, 6>;
using TablePoker::HandEvaluator;

namespace {

std::vector<uint8_t> Codes(const std::string& texts) {
  std::vector<uint8_t> codes;
  for (const auto& card : poker_test::Cards(texts))
    codes.push_back(static_cast<uint8_t>(card.Index()));
  return codes;
}

}  // namespace

TEST(HandEvaluator, StrengthsRunThroughEveryFiveCardRankInOrder) {
  const HandEvaluator& ev = HandEvaluator::Get();
  std::map<R, int> perCategory;
  for (int s = 0; s < HandEvaluator::kStrengthCount; ++s) {
    TablePoker::HandRank rank = ev.ToHandRank(s);
    if (s > 0) {
      // Strictly less, in both forms of the rank: two strengths sharing one rank would fail here,
      // so the counts below are counts of distinct ranks.
      ASSERT_LT(ev.PackedRank(s - 1), ev.PackedRank(s));
      ASSERT_EQ(TablePoker::CompareLogicalRanks(rank.LogicalRank, ev.ToHandRank(s - 1).LogicalRank),
                1);
    }
    ASSERT_EQ(ev.Category(s), rank.NamedRank);
    ++perCategory[rank.NamedRank];
  }
  EXPECT_EQ(ev.ToHandRank(0).LogicalRank, (Rank6{0, 7, 5, 4, 3, 2}));
  // The expected counts below add up to 7462, so with strengths starting at 0 the royal flush is
  // 7461.
  EXPECT_EQ(ev.ToHandRank(7461).LogicalRank, (Rank6{9, 0, 0, 0, 0, 0}));
  // Distinct ranks per category: C(13,5) - 10 values without straights for high card and
  // flush; 13 * C(12,3) pairs; C(13,2) * 11 two pairs and 13 * C(12,2) threes; 10 straights;
  // 13 * 12 full houses and fours; 9 straight flushes and the royal flush.
  std::map<R, int> expected = {{R::HighCard, 1277},    {R::Pair, 2860},       {R::TwoPair, 858},
                               {R::ThreeOfAKind, 858}, {R::Straight, 10},     {R::Flush, 1277},
                               {R::FullHouse, 156},    {R::FourOfAKind, 156}, {R::StraightFlush, 9},
                               {R::RoyalFlush, 1}};
  EXPECT_EQ(perCategory, expected);
}

TEST(HandEvaluator, SevenCardCases) {
  struct Row {
    const char* cards;
    Rank6 rank;
  };
  // The first number is the category, the rest break ties in order of weight. In the two rows with
  // three pairs the lowest pair gives way: its twos lose to the king as fifth card, and to the
  // three as well.
  const Row rows[] = {
      {"2h 3h 4h 5h 6h 7h 8h", {8, 8, 0, 0, 0, 0}},
      {"Ah 2h 3h 4h 5h 9h Kh", {8, 5, 0, 0, 0, 0}},
      {"Ah Kh Qh Jh Th 9h 8h", {9, 0, 0, 0, 0, 0}},
      {"Ah Kh 2h 7h 9h 5h 3c", {5, 14, 13, 9, 7, 5}},
      {"Ac 2d 3h 4s 5c 6d 7h", {4, 7, 0, 0, 0, 0}},
      {"Ac 2d 3h 4s 5c Kd Qh", {4, 5, 0, 0, 0, 0}},
      {"Kc Kd Kh 7s 7c 7d 2s", {6, 13, 7, 0, 0, 0}},
      {"9c 9d 9h 9s Kd Kc Kh", {7, 9, 13, 0, 0, 0}},
      {"Ac Ad 5h 5s 2c 2d Kh", {2, 14, 5, 13, 0, 0}},
      {"Ac Ad 5h 5s 2c 2d 3h", {2, 14, 5, 3, 0, 0}},
      {"Ac Ad 5h 5s 3c 3d 3h", {6, 3, 14, 0, 0, 0}},
      {"2c 4d 6h 8s Tc Qd 3s", {0, 12, 10, 8, 6, 4}},
      {"Qd Kc Ac 2h 3s 7d 8c", {0, 14, 13, 12, 8, 7}},
  };
  const HandEvaluator& ev = HandEvaluator::Get();
  for (const Row& row : rows) {
    std::vector<uint8_t> codes = Codes(row.cards);
    // Evaluate7 gets a bare pointer without a length, so a mistyped row must stop here.
    ASSERT_EQ(codes.size(), 7u);
    EXPECT_EQ(ev.ToHandRank(ev.Evaluate7(codes.data())).LogicalRank, row.rank) << row.cards;
    EXPECT_EQ(poker_test::MakeHand(row.cards).Rank().LogicalRank, row.rank) << row.cards;
    // The same through a running sum and for 5 and 6 of the cards.
    HandEvaluator::Partial p = HandEvaluator::Empty();
    for (int i = 0; i < 7; ++i) {
      p = HandEvaluator::Add(p, codes[i]);
      // Ranks start at five cards, which is i == 4; the earlier rounds just feed the sum.
      if (i < 4) continue;
      std::string prefix;
      for (int j = 0; j <= i; ++j) prefix += TablePoker::Card::FromIndex(codes[j]).ToString() + " ";
      Rank6 expected = poker_test::MakeHand(prefix).Rank().LogicalRank;
      EXPECT_EQ(ev.ToHandRank(ev.Evaluate(p)).LogicalRank, expected) << prefix;
      EXPECT_EQ(ev.ToHandRank(ev.Evaluate(codes.data(), i + 1)).LogicalRank, expected) << prefix;
    }
  }
}
