// The statistics record base's shared operations and Vizo Revov's record read from answers of
// the back end's "GetStats", well-formed and malformed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/vizorevov_stats_data.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"

namespace {

using Floats = StatsDataBase::Floats;
using Texts = StatsDataBase::Texts;

struct Base : StatsDataBase {
  std::string GetHighScore() const override { return "0"; }
  using StatsDataBase::GetScoreAverage;
};

TEST(StatsOperations, ListsAveragesAndPercents) {
  EXPECT_EQ(StatsDataBase::GetLast_N_Values({1, 2, 3}, 5), (Floats{1, 2, 3, 0, 0}));
  EXPECT_EQ(StatsDataBase::GetLast_N_Values({1, 2, 3}, 2), (Floats{2, 3}));
  EXPECT_EQ(StatsDataBase::PadWithZeros({1, 2, 3}, 5), (Floats{0, 0, 1, 2, 3}));
  EXPECT_EQ(StatsDataBase::PadWithZeros({1, 2, 3}, 2), (Floats{1, 2, 3}));
  EXPECT_EQ(StatsDataBase::FillInIntegerGraphNames(3), (Texts{"3", "2", "1"}));
  EXPECT_EQ(StatsDataBase::GetAverage({1, 2}), 1);
  EXPECT_EQ(StatsDataBase::GetAverage({}), 0);
  EXPECT_EQ(StatsDataBase::GetPercentOf(0, 5), 0);
  EXPECT_EQ(StatsDataBase::GetPercentOf(8, 1), 12) << "12.5 to even";
  EXPECT_FLOAT_EQ(StatsDataBase::GetDecimalPercent(3, 1, 1), 33.3f);
  EXPECT_EQ(StatsDataBase::GetDecimalPercent(0, 1, 1), 0);
  EXPECT_EQ(StatsDataBase::GetAverageExcludingEmptyDays({0, 0}, {5, 7}), 0);
  EXPECT_EQ(StatsDataBase::GetHighestValue({-3, -1}), 0);
  EXPECT_EQ(StatsDataBase::GetLocalizationKeyOfMonth("Janv."), "graph_names_janv.");
  EXPECT_EQ(StatsDataBase::GetYears(400LL * 24 * 3600 * 1000), (std::pair<int64_t, int64_t>{1, 35LL * 24 * 3600 * 1000}));
  // The days without a game are left out of the mean.
  Base base;
  EXPECT_EQ(base.CalculateLineGraphAverage(1, {9, 9, 0, 0, 0, 0, 50, 0, 70}, {9, 9, 0, 0, 0, 0, 2, 0, 1}, {}, {}), 60);
  EXPECT_EQ(base.CalculateLineGraphAverage(7, {1}, {1}, {1}, {1}), 0);
  // A query the record does not answer gives its empty default.
  EXPECT_EQ(base.GetSuitsOfBestHandsFromLastTenGames(0), (Texts{"0"}));
  EXPECT_TRUE(base.GetHandQualityAllTime().empty());
}

TEST(StatsHistoryRow, FiguresAreWholeOrTwoDecimalsAndTheTimeReadsInUtc) {
  StatsHistoryRow row;
  row.AddStat(12, "a", false);
  row.AddStat(3.25f, "b", false);
  row.AddStat(30, "c", true);
  row.AddStat("Two Pair", "d");
  EXPECT_EQ(row.figures[0].value, "12");
  EXPECT_EQ(row.figures[1].value, "3.25");
  EXPECT_EQ(row.figures[2].value, "30%");
  EXPECT_EQ(row.figures[3].value, "Two Pair");
  row.SetTimeStamp("07/03/2026 23:30:05");
  ASSERT_TRUE(row.playedAt);
  EXPECT_EQ(row.playedAt->Kind(), engine::DateTimeKind::Utc);
  EXPECT_EQ(row.playedAt->Hour(), 23);
  for (const char* bad : {"", "2026-03-07 23:30:05", "31/02/2026 10:00:00", "07/03/2026 23:30"}) {
    row.SetTimeStamp(bad);
    EXPECT_FALSE(row.playedAt) << bad;
  }
}

// Vizo Revov's record read through its component from a "GetStats" text.
struct VizoRevovRecord : ::testing::Test {
  engine::World world;
  VizoRevovData* component = world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();

  const VizoRevovStatsData& Read(const std::string& json) {
    EXPECT_TRUE(component->StatsFromServer(json)) << json;
    return static_cast<const VizoRevovStatsData&>(*component->Stats);
  }
  StatsHistoryRow Row(const VizoRevovStatsData& r, int index) {
    StatsHistoryRow row;
    r.SetHistoryStats(index, row);
    return row;
  }
};

TEST_F(VizoRevovRecord, HistoryRowsShowTheFiguresTheBestHandAndTheTime) {
  const auto& r = Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":3},
    "VizoRevovHistory":{"Scores":[1200,900,300],"NumberOfHands":[8,6,2],"Streaks":[3,1,0],
      "BestHandScores":[500,300,60],"Nuts":[2,0,0],"Bonus":[3,1,0],
      "GamesTimes":["05/03/2026 10:00:00","06/03/2026 11:30:00","bad time"],
      "BestHandValues":[10,14,2,3,4, -1,-1,-1,-1,-1, 15,9,9,9,9],
      "BestHandSuits":[104,115,99,100,104, -1,-1,-1,-1,-1, 99,99,100,104,115]}})");
  ASSERT_EQ(r.GetNumberOfGamesOnRecord(), 3);
  StatsHistoryRow first = Row(r, 0);
  ASSERT_EQ(first.figures.size(), 6u);
  EXPECT_EQ(first.figures[0].value, "1200");
  EXPECT_EQ(first.figures[5].label, "graph_names_bonus_hand");
  EXPECT_EQ(first.figures[5].value, "30%");
  ASSERT_TRUE(first.bestHand);
  EXPECT_EQ(*first.bestHand, (std::array<std::string, 5>{"Th", "As", "2c", "3d", "4h"}));
  ASSERT_TRUE(first.playedAt);
  EXPECT_EQ(first.playedAt->Day(), 5);
  EXPECT_FALSE(Row(r, 1).bestHand) << "no best hand: -1 cards";
  StatsHistoryRow third = Row(r, 2);
  EXPECT_FALSE(third.bestHand) << "a value of 15 is no card";
  EXPECT_FALSE(third.playedAt) << "a time that does not read: no age";
  EXPECT_EQ(r.GetValuesOfBestHandsFromLastTenGames(2), (Texts{"0", "9", "9", "9", "9"}));
  // Past the end of shorter lists: zeros and no cards, never a crash.
  StatsHistoryRow beyond = Row(r, 7);
  EXPECT_EQ(beyond.figures[0].value, "0");
  EXPECT_FALSE(beyond.bestHand);
  EXPECT_FALSE(beyond.playedAt);
}

TEST_F(VizoRevovRecord, NoGamesNoRowsAndNoHandsNoAverages) {
  const auto& r = Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":0,"AllTimeTotalPoints":500},
    "VizoRevovHistory":{"Scores":[1,2,3]}})");
  EXPECT_EQ(r.GetNumberOfGamesOnRecord(), 0);
  EXPECT_EQ(r.GetAverageHandSpeed(), 0);
  EXPECT_EQ(r.GetAverageHandScore(), 0);
  EXPECT_EQ(r.GetAverageNumHandsPerGame(), 0);
  EXPECT_EQ(r.GetAllTimeAverageHandsPerGame(), 0);
  // Without the twelve months: twelve zero months, still labelled.
  StatsGraphData graphs;
  r.InitializeGraphData(graphs);
  EXPECT_EQ(graphs.HistoryGraphValues[3], Floats(12, 0.0f));
  EXPECT_EQ(graphs.HistoryGraphNames[3].size(), 12u);
  EXPECT_EQ(graphs.HistoryGraphNames[3][0].rfind("graph_names_", 0), 0u);
}

TEST_F(VizoRevovRecord, HandQualityAndMadeHandsInPercent) {
  // The last day: 10 hands, of which 2 OK, 3 nice, 4 great and 1 nut; the week before it 12
  // hands with the same counts.
  std::string days = R"("HandsPlayed":[12,10],"LowHands":[2,2],"MediumHands":[3,3],"HighHands":[4,4],
    "NutsHands":[1,1],"Pair":[6,5],"FullHouse":[0,1],"AverageScores":[1,1])";
  const auto& r = Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":4,"AllTimeNumHandsPlayed":3,
    "AllTimeNumLowHandsPlayed":1,"AllTimeNumMediumHandsPlayed":1,"AllTimeNumHighHandsPlayed":1,
    "AllTimeNumNutHandsPlayed":1,"AllTimePair":1,"AllTimeTotalPoints":1000,
    "AllTimeTotalPointsBeforeBonus":700},
    "VizoRevovLastThirtyDays":{)" + days + "}}");
  EXPECT_EQ(r.GetHandQualityLastDay(), (Floats{0, 20, 30, 40, 10}));
  // Over both days: 22 hands, counts 4, 6, 8, 2 (20 of 22) -> 18, 27, 36, 9 and the rest 10.
  EXPECT_EQ(r.GetHandQualityLastWeek(), (Floats{10, 18, 27, 36, 9}));
  // All time four shares of 33 % add up to more than 100: no room for other hands.
  EXPECT_EQ(r.GetHandQualityAllTime(), (Floats{0, 33, 33, 33, 33}));
  EXPECT_EQ(r.GetHandsMatchedLastDay(), (Floats{0, 0, 0, 10, 0, 0, 0, 0, 50}));
  EXPECT_FLOAT_EQ(r.GetHandsMatchedLastWeek()[8], 50.0f);
  EXPECT_FLOAT_EQ(r.GetHandsMatchedAllTime()[8], 33.3f);
  EXPECT_EQ(r.GetAverageHandScore(), 233) << "whole points before the bonus per hand";
  EXPECT_EQ(r.GetAllTimeAverageHandScore(), 333);
  EXPECT_EQ(r.GetAverageHandSpeed(), 160) << "4 games of 120 s over 3 hands";

  // Twelve hands with the same counts: the rounded shares and the rest.
  const auto& twelve = Read(R"({"VizoRevovLastThirtyDays":{"HandsPlayed":[12],"LowHands":[2],
    "MediumHands":[3],"HighHands":[4],"NutsHands":[1],"AverageScores":[0]}})");
  EXPECT_EQ(twelve.GetHandQualityLastDay(), (Floats{17, 17, 25, 33, 8}));
}

TEST_F(VizoRevovRecord, AnAnswerThatDoesNotReadKeepsTheRecordItHad) {
  const auto& first = Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":2}})");
  std::shared_ptr<StatsDataBase> kept = component->Stats;
  EXPECT_EQ(first.GetAllTimeNumberGamesPlayed(), 2);
  ZJDebug::Capture capture;
  for (const char* bad : {"", "not json", R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":"2"}})",
                          R"({"VizoRevovHistory":{"GamesTimes":[1,2]}})",
                          R"({"VizoRevovAllTime":{"AllTimeTotalPoints":9999999999}})"}) {
    EXPECT_FALSE(component->StatsFromServer(bad)) << bad;
    EXPECT_EQ(component->Stats, kept) << bad;
  }
  component->ClearStats();
  EXPECT_FALSE(component->Stats);
}

}  // namespace
