#pragma once
// What a game's statistics hand to its statistics screen (app/stats draws them):
// - `StatsGraphLayout`: one graph page of the player-stats tab (authored per game, held by the
//   game's `MinigameDataBase`);
// - `StatsGraphData`: the series of the graph pages, filled by the statistics record;
// - `IHistoryLog`: one play-history entry, which the statistics record fills row by row.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/data/enum_table.h"
#include "engine/data/ordered_map.h"
#include "engine/text/date_time.h"

// The kind of a graph page; also the index of its template.
enum class StatsGraphType : int32_t { Line = 0, VerticalBar = 1, HorizontalBar = 2, Misc = 3 };
ENGINE_ENUM(StatsGraphType, "StatsGraph+GraphTypes", Line, VerticalBar, HorizontalBar, Misc)

// One page of the player-stats tab. A page and the pager's end copy of it share one record, and
// rescaling a horizontal bar graph writes its scale into `ScoreScaleOverride`.
struct StatsGraphLayout {
  StatsGraphType GraphType = StatsGraphType::Line;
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

// The series of the player-stats pages. Keys are time frames 0 to 3; names are localized.
struct StatsGraphData {
  std::map<int32_t, std::vector<float>> HistoryGraphValues;
  std::map<int32_t, std::vector<std::string>> HistoryGraphNames;
  std::map<int32_t, std::vector<float>> BarGraphOneValues;
  std::map<int32_t, std::vector<std::string>> BarGraphOneNames;
  std::map<int32_t, std::vector<float>> BarGraphTwoValues;
  std::map<int32_t, std::vector<std::string>> BarGraphTwoNames;
  std::map<int32_t, std::vector<float>> BarGraphThreeValues;
  std::map<int32_t, std::vector<std::string>> BarGraphThreeNames;
  // Single figures by localized label, in the game's order; MiscNames and MiscValues are its
  // keys and values in that order.
  engine::OrderedMap<std::string, float> MiscellaneousStats;
  std::vector<std::string> MiscNames;
  std::vector<float> MiscValues;

  // Sets MiscNames and MiscValues from MiscellaneousStats.
  void FillMiscArrays();
};

// One game's entry in the play history.
class IHistoryLog {
 public:
  virtual ~IHistoryLog() = default;
  // A row with a number: fractions as "0.00", whole numbers plainly, "%" appended when
  // `percent`; `name` is shown as given (localized by the caller).
  virtual void AddStat(float value, const std::string& name, bool percent) = 0;
  // A row with both texts as given.
  virtual void AddStat(const std::string& value, const std::string& name) = 0;
  // Five card texts, value then suit ("Th", "As"); a first card "00" means no hand.
  virtual void SetBestHand(const std::vector<std::string>& cards) = 0;
  // When the game was played (UTC).
  virtual void SetTimeStamp(engine::DateTime playedAt) = 0;
};
