#pragma once
// Vizo Revov's statistics: the record read from the back end's "GetStats" answer for the game,
// and the component that reads it. The record fills the play-history rows (six figures, the best
// hand, the time), the score line graph, the streak graph (high, average, recent), the hand
// quality graph in percent (other, OK, nice, great, nuts), the made-hands graph in percent with
// one decimal (royal flush down to pair) and seven single figures.
//
// The days on record are the entries of the thirty-day averages; the week is the last
// min(days, 7) of them, the month the last min(days, 30).

#include <memory>
#include <string>
#include <vector>

#include "data/minigame_data_base.h"
#include "data/stats_data_base.h"
#include "engine/data/type_info.h"

class VizoRevovStatsData : public StatsDataBase {
 public:
  static constexpr const char* EmptyCardValue = "0";
  static constexpr const char* EmptyCardSuit = "0";

  enum class HandQuality { Other = 0, OK = 1, Nice = 2, Great = 3, Nuts = 4 };

  struct VizoRevovAllTimeData {
    int32_t AllTimeGamesPlayed = 0;
    int32_t AllTimeHighestScore = 0;
    int32_t AllTimeTotalPoints = 0;
    int32_t AllTimeTotalPointsBeforeBonus = 0;
    int32_t AllTimeLongestStreak = 0;
    float AllTimeAverageStreak = 0;
    int32_t RecentStreak = 0;
    int32_t AllTimeHighestHand = 0;  // the best single hand score
    int32_t AllTimeNumHandsPlayed = 0;
    int32_t AllTimePair = 0;
    int32_t AllTimeNumTwoPairs = 0;
    int32_t AllTimeNumThreeOfKind = 0;
    int32_t AllTimeNumStraights = 0;
    int32_t AllTimeNumFlushes = 0;
    int32_t AllTimeNumFullHouse = 0;
    int32_t AllTimeFourOfKind = 0;
    int32_t AllTimeStraightFlush = 0;
    int32_t AllTimeRoyalFlush = 0;
    int32_t AllTimeNumBonus = 0;  // games with a bonus hand won
    float AllTimeAverageBonus = 0;
    int32_t AllTimeNumNutHandsPlayed = 0;
    int32_t AllTimeNumHighHandsPlayed = 0;    // great hands
    int32_t AllTimeNumMediumHandsPlayed = 0;  // nice hands
    int32_t AllTimeNumLowHandsPlayed = 0;     // OK hands
    static const engine::TypeInfo& StaticType();
  };

  // One entry per recorded game, oldest first.
  struct VizoRevovHistoryData {
    Floats Scores = Floats(DataArraySizes::HistorySize, 0.0f);
    Texts GamesTimes = Texts(DataArraySizes::HistorySize);  // "dd/MM/yyyy HH:mm:ss" UTC
    Floats BestHandScores = Floats(DataArraySizes::HistorySize, 0.0f);
    Floats Nuts = Floats(DataArraySizes::HistorySize, 0.0f);
    Floats NumberOfHands = Floats(DataArraySizes::HistorySize, 0.0f);
    Floats Streaks = Floats(DataArraySizes::HistorySize, 0.0f);
    Floats Bonus = Floats(DataArraySizes::HistorySize, 0.0f);  // 0 to 3
    // Five entries per game, game after game: the card value 2 to 14 and the suit's character
    // code; -1 for no card.
    std::vector<int32_t> BestHandValues =
        std::vector<int32_t>(DataArraySizes::HistorySize * DataArraySizes::SizeOfVizoRevovHand, 0);
    std::vector<int32_t> BestHandSuits =
        std::vector<int32_t>(DataArraySizes::HistorySize * DataArraySizes::SizeOfVizoRevovHand, 0);
    static const engine::TypeInfo& StaticType();
  };

  // 30 entries, one per day, the last is today.
  struct VizoRevovLastThirtyDaysData {
    Floats GamesPlayed = Days(), AverageScores = Days(), HighScores = Days(), NutsHands = Days(),
           HighHands = Days(), MediumHands = Days(), LowHands = Days(), HighStreaks = Days(),
           AverageStreak = Days(), Pair = Days(), TwoPairs = Days(), ThreeOfKind = Days(),
           Straight = Days(), Flush = Days(), FullHouse = Days(), FourOfKind = Days(),
           StraightFlush = Days(), RoyalFlush = Days(), HandsPlayed = Days();
    static const engine::TypeInfo& StaticType();
  };

  // 12 entries, one per month, the last is this month.
  struct VizoRevovLastTwelveMonthsData {
    Floats NumberOfGames = Floats(DataArraySizes::NumberOfMonthsToTrack, 0.0f);
    Floats Averages = Floats(DataArraySizes::NumberOfMonthsToTrack, 0.0f);
    static const engine::TypeInfo& StaticType();
  };

  VizoRevovAllTimeData VizoRevovAllTime;
  VizoRevovHistoryData VizoRevovHistory;
  VizoRevovLastThirtyDaysData VizoRevovLastThirtyDays;
  VizoRevovLastTwelveMonthsData VizoRevovLastTwelveMonths;
  Floats VizoRevovRecentGames = Floats(DataArraySizes::NumberOfRecentGamesToTrack, 0.0f);

  static const engine::TypeInfo& StaticType();

  std::string GetHighScore() const override;
  void SetHistoryStats(int index, StatsHistoryRow& row) const override;
  void InitializeGraphData(StatsGraphData& data) const override;
  int GetNumberOfGamesOnRecord() const override;
  int GetAllTimeNumberGamesPlayed() const override;
  int GetNumberOfDaysOnRecord() const override;
  Floats GetRecentGameScores() const override;
  Floats GetAverageScoresFromLastWeek() const override;
  Floats GetAverageScoresFromLastMonth() const override;
  Floats GetAverageScoresOfLastTwelveMonths() const override;
  float GetLineGraphAverage(int timeFrame) const override;
  float GetAverageScoreFromPastTenGames() const override;
  float GetAverageRecentScore() const override;
  float GetHighRecentScore() const override;
  float GetHighScoreFromPastTenGames() const override;
  float GetScoresFromLastTenGames(int index) const override;
  float GetNumberOfHandsFromLastTenGames(int index) const override;
  float GetNumberOfStreaksFromLastTenGames(int index) const override;
  float GetHighestHandScoresFromLastTenGames(int index) const override;
  float GetNumberOfNutHandsFromLastTenGames(int index) const override;
  float GetBonusRoundResultsFromLastTenGames(int index) const override;
  Floats GetLastTenScores() const override;
  Texts GetValuesOfBestHandsFromLastTenGames(int index) const override;
  Texts GetSuitsOfBestHandsFromLastTenGames(int index) const override;
  std::string GetLastTenGamesTimes(int index) const override;
  float GetHighStreakOfAllTime() const override;
  float GetAverageStreak() const override;
  float GetRecentStreak() const override;
  float GetAverageNumStreaksPerGame() const override;
  float GetBestStreakOfThisDay(int index) const override;
  float GetAverageStreakThisDay(int index) const override;
  float GetBestStreakOfPastWeek() const override;
  float GetBestStreakOfPastMonth() const override;
  float GetAverageStreakOfPastWeek() const override;
  float GetAverageStreakOfPastMonth() const override;
  float GetNumberOfOkayHands() const override;
  float GetNumberOfNiceHands() const override;
  float GetNumberOfHandsMadeGreat() const override;
  float GetNumberOfHandsMadeNut() const override;
  float GetPercentageOfOkHands() const override;
  float GetPercentageOfNiceHands() const override;
  float GetPercentageOfGreatHands() const override;
  float GetPercentageOfNutHands() const override;
  float GetPercentageOfOtherHands() const override;
  Floats GetHandQualityLastDay() const override;
  Floats GetHandQualityLastWeek() const override;
  Floats GetHandQualityLastMonth() const override;
  Floats GetHandQualityAllTime() const override;
  float GetNumberOfHandsPlayedLastWeek() const override;
  Floats GetHandsMatchedLastDay() const override;
  Floats GetHandsMatchedLastWeek() const override;
  Floats GetHandsMatchedLastMonth() const override;
  Floats GetHandsMatchedAllTime() const override;
  float GetAllTimeTotalPoints() const override;
  float GetAllTimeTotalPointsBeforeBonus() const override;
  float GetAverageHandScore() const override;
  float GetAllTimeAverageHandScore() const override;
  float GetAverageNumHandsPerGame() const override;
  float GetAllTimeAverageHandsPerGame() const override;
  float GetAverageHandSpeed() const override;
  float GetAllTimeAverageHandSpeed() const override;
  float GetBonusPercent() const override;
  float GetAverageBonusHand() const override;

 private:
  static Floats Days() { return Floats(DataArraySizes::NumberOfDaysToTrack, 0.0f); }
  // min(days on record, 7) and min(days on record, 30).
  int WeekSpan() const;
  int MonthSpan() const;
  // [other, OK, nice, great, nuts] from a hand total and the OK, nice, great and nut counts.
  static Floats Quality(float total, float ok, float nice, float great, float nuts);
  // The made hands of a period: each rank's count over `hands`, royal flush first.
  static Floats MadeHands(float hands, const Floats& countsRoyalFirst);
  // The thirty-day lists of the made hands, royal flush first.
  std::vector<const Floats*> RankDays() const;
  // The card texts of history game `game`: value then suit.
  std::string CardValue(int game, int card) const;
  std::string CardSuit(int game, int card) const;

  int _gameLengthInSeconds = 120;
  int handSize = DataArraySizes::SizeOfVizoRevovHand;
};

class VizoRevovData : public MinigameDataBase {
 public:
  VizoRevovData() { GameType = MiniGames::GameType::VizoRevov; }
  std::shared_ptr<StatsDataBase> CreateStats(const std::string& json) override;
  std::string CreateJson() const override;
};
