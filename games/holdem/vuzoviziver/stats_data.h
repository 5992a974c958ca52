#pragma once
// Vuz Ov Iz Iver's statistics: the record read from the back end's "GetStats" answer for the
// game, and the component that reads it. The record fills the play-history rows (score, round
// reached, forced plays in percent, the median winning hand, folds per round, seconds per hand,
// the time), the score line graph, the hand-wins bar graph (hands won and lucky wins for the last
// day, week, month and all time) and seven single figures.
//
// The days on record are the entries of the thirty-day average scores. The quotients of the
// single figures are 0 while their divisor is.

#include <memory>
#include <string>
#include <vector>

#include "data/minigame_data_base.h"
#include "data/stats_data_base.h"
#include "engine/data/type_info.h"

class VuzOvIzIverStatsData : public StatsDataBase {
 public:
  struct VuzOvIzIverAllTimeData {
    int32_t GamesPlayed = 0;
    float RoundsPlayed = 0;
    float HandsPlayed = 0;  // carried, not read
    float TotalFolds = 0;
    float ForcedPlays = 0;
    float AvgTimePerHand = 0;
    float HighestRound = 0;
    float LuckyWins = 0;
    float TimePlayed = 0;  // carried, not read
    static const engine::TypeInfo& StaticType();
  };

  // One entry per recorded game, oldest first.
  struct VuzOvIzIverHistoryData {
    Floats Scores = History();
    Floats RoundReached = History();
    Floats ForcedPlayPercent = History();
    Texts MedianRank = Texts(DataArraySizes::HistorySize);  // "Two Pair", or "N/A" for none
    Floats AvgFoldsRd = History();
    Floats AvgTimeHand = History();
    Texts Times = Texts(DataArraySizes::HistorySize);  // "dd/MM/yyyy HH:mm:ss" UTC
    static const engine::TypeInfo& StaticType();
  };

  // 30 entries, one per day, the last is today.
  struct VuzOvIzIverLastThirtyDaysData {
    Floats NumberOfGamesPlayed = Days(), AverageScore = Days(), HandsWon = Days(), LuckyWins = Days();
    static const engine::TypeInfo& StaticType();
  };

  // 12 entries, one per month, the last is this month.
  struct VuzOvIzIverLastTwelveMonthsData {
    Floats NumberOfGames = Floats(DataArraySizes::NumberOfMonthsToTrack, 0.0f);
    Floats Averages = Floats(DataArraySizes::NumberOfMonthsToTrack, 0.0f);
    static const engine::TypeInfo& StaticType();
  };

  Floats VuzOvIzIverRecentGames = Floats(DataArraySizes::NumberOfRecentGamesToTrack, 0.0f);
  VuzOvIzIverHistoryData VuzOvIzIverHistory;
  VuzOvIzIverLastThirtyDaysData VuzOvIzIverLastThirtyDays;
  VuzOvIzIverLastTwelveMonthsData VuzOvIzIverLastTwelveMonths;
  VuzOvIzIverAllTimeData VuzOvIzIverAllTime;
  int32_t VuzOvIzIverHighestScore = 0;

  static const engine::TypeInfo& StaticType();

  std::string GetHighScore() const override;
  int GetAllTimeNumberGamesPlayed() const override;
  int GetNumberOfGamesOnRecord() const override;
  int GetNumberOfDaysOnRecord() const override;
  Floats GetRecentGameScores() const override;
  Floats GetAverageScoresFromLastWeek() const override;
  Floats GetAverageScoresFromLastMonth() const override;
  Floats GetAverageScoresOfLastTwelveMonths() const override;
  float GetLineGraphAverage(int timeFrame) const override;
  float GetAverageScoreFromPastTenGames() const override;
  std::string GetLastTenGamesTimes(int index) const override;
  void SetHistoryStats(int index, StatsHistoryRow& row) const override;
  void InitializeGraphData(StatsGraphData& data) const override;

  // [hands won, lucky wins] over the last min(days on record, period) days.
  Floats GetHandWinsFromThisPeriod(int period) const;
  // [rounds played − games played, lucky wins] of all time.
  Floats GetHandWinsFromAllTime() const;

 private:
  static Floats History() { return Floats(DataArraySizes::HistorySize, 0.0f); }
  static Floats Days() { return Floats(DataArraySizes::NumberOfDaysToTrack, 0.0f); }
  // The localized name of a history game's median rank; "all_in_or_fold_na" for no rank.
  std::string MedianRankText(int index) const;
};

class VuzOvIzIverData : public MinigameDataBase {
 public:
  VuzOvIzIverData() { GameType = MiniGames::GameType::VuzOvIzIver; }
  std::shared_ptr<StatsDataBase> CreateStats(const std::string& json) override;
  std::string CreateJson() const override;
};
