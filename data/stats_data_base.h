#pragma once
// A game's statistics record, read from the back end's "GetStats" answer for the game (see
// docs/server.md for the shape) by the game's statistics component (minigame_data_base.h). The
// statistics screens ask it to fill their play-history rows and graph series; each game's record
// derives from this base and answers the queries its data supports. A query the game does not
// answer gives 0, an empty list or the list {"0"}.
//
// Graph series are keyed by time frame: for the score line graph 0 = recent games, 1 = last
// week, 2 = last month, 3 = last year; for the bar graphs 0 = last day, 1 = last week,
// 2 = last month, 3 = all time.
//
// Malformed data never breaks a screen: lists shorter than expected read as zeros, an index out
// of range as 0 (or an empty text), a time that does not read leaves the row without an age.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/stats_screen_records.h"
#include "engine/data/type_info.h"

class StatsDataBase {
 public:
  using Floats = std::vector<float>;
  using Texts = std::vector<std::string>;

  struct DataArraySizes {
    static constexpr int HistorySize = 10;
    static constexpr int NumberOfRecentGamesToTrack = 15;
    static constexpr int NumberOfMonthsToTrack = 12;
    static constexpr int NumberOfDaysToTrack = 30;
    static constexpr int NumberOfDaysInMonth = 30;
    static constexpr int SizeOfVizoRevovHand = 5;
    static constexpr int NumberOfDaysInWeek = 7;
    static constexpr int NumberOfHandRanks = 9;
  };
  enum class TimeframeStates : int32_t { Last_Day = 0, Last_Week = 1, Last_Month = 2, Last_Year = 3 };

  virtual ~StatsDataBase() = default;

  // True once the record was filled from the back end.
  bool DataUpToDate = false;

  virtual std::string GetHighScore() const = 0;
  virtual void SetHistoryStats(int index, StatsHistoryRow& row) const;
  virtual void InitializeGraphData(StatsGraphData& data) const;
  virtual Floats GetRecentGameScores() const;
  virtual Floats GetAverageScoresFromLastWeek() const;
  virtual Floats GetAverageScoresFromLastMonth() const;
  virtual Floats GetAverageScoresOfLastTwelveMonths() const;
  virtual float GetAverageRecentScore() const;
  virtual float GetLineGraphAverage(int timeFrame) const;
  virtual float GetHighRecentScore() const;
  virtual float GetPercentageOfNutHands() const;
  virtual float GetPercentageOfGreatHands() const;
  virtual float GetPercentageOfNiceHands() const;
  virtual float GetPercentageOfOkHands() const;
  virtual float GetPercentageOfOtherHands() const;
  virtual float GetHighScoreFromPastTenGames() const;
  virtual float GetAllTimeAverageHandSpeed() const;
  virtual float GetAllTimeAverageHandScore() const;
  virtual float GetScoresFromLastTenGames(int index) const;
  virtual Floats GetLastTenScores() const;
  virtual float GetNumberOfHandsFromLastTenGames(int index) const;
  virtual float GetNumberOfStreaksFromLastTenGames(int index) const;
  virtual float GetHighestHandScoresFromLastTenGames(int index) const;
  virtual float GetNumberOfNutHandsFromLastTenGames(int index) const;
  virtual float GetBonusRoundResultsFromLastTenGames(int index) const;
  virtual Texts GetValuesOfBestHandsFromLastTenGames(int index) const;
  virtual Texts GetSuitsOfBestHandsFromLastTenGames(int index) const;
  virtual std::string GetLastTenGamesTimes(int index) const;
  virtual int GetNumberOfGamesOnRecord() const;
  virtual float GetHighStreakOfAllTime() const;
  virtual float GetAverageStreak() const;
  virtual float GetRecentStreak() const;
  virtual float GetNumberOfOkayHands() const;
  virtual float GetNumberOfNiceHands() const;
  virtual float GetNumberOfHandsMadeGreat() const;
  virtual float GetNumberOfHandsMadeNut() const;
  virtual float GetBestStreakOfThisDay(int index) const;
  virtual float GetAverageStreakThisDay(int index) const;
  virtual float GetBestStreakOfPastWeek() const;
  virtual float GetAverageStreakOfPastWeek() const;
  virtual int GetNumberOfDaysOnRecord() const;
  virtual float GetAverageStreakOfPastMonth() const;
  virtual float GetBestStreakOfPastMonth() const;
  virtual Floats GetHandQualityLastDay() const;
  virtual Floats GetHandQualityLastWeek() const;
  virtual float GetAverageScoreFromPastTenGames() const;
  virtual Floats GetHandQualityLastMonth() const;
  virtual Floats GetHandQualityAllTime() const;
  virtual float GetNumberOfHandsPlayedLastWeek() const;
  virtual Floats GetHandsMatchedLastDay() const;
  virtual Floats GetHandsMatchedLastWeek() const;
  virtual Floats GetHandsMatchedLastMonth() const;
  virtual Floats GetHandsMatchedAllTime() const;
  virtual int GetAllTimeNumberGamesPlayed() const;
  virtual float GetAverageHandSpeed() const;
  virtual float GetAllTimeTotalPoints() const;
  virtual float GetAllTimeTotalPointsBeforeBonus() const;
  virtual float GetAverageNumHandsPerGame() const;
  virtual float GetAverageNumStreaksPerGame() const;
  virtual float GetAverageHandScore() const;
  virtual float GetBonusPercent() const;
  virtual float GetAverageBonusHand() const;
  virtual float GetAllTimeAverageHandsPerGame() const;

  // --- shared operations
  // The line graph's average for a time frame (0 recent games, 1 week, 2 month, 3 year).
  float CalculateLineGraphAverage(int timeFrame, const Floats& dayAverages, const Floats& dayGames,
                                  const Floats& monthAverages, const Floats& monthGames) const;
  // A new list of n: the last n entries; when there are fewer, the entries then zeros.
  static Floats GetLast_N_Values(const Floats& values, int n);
  // The list itself when it has `size` entries or more; otherwise zeros first, then the list.
  static Floats PadWithZeros(const Floats& values, int size);
  // The scores of the recent games, oldest first, `size` entries: the games not played yet come
  // first as kNotPlayed (the line graph's missing points), not as scores of 0.
  static constexpr float kNotPlayed = -1;
  static Floats PadRecentGames(const Floats& scores, int size);
  // The last `size` averages of days (or months), oldest first, lined up at their ends with the
  // game counts: a day or month without a game (its count below 1, or before the record starts)
  // is kNotPlayed, not an average of 0.
  static Floats PeriodsWithGames(const Floats& averages, const Floats& gamesPlayed, int size);
  // The mean cut to its whole part; 0 for no entries.
  static float GetAverage(const Floats& values);
  // Σ weight × value / Σ weight (/ 0.1 when the weights add up to 0).
  static float GetWeightedAverage(const Floats& weights, const Floats& values);
  // The mean of the values of the days with a game; 0 when there is none.
  static float GetAverageExcludingEmptyDays(const Floats& gamesPlayed, const Floats& values);
  // The largest entry, at least 0.
  static float GetHighestValue(const Floats& values);
  static float GetSum(const Floats& values);
  // part / total × 100 rounded to `decimals` places, halves to even; 0 when total is 0.
  static float GetDecimalPercent(float total, float part, int decimals);
  // part / total × 100 rounded to a whole number, halves to even; 0 when total is 0.
  static int GetPercentOf(float total, float part);
  // {"n", ..., "2", "1"}.
  static Texts FillInIntegerGraphNames(int size);
  // "graph_names_" + the month text in lower case.
  static std::string GetLocalizationKeyOfMonth(std::string_view month);
  // Whole 365-day years in `milliseconds`, and the milliseconds left over.
  static std::pair<int64_t, int64_t> GetYears(int64_t milliseconds);

  // Described for reading the back end's text (the member "DataUpToDate").
  static const engine::TypeInfo& StaticType();

 protected:
  // The mean of the averages of the entries with a game (a count of 1 or more).
  virtual float GetScoreAverage(const Floats& averages, const Floats& gamesPlayed) const;
  // The score line graph every game shows (keys 0 to 3 with their labels).
  void FillScoreLineGraph(StatsGraphData& data) const;
  // The localized text of a key (the key itself without a localization manager).
  static std::string Localized(std::string_view key);
  // The localized texts of keys, in order.
  static Texts Localized(std::initializer_list<const char*> keys);
  // The single figures by the localized text of their keys, in this order, and MiscNames and
  // MiscValues from them.
  static void AddFigures(StatsGraphData& data, std::initializer_list<std::pair<const char*, float>> figures);
  // Entry i of a list; 0 past its end.
  static float At(const Floats& values, int index);
  // The last n entries summed (all of them when there are fewer).
  static float SumOfLast(const Floats& values, int n);
};
