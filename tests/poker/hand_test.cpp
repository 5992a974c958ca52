/*
 * Checks how a Hand ranks its cards, compares itself with another hand, edits its card list and
 * names its rank in the player's language. The ranking tests expect a category and a six-number
 * logical rank, which is what comparisons rest on. The error cases read the log through a capture
 * that must exist before the call that logs. The text tests install a lookup in PokerServices,
 * which is shared state, and clear it again before they end.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/text/culture.h"
#include "framework/zj_debug.h"
#include "poker/hand.h"
#include "poker/poker_services.h"
#include "poker_test_util.h"
#include "ui/localization/localization_manager.h"

using poker_test::MakeHand;
using R = PokerHand::Rank;
using Rank6 = std::array<int, 6>;
using TablePoker::Card;
using TablePoker::Hand;

TEST(HandRanking, FiveCardCases) {
  struct Row {
    const char* cards;
    R category;
    Rank6 rank;
  };
  // The logical rank starts with the category number, then lists card values by weight, not by
  // height: twos full of kings is {6, 2, 13}, the three before the pair. The ace counts 14, except
  // in a five-high straight, where the five is the top card. Unused places stay 0, so whole arrays
  // can be compared.
  const Row rows[] = {
      {"As Ks Qs Js Ts", R::RoyalFlush, {9, 0, 0, 0, 0, 0}},
      {"Th Jh Ah Kh Qh", R::RoyalFlush, {9, 0, 0, 0, 0, 0}},
      {"9d Kd Td Jd Qd", R::StraightFlush, {8, 13, 0, 0, 0, 0}},
      {"5h 4h 3h 2h Ah", R::StraightFlush, {8, 5, 0, 0, 0, 0}},  // steel wheel
      {"9c 9d 9h 9s Kd", R::FourOfAKind, {7, 9, 13, 0, 0, 0}},
      {"2c Ah 2d 2h 2s", R::FourOfAKind, {7, 2, 14, 0, 0, 0}},
      {"Kc Kd 2h 2s 2c", R::FullHouse, {6, 2, 13, 0, 0, 0}},
      {"Ac Ad Ah 3s 3c", R::FullHouse, {6, 14, 3, 0, 0, 0}},
      {"Kh 9h 7h 4h 2h", R::Flush, {5, 13, 9, 7, 4, 2}},
      {"2s 3s 4s 5s 7s", R::Flush, {5, 7, 5, 4, 3, 2}},
      {"Ac 2d 3h 4s 5c", R::Straight, {4, 5, 0, 0, 0, 0}},  // wheel
      {"2c 3d 4h 5s 6c", R::Straight, {4, 6, 0, 0, 0, 0}},
      {"Tc Jd Qh Ks Ac", R::Straight, {4, 14, 0, 0, 0, 0}},
      {"6c 6d 6h Kc 2s", R::ThreeOfAKind, {3, 6, 13, 2, 0, 0}},
      {"Ac 2d 2h 2s Kc", R::ThreeOfAKind, {3, 2, 14, 13, 0, 0}},
      {"7c 7d 3h 3s Ac", R::TwoPair, {2, 7, 3, 14, 0, 0}},
      {"2c Ad 2h Ks Kc", R::TwoPair, {2, 13, 2, 14, 0, 0}},
      {"8h 8c Ks 4d 2c", R::Pair, {1, 8, 13, 4, 2, 0}},
      {"2h 3c Ad Ks 3d", R::Pair, {1, 3, 14, 13, 2, 0}},
      {"Qd Kc Ac 2h 3s", R::HighCard, {0, 14, 13, 12, 3, 2}},  // no wrap-around straight
      {"7c 5d 4h 3s 2c", R::HighCard, {0, 7, 5, 4, 3, 2}},
      {"Jc Qd Kh As 2c", R::HighCard, {0, 14, 13, 12, 11, 2}},
      {"9s 8s 7s 6s 4h", R::HighCard, {0, 9, 8, 7, 6, 4}},
  };
  for (const Row& row : rows) {
    Hand hand = MakeHand(row.cards);
    EXPECT_EQ(hand.Rank().NamedRank, row.category) << row.cards;
    EXPECT_EQ(hand.Rank().LogicalRank, row.rank) << row.cards;
  }
}

TEST(HandRanking, ComparisonCodes) {
  struct Row {
    const char* a;
    const char* b;
    int code;
  };
  // Code 1 means the first hand wins, 2 the second, and -1 a tie. Several rows appear with the
  // sides swapped or with a near twin, so that an answer that ignores the order of the hands
  // fails.
  const Row rows[] = {
      {"As Ks Qs Js Ts", "Ah Kh Qh Jh Th", -1},  // every royal flush is equal
      {"Ac Ad Kh Qs Js", "Ah As Kd Qc 9d", 1},   // last kicker
      {"Ah As Kd Qc 9d", "Ac Ad Kh Qs Js", 2},
      {"2c 3d 4h 5s 6c", "Ac 2d 3h 4s 5c", 1},   // the wheel is the lowest straight
      {"5h 4h 3h 2h Ah", "6c 5c 4c 3c 2c", 2},   // and the lowest straight flush
      {"Kh 9h 7h 4h 2h", "Tc Jd Qh Ks Ac", 1},   // a flush beats any straight
      {"Kh 9h 7h 4h 2h", "2c 2d 2h 3s 3c", 2},   // and loses to any full house
      {"7c 7d 3h 3s Ac", "7h 7s 3c 3d Ad", -1},  // suits never break ties
      {"7c 7d 3h 3s Kc", "7h 7s 3c 3d Ad", 2},
      {"6c 6d 6h Kc 3s", "6c 6d 6h Kc 2s", 1},
      {"9c 9d 9h 9s Kd", "9c 9d 9h 9s Qd", 1},
      {"Ac Ad Ah 2s 2c", "Kc Kd Kh Qs Qc", 1},
  };
  for (const Row& row : rows) {
    Hand a = MakeHand(row.a), b = MakeHand(row.b);
    EXPECT_EQ(a.CompareRanks(b), row.code) << row.a << " vs " << row.b;
    // Stronger is strict: a tie, code -1, must give false just as a loss does.
    EXPECT_EQ(a.IsStrongerThan(b), row.code == 1) << row.a << " vs " << row.b;
  }
}

TEST(HandRanking, FewerThanFiveCardsLogsAndKeepsNoRank) {
  // Four aces would already make four of a kind, but with fewer than five cards the result is all
  // zeros and one logged error.
  Hand hand = MakeHand("Ac Ad Ah As");
  ZJDebug::Capture capture;
  EXPECT_EQ(hand.Rank().LogicalRank, (Rank6{0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(capture.Entries()[0].text,
            "Hand::Rank - Cannot get rank of incomplete hand (4 cards).");
  // Two hands without a rank compare as a tie, and the comparison logs the error too.
  EXPECT_EQ(Hand().CompareRanks(Hand()), -1);
  EXPECT_TRUE(capture.Contains("incomplete hand (0 cards)"));
  // Nothing was kept: with a fifth card the rank is computed.
  hand.AddToHand(Card(2, 'c'));
  // The four aces are now category 7 with value 14, and the added two is the kicker.
  EXPECT_EQ(hand.Rank().LogicalRank, (Rank6{7, 14, 2, 0, 0, 0}));
}

TEST(HandRanking, ChangingTheCardsDropsTheKeptRank) {
  Hand hand = MakeHand("Ac Ad Kh Qs Js");
  // Asking for the rank before each change matters: it gives the hand a kept rank that would show
  // up as a wrong answer if an edit failed to drop it.
  EXPECT_EQ(hand.Rank().NamedRank, R::Pair);
  // Swapping the jack for the ace of hearts leaves Ac Ad Kh Qs Ah, three aces.
  hand.RemoveFromHand(Card(11, 's'));
  hand.AddToHand(Card(14, 'h'));
  EXPECT_EQ(hand.Rank().NamedRank, R::ThreeOfAKind);
  // This overload removes by position. Position 0 is the ace of clubs, so with the new king the
  // hand is Ad Kh Qs Ah Kc, aces and kings.
  hand.RemoveFromHand(0);
  hand.AddToHand(Card(13, 'c'));
  EXPECT_EQ(hand.Rank().NamedRank, R::TwoPair);
}

TEST(HandRanking, MoreThanFiveCardsRankAsTheirBestFive) {
  // The king is the highest card but takes no part: 2 to 6 is a straight, which beats king high.
  EXPECT_EQ(MakeHand("2c 3d 4h 5s 6c Kd").Rank().LogicalRank, (Rank6{4, 6, 0, 0, 0, 0}));
  EXPECT_EQ(MakeHand("Ah Kh 2h 7h 9h 5h 3c").Rank().LogicalRank, (Rank6{5, 14, 13, 9, 7, 5}));
  // With two threes of a kind the higher one stays whole and the lower one supplies the pair,
  // giving kings full of sevens.
  EXPECT_EQ(MakeHand("Kc Kd Kh 7s 7c 7d 2s").Rank().LogicalRank, (Rank6{6, 13, 7, 0, 0, 0}));
}

TEST(Hand, CardListOperations) {
  Hand hand = MakeHand("Th 9h 2c");
  EXPECT_EQ(hand.ToString(), "[Th][9h][2c]");
  EXPECT_EQ(Hand().ToString(), "");
  EXPECT_EQ(hand.GetHandSize(), 3);
  EXPECT_EQ(hand.GetCard(1)->ToString(), "9h");
  hand.RemoveFromHand(Card(5, 'c'));  // absent: nothing
  EXPECT_EQ(hand.GetHandSize(), 3);
  hand.AddToHand(Card(9, 'h'));
  hand.RemoveFromHand(Card(9, 'h'));  // the first equal one
  // New cards go to the end, so the nine left over is the one just added. Had the last match been
  // removed, the text would read [Th][9h][2c].
  EXPECT_EQ(hand.ToString(), "[Th][2c][9h]");
  // Held as a reference on purpose: the count of 4 below shows that it follows later changes to
  // the hand, which a copy would not.
  const auto& live = hand.GetCards();
  hand.AddToHand(Card(14, 's'));
  EXPECT_EQ(live.size(), 4u);

  ZJDebug::Capture capture;
  // Four cards have positions 0 to 3, so 4 is the first one past the end. This read and the two
  // removals below each log one error and leave the hand as it was.
  EXPECT_FALSE(hand.GetCard(4).has_value());
  hand.RemoveFromHand(-1);
  hand.RemoveFromHand(4);
  EXPECT_EQ(hand.GetHandSize(), 4);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 3);
}

TEST(Hand, LocalizedRankTextGoesThroughTheLookup) {
  Hand hand = MakeHand("Kh 9h 7h 4h 2h");
  EXPECT_EQ(hand.GetHandRankAsLocalizedString(), "match_flush");  // no lookup: the key
  // Answering "?" for other keys makes a wrong key visible in the result.
  TablePoker::PokerServices::SetTextLookup(
      [](const std::string& key) { return key == "match_flush" ? "Couleur" : "?"; });
  EXPECT_EQ(hand.GetHandRankAsLocalizedString(), "Couleur");
  // A null lookup uninstalls the hook, and the text falls back to the key. Left in place, it would
  // answer for hands in later tests as well.
  TablePoker::PokerServices::SetTextLookup(nullptr);
  EXPECT_EQ(hand.GetHandRankAsLocalizedString(), "match_flush");
}

TEST(Hand, LocalizedRankTextComesFromTheRegisteredLocalizationManager) {
  Hand hand = MakeHand("Kh 9h 7h 4h 2h");
  engine::ScopedCulture culture{engine::Culture::Invariant()};  // SetLanguage changes it
  {
    // The inner block ends the world, and the manager with it, before the last check runs.
    engine::World world;
    auto* manager = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    ASSERT_TRUE(manager->SetLanguage(SupportedLocales::French));  // the shipped table
    EXPECT_EQ(hand.GetHandRankAsLocalizedString(), "Couleur");
    // An installed lookup still comes first.
    TablePoker::PokerServices::SetTextLookup([](const std::string&) { return "hooked"; });
    EXPECT_EQ(hand.GetHandRankAsLocalizedString(), "hooked");
    // Cleared while the manager still lives, so that after the block neither source is left to
    // answer.
    TablePoker::PokerServices::SetTextLookup(nullptr);
  }
  // The manager went with its world: the key, and nothing logged for asking.
  ZJDebug::Capture log;
  EXPECT_EQ(hand.GetHandRankAsLocalizedString(), "match_flush");
  EXPECT_TRUE(log.Entries().empty());
}
