#pragma once
// What the statistics records hand to the statistics screens: the content of one play-history
// row, the series of the graph pages, and the layout of a graph page. The screens' widgets
// (history row, graphs) show these; the records fill them (stats_data_base.h).

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ordered_map.h"
#include "engine/text/date_time.h"

// One play-history entry: figures in the order added, the best hand, and when it was played.
struct StatsHistoryRow {
  struct Figure {
    std::string label;
    std::string value;  // as shown: "12", "3.25", "30%", or a text value unchanged
  };
  std::vector<Figure> figures;
  // Five card texts ("Th", "9s"); none when the hand is hidden (a card is "00": no card).
  std::optional<std::array<std::string, 5>> bestHand;
  // UTC; none when the back end's time text does not read (the row then shows no age).
  std::optional<engine::DateTime> playedAt;

  // A number: "{0:0.00}" when it has a fraction, else the whole number; "%" after it when
  // `percent` is set.
  void AddStat(float value, std::string label, bool percent);
  // The text AddStat shows for a number.
  static std::string ValueText(float value, bool percent);
  // A text shown as it is.
  void AddStat(std::string value, std::string label);
  void SetBestHand(const std::array<std::string, 5>& cards);
  // Reads "dd/MM/yyyy HH:mm:ss" (UTC).
  void SetTimeStamp(std::string_view text);
};

// The series of a game's graph pages, keyed by time frame 0 to 3 (see StatsDataBase).
struct StatsGraphData {
  std::map<int, std::vector<float>> HistoryGraphValues;
  std::map<int, std::vector<float>> BarGraphOneValues;
  std::map<int, std::vector<float>> BarGraphTwoValues;
  std::map<int, std::vector<float>> BarGraphThreeValues;
  std::map<int, std::vector<std::string>> HistoryGraphNames;
  std::map<int, std::vector<std::string>> BarGraphOneNames;
  std::map<int, std::vector<std::string>> BarGraphTwoNames;
  std::map<int, std::vector<std::string>> BarGraphThreeNames;
  // Single figures by localized label, in the order the record adds them.
  engine::OrderedMap<std::string, float> MiscellaneousStats;
  std::vector<std::string> MiscNames;
  std::vector<float> MiscValues;
};

// One graph page of a game's statistics screen, as the game's statistics component lists them,
// with how the page shows its graph. A page and the pager's end copy of it share one record, and
// rescaling a horizontal bar graph writes its scale into `ScoreScaleOverride`.
struct StatsGraphLayout {
  enum class GraphType { Line = 0, VerticalBar = 1, HorizontalBar = 2, Misc = 3 };
  GraphType Type = GraphType::Line;  // also the index of the page's graph template
  std::string StatName;  // localization key of the page title
  bool ShowTimeFrame = false;
  // Header label keys, indexed by time frame.
  std::vector<std::string> HighScoreHeaderKeys;
  std::vector<std::string> AvgScoreHeaderKeys;
  bool ShowScoreHeader = false;
  bool ShowScoreLines = false;
  bool ShowValueText = false;
  float ScoreScaleOverride = -1;  // the top of the value scale; 0 or less: none
  float ScaleOverrideScalar = 1;
  // One composite format per data point ("{0:0.#}"); an empty entry means none.
  std::vector<std::string> FormatOverride;
};
