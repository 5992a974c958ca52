/*
 * Checks the fixed vocabulary of hand ranks: display names, the way back from name to index,
 * localization keys and member names. The tables mix valid ranks with values just outside the
 * range, because the lookups answer those with a fallback instead of failing.
 */
#include <gtest/gtest.h>

#include "framework/zj_debug.h"
#include "poker/poker_hand.h"

using R = PokerHand::Rank;

TEST(PokerHandVocabulary, DisplayRankGivesNamesFromPairUpAndNAOtherwise) {
  struct Row {
    int rank;
    const char* text;
  };
  // Index 0 gives N/A here although the name list holds High Card at 0, so this lookup and the
  // name list differ for that rank.
  for (Row row : {Row{-1, "N/A"}, Row{0, "N/A"}, Row{1, "Pair"}, Row{3, "3 of a Kind"},
                  Row{7, "4 of a Kind"}, Row{9, "Royal Flush"}, Row{10, "N/A"}, Row{1000, "N/A"}})
    EXPECT_EQ(PokerHand::GetDisplayRank(row.rank), row.text) << row.rank;
}

TEST(PokerHandVocabulary, RankIndexFromNameIsExactAndCaseSensitive) {
  struct Row {
    const char* text;
    int index;
  };
  // A near miss such as a lower-case letter or a trailing space gives -1, since no trimming or
  // case folding takes place.
  for (Row row :
       {Row{"Flush", 5}, Row{"High Card", 0}, Row{"Royal Flush", 9}, Row{"3 of a Kind", 3},
        Row{"flush", -1}, Row{"N/A", -1}, Row{"", -1}, Row{"Flush ", -1}})
    EXPECT_EQ(PokerHand::GetRankIndexFromRankString(row.text), row.index) << row.text;
  // Every name maps back to its own index.
  const auto& names = PokerHand::RankNames();
  ASSERT_EQ(names.size(), 10u);
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(PokerHand::GetRankIndexFromRankString(names[i]), static_cast<int>(i));
}

TEST(PokerHandVocabulary, LocalizationKeysPerCategoryAndEmptyWithALogOutside) {
  const char* keys[] = {"match_highCard",     "match_pair",        "match_twoPair",
                        "match_threeOfAKind", "match_straight",    "match_flush",
                        "match_fullHouse",    "match_fourOfAKind", "match_straightFlush",
                        "match_royalFlush"};
  // The capture collects log entries while it lives: none for the ten valid ranks, then one for
  // each of the two invalid ones.
  ZJDebug::Capture capture;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(PokerHand::GetLocalizationKeyOfHandRank(static_cast<R>(i)), keys[i]);
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_EQ(PokerHand::GetLocalizationKeyOfHandRank(R::Length), "");
  EXPECT_EQ(PokerHand::GetLocalizationKeyOfHandRank(static_cast<R>(-1)), "");
  ASSERT_EQ(capture.Entries().size(), 2u);
  EXPECT_EQ(capture.Entries()[0].text, "Something went wrong here...");
}

TEST(PokerHandVocabulary, MemberNames) {
  EXPECT_STREQ(PokerHand::RankName(R::ThreeOfAKind), "ThreeOfAKind");
  EXPECT_STREQ(PokerHand::RankName(R::RoyalFlush), "RoyalFlush");
  // Length marks the end of the enum and is no rank, so it has an empty name.
  EXPECT_STREQ(PokerHand::RankName(R::Length), "");
}
