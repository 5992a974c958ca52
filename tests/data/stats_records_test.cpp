// The statistics record base's shared operations and the Vizo Revov and Zudorovod Iviz records
// read from answers of the back end's "GetStats", well-formed and malformed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/vizorevov_stats_data.h"
#include "data/zudorovodiviz_stats_data.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"

namespace {

using Floats = StatsDataBase::Floats;
using Texts = StatsDataBase::Texts;

// Gives the abstract record its missing override so that a plain instance can be made; the other
// queries keep the base's defaults, which the end of the next test relies on.
struct Base : StatsDataBase {
  std::string GetHighScore() const override { return "0"; }
  using StatsDataBase::GetScoreAverage;
};

TEST(StatsOperations, ListsAveragesAndPercents) {
  // The two ways to reach a length differ: this one adds zeros at the end and cuts a longer list
  // to its last values, while PadWithZeros adds them in front and leaves a longer list whole.
  EXPECT_EQ(StatsDataBase::GetLast_N_Values({1, 2, 3}, 5), (Floats{1, 2, 3, 0, 0}));
  EXPECT_EQ(StatsDataBase::GetLast_N_Values({1, 2, 3}, 2), (Floats{2, 3}));
  EXPECT_EQ(StatsDataBase::PadWithZeros({1, 2, 3}, 5), (Floats{0, 0, 1, 2, 3}));
  EXPECT_EQ(StatsDataBase::PadWithZeros({1, 2, 3}, 2), (Floats{1, 2, 3}));
  // The names count down to 1, so the last point of a graph is the most recent one.
  EXPECT_EQ(StatsDataBase::FillInIntegerGraphNames(3), (Texts{"3", "2", "1"}));
  // The mean 1.5 is cut to 1; rounding to even would give 2. An empty list gives 0 instead of a
  // division by zero.
  EXPECT_EQ(StatsDataBase::GetAverage({1, 2}), 1);
  EXPECT_EQ(StatsDataBase::GetAverage({}), 0);
  // The total comes first and the part second: a total of 0 gives 0, and 1 of 8 is 12.5 %.
  EXPECT_EQ(StatsDataBase::GetPercentOf(0, 5), 0);
  EXPECT_EQ(StatsDataBase::GetPercentOf(8, 1), 12) << "12.5 to even";
  EXPECT_FLOAT_EQ(StatsDataBase::GetDecimalPercent(3, 1, 1), 33.3f);
  EXPECT_EQ(StatsDataBase::GetDecimalPercent(0, 1, 1), 0);
  EXPECT_EQ(StatsDataBase::GetAverageExcludingEmptyDays({0, 0}, {5, 7}), 0);
  // With nothing but negative values the result is 0, not the largest of them.
  EXPECT_EQ(StatsDataBase::GetHighestValue({-3, -1}), 0);
  EXPECT_EQ(StatsDataBase::GetLocalizationKeyOfMonth("Janv."), "graph_names_janv.");
  // 400 days are one year of 365 days and 35 days left over, given in milliseconds. The LL suffix
  // is needed: 34,560,000,000 does not fit a 32-bit int.
  EXPECT_EQ(StatsDataBase::GetYears(400LL * 24 * 3600 * 1000), (std::pair<int64_t, int64_t>{1, 35LL * 24 * 3600 * 1000}));
  // The days without a game are left out of the mean.
  Base base;
  // Period 1 is the week, the last seven entries, so the two leading 9s fall outside it. Of the
  // seven, two days have games: (50 + 70) / 2 = 60. The days are not weighted by their 2 and 1
  // games, which would give about 57.
  EXPECT_EQ(base.CalculateLineGraphAverage(1, {9, 9, 0, 0, 0, 0, 50, 0, 70}, {9, 9, 0, 0, 0, 0, 2, 0, 1}, {}, {}), 60);
  // A period without a graph gives 0, even with values in the lists.
  EXPECT_EQ(base.CalculateLineGraphAverage(7, {1}, {1}, {1}, {1}), 0);
  // A query the record does not answer gives its empty default.
  EXPECT_EQ(base.GetSuitsOfBestHandsFromLastTenGames(0), (Texts{"0"}));
  EXPECT_TRUE(base.GetHandQualityAllTime().empty());
}

TEST(StatsHistoryRow, FiguresAreWholeOrTwoDecimalsAndTheTimeReadsInUtc) {
  StatsHistoryRow row;
  row.AddStat(12, "a", false);
  row.AddStat(3.25f, "b", false);
  // The last argument marks a figure as a percentage: 30 gets a percent sign but is not scaled.
  row.AddStat(30, "c", true);
  row.AddStat("Two Pair", "d");
  EXPECT_EQ(row.figures[0].value, "12");
  EXPECT_EQ(row.figures[1].value, "3.25");
  EXPECT_EQ(row.figures[2].value, "30%");
  EXPECT_EQ(row.figures[3].value, "Two Pair");
  // The day comes before the month: this is 7 March.
  row.SetTimeStamp("07/03/2026 23:30:05");
  ASSERT_TRUE(row.playedAt);
  EXPECT_EQ(row.playedAt->Kind(), engine::DateTimeKind::Utc);
  EXPECT_EQ(row.playedAt->Hour(), 23);
  // The row still holds the good time from above, so these cases also show that a failed read
  // clears it. They are an empty text, the year first, a day that February does not have, and a
  // time without seconds.
  for (const char* bad : {"", "2026-03-07 23:30:05", "31/02/2026 10:00:00", "07/03/2026 23:30"}) {
    row.SetTimeStamp(bad);
    EXPECT_FALSE(row.playedAt) << bad;
  }
}

// Vizo Revov's record read through its component from a "GetStats" text.
struct VizoRevovRecord : ::testing::Test {
  // The world is declared before the component because members are initialized in order and the
  // component is created in it.
  engine::World world;
  VizoRevovData* component = world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();

  // The returned reference points into the record that component->Stats holds. The tests finish
  // with one record before they read the next; keep that order, or hold a copy of the shared
  // pointer.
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

// The card lists are flat, five entries to a game: game 0 has entries 0 to 4, game 2 has 10 to 14.
// Suits are character codes, 104 h, 115 s, 99 c and 100 d, and the values 10 and 14 read as T and
// A.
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
  EXPECT_EQ(first.figures[0].value, "1,200");
  EXPECT_EQ(first.figures[5].label, "graph_names_bonus_hand");
  // The bonus of 3 is shown in tens of percent, so 3 becomes 30%.
  EXPECT_EQ(first.figures[5].value, "30%");
  ASSERT_TRUE(first.bestHand);
  EXPECT_EQ(*first.bestHand, (std::array<std::string, 5>{"Th", "As", "2c", "3d", "4h"}));
  ASSERT_TRUE(first.playedAt);
  EXPECT_EQ(first.playedAt->Day(), 5);
  EXPECT_FALSE(Row(r, 1).bestHand) << "no best hand: -1 cards";
  StatsHistoryRow third = Row(r, 2);
  EXPECT_FALSE(third.bestHand) << "a value of 15 is no card";
  EXPECT_FALSE(third.playedAt) << "a time that does not read: no age";
  // The value 15 comes back as "0" while its four neighbours stay, so one bad card spoils the
  // drawn hand but not the list of values.
  EXPECT_EQ(r.GetValuesOfBestHandsFromLastTenGames(2), (Texts{"0", "9", "9", "9", "9"}));
  // Past the end of shorter lists: zeros and no cards, never a crash.
  StatsHistoryRow beyond = Row(r, 7);
  EXPECT_EQ(beyond.figures[0].value, "0");
  EXPECT_FALSE(beyond.bestHand);
  EXPECT_FALSE(beyond.playedAt);
}

// The counts decide, not the lists: three scores are on record, yet 0 games played means no rows.
// The averages would divide by zero hands or games and give 0 instead.
TEST_F(VizoRevovRecord, NoGamesNoRowsAndNoHandsNoAverages) {
  const auto& r = Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":0,"AllTimeTotalPoints":500},
    "VizoRevovHistory":{"Scores":[1,2,3]}})");
  EXPECT_EQ(r.GetNumberOfGamesOnRecord(), 0);
  EXPECT_EQ(r.GetAverageHandSpeed(), 0);
  EXPECT_EQ(r.GetAverageHandScore(), 0);
  EXPECT_EQ(r.GetAverageNumHandsPerGame(), 0);
  EXPECT_EQ(r.GetAllTimeAverageHandsPerGame(), 0);
  // Without the twelve months: twelve months without games, still labelled.
  StatsGraphData graphs;
  r.InitializeGraphData(graphs);
  // Graph 3 is the year. kNotPlayed marks a missing point, which keeps a month without games apart
  // from a month that scored 0.
  EXPECT_EQ(graphs.HistoryGraphValues[3], Floats(12, StatsDataBase::kNotPlayed));
  EXPECT_EQ(graphs.HistoryGraphNames[3].size(), 12u);
  EXPECT_EQ(graphs.HistoryGraphNames[3][0].rfind("graph_names_", 0), 0u);
}

// The recent games' line: a player of one game sees one score after fourteen missing points; a
// game that scored 0 is a point at 0.
TEST_F(VizoRevovRecord, RecentGamesNotPlayedAreMissingPoints) {
  constexpr float N = StatsDataBase::kNotPlayed;
  struct Case {
    const char* recent;
    Floats line;
  } cases[] = {
      {"[]", Floats(15, N)},
      {"[2150]", {N, N, N, N, N, N, N, N, N, N, N, N, N, N, 2150}},
      {"[0,300]", {N, N, N, N, N, N, N, N, N, N, N, N, N, 0, 300}},
      {"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recent);
    // The games played stay at 1 in every case, so the line's length and gaps come from the list
    // of recent games alone.
    const auto& r = Read(std::string(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":1},"VizoRevovRecentGames":)") +
                         c.recent + "}");
    StatsGraphData graphs;
    r.InitializeGraphData(graphs);
    EXPECT_EQ(graphs.HistoryGraphValues[0], c.line);
    EXPECT_EQ(graphs.HistoryGraphNames[0].size(), 15u);
  }
}

// The week's, the month's and the year's lines: a day or month without a game is a gap (a
// missing point), not an average of 0; one whose games scored 0 is a point at 0.
TEST_F(VizoRevovRecord, DaysAndMonthsWithoutGamesAreGaps) {
  constexpr float N = StatsDataBase::kNotPlayed;
  const auto& r = Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":9},
    "VizoRevovLastThirtyDays":{"GamesPlayed":[1,0,2,1],"AverageScores":[500,0,700,0]},
    "VizoRevovLastTwelveMonths":{"NumberOfGames":[0,0,0,0,0,0,0,0,2,0,3,4],
      "Averages":[0,0,0,0,0,0,0,0,650,0,0,800]}})");
  StatsGraphData graphs;
  r.InitializeGraphData(graphs);
  // The last entry is the latest day. Four days on record fill the last four of seven places, so
  // three gaps come first; the second day has 0 games and is a gap, while the fourth has 1 game
  // averaging 0 and is a point.
  EXPECT_EQ(graphs.HistoryGraphValues[1], (Floats{N, N, N, 500, N, 700, 0}));
  // The same four days end the month's thirty places, at 30 - 4 = 26 to 29; place 27 stays a gap
  // because that day had no game.
  Floats month(30, N);
  month[26] = 500;
  month[28] = 700;
  month[29] = 0;
  EXPECT_EQ(graphs.HistoryGraphValues[2], month);
  EXPECT_EQ(graphs.HistoryGraphNames[2].size(), 30u);
  // The months follow the same rule: 0 games at place 9 is a gap, but 3 games averaging 0 at place
  // 10 are a point.
  EXPECT_EQ(graphs.HistoryGraphValues[3], (Floats{N, N, N, N, N, N, N, N, 650, N, 0, 800}));
  EXPECT_EQ(graphs.HistoryGraphNames[3].size(), 12u);
  // A record shorter than the year: the months before it are gaps too.
  StatsGraphData shorter;
  Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":2},
    "VizoRevovLastTwelveMonths":{"NumberOfGames":[2],"Averages":[900]}})")
      .InitializeGraphData(shorter);
  EXPECT_EQ(shorter.HistoryGraphValues[3], (Floats{N, N, N, N, N, N, N, N, N, N, N, 900}));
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
  // The first figure is the share of other hands, followed by low, medium, high and nuts. Here 2 +
  // 3 + 4 + 1 make up all 10 hands, so nothing is left for it.
  EXPECT_EQ(r.GetHandQualityLastDay(), (Floats{0, 20, 30, 40, 10}));
  // Over both days: 22 hands, counts 4, 6, 8, 2 (20 of 22) -> 18, 27, 36, 9 and the rest 10.
  EXPECT_EQ(r.GetHandQualityLastWeek(), (Floats{10, 18, 27, 36, 9}));
  // All time four shares of 33 % add up to more than 100: no room for other hands.
  EXPECT_EQ(r.GetHandQualityAllTime(), (Floats{0, 33, 33, 33, 33}));
  // Place 3 is the full house, 1 of 10 hands, and place 8 the pair, 5 of 10.
  EXPECT_EQ(r.GetHandsMatchedLastDay(), (Floats{0, 0, 0, 10, 0, 0, 0, 0, 50}));
  // Both days are summed before the share is taken: 6 + 5 = 11 pairs in 22 hands.
  EXPECT_FLOAT_EQ(r.GetHandsMatchedLastWeek()[8], 50.0f);
  // Made hands keep one decimal, so 1 of 3 is 33.3 here, while the hand quality above gives a
  // whole 33.
  EXPECT_FLOAT_EQ(r.GetHandsMatchedAllTime()[8], 33.3f);
  // 700 points over 3 hands are 233.3, cut to a whole number; the next figure takes the 1000
  // points with the bonus, 333.3.
  EXPECT_EQ(r.GetAverageHandScore(), 233) << "whole points before the bonus per hand";
  EXPECT_EQ(r.GetAllTimeAverageHandScore(), 333);
  EXPECT_EQ(r.GetAverageHandSpeed(), 160) << "4 games of 120 s over 3 hands";

  // Twelve hands with the same counts: the rounded shares and the rest.
  const auto& twelve = Read(R"({"VizoRevovLastThirtyDays":{"HandsPlayed":[12],"LowHands":[2],
    "MediumHands":[3],"HighHands":[4],"NutsHands":[1],"AverageScores":[0]}})");
  // 2, 3, 4 and 1 of 12 hands round to 17, 25, 33 and 8, which leaves 100 - 83 = 17 for the rest.
  EXPECT_EQ(twelve.GetHandQualityLastDay(), (Floats{17, 17, 25, 33, 8}));
}

TEST_F(VizoRevovRecord, AnAnswerThatDoesNotReadKeepsTheRecordItHad) {
  const auto& first = Read(R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":2}})");
  // Holding the old record also keeps its address in use, so a new record could not pass the
  // pointer comparison by chance.
  std::shared_ptr<StatsDataBase> kept = component->Stats;
  EXPECT_EQ(first.GetAllTimeNumberGamesPlayed(), 2);
  ZJDebug::Capture capture;
  // An empty text, a text that is not JSON, a string in place of a number, numbers in place of
  // strings, and a number above 2147483647, the largest 32-bit int. One wrong member is enough to
  // refuse the whole answer.
  for (const char* bad : {"", "not json", R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":"2"}})",
                          R"({"VizoRevovHistory":{"GamesTimes":[1,2]}})",
                          R"({"VizoRevovAllTime":{"AllTimeTotalPoints":9999999999}})"}) {
    EXPECT_FALSE(component->StatsFromServer(bad)) << bad;
    EXPECT_EQ(component->Stats, kept) << bad;
  }
  // The component lets go of its record, though kept still holds it here.
  component->ClearStats();
  EXPECT_FALSE(component->Stats);
}

// Zudorovod Iviz's record read through its component from a "GetStats" text.
struct ZudorovodIvizRecord : ::testing::Test {
  engine::World world;
  ZudorovodIvizData* component = world.CreateObject("ZudorovodIvizData")->AddComponent<ZudorovodIvizData>();

  // As with the other game's record, the reference is into what component->Stats holds, so use it
  // up before the next Read.
  const ZudorovodIvizStatsData& Read(const std::string& json) {
    EXPECT_TRUE(component->StatsFromServer(json)) << json;
    return static_cast<const ZudorovodIvizStatsData&>(*component->Stats);
  }
};

TEST_F(ZudorovodIvizRecord, HistoryRowsShowSixCountsAndTheTime) {
  const auto& r = Read(R"({"ZudorovodIvizAllTime":{"GamesPlayed":2},
    "ZudorovodIvizHistory":{"Scores":[1450,80],"ChoiceWins":[9,1],"OutcomeWins":[6,2],
      "LightningRounds":[4,0],"ChoiceStreaks":[7,1],"OutcomeStreaks":[3,2],
      "Times":["06/03/2026 21:15:30","not a time"]}})");
  ASSERT_EQ(r.GetNumberOfGamesOnRecord(), 2);
  // The capture must exist before SetHistoryStats is called, for its log line is looked for below.
  ZJDebug::Capture capture;
  StatsHistoryRow first;
  r.SetHistoryStats(0, first);
  // The comparison goes by position, so the order of the figures is checked as well as their
  // labels and values.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"graph_names_score", "1,450"},        {"graph_names_choice_wins", "9"},
      {"graph_names_outcome_wins", "6"},     {"graph_names_lightning_rd", "4"},
      {"graph_names_choice_streaks", "7"},   {"graph_names_outcome_streaks", "3"}};
  ASSERT_EQ(first.figures.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(first.figures[i].label, expected[i].first);
    EXPECT_EQ(first.figures[i].value, expected[i].second);
  }
  EXPECT_FALSE(first.bestHand) << "no best-hand cards in this game";
  ASSERT_TRUE(first.playedAt);
  EXPECT_EQ(first.playedAt->Hour(), 21);
  EXPECT_TRUE(capture.Contains("Set Zudorovod Iviz History Stats"));
  StatsHistoryRow second;
  r.SetHistoryStats(1, second);
  EXPECT_FALSE(second.playedAt) << "a time that does not read: no age";
  StatsHistoryRow beyond;
  r.SetHistoryStats(5, beyond);
  EXPECT_EQ(beyond.figures[0].value, "0");
  EXPECT_FALSE(beyond.playedAt);
  // No games: no rows, whatever the lists hold.
  EXPECT_EQ(Read(R"({"ZudorovodIvizHistory":{"Scores":[1,2]}})").GetNumberOfGamesOnRecord(), 0);
}

TEST_F(ZudorovodIvizRecord, CorrectRatingsInWholePercentPerPeriod) {
  struct Case {
    const char* days;  // the thirty-day lists
    int period;
    Floats expected;
  };
  // The shares are taken of the cut sums: in the first case 2 of 5 is 40 and 3 of 5 is 60, where
  // the uncut 2.6 of 7 would give 37. In the third, the sums 2, 2 and 4 of 8 give 25, 25 and 50.
  const Case cases[] = {
      // Sums 2.6, 3.9 and 0.5 are cut to 2, 3 and 0 before the shares are taken.
      {R"("AverageScore":[1,1],"CorrectRateWeak":[1.3,1.3],"CorrectRateGood":[1.9,2.0],"CorrectRateStrong":[0.5,0])",
       7, {40, 60, 0}},
      {R"("AverageScore":[1,1],"CorrectRateWeak":[0,0],"CorrectRateGood":[0,0],"CorrectRateStrong":[0,0])", 30,
       {0, 0, 0}},
      // Three days on record: a week is those three; the last day alone is the third.
      {R"("AverageScore":[1,1,1],"CorrectRateWeak":[1,0,1],"CorrectRateGood":[0,2,0],"CorrectRateStrong":[4,0,0])",
       7, {25, 25, 50}},
      {R"("AverageScore":[1,1,1],"CorrectRateWeak":[1,0,1],"CorrectRateGood":[0,2,0],"CorrectRateStrong":[4,0,0])",
       1, {100, 0, 0}},
      // The days on record are the averages' entries: a longer list counts only its last ones.
      {R"("AverageScore":[1],"CorrectRateWeak":[5,1],"CorrectRateGood":[0,3],"CorrectRateStrong":[0,0])", 30,
       {25, 75, 0}},
  };
  for (const Case& c : cases) {
    const auto& r = Read(std::string(R"({"ZudorovodIvizLastThirtyDays":{)") + c.days + "}}");
    EXPECT_EQ(r.GetCorrectRatingsFromThisPeriod(c.period), c.expected) << c.days << " over " << c.period;
  }
  const auto& all = Read(R"({"ZudorovodIvizAllTime":{"CorrectWeakChoices":1,"CorrectGoodChoices":1,
    "CorrectStrongChoices":6}})");
  // 1 of 8 is 12.5 % twice and 6 of 8 is 75 %. The shares add up to 99: they are not adjusted to
  // reach 100.
  EXPECT_EQ(all.GetCorrectRatingsFromAllTime(), (Floats{12, 12, 75})) << "12.5 to even";
  // With no correct choices there is no total to divide by, and the shares are 0.
  EXPECT_EQ(Read("{}").GetCorrectRatingsFromAllTime(), (Floats{0, 0, 0}));
  // The sum takes the last entries, 2 + 3 = 5; a period longer than the list takes them all.
  EXPECT_EQ(ZudorovodIvizStatsData::GetSumOverThisPeriod({1, 2, 3}, 2), 5);
  EXPECT_EQ(ZudorovodIvizStatsData::GetSumOverThisPeriod({1, 2, 3}, 7), 6);
}

TEST_F(ZudorovodIvizRecord, GraphPagesScoresRatingsAndSevenFigures) {
  // Several whole figures are written with a decimal point, such as 1830.0, and must read as whole
  // numbers; a real fraction is refused in the last test.
  const auto& r = Read(R"({"ZudorovodIvizAllTime":{"GamesPlayed":12,"HighScore":1830.0,"PerfectGames":2.0,
      "ChoiceWinPercent":71,"ChoiceHighStreak":8.0,"OutcomeWinPercent":55.0,"OutcomeHighStreak":4.0,
      "LightningRound":9.0,"CorrectWeakChoices":3.0,"CorrectGoodChoices":1.0,"CorrectStrongChoices":0.0},
    "ZudorovodIvizLastThirtyDays":{"NumberOfGamesPlayed":[0,2,0,1],"AverageScore":[0,900,0,1200],
      "CorrectRateWeak":[0,1,0,0],"CorrectRateGood":[0,0,0,1],"CorrectRateStrong":[0,0,0,0]},
    "ZudorovodIvizRecentGames":[800,1000,1200],
    "ZudorovodIvizLastTwelveMonths":{"NumberOfGames":[3],"Averages":[1000]}})");
  // The high score has no thousands separator, unlike the score in a history row ("1,450").
  EXPECT_EQ(r.GetHighScore(), "1830");
  StatsGraphData graphs;
  r.InitializeGraphData(graphs);
  constexpr float N = StatsDataBase::kNotPlayed;
  EXPECT_EQ(graphs.HistoryGraphValues[0], (Floats{N, N, N, N, N, N, N, N, N, N, N, N, 800, 1000, 1200}))
      << "games not played are missing points, not scores of 0";
  EXPECT_EQ(graphs.HistoryGraphValues[1], (Floats{N, N, N, N, 900, N, 1200})) << "days without games are gaps";
  EXPECT_EQ(graphs.HistoryGraphValues[3], (Floats{N, N, N, N, N, N, N, N, N, N, N, 1000}))
      << "months without games are gaps";
  // The twelve missing points are left out of the mean: (800 + 1000 + 1200) / 3 = 1000.
  EXPECT_EQ(r.GetLineGraphAverage(0), 1000);
  // The mean of the two days' averages, (900 + 1200) / 2. Weighted by their 2 and 1 games it would
  // be 1000.
  EXPECT_EQ(r.GetLineGraphAverage(1), 1050) << "days without games left out";
  EXPECT_EQ(r.GetLineGraphAverage(3), 1000);
  // Keys 0 to 3 are the last day, the week, the month and all time. The last day has one good
  // rating; the week adds a weak one, 1 and 1 of 2.
  EXPECT_EQ(graphs.BarGraphOneValues[0], (Floats{0, 100, 0}));
  EXPECT_EQ(graphs.BarGraphOneValues[1], (Floats{50, 50, 0}));
  // Equal to the week because the record holds just four days.
  EXPECT_EQ(graphs.BarGraphOneValues[2], (Floats{50, 50, 0}));
  // From the all-time counts, not the daily lists: 3 and 1 of 4.
  EXPECT_EQ(graphs.BarGraphOneValues[3], (Floats{75, 25, 0}));
  for (int key = 0; key < 4; ++key)
    EXPECT_EQ(graphs.BarGraphOneNames[key], (Texts{"graph_names_weak", "graph_names_good", "graph_names_strong"}));
  EXPECT_TRUE(graphs.BarGraphTwoValues.empty());
  EXPECT_EQ(graphs.MiscNames, (Texts{"graph_names_games_played", "graph_names_perfect_games",
                                     "graph_names_choice_win_per", "graph_names_choice_high_streak",
                                     "graph_names_outcome_win_per", "graph_names_outcome_high_streak",
                                     "graph_names_lightning_rd_high"}));
  // The values stand in the order of the names above, since the two lists are matched by position.
  EXPECT_EQ(graphs.MiscValues, (Floats{12, 2, 71, 8, 55, 4, 9}));
}

TEST_F(ZudorovodIvizRecord, AnAnswerThatDoesNotReadKeepsTheRecordItHad) {
  Read(R"({"ZudorovodIvizAllTime":{"GamesPlayed":5}})");
  std::shared_ptr<StatsDataBase> kept = component->Stats;
  ZJDebug::Capture capture;
  // A list where an object is expected, fractions in whole-number members, a text in place of a
  // list, and a string in place of a number.
  for (const char* bad : {"[]", R"({"ZudorovodIvizAllTime":{"ChoiceWinPercent":50.5}})",
                          R"({"ZudorovodIvizHistory":{"Scores":[1.5]}})",
                          R"({"ZudorovodIvizHistory":{"Times":"06/03/2026 21:15:30"}})",
                          R"({"ZudorovodIvizLastThirtyDays":{"AverageScore":["1"]}})"}) {
    EXPECT_FALSE(component->StatsFromServer(bad)) << bad;
    EXPECT_EQ(component->Stats, kept) << bad;
  }
  // The figure is checked besides the pointer, so a failed read that changed the old record in
  // place would show too.
  EXPECT_EQ(component->Stats->GetAllTimeNumberGamesPlayed(), 5);
}

}  // namespace
