// Draws the graph kinds through the renderer, each on a page of the statistics screen's size,
// in English and in French (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/stats/bar_graph.h"
#include "app/stats/line_graph.h"
#include "app/stats/stats_stage.h"
#include "engine/render/font_system.h"
#include "support/screenshot.h"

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
  stage.game = MiniGames::GameType::VizoRevov;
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

INSTANTIATE_TEST_SUITE_P(Languages, GraphRender,
                         ::testing::Values(Shot{SupportedLocales::English, "en"},
                                           Shot{SupportedLocales::French, "fr"}),
                         [](const auto& info) { return std::string(info.param.suffix); });
