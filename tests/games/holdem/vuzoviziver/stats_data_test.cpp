// Vuz Ov Iz Iver's statistics record read through its component from a "GetStats" answer (a
// fixture of four games over ten days), and answers that do not read.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/files.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "framework/zj_debug.h"
#include "games/holdem/vuzoviziver/stats_data.h"
#include "ui/localization/localization_manager.h"

namespace {

using Floats = StatsDataBase::Floats;

// Each test gets its own world holding the strings and the statistics component; both pointers are
// owned by the world and last as long as it does.
struct VuzOvIzIverStats : ::testing::Test {
  // Declared before the world, so it is destroyed after it and outlives the strings component.
  engine::ScopedCulture culture{engine::CurrentCulture()};  // the languages set it
  engine::World world;
  VuzOvIzIverData* component = nullptr;
  LocalizationManager* strings = nullptr;

  VuzOvIzIverStats() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    strings = world.CreateObject("Strings")->AddComponent<LocalizationManager>();
    // The expected texts below are English ones, such as "Hands won", so the language is fixed
    // here and not left to an earlier test.
    strings->SetLanguage(SupportedLocales::English);
    component = world.CreateObject("VuzOvIzIverData")->AddComponent<VuzOvIzIverData>();
  }
  // The reference points into the component's current record, so take what is needed from it
  // before another answer is read, or hold the shared pointer as the last test does.
  const VuzOvIzIverStatsData& Read(const std::string& json) {
    EXPECT_TRUE(component->StatsFromServer(json)) << json;
    return static_cast<const VuzOvIzIverStatsData&>(*component->Stats);
  }
  const VuzOvIzIverStatsData& Fixture() {
    const std::string path = std::string(TRAINER_TEST_FIXTURES) + "/get_stats.json";
    const std::optional<std::string> text = engine::files::ReadAllText(path);
    EXPECT_TRUE(text) << path;
    return Read(text.value_or(""));
  }
  static StatsHistoryRow Row(const VuzOvIzIverStatsData& r, int index) {
    StatsHistoryRow row;
    r.SetHistoryStats(index, row);
    return row;
  }
};

TEST_F(VuzOvIzIverStats, HistoryRowsShowFiguresTheMedianHandAndTheTime) {
  const auto& r = Fixture();
  ASSERT_EQ(r.GetNumberOfGamesOnRecord(), 4);
  EXPECT_EQ(r.GetHighScore(), "5000");
  const StatsHistoryRow lost = Row(r, 0);
  ASSERT_EQ(lost.figures.size(), 6u);
  EXPECT_EQ(lost.figures[0].value, "0");
  EXPECT_EQ(lost.figures[1].value, "1");
  EXPECT_EQ(lost.figures[2].value, "100%");
  EXPECT_EQ(lost.figures[3].value, "N/A") << "no won round";
  EXPECT_EQ(lost.figures[4].value, "2");
  EXPECT_EQ(lost.figures[5].value, "6.67");
  EXPECT_EQ(lost.figures[3].label, strings->GetString("graph_names_median_rank"));
  ASSERT_TRUE(lost.playedAt);
  EXPECT_EQ(lost.playedAt->Day(), 5);
  EXPECT_FALSE(lost.bestHand);
  EXPECT_EQ(Row(r, 1).figures[3].value, "Full\u00a0House");
  EXPECT_EQ(Row(r, 2).figures[3].value, "Pair");
  // "Two Pairs" is no rank name: the row says so rather than guessing.
  EXPECT_EQ(Row(r, 3).figures[3].value, "N/A");
  EXPECT_FALSE(Row(r, 3).playedAt) << "a time that does not read: no age";
  // Past the end of the lists: zeros and no rank, never a crash.
  const StatsHistoryRow beyond = Row(r, 9);
  EXPECT_EQ(beyond.figures[0].value, "0");
  EXPECT_EQ(beyond.figures[3].value, "N/A");

  // The rank names follow the player's locale.
  strings->SetLanguage(SupportedLocales::French);
  // The row is built again from the same record: rank names are looked up when a row is filled,
  // not when the answer is read.
  EXPECT_EQ(Row(r, 1).figures[3].value, "Full");
  EXPECT_EQ(Row(r, 0).figures[3].value, "N/D");
}

TEST_F(VuzOvIzIverStats, HandWinsPerPeriodAndTheSingleFigures) {
  const auto& r = Fixture();
  ASSERT_EQ(r.GetNumberOfDaysOnRecord(), 10);
  // Each pair is hands won, then lucky wins, the order of BarGraphOneNames below. All time gives 8
  // won, which fits 12 rounds less the lost round that ends each of the 4 games; it is not the sum
  // of the days, which is 9.
  EXPECT_EQ(r.GetHandWinsFromThisPeriod(1), (Floats{5, 2}));
  EXPECT_EQ(r.GetHandWinsFromThisPeriod(7), (Floats{6, 2}));
  EXPECT_EQ(r.GetHandWinsFromThisPeriod(30), (Floats{9, 3})) << "the ten days on record";
  EXPECT_EQ(r.GetHandWinsFromAllTime(), (Floats{8, 3})) << "12 rounds over 4 games";

  StatsGraphData data;
  r.InitializeGraphData(data);
  // Key 0 repeats the one-day pair and key 3 the all-time pair.
  EXPECT_EQ(data.BarGraphOneValues[0], (Floats{5, 2}));
  EXPECT_EQ(data.BarGraphOneValues[3], (Floats{8, 3}));
  for (int key = 0; key < 4; ++key)
    EXPECT_EQ(data.BarGraphOneNames[key], (StatsDataBase::Texts{"Hands won", "Lucky wins"})) << key;
  // The score line graph: 15 recent games, the week, the month and the year.
  EXPECT_EQ(data.HistoryGraphValues[0].size(), 15u);
  // Only 4 games are on record, so most of the 15 places are filler and the games sit at the end.
  EXPECT_EQ(data.HistoryGraphValues[0].back(), 5000);
  constexpr float N = StatsDataBase::kNotPlayed;
  EXPECT_EQ(data.HistoryGraphValues[3], (Floats{N, N, N, N, N, N, N, N, N, N, N, 2250}))
      << "months without games are gaps";
  // Stops the test on a wrong size, since the loop below indexes MiscValues by the length of the
  // expected list.
  ASSERT_EQ(data.MiscValues.size(), 7u);
  // In the order of MiscNames: index 3 is 12 rounds / 4 games = 3. The 10.0f keeps 10 / 12 from
  // being an integer division, which would give 0.
  const Floats figures = {4, 10.0f / 12, 3.5f, 3, 10, 25, 6};
  for (size_t i = 0; i < figures.size(); ++i) EXPECT_FLOAT_EQ(data.MiscValues[i], figures[i]) << i;
  EXPECT_EQ(data.MiscNames[3], strings->GetString("graph_names_avg_rounds_per_game"));
  // Graph 1 is the week. Days without a game are left out of the average and not counted as zeros.
  EXPECT_FLOAT_EQ(r.GetLineGraphAverage(1), 3000) << "the days with a game in the last week";
}

TEST_F(VuzOvIzIverStats, NoGamesAndAnswersThatDoNotRead) {
  // The history lists two scores while the all-time part says no games: the number of games comes
  // from GamesPlayed, not from the list's length.
  const auto& none = Read(R"({"VuzOvIzIverAllTime":{"GamesPlayed":0},
    "VuzOvIzIverHistory":{"Scores":[1,2]}})");
  EXPECT_EQ(none.GetNumberOfGamesOnRecord(), 0);
  StatsGraphData data;
  none.InitializeGraphData(data);
  for (float v : data.MiscValues) EXPECT_EQ(v, 0) << "no division by zero rounds or games";
  EXPECT_EQ(none.GetHandWinsFromThisPeriod(7), (Floats{0, 0}));

  // Holding the old record keeps its address in use, so an equal pointer below proves that a
  // refused answer left the record in place.
  std::shared_ptr<StatsDataBase> kept = component->Stats;
  ZJDebug::Capture capture;
  // Besides text that is no object, these are a number sent as a string, numbers in the list of
  // rank names, and a score above 2147483647, the largest signed 32-bit value.
  for (const char* bad : {"", "[]", R"({"VuzOvIzIverAllTime":{"GamesPlayed":"4"}})",
                          R"({"VuzOvIzIverHistory":{"MedianRank":[1,2]}})",
                          R"({"VuzOvIzIverHighestScore":3000000000})"}) {
    EXPECT_FALSE(component->StatsFromServer(bad)) << bad;
    EXPECT_EQ(component->Stats, kept) << bad;
  }
}

}  // namespace
