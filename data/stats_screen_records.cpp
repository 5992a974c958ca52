/*
 * Splits the ordered labelled figures into parallel name and value arrays.
 */
#include "data/stats_screen_records.h"

void StatsGraphData::FillMiscArrays() {
  MiscNames.clear();
  MiscValues.clear();
  for (const auto& [name, value] : MiscellaneousStats) {
    MiscNames.push_back(name);
    MiscValues.push_back(value);
  }
}
