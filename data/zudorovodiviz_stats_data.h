#pragma once
// Zudorovod Iviz's statistics: the record read from the back end's "GetStats" answer for the
// game, and the component that reads it. The record fills the play-history rows (six counts and
// the time, no best hand), the score line graph, the graph of correct ratings by hand strength
// in whole percent (weak, good, strong) and seven single figures.
//
// The days on record are the entries of the thirty-day averages; a period of p days is the last
// min(days, p) of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/minigame_data_base.h"
#include "data/stats_data_base.h"
#include "engine/data/type_info.h"

class ZudorovodIvizStatsData : public StatsDataBase {
 public:
  using Ints = std::vector<int32_t>;

  struct ZudorovodIvizAllTimeData {
    int32_t GamesPlayed = 0;
    float HighScore = 0;
    float AverageScore = 0;
    float PerfectGames = 0;
    int32_t ChoiceWinPercent = 0;
    float ChoiceHighStreak = 0;
    float OutcomeWinPercent = 0;
    float OutcomeHighStreak = 0;
    float LightningRound = 0;  // the most lightning answers of a game
    float ChooseStrongestRounds = 0;
    float RateSingleRounds = 0;
    float CorrectWeakChoices = 0;
    float CorrectGoodChoices = 0;
    float CorrectStrongChoices = 0;
    float Pairs = 0, TwoPairs = 0, ThreeOfKind = 0, Straights = 0, Flushes = 0, FullHouse = 0,
          FourOfKind = 0, StraightFlush = 0, RoyalFlush = 0;
    static const engine::TypeInfo& StaticType();
  };

  // One entry per recorded game, oldest first.
  struct ZudorovodIvizHistoryData {
    Ints Scores = History(), ChoiceWins = History(), OutcomeWins = History(),
         LightningRounds = History(), ChoiceStreaks = History(), OutcomeStreaks = History();
    Texts Times = Texts(DataArraySizes::HistorySize);  // "dd/MM/yyyy HH:mm:ss" UTC
    static const engine::TypeInfo& StaticType();
  };

  // 30 entries, one per day, the last is today.
  struct ZudorovodIvizLastThirtyDaysData {
    Floats NumberOfGamesPlayed = Days(), AverageScore = Days(), HighScore = Days(),
           ChooseStrongestRounds = Days(), RateSingleRounds = Days(), CorrectRateWeak = Days(),
           CorrectRateGood = Days(), CorrectRateStrong = Days(), Pair = Days(), TwoPairs = Days(),
           ThreeOfKind = Days(), Straights = Days(), Flushes = Days(), FullHouse = Days(),
           FourOfKind = Days(), StraightFlush = Days(), RoyalFlush = Days();
    static const engine::TypeInfo& StaticType();
  };

  // 12 entries, one per month, the last is this month.
  struct ZudorovodIvizLastTwelveMonthsData {
    Floats NumberOfGames = Floats(DataArraySizes::NumberOfMonthsToTrack, 0.0f);
    Floats Averages = Floats(DataArraySizes::NumberOfMonthsToTrack, 0.0f);
    static const engine::TypeInfo& StaticType();
  };

  ZudorovodIvizAllTimeData ZudorovodIvizAllTime;
  ZudorovodIvizHistoryData ZudorovodIvizHistory;
  ZudorovodIvizLastThirtyDaysData ZudorovodIvizLastThirtyDays;
  Floats ZudorovodIvizRecentGames = Floats(DataArraySizes::NumberOfRecentGamesToTrack, 0.0f);
  ZudorovodIvizLastTwelveMonthsData ZudorovodIvizLastTwelveMonths;

  static const engine::TypeInfo& StaticType();

  std::string GetHighScore() const override;
  void SetHistoryStats(int index, StatsHistoryRow& row) const override;
  void InitializeGraphData(StatsGraphData& data) const override;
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

  // [weak, good, strong] in whole percent of the correct ratings of the last `period` days (all
  // the days on record when there are fewer), or of all time.
  Floats GetCorrectRatingsFromThisPeriod(int period) const;
  Floats GetCorrectRatingsFromAllTime() const;
  // The last `period` entries summed (all of them when there are fewer).
  static float GetSumOverThisPeriod(const Floats& values, int period);

 private:
  static Floats Days() { return Floats(DataArraySizes::NumberOfDaysToTrack, 0.0f); }
  static Ints History() { return Ints(DataArraySizes::HistorySize, 0); }
  // Each whole count in percent of their sum.
  static Floats Shares(int64_t weak, int64_t good, int64_t strong);
};

class ZudorovodIvizData : public MinigameDataBase {
 public:
  ZudorovodIvizData() { GameType = MiniGames::GameType::ZudorovodIviz; }
  std::shared_ptr<StatsDataBase> CreateStats(const std::string& json) override;
  std::string CreateJson() const override;
};
