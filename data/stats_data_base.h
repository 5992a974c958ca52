#pragma once
// A game's statistics record, filled from the back end's statistics of that game; each game
// derives its own record from it.
// (The queries the statistics screens ask come with those screens.)

class StatsDataBase {
 public:
  virtual ~StatsDataBase() = default;
  // True once the record was filled from the back end.
  bool DataUpToDate = false;
};
