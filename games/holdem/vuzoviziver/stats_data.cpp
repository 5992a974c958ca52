/*
 * Maps the game's statistics between JSON and memory and turns them into what the statistics pages
 * show. The type descriptors drive both reading and writing; the component at the end creates a
 * record from the answer's text and writes it back. The getters feed the base class's averaging
 * and padding helpers with this game's lists, and the page builders combine these with localized
 * names. The lists start filled with zeros, so a list's length alone does not tell whether
 * anything was played.
 */
#include "games/holdem/vuzoviziver/stats_data.h"

#include <algorithm>
#include <utility>

#include "engine/data/json.h"
#include "poker/poker_hand.h"

namespace {
using Floats = StatsDataBase::Floats;
}  // namespace

// --- descriptors (the JSON members of the "GetStats" answer)

const engine::TypeInfo& VuzOvIzIverStatsData::VuzOvIzIverAllTimeData::StaticType() {
  using R = VuzOvIzIverAllTimeData;
  // The descriptor is built on the first call and then shared. The quoted names are the JSON keys,
  // so a member may be renamed in C++ but its string must stay as the back end writes it.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("VuzOvIzIverStatsData+VuzOvIzIverAllTimeData")
          .Field("GamesPlayed", &R::GamesPlayed)
          .Field("RoundsPlayed", &R::RoundsPlayed)
          .Field("HandsPlayed", &R::HandsPlayed)
          .Field("TotalFolds", &R::TotalFolds)
          .Field("ForcedPlays", &R::ForcedPlays)
          .Field("AvgTimePerHand", &R::AvgTimePerHand)
          .Field("HighestRound", &R::HighestRound)
          .Field("LuckyWins", &R::LuckyWins)
          .Field("TimePlayed", &R::TimePlayed)
          .Done();
  return type;
}

const engine::TypeInfo& VuzOvIzIverStatsData::VuzOvIzIverHistoryData::StaticType() {
  using R = VuzOvIzIverHistoryData;
  // These lists run in parallel: one index means the same game in all of them, which the history
  // row relies on.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("VuzOvIzIverStatsData+VuzOvIzIverHistoryData")
          .Field("Scores", &R::Scores)
          .Field("RoundReached", &R::RoundReached)
          .Field("ForcedPlayPercent", &R::ForcedPlayPercent)
          .Field("MedianRank", &R::MedianRank)
          .Field("AvgFoldsRd", &R::AvgFoldsRd)
          .Field("AvgTimeHand", &R::AvgTimeHand)
          .Field("Times", &R::Times)
          .Done();
  return type;
}

const engine::TypeInfo& VuzOvIzIverStatsData::VuzOvIzIverLastThirtyDaysData::StaticType() {
  using R = VuzOvIzIverLastThirtyDaysData;
  // The game counts travel with the averages because the score getters need both, to tell a day
  // without games from a day with a score of 0.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("VuzOvIzIverStatsData+VuzOvIzIverLastThirtyDaysData")
          .Field("NumberOfGamesPlayed", &R::NumberOfGamesPlayed)
          .Field("AverageScore", &R::AverageScore)
          .Field("HandsWon", &R::HandsWon)
          .Field("LuckyWins", &R::LuckyWins)
          .Done();
  return type;
}

const engine::TypeInfo& VuzOvIzIverStatsData::VuzOvIzIverLastTwelveMonthsData::StaticType() {
  using R = VuzOvIzIverLastTwelveMonthsData;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("VuzOvIzIverStatsData+VuzOvIzIverLastTwelveMonthsData")
          .Field("NumberOfGames", &R::NumberOfGames)
          .Field("Averages", &R::Averages)
          .Done();
  return type;
}

const engine::TypeInfo& VuzOvIzIverStatsData::StaticType() {
  using R = VuzOvIzIverStatsData;
  // Names StatsDataBase as the base type. The nested records are described by their own
  // StaticType, so a new member there needs its Field entry there, not here.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R, StatsDataBase>("VuzOvIzIverStatsData")
          .Field("VuzOvIzIverRecentGames", &R::VuzOvIzIverRecentGames)
          .Field("VuzOvIzIverHistory", &R::VuzOvIzIverHistory)
          .Field("VuzOvIzIverLastThirtyDays", &R::VuzOvIzIverLastThirtyDays)
          .Field("VuzOvIzIverLastTwelveMonths", &R::VuzOvIzIverLastTwelveMonths)
          .Field("VuzOvIzIverAllTime", &R::VuzOvIzIverAllTime)
          .Field("VuzOvIzIverHighestScore", &R::VuzOvIzIverHighestScore)
          .Done();
  return type;
}

// --- counts and scores

std::string VuzOvIzIverStatsData::GetHighScore() const {
  return std::to_string(VuzOvIzIverHighestScore);
}

int VuzOvIzIverStatsData::GetAllTimeNumberGamesPlayed() const {
  return VuzOvIzIverAllTime.GamesPlayed;
}

int VuzOvIzIverStatsData::GetNumberOfGamesOnRecord() const {
  // The score list has its full default length even for a new player, so the all-time count
  // decides first: with no games played the answer is 0, otherwise it is the length of the list.
  return VuzOvIzIverAllTime.GamesPlayed != 0 ? static_cast<int>(VuzOvIzIverHistory.Scores.size()) : 0;
}

int VuzOvIzIverStatsData::GetNumberOfDaysOnRecord() const {
  // Counts entries, not days with games, so an untouched record reports its full default span.
  return static_cast<int>(VuzOvIzIverLastThirtyDays.AverageScore.size());
}

Floats VuzOvIzIverStatsData::GetRecentGameScores() const {
  return PadRecentGames(VuzOvIzIverRecentGames, DataArraySizes::NumberOfRecentGamesToTrack);
}

Floats VuzOvIzIverStatsData::GetAverageScoresFromLastWeek() const {
  // The week and the month read the same thirty-day lists and differ only in how many days they
  // ask for.
  return PeriodsWithGames(VuzOvIzIverLastThirtyDays.AverageScore,
                          VuzOvIzIverLastThirtyDays.NumberOfGamesPlayed,
                          DataArraySizes::NumberOfDaysInWeek);
}

Floats VuzOvIzIverStatsData::GetAverageScoresFromLastMonth() const {
  return PeriodsWithGames(VuzOvIzIverLastThirtyDays.AverageScore,
                          VuzOvIzIverLastThirtyDays.NumberOfGamesPlayed,
                          DataArraySizes::NumberOfDaysToTrack);
}

Floats VuzOvIzIverStatsData::GetAverageScoresOfLastTwelveMonths() const {
  // Same selection as for the days, with one entry per month.
  return PeriodsWithGames(VuzOvIzIverLastTwelveMonths.Averages,
                          VuzOvIzIverLastTwelveMonths.NumberOfGames,
                          DataArraySizes::NumberOfMonthsToTrack);
}

float VuzOvIzIverStatsData::GetLineGraphAverage(int timeFrame) const {
  // Hands over both the daily and the monthly lists; `timeFrame` decides in the base class which
  // of them count.
  return CalculateLineGraphAverage(timeFrame, VuzOvIzIverLastThirtyDays.AverageScore,
                                   VuzOvIzIverLastThirtyDays.NumberOfGamesPlayed,
                                   VuzOvIzIverLastTwelveMonths.Averages,
                                   VuzOvIzIverLastTwelveMonths.NumberOfGames);
}

float VuzOvIzIverStatsData::GetAverageScoreFromPastTenGames() const {
  return GetAverage(VuzOvIzIverRecentGames);
}

std::string VuzOvIzIverStatsData::GetLastTenGamesTimes(int index) const {
  const Texts& times = VuzOvIzIverHistory.Times;
  // An index that is negative or past the end gives an empty text instead of reading outside the
  // list. The sign is tested before the cast, which would turn -1 into a huge number.
  return index >= 0 && static_cast<size_t>(index) < times.size() ? times[static_cast<size_t>(index)]
                                                                 : std::string();
}

// --- the history row

std::string VuzOvIzIverStatsData::MedianRankText(int index) const {
  const Texts& ranks = VuzOvIzIverHistory.MedianRank;
  const std::string name = index >= 0 && static_cast<size_t>(index) < ranks.size()
                               ? ranks[static_cast<size_t>(index)]
                               : std::string();
  // The stored English rank name is turned into an index, then a localization key, then the shown
  // text. An index outside the list arrives here as an empty name.
  const int rank = PokerHand::GetRankIndexFromRankString(name);
  // A negative result means no rank and must be caught before the cast to the enum.
  if (rank < 0) return Localized("all_in_or_fold_na");
  return Localized(PokerHand::GetLocalizationKeyOfHandRank(static_cast<PokerHand::Rank>(rank)));
}

// Fills one row of the play history. The order of the calls is the order in which the row receives
// its figures. The last argument is true only for the forced plays, the one figure in percent; the
// median rank is text and goes without it.
void VuzOvIzIverStatsData::SetHistoryStats(int index, StatsHistoryRow& row) const {
  const VuzOvIzIverHistoryData& h = VuzOvIzIverHistory;
  row.AddStat(At(h.Scores, index), Localized("graph_names_score"), false);
  row.AddStat(At(h.RoundReached, index), Localized("graph_names_round_reached"), false);
  row.AddStat(At(h.ForcedPlayPercent, index), Localized("graph_names_forced_play_per"), true);
  row.AddStat(MedianRankText(index), Localized("graph_names_median_rank"));
  row.AddStat(At(h.AvgFoldsRd, index), Localized("graph_names_avg_folds_rd"), false);
  row.AddStat(At(h.AvgTimeHand, index), Localized("graph_names_time_per_round"), false);
  row.SetTimeStamp(GetLastTenGamesTimes(index));
}

// --- hand wins

Floats VuzOvIzIverStatsData::GetHandWinsFromThisPeriod(int period) const {
  // Limits the period to the entries there are: with 12 days on record, a period of 30 sums the
  // last 12, and a period of 1 sums today alone.
  const int days = std::min(GetNumberOfDaysOnRecord(), period);
  // The order, hands won and then lucky wins, must match the bar names set in InitializeGraphData.
  return {SumOfLast(VuzOvIzIverLastThirtyDays.HandsWon, days),
          SumOfLast(VuzOvIzIverLastThirtyDays.LuckyWins, days)};
}

Floats VuzOvIzIverStatsData::GetHandWinsFromAllTime() const {
  const VuzOvIzIverAllTimeData& a = VuzOvIzIverAllTime;
  // Counts one round of each game as not won: 10 games with 57 rounds give 47 wins. A record
  // without games gives 0.
  return {a.RoundsPlayed - static_cast<float>(a.GamesPlayed), a.LuckyWins};
}

// --- graph pages

void VuzOvIzIverStatsData::InitializeGraphData(StatsGraphData& data) const {
  FillScoreLineGraph(data);
  // The slots 0 to 3 hold the last day, the week, the month and all time, and the names below are
  // filled for the same four keys.
  data.BarGraphOneValues[0] = GetHandWinsFromThisPeriod(1);
  data.BarGraphOneValues[1] = GetHandWinsFromThisPeriod(DataArraySizes::NumberOfDaysInWeek);
  data.BarGraphOneValues[2] = GetHandWinsFromThisPeriod(DataArraySizes::NumberOfDaysInMonth);
  data.BarGraphOneValues[3] = GetHandWinsFromAllTime();
  const Texts names = {Localized("graph_names_hands_won"), Localized("graph_names_lucky_wins")};
  for (int key = 0; key < 4; ++key) data.BarGraphOneNames[key] = names;

  const VuzOvIzIverAllTimeData& a = VuzOvIzIverAllTime;
  // Guards the divisions of a new player's record, where games and rounds are 0. With 30 folds in
  // 12 rounds the result is 2.5.
  const auto quotient = [](float part, float whole) { return whole != 0 ? part / whole : 0.0f; };
  // The pairs keep each key beside its figure. The integer game count is cast because the list
  // holds floats.
  const std::pair<const char*, float> figures[] = {
      {"graph_names_games_played", static_cast<float>(a.GamesPlayed)},
      {"graph_names_avg_folds_rd", quotient(a.TotalFolds, a.RoundsPlayed)},
      {"graph_names_avg_time_per_hand", a.AvgTimePerHand},
      {"graph_names_avg_rounds_per_game", quotient(a.RoundsPlayed, static_cast<float>(a.GamesPlayed))},
      {"graph_names_total_folds", a.TotalFolds},
      {"graph_names_forced_play_per", static_cast<float>(GetPercentOf(a.RoundsPlayed, a.ForcedPlays))},
      {"graph_names_highest_rd", a.HighestRound},
  };
  for (const auto& [key, value] : figures) data.MiscellaneousStats.Set(Localized(key), value);
  // Both lists are filled in one pass over the stored figures, so the same index in MiscNames and
  // MiscValues belongs together. They are appended to, so `data` should arrive with these lists
  // empty; a second call on the same object would add the figures again.
  for (const auto& [name, value] : data.MiscellaneousStats) {
    data.MiscNames.push_back(name);
    data.MiscValues.push_back(value);
  }
}

// --- the component

std::shared_ptr<StatsDataBase> VuzOvIzIverData::CreateStats(const std::string& json) {
  auto record = std::make_shared<VuzOvIzIverStatsData>();
  // Text that does not parse gives null rather than a half-filled record, so the caller has to
  // check the result.
  if (!engine::json::Deserialize(json, *record)) return nullptr;
  return record;
}

std::string VuzOvIzIverData::CreateJson() const {
  // The cast gives null both when no statistics are loaded and when they are of another type;
  // either way the JSON literal null is written.
  auto* record = dynamic_cast<const VuzOvIzIverStatsData*>(Stats.get());
  return record ? engine::json::Serialize(*record) : "null";
}
