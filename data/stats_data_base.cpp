/*
 * Supplies the formatting of play-history rows, neutral answers for the statistics queries, and
 * the list arithmetic that game records share. A derived record overrides the queries its data
 * supports, and shared steps such as FillScoreLineGraph and CalculateLineGraphAverage call those
 * queries virtually, so they pick up the game's own numbers. Series run from oldest to newest,
 * which is why much of the code lines lists up at their ends. Short or empty lists are handled by
 * padding, by a not-played mark or by a result of 0.
 */
#include "data/stats_data_base.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/text/format.h"
#include "engine/text/letter_case.h"
#include "engine/text/rounding.h"
#include "ui/localization/localization_manager.h"

// --- the history row

std::string StatsHistoryRow::ValueText(float value, bool percent) {
  // The language's marks: "2,000" / "2.000" / "2 000", "1.50" / "1,50".
  std::string text = value != std::trunc(value) ? engine::Format("{0:#,0.00}", value)
                                                 : engine::Format("{0:#,0}", value);
  // The suffix comes from the current culture, so its spacing and sign follow the language. The
  // value itself is not scaled: 45 gives 45 with the suffix, not 4,500.
  if (percent) text += engine::CurrentCulture().percentSuffix;
  return text;
}

// Figures keep the order of the AddStat calls, whichever overload adds them.
void StatsHistoryRow::AddStat(float value, std::string label, bool percent) {
  figures.push_back({std::move(label), ValueText(value, percent)});
}

void StatsHistoryRow::AddStat(std::string value, std::string label) {
  figures.push_back({std::move(label), std::move(value)});
}

// The text "00" stands for a missing card, and one among the five is enough to clear a hand set
// earlier.
void StatsHistoryRow::SetBestHand(const std::array<std::string, 5>& cards) {
  // Any missing card hides the hand: a hand with a gap would show a card that is not there.
  if (std::find(cards.begin(), cards.end(), "00") != cards.end())
    bestHand.reset();
  else
    bestHand = cards;
}

// The text carries UTC time and must match the standard pattern exactly.
void StatsHistoryRow::SetTimeStamp(std::string_view text) {
  playedAt = engine::DateTime::ParseExact(text, engine::DateTime::kStandardPattern,
                                          engine::DateTimeKind::Utc);
}

// --- the record base

const engine::TypeInfo& StatsDataBase::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<StatsDataBase>("StatsDataBase")
                                           .Field("DataUpToDate", &StatsDataBase::DataUpToDate)
                                           .Done();
  return type;
}

// These defaults let a game's record override just the queries it can answer. Callers can ask any
// record for any figure and get a neutral value instead of having to test which game it is.
void StatsDataBase::SetHistoryStats(int, StatsHistoryRow&) const {}
void StatsDataBase::InitializeGraphData(StatsGraphData&) const {}
StatsDataBase::Floats StatsDataBase::GetRecentGameScores() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetAverageScoresFromLastWeek() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetAverageScoresFromLastMonth() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetAverageScoresOfLastTwelveMonths() const { return {}; }
float StatsDataBase::GetAverageRecentScore() const { return 0; }
float StatsDataBase::GetLineGraphAverage(int) const { return 0; }
float StatsDataBase::GetHighRecentScore() const { return 0; }
float StatsDataBase::GetPercentageOfNutHands() const { return 0; }
float StatsDataBase::GetPercentageOfGreatHands() const { return 0; }
float StatsDataBase::GetPercentageOfNiceHands() const { return 0; }
float StatsDataBase::GetPercentageOfOkHands() const { return 0; }
float StatsDataBase::GetPercentageOfOtherHands() const { return 0; }
float StatsDataBase::GetHighScoreFromPastTenGames() const { return 0; }
float StatsDataBase::GetAllTimeAverageHandSpeed() const { return 0; }
float StatsDataBase::GetAllTimeAverageHandScore() const { return 0; }
float StatsDataBase::GetScoresFromLastTenGames(int) const { return 0; }
StatsDataBase::Floats StatsDataBase::GetLastTenScores() const { return {}; }
float StatsDataBase::GetNumberOfHandsFromLastTenGames(int) const { return 0; }
float StatsDataBase::GetNumberOfStreaksFromLastTenGames(int) const { return 0; }
float StatsDataBase::GetHighestHandScoresFromLastTenGames(int) const { return 0; }
float StatsDataBase::GetNumberOfNutHandsFromLastTenGames(int) const { return 0; }
float StatsDataBase::GetBonusRoundResultsFromLastTenGames(int) const { return 0; }
// A list holding the single text "0", not an empty list, so a caller can read its first entry
// without a size check.
StatsDataBase::Texts StatsDataBase::GetValuesOfBestHandsFromLastTenGames(int) const { return {"0"}; }
StatsDataBase::Texts StatsDataBase::GetSuitsOfBestHandsFromLastTenGames(int) const { return {"0"}; }
std::string StatsDataBase::GetLastTenGamesTimes(int) const { return {}; }
int StatsDataBase::GetNumberOfGamesOnRecord() const { return 0; }
float StatsDataBase::GetHighStreakOfAllTime() const { return 0; }
float StatsDataBase::GetAverageStreak() const { return 0; }
float StatsDataBase::GetRecentStreak() const { return 0; }
float StatsDataBase::GetNumberOfOkayHands() const { return 0; }
float StatsDataBase::GetNumberOfNiceHands() const { return 0; }
float StatsDataBase::GetNumberOfHandsMadeGreat() const { return 0; }
float StatsDataBase::GetNumberOfHandsMadeNut() const { return 0; }
float StatsDataBase::GetBestStreakOfThisDay(int) const { return 0; }
float StatsDataBase::GetAverageStreakThisDay(int) const { return 0; }
float StatsDataBase::GetBestStreakOfPastWeek() const { return 0; }
float StatsDataBase::GetAverageStreakOfPastWeek() const { return 0; }
int StatsDataBase::GetNumberOfDaysOnRecord() const { return 0; }
float StatsDataBase::GetAverageStreakOfPastMonth() const { return 0; }
float StatsDataBase::GetBestStreakOfPastMonth() const { return 0; }
StatsDataBase::Floats StatsDataBase::GetHandQualityLastDay() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetHandQualityLastWeek() const { return {}; }
float StatsDataBase::GetAverageScoreFromPastTenGames() const { return 0; }
StatsDataBase::Floats StatsDataBase::GetHandQualityLastMonth() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetHandQualityAllTime() const { return {}; }
float StatsDataBase::GetNumberOfHandsPlayedLastWeek() const { return 0; }
StatsDataBase::Floats StatsDataBase::GetHandsMatchedLastDay() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetHandsMatchedLastWeek() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetHandsMatchedLastMonth() const { return {}; }
StatsDataBase::Floats StatsDataBase::GetHandsMatchedAllTime() const { return {}; }
int StatsDataBase::GetAllTimeNumberGamesPlayed() const { return 0; }
float StatsDataBase::GetAverageHandSpeed() const { return 0; }
float StatsDataBase::GetAllTimeTotalPoints() const { return 0; }
float StatsDataBase::GetAllTimeTotalPointsBeforeBonus() const { return 0; }
float StatsDataBase::GetAverageNumHandsPerGame() const { return 0; }
float StatsDataBase::GetAverageNumStreaksPerGame() const { return 0; }
float StatsDataBase::GetAverageHandScore() const { return 0; }
float StatsDataBase::GetBonusPercent() const { return 0; }
float StatsDataBase::GetAverageBonusHand() const { return 0; }
float StatsDataBase::GetAllTimeAverageHandsPerGame() const { return 0; }

// --- shared operations

float StatsDataBase::CalculateLineGraphAverage(int timeFrame, const Floats& dayAverages,
                                               const Floats& dayGames, const Floats& monthAverages,
                                               const Floats& monthGames) const {
  const int days = static_cast<int>(dayAverages.size());
  // Any int may be cast here because the enum has a fixed underlying type; a value outside the
  // four time frames matches no case and ends at the final return of 0.
  switch (static_cast<TimeframeStates>(timeFrame)) {
    case TimeframeStates::Last_Day:
      return GetAverageScoreFromPastTenGames();
    case TimeframeStates::Last_Week:
    case TimeframeStates::Last_Month: {
      const int span = timeFrame == 1 ? DataArraySizes::NumberOfDaysInWeek : DataArraySizes::NumberOfDaysToTrack;
      // Limiting n to the recorded days keeps GetLast_N_Values from padding the averages. With
      // averages {100, 0, 200} and games {2, 0, 1}, a week gives n = min(7, 3) = 3 and a result of
      // (100 + 200) / 2 = 150: the day without a game is left out, and the number of games does
      // not weight a day.
      const int n = std::min(span, days);
      return GetScoreAverage(GetLast_N_Values(dayAverages, n), GetLast_N_Values(dayGames, n));
    }
    case TimeframeStates::Last_Year: {
      const int n = std::min(DataArraySizes::NumberOfDaysToTrack, days);
      return GetScoreAverage(GetLast_N_Values(monthAverages, n), GetLast_N_Values(monthGames, n));
    }
  }
  return 0;
}

StatsDataBase::Floats StatsDataBase::GetLast_N_Values(const Floats& values, int n) {
  // Tested before the casts below, since a negative n would become a huge size.
  if (n <= 0) return {};
  Floats out(static_cast<size_t>(n), 0.0f);
  const size_t size = static_cast<size_t>(n);
  // From {5, 6, 7}, n = 2 gives {6, 7} and n = 5 gives {5, 6, 7, 0, 0}. The zeros go at the end
  // here, whereas PadWithZeros puts them in front.
  if (values.size() >= size)
    std::copy(values.end() - static_cast<std::ptrdiff_t>(size), values.end(), out.begin());
  else
    std::copy(values.begin(), values.end(), out.begin());
  return out;
}

StatsDataBase::Floats StatsDataBase::PadWithZeros(const Floats& values, int size) {
  if (size <= 0 || values.size() >= static_cast<size_t>(size)) return values;
  Floats out(static_cast<size_t>(size), 0.0f);
  // Copying to the end keeps the newest entry last: {4, 5} padded to 4 becomes {0, 0, 4, 5}.
  std::copy(values.begin(), values.end(), out.end() - static_cast<std::ptrdiff_t>(values.size()));
  return out;
}

StatsDataBase::Floats StatsDataBase::PadRecentGames(const Floats& scores, int size) {
  if (size <= 0 || scores.size() >= static_cast<size_t>(size)) return scores;
  // Filling with kNotPlayed keeps a real score of 0 distinct from a missing game: {300, 0} padded
  // to 4 becomes {-1, -1, 300, 0}.
  Floats out(static_cast<size_t>(size), kNotPlayed);
  std::copy(scores.begin(), scores.end(), out.end() - static_cast<std::ptrdiff_t>(scores.size()));
  return out;
}

StatsDataBase::Floats StatsDataBase::PeriodsWithGames(const Floats& averages,
                                                      const Floats& gamesPlayed, int size) {
  if (size <= 0) return {};
  Floats out(static_cast<size_t>(size), kNotPlayed);
  for (int k = 0; k < size; ++k) {
    // Both positions count back from the end of their own list, so lists of different lengths
    // still pair up by their newest entries. They are signed because they go below 0 when size
    // exceeds a list. Averages {10, 20, 30} with games {1, 0} and size 4 give {-1, -1, 20, -1}.
    const std::ptrdiff_t day = static_cast<std::ptrdiff_t>(averages.size()) - size + k;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(gamesPlayed.size()) - size + k;
    if (day >= 0 && count >= 0 && gamesPlayed[static_cast<size_t>(count)] >= 1)
      out[static_cast<size_t>(k)] = averages[static_cast<size_t>(day)];
  }
  return out;
}

float StatsDataBase::GetAverage(const Floats& values) {
  // Avoids dividing 0 by 0. Otherwise the mean loses its fraction, so {10, 15} gives 12, not 12.5.
  if (values.empty()) return 0;
  return std::trunc(GetSum(values) / static_cast<float>(values.size()));
}

float StatsDataBase::GetWeightedAverage(const Floats& weights, const Floats& values) {
  float weighted = 0, total = 0;
  for (size_t i = 0; i < weights.size() && i < values.size(); ++i) {
    weighted += weights[i] * values[i];
    total += weights[i];
  }
  // With all weights 0 the sum above is 0 as well, and the 0.1 divisor turns what would be NaN
  // into 0. Weights {1, 3} with values {10, 20} give 70 / 4 = 17.5.
  return weighted / (total == 0 ? 0.1f : total);
}

// Entries pair up from the front, and the loop stops at the shorter list, so both lists must start
// at the same day.
float StatsDataBase::GetAverageExcludingEmptyDays(const Floats& gamesPlayed, const Floats& values) {
  float sum = 0;
  int days = 0;
  for (size_t i = 0; i < gamesPlayed.size() && i < values.size(); ++i) {
    if (gamesPlayed[i] < 1) continue;
    sum += values[i];
    ++days;
  }
  return days == 0 ? 0 : sum / static_cast<float>(days);
}

float StatsDataBase::GetHighestValue(const Floats& values) {
  // Starting at 0 means that kNotPlayed entries can't win, and a list made up of them gives 0.
  float highest = 0;
  for (float v : values) highest = std::max(highest, v);
  return highest;
}

float StatsDataBase::GetSum(const Floats& values) {
  // The start value sets the type of the running sum; an integer 0 would cut the fraction off at
  // each step.
  return std::accumulate(values.begin(), values.end(), 0.0f);
}

// The whole comes first and the part second. The division runs in double, and only the rounded
// result goes back to float.
float StatsDataBase::GetDecimalPercent(float total, float part, int decimals) {
  if (total == 0) return 0;
  return static_cast<float>(engine::RoundHalfToEven(static_cast<double>(part) / total * 100.0, decimals));
}

int StatsDataBase::GetPercentOf(float total, float part) {
  if (total == 0) return 0;
  // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
  // 38.
  return engine::RoundHalfToEvenToInt(static_cast<double>(part) / total * 100.0);
}

StatsDataBase::Texts StatsDataBase::FillInIntegerGraphNames(int size) {
  Texts out;
  // The labels count down so that the newest point, at the end, is 1. A size of 0 or less gives no
  // labels.
  for (int i = 0; i < size; ++i) out.push_back(std::to_string(size - i));
  return out;
}

std::string StatsDataBase::GetLocalizationKeyOfMonth(std::string_view month) {
  return "graph_names_" + engine::ToLower(month);
}

std::pair<int64_t, int64_t> StatsDataBase::GetYears(int64_t milliseconds) {
  // The LL suffix makes the product 64-bit; 31,536,000,000 does not fit in 32 bits. An input of
  // 31,536,000,500 gives {1, 500}.
  constexpr int64_t kYearMs = 365LL * 24 * 60 * 60 * 1000;
  return {milliseconds / kYearMs, milliseconds % kYearMs};
}

// Virtual so that a game can average in its own way, and CalculateLineGraphAverage then follows
// it. Note that the two lists swap places in the call.
float StatsDataBase::GetScoreAverage(const Floats& averages, const Floats& gamesPlayed) const {
  return GetAverageExcludingEmptyDays(gamesPlayed, averages);
}

void StatsDataBase::FillScoreLineGraph(StatsGraphData& data) const {
  data.HistoryGraphValues[0] = GetRecentGameScores();
  data.HistoryGraphValues[1] = GetAverageScoresFromLastWeek();
  data.HistoryGraphValues[2] = GetAverageScoresFromLastMonth();
  data.HistoryGraphValues[3] = GetAverageScoresOfLastTwelveMonths();
  // Labels are sized from the values, so each point has one. The countdown made for key 3 is
  // replaced by month names below.
  for (int key = 0; key < 4; ++key)
    data.HistoryGraphNames[key] = FillInIntegerGraphNames(static_cast<int>(data.HistoryGraphValues[key].size()));
  // Only the daily series end at today. The empty test is needed because back() on an empty list
  // is undefined.
  for (int key : {1, 2})
    if (!data.HistoryGraphNames[key].empty()) data.HistoryGraphNames[key].back() = Localized("graph_names_today");
  // Twelve months ending with this one: label 0 names the month after the current one.
  Texts months;
  // The clock is read once so that all twelve labels belong to the same moment, even if the month
  // changes during the loop.
  const engine::DateTime today = engine::DateTime::Now();
  // In June the labels run from July, at i = 0, to June, at i = 11. There are twelve of them
  // however many values the series has.
  for (int i = 0; i < DataArraySizes::NumberOfMonthsToTrack; ++i)
    months.push_back(Localized(GetLocalizationKeyOfMonth(today.AddMonths(i + 1).ToString("MMM"))));
  data.HistoryGraphNames[3] = std::move(months);
}

std::string StatsDataBase::Localized(std::string_view key) {
  return LocalizationManager::TextOf(key);
}

StatsDataBase::Texts StatsDataBase::Localized(std::initializer_list<const char*> keys) {
  Texts out;
  for (const char* key : keys) out.push_back(Localized(key));
  return out;
}

void StatsDataBase::AddFigures(StatsGraphData& data,
                               std::initializer_list<std::pair<const char*, float>> figures) {
  for (const auto& [key, value] : figures) data.MiscellaneousStats.Set(Localized(key), value);
  // Goes through the whole map and appends, so MiscNames and MiscValues should be empty
  // beforehand. Filling both in one pass keeps each name at the same index as its value.
  for (const auto& [name, value] : data.MiscellaneousStats) {
    data.MiscNames.push_back(name);
    data.MiscValues.push_back(value);
  }
}

float StatsDataBase::At(const Floats& values, int index) {
  // The sign is tested first because a negative index cast to size_t would be a huge number.
  return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : 0.0f;
}

float StatsDataBase::SumOfLast(const Floats& values, int n) {
  // For {1, 2, 3, 4} and n = 2 the sum starts at index 2 and gives 7. An n of 0 gives 0, while a
  // negative n sums the whole list.
  const size_t from = n >= 0 && values.size() > static_cast<size_t>(n) ? values.size() - static_cast<size_t>(n) : 0;
  return std::accumulate(values.begin() + static_cast<std::ptrdiff_t>(from), values.end(), 0.0f);
}
