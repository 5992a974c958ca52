/*
 * Checks how five-card hands are ranked, scored within a rank, compared, printed and named. The
 * rules on Hand are the reference, and the solver's faster evaluators must return the same rank
 * and strength, first on chosen cases and then on every five-card hand of the deck. The remaining
 * tests cover card-set equality, adding and removing cards, sort order and rank names, which
 * depend on a localization manager being alive in a world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/text/culture.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/hand.h"
#include "games/vizorevov/hand_evaluation.h"
#include "games/vizorevov/text_lookup.h"
#include "test_boards.h"
#include "ui/localization/localization_manager.h"

using Rank = PokerHand::Rank;
using VizoRevov::Card;
using VizoRevov::Hand;
using vr_test::H;

namespace {

// Powers of 14. Strengths are mostly sums of card ranks times these weights, so a more significant
// card outweighs all the later ones.
constexpr int W4 = 38416, W3 = 2744, W2 = 196, W1 = 14;

struct RankCase {
  const char* cards;
  Rank rank;
  // Usually a card counts as its value minus one: the flush 14 12 9 5 3 gives 13, 11, 8, 4 and 2
  // on the five weights. A straight counts its top card minus two, so 7-high gives 5 * W4, whereas
  // a 6-high straight flush also gives 5 * W4. Strengths therefore compare only within one rank.
  int strength;
};

// Every category, the ace-low and no-wrap straights, and the strength quirks that stored
// scores depend on.
const RankCase kRankCases[] = {
    {"10s 11s 12s 13s 14s", Rank::RoyalFlush, INT_MAX},
    {"14h 12h 10h 13h 11h", Rank::RoyalFlush, INT_MAX},
    {"14h 2h 3h 4h 5h", Rank::StraightFlush, 153664},
    {"2h 3h 4h 5h 6h", Rank::StraightFlush, 5 * W4},
    {"9d 10d 11d 12d 13d", Rank::StraightFlush, 12 * W4},
    {"2c 2d 2h 2s 13c", Rank::FourOfAKind, 2 * W4 + 4 * 2 + 13 - 13720},
    {"2c 2d 2h 2s 14c", Rank::FourOfAKind, 2 * W4 + 4 * 2 + 14 - 13720},
    {"3c 3d 3h 3s 2c", Rank::FourOfAKind, 3 * W4 + 4 * 3 + 2 - 13720},
    {"14c 3d 3h 3s 3c", Rank::FourOfAKind, 3 * W4 + 4 * 3 + 14 - 13720},
    {"9c 9d 9h 13s 13c", Rank::FullHouse, 8 * W4 + 12 * W3},
    {"13s 9c 13c 9d 9h", Rank::FullHouse, 8 * W4 + 12 * W3},
    {"13c 13d 13h 9s 9c", Rank::FullHouse, 12 * W4 + 8 * W3},
    {"14h 12h 9h 5h 3h", Rank::Flush, 13 * W4 + 11 * W3 + 8 * W2 + 4 * W1 + 2},
    {"14c 2d 3h 4s 5c", Rank::Straight, 153664},
    {"2c 3d 4h 5s 6c", Rank::Straight, 153664},
    {"3c 4d 5h 6s 7c", Rank::Straight, 5 * W4},
    {"10c 11d 12h 13s 14c", Rank::Straight, 12 * W4},
    {"12c 13d 14h 2s 3c", Rank::HighCard, 13 * W4 + 12 * W3 + 11 * W2 + 2 * W1 + 1},
    {"7c 7d 7h 13s 2c", Rank::ThreeOfAKind, 6 * W4 + 12 * W3 + 1 * W2},
    {"13c 13d 2h 2s 14c", Rank::TwoPair, 12 * W4 + 1 * W3 + 14 * W2},
    {"13c 13d 2h 2s 12c", Rank::TwoPair, 12 * W4 + 1 * W3 + 12 * W2},
    {"2h 13c 12c 2s 13d", Rank::TwoPair, 12 * W4 + 1 * W3 + 12 * W2},
    {"8c 8d 14h 10s 3c", Rank::Pair, 7 * W4 + 13 * W3 + 9 * W2 + 2 * W1},
    {"3c 14h 8d 10s 8c", Rank::Pair, 7 * W4 + 13 * W3 + 9 * W2 + 2 * W1},
    {"13c 11d 9h 6s 4c", Rank::HighCard, 12 * W4 + 10 * W3 + 8 * W2 + 5 * W1 + 3},
};

class GridHandRanking : public testing::TestWithParam<RankCase> {};

TEST_P(GridHandRanking, RankAndStrengthWithinRank) {
  const RankCase& c = GetParam();
  Hand hand = H(c.cards);
  EXPECT_EQ(hand.HandRank(), c.rank) << c.cards;
  // The strength function is told the rank and does not return it, so the rank is checked
  // separately above.
  EXPECT_EQ(Hand::GetHandStrengthWithinRank(c.rank, hand.GetCards()), c.strength) << c.cards;

  // The solver's fast form gives the same answer.
  int values[5], suits[5];
  // Splits the hand into parallel arrays in the order given, unsorted, so the shuffled cases also
  // show that the fast form does not rely on sorted input.
  for (int i = 0; i < 5; ++i) {
    values[i] = hand.GetCards()[static_cast<size_t>(i)].GetValue();
    suits[i] = VizoRevov::SuitIndex(hand.GetCards()[static_cast<size_t>(i)].GetSuit());
  }
  VizoRevov::GridHandValue fast = VizoRevov::EvaluateFive(values, suits);
  EXPECT_EQ(fast.rank, c.rank) << c.cards;
  EXPECT_EQ(fast.strength, c.strength) << c.cards;
}

// The table's hands repeat some card sets in another order, which must lead to the same rank and
// strength.
INSTANTIATE_TEST_SUITE_P(Cases, GridHandRanking, testing::ValuesIn(kRankCases));

TEST(GridHandStrength, OrdersHandsOfOneRankTheWayScoresDependOn) {
  // Ranks the hand first and passes that rank on, so each comparison below is meaningful only for
  // two hands of one rank.
  auto s = [](const char* cards) {
    Hand h = H(cards);
    return Hand::GetHandStrengthWithinRank(h.HandRank(), h.GetCards());
  };
  // Four twos with a king below four twos with an ace, both below four threes.
  EXPECT_LT(s("2c 2d 2h 2s 13c"), s("2c 2d 2h 2s 14c"));
  // The kicker adds only its own value, 14 at most, while the next higher four adds W4 = 38416, so
  // no kicker can lift twos above threes.
  EXPECT_LT(s("2c 2d 2h 2s 14c"), s("3c 3d 3h 3s 2c"));
  // The suited wheel is below the six-high straight flush; the unsuited wheel ties with 2-6.
  EXPECT_LT(s("14h 2h 3h 4h 5h"), s("2h 3h 4h 5h 6h"));
  // Both come to 153664, which is 4 * W4, so they tie.
  EXPECT_EQ(s("14c 2d 3h 4s 5c"), s("2c 3d 4h 5s 6c"));
}

// The fast form the solver ranks with must agree with the rules on every five-card hand.
TEST(GridHandRanking, FastFormAgreesOnEveryFiveCardHand) {
  std::vector<Card> deck = VizoRevov::Deck().Cards();
  int counts[10] = {};
  int mismatches = 0;
  int idx[5];
  // Each index starts one above the previous one, so every set of five cards comes up exactly
  // once: 2,598,960 hands, and no card twice in a hand.
  for (idx[0] = 0; idx[0] < 52; ++idx[0])
    for (idx[1] = idx[0] + 1; idx[1] < 52; ++idx[1])
      for (idx[2] = idx[1] + 1; idx[2] < 52; ++idx[2])
        for (idx[3] = idx[2] + 1; idx[3] < 52; ++idx[3])
          for (idx[4] = idx[3] + 1; idx[4] < 52; ++idx[4]) {
            Hand hand;
            int values[5], suits[5];
            for (int k = 0; k < 5; ++k) {
              const Card& c = deck[static_cast<size_t>(idx[k])];
              hand.AddToHand(c);
              values[k] = c.GetValue();
              suits[k] = VizoRevov::SuitIndex(c.GetSuit());
            }
            Rank rank = hand.HandRank();
            const int strength = Hand::GetHandStrengthWithinRank(rank, hand.GetCards());
            ++counts[static_cast<int>(rank)];
            VizoRevov::GridHandValue fast = VizoRevov::EvaluateFive(values, suits);
            // The solver's split forms: the rank alone, then the strength of a known rank.
            unsigned b[5], suitBits = 0;
            for (int k = 0; k < 5; ++k) {
              // One bit per value, with 2 on bit 0 and the ace on bit 12. The suit bits are ORed
              // together, so a flush leaves a single bit set in suitBits.
              b[k] = 1u << (values[k] - 2);
              suitBits |= 1u << suits[k];
            }
            using namespace VizoRevov::detail;
            const Rank rankOnly = RankValueBits(b[0], b[1], b[2], b[3], b[4], suitBits);
            // Gets the rank found by the rules, not rankOnly, so a wrong rank from the split form
            // does not also spoil the strength check.
            const int strengthOnly =
                StrengthOfRankValueBits(rank, b[0], b[1], b[2], b[3], b[4], suitBits);
            // And the sorting form the rare cases take.
            const bool flush = suits[0] == suits[1] && suits[0] == suits[2] &&
                               suits[0] == suits[3] && suits[0] == suits[4];
            // Takes the flush as a ready flag instead of suits, which is why it is worked out from
            // the arrays just above.
            const VizoRevov::GridHandValue sorted = EvaluateSorted(values, flush);
            if (fast.rank != rank || fast.strength != strength || rankOnly != rank ||
                strengthOnly != strength || sorted.rank != rank || sorted.strength != strength) {
              // Only the first five differences are printed, but the counter runs on, so a broken
              // evaluator does not flood the output with millions of lines.
              if (++mismatches <= 5) ADD_FAILURE() << "fast form differs on " << hand.PrintHand();
            }
          }
  EXPECT_EQ(mismatches, 0);
  // The category counts of the full deck pin the rules themselves.
  const int expected[10] = {1302540, 1098240, 123552, 54912, 10200, 5108, 3744, 624, 36, 4};
  // Comparing two evaluators cannot catch a mistake both share; these totals can. Each hand counts
  // under its best category only, so the 5108 flushes leave out the 36 straight flushes and 4
  // royal flushes.
  for (int r = 0; r < 10; ++r)
    EXPECT_EQ(counts[r], expected[r]) << PokerHand::RankName(static_cast<Rank>(r));
}

// The last case differs in two cards by suit only, so a comparison of values alone would wrongly
// pass it.
TEST(GridHand, EqualsHandComparesCardSetsInAnyOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"10s 11s 12s 13s 14s", "14s 13s 12s 11s 10s", true},
      {"2c 7d 9h 9s 13c", "9s 2c 13c 7d 9h", true},
      {"2c 7d 9h 9s 13c", "2c 7d 9h 9s 13d", false},
      {"2c 7d 9h 9s 13c", "2d 7d 9h 9s 13d", false},
  };
  for (const Case& c : cases) {
    // Tested both ways round, because a check that only looks for one hand's cards in the other
    // could be lopsided.
    EXPECT_EQ(H(c.a).EqualsHand(H(c.b)), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(H(c.b).EqualsHand(H(c.a)), c.equal) << c.b << " / " << c.a;
  }
}

TEST(GridHand, PrintsValuesAndSuitsWithTrailingBlank) {
  // Face cards and aces print as numbers, 11 to 14, and a blank follows each card including the
  // last, so expected texts elsewhere need that blank too.
  EXPECT_EQ(H("10s 11s 12s 13s 14s").PrintHand(), "10s 11s 12s 13s 14s ");
  EXPECT_EQ(Card(14, u's').ToString(), "14s");
  EXPECT_EQ(Card(2, u'c').ToString(), "2c");
  EXPECT_EQ(Card(10, u'h').ToString(), "10h");
  EXPECT_EQ(Card(11, u'd').ToString(), "11d");
}

TEST(GridHand, TracingAddsAndRemovesCardsAndCapsAtFive) {
  Hand hand = H("2c 3d 4h");
  hand.RemoveFromHand(vr_test::C("3d"));
  EXPECT_EQ(hand.PrintHand(), "2c 4h ");
  // Removing a card that is not held leaves the hand unchanged.
  hand.RemoveFromHand(vr_test::C("9s"));  // not in the hand
  EXPECT_EQ(hand.GetHandSize(), 2);
  // Four cards are offered to a hand of two: 5s, 6s and 7s fill it to five and 8s is dropped
  // without replacing anything.
  for (const char* t : {"5s", "6s", "7s", "8s"}) hand.AddToHand(vr_test::C(t));
  EXPECT_EQ(hand.GetHandSize(), 5);
  EXPECT_EQ(hand.PrintHand(), "2c 4h 5s 6s 7s ");
}

TEST(GridHand, SortingByCompareToPutsTheStrongestFirst) {
  std::vector<Hand> hands = {H("3c 3d 5h 7s 9c"), H("14c 14d 5h 7s 9c"), H("8c 8d 5h 7s 9c")};
  // The strength is set by hand before sorting, since all three hands are pairs and only their
  // strength can order them.
  for (Hand& h : hands) h.SetStrength(Hand::GetHandStrengthWithinRank(h.HandRank(), h.GetCards()));
  // A negative CompareTo means that a goes first, and here that is the stronger hand, so the aces
  // lead, then the eights, then the threes.
  std::sort(hands.begin(), hands.end(),
            [](const Hand& a, const Hand& b) { return a.CompareTo(b) < 0; });
  EXPECT_EQ(hands[0].GetCards()[0].GetValue(), 14);
  EXPECT_EQ(hands[1].GetCards()[0].GetValue(), 8);
  EXPECT_EQ(hands[2].GetCards()[0].GetValue(), 3);
}

TEST(GridHand, RankNameComesFromTheRegisteredLocalizationManager) {
  const Hand pair = H("8c 8d 14h 10s 3c"), royal = H("10s 11s 12s 13s 14s");
  // No manager: the key itself.
  EXPECT_EQ(pair.GetHandRankAsLocalizedString(), "match_pair");

  // Declared outside the block, so the culture is put back only after the world and its manager
  // are gone.
  engine::ScopedCulture culture{engine::Culture::Invariant()};  // SetLanguage changes it
  {
    engine::World world;
    auto* manager = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    ASSERT_TRUE(manager->SetLanguage(SupportedLocales::French));  // the shipped table
    EXPECT_EQ(pair.GetHandRankAsLocalizedString(), "Paire");
    // The words are joined by no-break spaces; an expected text with ordinary blanks would not
    // match.
    EXPECT_EQ(royal.GetHandRankAsLocalizedString(), "Quinte\u00a0flush\u00a0royale");
    EXPECT_EQ(VizoRevov::GetLocalizedString("match_highCard"), "Hauteur");
  }
  // The manager is gone with its world: keys again, and nothing logged for asking.
  ZJDebug::Capture log;
  // The lookup must notice that the manager was destroyed and return the key again, as it did
  // before one existed.
  EXPECT_EQ(royal.GetHandRankAsLocalizedString(), "match_royalFlush");
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
