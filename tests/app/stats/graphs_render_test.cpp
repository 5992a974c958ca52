// Draws the graph kinds through the renderer, each on a page of the statistics screen's size,
// in English and in French (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/stats/bar_graph.h"
#include "app/stats/line_graph.h"
#include "app/stats/play_history.h"
#include "app/stats/stats_stage.h"
#include "data/vizorevov_stats_data.h"
#include "engine/render/font_system.h"
#include "poker/widgets/card_sprites.h"
#include "support/screenshot.h"
#include "support/text_fit.h"

using testing_support::StatsStage;

namespace {

struct Shot {
  SupportedLocales locale;
  const char* suffix;
};

std::shared_ptr<StatsGraphLayout> Layout(StatsGraphLayout::GraphType type, bool header) {
  auto layout = std::make_shared<StatsGraphLayout>();
  layout->Type = type;
  layout->ShowScoreHeader = header;
  layout->ShowScoreLines = header;
  layout->ShowValueText = true;
  layout->HighScoreHeaderKeys = {"graph_names_high", "graph_names_high", "graph_names_high",
                                 "graph_names_high"};
  layout->AvgScoreHeaderKeys = {"graph_names_avg", "graph_names_avg", "graph_names_avg",
                                "graph_names_avg"};
  return layout;
}

std::vector<std::string> Localized(LocalizationManager* loc, std::vector<const char*> keys) {
  std::vector<std::string> out;
  for (const char* key : keys) out.push_back(loc->GetString(key));
  return out;
}

}  // namespace

class GraphRender : public ::testing::TestWithParam<Shot> {};

TEST_P(GraphRender, LineAndBarGraphs) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  StatsStage stage(GetParam().locale);
  engine::SceneObject* top = stage.Holder({1000, 900}, {0, 470});
  engine::SceneObject* bottom = stage.Holder({1000, 900}, {0, -470});

  auto* line = stage.Make<LineGraph>(StatsTemplates::kLineGraph, top);
  line->Initialize(Layout(StatsGraphLayout::GraphType::Line, true));
  std::vector<float> scores{1200, 1850, 900, 2400, 2100, 0, 1750, 2600, 2600, 1900, 2250, 1300,
                            2750, 2000, 2300};
  std::vector<std::string> names;
  for (int i = 15; i >= 1; --i) names.push_back(std::to_string(i));
  line->SetupDataPoints(scores, names, false, 0);
  line->SetGraphAverage(1940);
  line->DisplayData(0);

  auto* bars = stage.Make<BarGraph>(StatsTemplates::kVerticalBarGraph, bottom);
  bars->Initialize(Layout(StatsGraphLayout::GraphType::VerticalBar, false));
  bars->SetupDataPoints({48, 31, 21},
                        Localized(stage.localization,
                                  {"graph_names_weak", "graph_names_good", "graph_names_strong"}),
                        true, 0);
  bars->DisplayData(3);
  stage.Settle(2.0f);
  testing_support::TakeScreenshot(stage.world, std::string("stats-graphs-") + GetParam().suffix + ".png");
}

TEST_P(GraphRender, HorizontalBarsAndTheList) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  StatsStage stage(GetParam().locale);
  auto* bars = stage.Make<BarGraph>(StatsTemplates::kHorizontalBarGraph,
                                    stage.Holder({1000, 800}, {0, 520}));
  auto layout = Layout(StatsGraphLayout::GraphType::HorizontalBar, false);
  layout->ScaleOverrideScalar = 1.3f;
  bars->Initialize(layout);
  bars->SetupDataPoints({0.2f, 0.4f, 1.1f, 3.6f, 4.9f, 7.3f, 18.4f, 27.5f, 36.6f},
                        Localized(stage.localization,
                                  {"graph_names_royal_flush", "graph_names_straight_flush",
                                   "graph_names_4_of_a_kind", "graph_names_full_house",
                                   "graph_names_flush", "graph_names_straight",
                                   "graph_names_3_of_a_kind", "graph_names_two_pair",
                                   "graph_names_pair"}),
                        true, 1);
  bars->DisplayData(3);

  auto* list = stage.Make<MiscGraph>(StatsTemplates::kMiscGraph, stage.Holder({1000, 1000}, {0, -420}));
  auto misc = Layout(StatsGraphLayout::GraphType::Misc, false);
  misc->FormatOverride = {"", "", "", "", "{0:0.#}", "{0:0.#}", "{0:0.#}"};
  list->Initialize(misc);
  list->SetupDataPoints({148, 361240, 980, 212, 3.4f, 9.75f, 5.2f},
                        Localized(stage.localization,
                                  {"graph_names_games_played", "graph_names_total_points",
                                   "graph_names_best_hand_score", "graph_names_avg_hand_score",
                                   "graph_names_avg_steaks_game", "graph_names_avg_hands_game",
                                   "graph_names_avg_hand_speed"}),
                        false, 0);
  list->DisplayData(3);
  stage.Settle(2.0f);
  testing_support::TakeScreenshot(stage.world,
                                  std::string("stats-graphs-lists-") + GetParam().suffix + ".png");
}

// Two long names under a pair of bars (Vuz Ov Iz Iver's hands won and lucky wins, in German)
// fit their bars and keep a word's gap between them.
TEST(BarNames, TwoLongNamesSideBySideKeepApart) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  StatsStage stage(SupportedLocales::German);
  auto* bars = stage.Make<BarGraph>(StatsTemplates::kVerticalBarGraph, stage.Holder({1000, 900}));
  bars->Initialize(Layout(StatsGraphLayout::GraphType::VerticalBar, false));
  bars->SetupDataPoints(
      {7, 2}, Localized(stage.localization, {"graph_names_hands_won", "graph_names_lucky_wins"}),
      false, 0);
  bars->DisplayData(3);
  stage.Settle(2.0f);
  testing_support::TakeScreenshot(stage.world, "stats-bar-names-de.png");
  testing_support::TextFitLimits limits;
  limits.wordGap = 4;
  for (const std::string& fault : testing_support::TextFaults(stage.world, limits))
    ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Languages, GraphRender,
                         ::testing::Values(Shot{SupportedLocales::English, "en"},
                                           Shot{SupportedLocales::French, "fr"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

namespace {

// Four Vizo Revov games, oldest first.
constexpr const char* kHistory = R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":4},
  "VizoRevovHistory":{"Scores":[1200,900,2650,2300],"NumberOfHands":[8,6,12,11],
    "Streaks":[3,1,5,4],"BestHandScores":[500,300,720,610],"Nuts":[2,0,3,1],"Bonus":[3,1,2,0],
    "GamesTimes":["01/02/2026 10:00:00","05/03/2026 18:20:00","07/03/2026 09:15:00",
                  "07/03/2026 12:26:00"],
    "BestHandValues":[10,14,2,3,4, 13,13,13,5,5, 14,13,12,11,10, 9,9,4,4,4],
    "BestHandSuits":[104,115,99,100,104, 104,115,100,99,104, 115,115,115,115,115,
                     100,99,104,115,100]}})";

}  // namespace

class HistoryRender : public ::testing::TestWithParam<Shot> {};

TEST_P(HistoryRender, PlayHistoryWithAnOpenEntry) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  auto clock = std::make_shared<engine::FakeDateClock>(
      *engine::DateTime::Create(2026, 3, 7, 12, 30, 0, 0, engine::DateTimeKind::Utc));
  engine::ScopedDateClock scoped(clock);
  StatsStage stage(GetParam().locale);
  stage.world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
  auto* data = stage.world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  data->NQInitialize();
  stage.Game(MiniGames::GameType::VizoRevov);
  ASSERT_TRUE(data->StatsFromServer(kHistory));
  auto* tab = stage.Make<PlayHistorySubScreen>(StatsTemplates::kHistoryTab,
                                               stage.Holder({1000, 1700}));
  ASSERT_EQ(tab->Entries().size(), 4u);
  stage.Settle(0.5f);
  tab->Entries()[1]->ToggleExpand();
  stage.Settle(1.5f);
  testing_support::TakeScreenshot(stage.world,
                                  std::string("stats-history-") + GetParam().suffix + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, HistoryRender,
                         ::testing::Values(Shot{SupportedLocales::English, "en"},
                                           Shot{SupportedLocales::French, "fr"}),
                         [](const auto& info) { return std::string(info.param.suffix); });
