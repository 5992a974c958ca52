#pragma once
// A game's statistics record, filled from the back end's statistics of that game; each game
// derives its own record from it.
// The statistics screens ask it the five queries below; the base answers as a record without
// games.

#include <cstdint>

#include "data/stats_screen_records.h"

class StatsDataBase {
 public:
  virtual ~StatsDataBase() = default;
  // True once the record was filled from the back end.
  bool DataUpToDate = false;

  // The number of games of this game ever played.
  virtual int32_t GetAllTimeNumberGamesPlayed() { return 0; }
  // How many play-history entries the record holds.
  virtual int32_t GetNumberOfGamesOnRecord() { return 0; }
  // Fills history entry `index` (0 to GetNumberOfGamesOnRecord() - 1, in the record's order).
  virtual void SetHistoryStats(int32_t index, IHistoryLog& entry) {}
  // Fills the series of the player-stats pages for the four time frames.
  virtual void InitializeGraphData(StatsGraphData& data) {}
  // The average drawn beside the score line for a time frame (0 to 3).
  virtual float GetLineGraphAverage(int32_t timeFrame) { return 0; }
};
