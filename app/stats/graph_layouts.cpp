#include "app/stats/graph_layouts.h"

#include <string>

namespace StatsGraphLayouts {

namespace {

using Type = StatsGraphLayout::GraphType;

StatsGraphLayout Page(Type type, const char* title, bool timeFrames,
                      std::vector<std::string> formats = {}) {
  StatsGraphLayout page;
  page.Type = type;
  page.StatName = title;
  page.ShowTimeFrame = timeFrames;
  page.ShowValueText = type != Type::Line;
  page.FormatOverride = std::move(formats);
  return page;
}

// The score history: best and average of the time frame in the header and as lines. The week,
// month and year plot daily and monthly averages: their best is the best day's (month's).
StatsGraphLayout ScoreLine() {
  StatsGraphLayout page = Page(Type::Line, "stats_page_scores", true);
  page.HighScoreHeaderKeys = {"graph_names_high", "graph_names_high_day", "graph_names_high_day",
                              "graph_names_high_month"};
  page.AvgScoreHeaderKeys.assign(4, "graph_names_avg");
  page.ShowScoreHeader = true;
  page.ShowScoreLines = true;
  return page;
}

}  // namespace

std::vector<StatsGraphLayout> ShippedGraphLayouts(MiniGames::GameType game) {
  switch (game) {
    case MiniGames::GameType::VizoRevov: {
      StatsGraphLayout made = Page(Type::HorizontalBar, "stats_page_hands_made", true);
      made.ScaleOverrideScalar = 1.3f;  // room for the value after the longest bar
      return {ScoreLine(),
              Page(Type::VerticalBar, "stats_page_streaks", true, {"", "{0:0.#}", ""}),
              Page(Type::VerticalBar, "stats_page_hand_quality", true),
              made,
              Page(Type::Misc, "stats_page_all_time", false,
                   {"", "", "", "", "{0:0.#}", "{0:0.#}", "{0:0.#}"})};
    }
    case MiniGames::GameType::ZudorovodIviz:
      return {ScoreLine(), Page(Type::VerticalBar, "stats_page_correct_ratings", true),
              Page(Type::Misc, "stats_page_all_time", false,
                   {"", "", "{0:0}%", "", "{0:0}%", "", ""})};
    case MiniGames::GameType::VuzOvIzIver:
      return {ScoreLine(), Page(Type::VerticalBar, "stats_page_hands_won", true),
              Page(Type::Misc, "stats_page_all_time", false,
                   {"", "{0:0.##}", "{0:0.#}", "{0:0.#}", "", "{0:0}%", ""})};
    default:
      return {};
  }
}

}  // namespace StatsGraphLayouts
