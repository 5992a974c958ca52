/*
 * Describes the statistics record to the engine's type system and answers the statistics pages'
 * queries from it. The StaticType functions tie JSON member names to C++ members, and CreateStats
 * and CreateJson go through that record type. Most getters pick the right lists of the record and
 * leave the arithmetic to helpers of the base class. SetHistoryStats and InitializeGraphData go
 * the other way and push values with their labels into a row or graph object passed in by the
 * caller. The getters are const and change nothing in the record.
 */
#include "data/zudorovodiviz_stats_data.h"

#include <algorithm>
#include <cmath>

#include "engine/text/format.h"
#include "framework/zj_debug.h"

namespace {

using Floats = StatsDataBase::Floats;

// An index outside the list reads as 0, so one history row can be filled from columns of different
// lengths. The sign is tested before the cast to size_t, because a negative index would turn into
// a huge unsigned one. Floats hold whole numbers exactly up to 16,777,216, so larger counts may be
// rounded.
float IntAt(const ZudorovodIvizStatsData::Ints& values, int index) {
  return index >= 0 && static_cast<size_t>(index) < values.size()
             ? static_cast<float>(values[static_cast<size_t>(index)])
             : 0.0f;
}

}  // namespace

// --- descriptors (the JSON members of the "GetStats" answer)

const engine::TypeInfo& ZudorovodIvizStatsData::ZudorovodIvizAllTimeData::StaticType() {
  using R = ZudorovodIvizAllTimeData;
  // The function-local static is built on the first call and lives until the program ends, so the
  // returned reference can be kept. The strings are the JSON member names: renaming a C++ member
  // is harmless to the data, while changing a string changes which JSON member is matched.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("ZudorovodIvizStatsData+ZudorovodIvizAllTimeData")
          .Field("GamesPlayed", &R::GamesPlayed)
          .Field("HighScore", &R::HighScore)
          .Field("AverageScore", &R::AverageScore)
          .Field("PerfectGames", &R::PerfectGames)
          .Field("ChoiceWinPercent", &R::ChoiceWinPercent)
          .Field("ChoiceHighStreak", &R::ChoiceHighStreak)
          .Field("OutcomeWinPercent", &R::OutcomeWinPercent)
          .Field("OutcomeHighStreak", &R::OutcomeHighStreak)
          .Field("LightningRound", &R::LightningRound)
          .Field("ChooseStrongestRounds", &R::ChooseStrongestRounds)
          .Field("RateSingleRounds", &R::RateSingleRounds)
          .Field("CorrectWeakChoices", &R::CorrectWeakChoices)
          .Field("CorrectGoodChoices", &R::CorrectGoodChoices)
          .Field("CorrectStrongChoices", &R::CorrectStrongChoices)
          .Field("Pairs", &R::Pairs)
          .Field("TwoPairs", &R::TwoPairs)
          .Field("ThreeOfKind", &R::ThreeOfKind)
          .Field("Straights", &R::Straights)
          .Field("Flushes", &R::Flushes)
          .Field("FullHouse", &R::FullHouse)
          .Field("FourOfKind", &R::FourOfKind)
          .Field("StraightFlush", &R::StraightFlush)
          .Field("RoyalFlush", &R::RoyalFlush)
          .Done();
  return type;
}

const engine::TypeInfo& ZudorovodIvizStatsData::ZudorovodIvizHistoryData::StaticType() {
  using R = ZudorovodIvizHistoryData;
  // The lists are parallel: entry i of each belongs to the same game, which is how SetHistoryStats
  // reads them. Times holds text, the other six hold integers.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("ZudorovodIvizStatsData+ZudorovodIvizHistoryData")
          .Field("Scores", &R::Scores)
          .Field("ChoiceWins", &R::ChoiceWins)
          .Field("OutcomeWins", &R::OutcomeWins)
          .Field("LightningRounds", &R::LightningRounds)
          .Field("ChoiceStreaks", &R::ChoiceStreaks)
          .Field("OutcomeStreaks", &R::OutcomeStreaks)
          .Field("Times", &R::Times)
          .Done();
  return type;
}

const engine::TypeInfo& ZudorovodIvizStatsData::ZudorovodIvizLastThirtyDaysData::StaticType() {
  using R = ZudorovodIvizLastThirtyDaysData;
  // Names differ from the all-time record in places and must not be unified: "Pair" here but
  // "Pairs" there, "NumberOfGamesPlayed" here but "GamesPlayed" there, "CorrectRateWeak" here but
  // "CorrectWeakChoices" there.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("ZudorovodIvizStatsData+ZudorovodIvizLastThirtyDaysData")
          .Field("NumberOfGamesPlayed", &R::NumberOfGamesPlayed)
          .Field("AverageScore", &R::AverageScore)
          .Field("HighScore", &R::HighScore)
          .Field("ChooseStrongestRounds", &R::ChooseStrongestRounds)
          .Field("RateSingleRounds", &R::RateSingleRounds)
          .Field("CorrectRateWeak", &R::CorrectRateWeak)
          .Field("CorrectRateGood", &R::CorrectRateGood)
          .Field("CorrectRateStrong", &R::CorrectRateStrong)
          .Field("Pair", &R::Pair)
          .Field("TwoPairs", &R::TwoPairs)
          .Field("ThreeOfKind", &R::ThreeOfKind)
          .Field("Straights", &R::Straights)
          .Field("Flushes", &R::Flushes)
          .Field("FullHouse", &R::FullHouse)
          .Field("FourOfKind", &R::FourOfKind)
          .Field("StraightFlush", &R::StraightFlush)
          .Field("RoyalFlush", &R::RoyalFlush)
          .Done();
  return type;
}

const engine::TypeInfo& ZudorovodIvizStatsData::ZudorovodIvizLastTwelveMonthsData::StaticType() {
  using R = ZudorovodIvizLastTwelveMonthsData;
  // Entry i of both lists is the same month, and GetAverageScoresOfLastTwelveMonths passes them on
  // as such a pair.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("ZudorovodIvizStatsData+ZudorovodIvizLastTwelveMonthsData")
          .Field("NumberOfGames", &R::NumberOfGames)
          .Field("Averages", &R::Averages)
          .Done();
  return type;
}

const engine::TypeInfo& ZudorovodIvizStatsData::StaticType() {
  using R = ZudorovodIvizStatsData;
  // StatsDataBase is named as the second type because this record derives from it; the four nested
  // records have no base and leave it out. Recent games are a bare list of floats, so that field
  // needs no descriptor of its own in this class.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R, StatsDataBase>("ZudorovodIvizStatsData")
          .Field("ZudorovodIvizAllTime", &R::ZudorovodIvizAllTime)
          .Field("ZudorovodIvizHistory", &R::ZudorovodIvizHistory)
          .Field("ZudorovodIvizLastThirtyDays", &R::ZudorovodIvizLastThirtyDays)
          .Field("ZudorovodIvizRecentGames", &R::ZudorovodIvizRecentGames)
          .Field("ZudorovodIvizLastTwelveMonths", &R::ZudorovodIvizLastTwelveMonths)
          .Done();
  return type;
}

// --- counts and scores

std::string ZudorovodIvizStatsData::GetHighScore() const {
  return engine::Format("{0}", ZudorovodIvizAllTime.HighScore);
}

int ZudorovodIvizStatsData::GetAllTimeNumberGamesPlayed() const { return ZudorovodIvizAllTime.GamesPlayed; }

int ZudorovodIvizStatsData::GetNumberOfGamesOnRecord() const {
  // A default record already holds HistorySize zero scores, so the list's length alone would
  // report games that nobody played. With GamesPlayed at 0 the answer is therefore 0; otherwise it
  // is the length of Scores, not GamesPlayed, which also counts games no longer in the history.
  return ZudorovodIvizAllTime.GamesPlayed != 0 ? static_cast<int>(ZudorovodIvizHistory.Scores.size()) : 0;
}

int ZudorovodIvizStatsData::GetNumberOfDaysOnRecord() const {
  // Counts entries, including days without a game, so a default record already gives the full
  // tracked length. GetCorrectRatingsFromThisPeriod uses this number as its upper limit.
  return static_cast<int>(ZudorovodIvizLastThirtyDays.AverageScore.size());
}

Floats ZudorovodIvizStatsData::GetRecentGameScores() const {
  return PadRecentGames(ZudorovodIvizRecentGames, DataArraySizes::NumberOfRecentGamesToTrack);
}

Floats ZudorovodIvizStatsData::GetAverageScoresFromLastWeek() const {
  // The game counts go along with the averages because an average of 0 alone can't tell a day
  // without games from a day of zero scores. The month version below passes the same two lists and
  // differs only in the number of days.
  return PeriodsWithGames(ZudorovodIvizLastThirtyDays.AverageScore,
                          ZudorovodIvizLastThirtyDays.NumberOfGamesPlayed,
                          DataArraySizes::NumberOfDaysInWeek);
}

Floats ZudorovodIvizStatsData::GetAverageScoresFromLastMonth() const {
  return PeriodsWithGames(ZudorovodIvizLastThirtyDays.AverageScore,
                          ZudorovodIvizLastThirtyDays.NumberOfGamesPlayed,
                          DataArraySizes::NumberOfDaysToTrack);
}

Floats ZudorovodIvizStatsData::GetAverageScoresOfLastTwelveMonths() const {
  return PeriodsWithGames(ZudorovodIvizLastTwelveMonths.Averages,
                          ZudorovodIvizLastTwelveMonths.NumberOfGames,
                          DataArraySizes::NumberOfMonthsToTrack);
}

float ZudorovodIvizStatsData::GetLineGraphAverage(int timeFrame) const {
  // Both the daily and the monthly pair are handed over, since timeFrame is interpreted in the
  // base class and not here. Each list of averages must be followed by its own list of game
  // counts.
  return CalculateLineGraphAverage(timeFrame, ZudorovodIvizLastThirtyDays.AverageScore,
                                   ZudorovodIvizLastThirtyDays.NumberOfGamesPlayed,
                                   ZudorovodIvizLastTwelveMonths.Averages,
                                   ZudorovodIvizLastTwelveMonths.NumberOfGames);
}

float ZudorovodIvizStatsData::GetAverageScoreFromPastTenGames() const {
  // Averages the list as stored, not the result of PadRecentGames that GetRecentGameScores
  // returns.
  return GetAverage(ZudorovodIvizRecentGames);
}

std::string ZudorovodIvizStatsData::GetLastTenGamesTimes(int index) const {
  const Texts& times = ZudorovodIvizHistory.Times;
  // Follows the range rule of IntAt, with an empty text in place of 0.
  return index >= 0 && static_cast<size_t>(index) < times.size() ? times[static_cast<size_t>(index)] : std::string();
}

// --- the play history

void ZudorovodIvizStatsData::SetHistoryStats(int index, StatsHistoryRow& row) const {
  ZJDebug::Log("Set Zudorovod Iviz History Stats");
  const auto& h = ZudorovodIvizHistory;
  // Each column checks the index for itself. If Scores has 10 entries and ChoiceWins only 4, index
  // 5 shows the real score beside 0 choice wins.
  row.AddStat(IntAt(h.Scores, index), Localized("graph_names_score"), false);
  row.AddStat(IntAt(h.ChoiceWins, index), Localized("graph_names_choice_wins"), false);
  row.AddStat(IntAt(h.OutcomeWins, index), Localized("graph_names_outcome_wins"), false);
  row.AddStat(IntAt(h.LightningRounds, index), Localized("graph_names_lightning_rd"), false);
  row.AddStat(IntAt(h.ChoiceStreaks, index), Localized("graph_names_choice_streaks"), false);
  row.AddStat(IntAt(h.OutcomeStreaks, index), Localized("graph_names_outcome_streaks"), false);
  // Uses the same index as the counts above, so the time belongs to the same game.
  row.SetTimeStamp(GetLastTenGamesTimes(index));
}

// --- correct ratings

Floats ZudorovodIvizStatsData::Shares(int64_t weak, int64_t good, int64_t strong) {
  // The counts are added as 64-bit integers and converted once, so the sum itself loses nothing to
  // float rounding. Counts of 10, 30 and 60 make a total of 100 and shares of 10, 30 and 60. Since
  // shares are whole percents, they needn't add up to 100: counts of 1, 1 and 1 give 33 each.
  const float total = static_cast<float>(weak + good + strong);
  return {static_cast<float>(GetPercentOf(total, static_cast<float>(weak))),
          static_cast<float>(GetPercentOf(total, static_cast<float>(good))),
          static_cast<float>(GetPercentOf(total, static_cast<float>(strong)))};
}

float ZudorovodIvizStatsData::GetSumOverThisPeriod(const Floats& values, int period) {
  return SumOfLast(values, period);
}

Floats ZudorovodIvizStatsData::GetCorrectRatingsFromThisPeriod(int period) const {
  const auto& d = ZudorovodIvizLastThirtyDays;
  // The length of AverageScore limits the period for all three rating lists. With 30 days on
  // record a period of 7 stays 7; with 4 days it becomes 4.
  const int k = std::min(GetNumberOfDaysOnRecord(), period);
  // The fraction is cut off after summing, not day by day: 1.5 and 1.5 count as 3, where cutting
  // each day first would give 2.
  const auto whole = [k](const Floats& days) { return static_cast<int64_t>(std::trunc(SumOfLast(days, k))); };
  return Shares(whole(d.CorrectRateWeak), whole(d.CorrectRateGood), whole(d.CorrectRateStrong));
}

Floats ZudorovodIvizStatsData::GetCorrectRatingsFromAllTime() const {
  const auto& a = ZudorovodIvizAllTime;
  // The stored counts are floats, so this doesn't go through Shares; only the total is cut to a
  // whole number. Counts of 20, 30 and 50 give a total of 100 and the result 20, 30, 50.
  const auto total = static_cast<float>(
      std::trunc(a.CorrectWeakChoices + a.CorrectGoodChoices + a.CorrectStrongChoices));
  return {static_cast<float>(GetPercentOf(total, a.CorrectWeakChoices)),
          static_cast<float>(GetPercentOf(total, a.CorrectGoodChoices)),
          static_cast<float>(GetPercentOf(total, a.CorrectStrongChoices))};
}

// --- graph pages

void ZudorovodIvizStatsData::InitializeGraphData(StatsGraphData& data) const {
  FillScoreLineGraph(data);
  // The four slots run from the shortest span to the longest: last day, last week, last month, all
  // time. On a short record several of them can show the same days, because the period is capped
  // at the days on record.
  data.BarGraphOneValues[0] = GetCorrectRatingsFromThisPeriod(1);
  data.BarGraphOneValues[1] = GetCorrectRatingsFromThisPeriod(DataArraySizes::NumberOfDaysInWeek);
  data.BarGraphOneValues[2] = GetCorrectRatingsFromThisPeriod(DataArraySizes::NumberOfDaysInMonth);
  data.BarGraphOneValues[3] = GetCorrectRatingsFromAllTime();
  // The labels must stay in the order weak, good, strong, which is the order of the values in each
  // slot above; otherwise bars get the wrong names.
  const Texts strengths = Localized({"graph_names_weak", "graph_names_good", "graph_names_strong"});
  for (int key = 0; key < 4; ++key) data.BarGraphOneNames[key] = strengths;

  const auto& a = ZudorovodIvizAllTime;
  // The list takes floats, so the two int32_t members are cast explicitly. Each label key stands
  // next to its own value, so entries can be moved only as whole pairs.
  AddFigures(data, {
                       {"graph_names_games_played", static_cast<float>(a.GamesPlayed)},
                       {"graph_names_perfect_games", a.PerfectGames},
                       {"graph_names_choice_win_per", static_cast<float>(a.ChoiceWinPercent)},
                       {"graph_names_choice_high_streak", a.ChoiceHighStreak},
                       {"graph_names_outcome_win_per", a.OutcomeWinPercent},
                       {"graph_names_outcome_high_streak", a.OutcomeHighStreak},
                       {"graph_names_lightning_rd_high", a.LightningRound},
                   });
}

// --- the component

std::shared_ptr<StatsDataBase> ZudorovodIvizData::CreateStats(const std::string& json) {
  // The caller gets the record as its base type and reaches this game's figures through the
  // virtual functions.
  return ReadRecord<ZudorovodIvizStatsData>(json);
}

// Names the same record type as CreateStats, so reading and writing share one set of descriptors.
std::string ZudorovodIvizData::CreateJson() const { return WriteRecord<ZudorovodIvizStatsData>(); }
