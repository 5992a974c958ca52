/*
 * Turns one game's statistics answer into the figures, rows and graph series that the statistics
 * screens show. The static descriptors tie JSON members to the fields of four nested blocks and a
 * recent-games list; CreateStats reads a record, and the const getters then compute from its
 * fields without changing them. SetHistoryStats assembles one play-history row from the per-game
 * lists, and InitializeGraphData fills the graph pages from the daily lists and the all-time
 * totals. The graph methods depend on a shared order: values, labels and rank lists must line up
 * position by position.
 */
#include "data/vizorevov_stats_data.h"

#include <algorithm>

#include "engine/data/json.h"

namespace {

using Floats = StatsDataBase::Floats;

template <class T>
float ValueAt(const std::vector<T>& values, int index) {
  return index >= 0 && static_cast<size_t>(index) < values.size()
             ? static_cast<float>(values[static_cast<size_t>(index)])
             : 0.0f;
}

}  // namespace

// --- descriptors (the JSON members of the "GetStats" answer)

const engine::TypeInfo& VizoRevovStatsData::VizoRevovAllTimeData::StaticType() {
  using R = VizoRevovAllTimeData;
  // A function-local static is built once, on the first call, and later calls return the same
  // object. The quoted JSON names are not uniform ("AllTimePair" stands beside
  // "AllTimeNumTwoPairs"), so renaming a C++ member must leave its string unchanged.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("VizoRevovStatsData+VizoRevovAllTimeData")
          .Field("AllTimeGamesPlayed", &R::AllTimeGamesPlayed)
          .Field("AllTimeHighestScore", &R::AllTimeHighestScore)
          .Field("AllTimeTotalPoints", &R::AllTimeTotalPoints)
          .Field("AllTimeTotalPointsBeforeBonus", &R::AllTimeTotalPointsBeforeBonus)
          .Field("AllTimeLongestStreak", &R::AllTimeLongestStreak)
          .Field("AllTimeAverageStreak", &R::AllTimeAverageStreak)
          .Field("RecentStreak", &R::RecentStreak)
          .Field("AllTimeHighestHand", &R::AllTimeHighestHand)
          .Field("AllTimeNumHandsPlayed", &R::AllTimeNumHandsPlayed)
          .Field("AllTimePair", &R::AllTimePair)
          .Field("AllTimeNumTwoPairs", &R::AllTimeNumTwoPairs)
          .Field("AllTimeNumThreeOfKind", &R::AllTimeNumThreeOfKind)
          .Field("AllTimeNumStraights", &R::AllTimeNumStraights)
          .Field("AllTimeNumFlushes", &R::AllTimeNumFlushes)
          .Field("AllTimeNumFullHouse", &R::AllTimeNumFullHouse)
          .Field("AllTimeFourOfKind", &R::AllTimeFourOfKind)
          .Field("AllTimeStraightFlush", &R::AllTimeStraightFlush)
          .Field("AllTimeRoyalFlush", &R::AllTimeRoyalFlush)
          .Field("AllTimeNumBonus", &R::AllTimeNumBonus)
          .Field("AllTimeAverageBonus", &R::AllTimeAverageBonus)
          .Field("AllTimeNumNutHandsPlayed", &R::AllTimeNumNutHandsPlayed)
          .Field("AllTimeNumHighHandsPlayed", &R::AllTimeNumHighHandsPlayed)
          .Field("AllTimeNumMediumHandsPlayed", &R::AllTimeNumMediumHandsPlayed)
          .Field("AllTimeNumLowHandsPlayed", &R::AllTimeNumLowHandsPlayed)
          .Done();
  return type;
}

const engine::TypeInfo& VizoRevovStatsData::VizoRevovHistoryData::StaticType() {
  using R = VizoRevovHistoryData;
  // These lists run in parallel, one entry per game, except the two best-hand lists: they hold a
  // full hand per game and are addressed as game * handSize + card.
  static const engine::TypeInfo type = engine::TypeInfo::Build<R>("VizoRevovStatsData+VizoRevovHistoryData")
                                           .Field("Scores", &R::Scores)
                                           .Field("GamesTimes", &R::GamesTimes)
                                           .Field("BestHandScores", &R::BestHandScores)
                                           .Field("Nuts", &R::Nuts)
                                           .Field("NumberOfHands", &R::NumberOfHands)
                                           .Field("Streaks", &R::Streaks)
                                           .Field("Bonus", &R::Bonus)
                                           .Field("BestHandValues", &R::BestHandValues)
                                           .Field("BestHandSuits", &R::BestHandSuits)
                                           .Done();
  return type;
}

const engine::TypeInfo& VizoRevovStatsData::VizoRevovLastThirtyDaysData::StaticType() {
  using R = VizoRevovLastThirtyDaysData;
  // GetNumberOfDaysOnRecord takes the day count from AverageScores alone, and the last-day figures
  // index the other lists with it, so all of these lists are expected to have the same length.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("VizoRevovStatsData+VizoRevovLastThirtyDaysData")
          .Field("GamesPlayed", &R::GamesPlayed)
          .Field("AverageScores", &R::AverageScores)
          .Field("HighScores", &R::HighScores)
          .Field("NutsHands", &R::NutsHands)
          .Field("HighHands", &R::HighHands)
          .Field("MediumHands", &R::MediumHands)
          .Field("LowHands", &R::LowHands)
          .Field("HighStreaks", &R::HighStreaks)
          .Field("AverageStreak", &R::AverageStreak)
          .Field("Pair", &R::Pair)
          .Field("TwoPairs", &R::TwoPairs)
          .Field("ThreeOfKind", &R::ThreeOfKind)
          .Field("Straight", &R::Straight)
          .Field("Flush", &R::Flush)
          .Field("FullHouse", &R::FullHouse)
          .Field("FourOfKind", &R::FourOfKind)
          .Field("StraightFlush", &R::StraightFlush)
          .Field("RoyalFlush", &R::RoyalFlush)
          .Field("HandsPlayed", &R::HandsPlayed)
          .Done();
  return type;
}

const engine::TypeInfo& VizoRevovStatsData::VizoRevovLastTwelveMonthsData::StaticType() {
  using R = VizoRevovLastTwelveMonthsData;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R>("VizoRevovStatsData+VizoRevovLastTwelveMonthsData")
          .Field("NumberOfGames", &R::NumberOfGames)
          .Field("Averages", &R::Averages)
          .Done();
  return type;
}

const engine::TypeInfo& VizoRevovStatsData::StaticType() {
  using R = VizoRevovStatsData;
  // The second template argument names the base class. Each nested block has its own descriptor
  // above and therefore appears here as a single field.
  static const engine::TypeInfo type = engine::TypeInfo::Build<R, StatsDataBase>("VizoRevovStatsData")
                                           .Field("VizoRevovAllTime", &R::VizoRevovAllTime)
                                           .Field("VizoRevovHistory", &R::VizoRevovHistory)
                                           .Field("VizoRevovLastThirtyDays", &R::VizoRevovLastThirtyDays)
                                           .Field("VizoRevovLastTwelveMonths", &R::VizoRevovLastTwelveMonths)
                                           .Field("VizoRevovRecentGames", &R::VizoRevovRecentGames)
                                           .Done();
  return type;
}

// --- counts and spans

std::string VizoRevovStatsData::GetHighScore() const {
  return std::to_string(VizoRevovAllTime.AllTimeHighestScore);
}

int VizoRevovStatsData::GetNumberOfGamesOnRecord() const {
  // The history lists start out filled with HistorySize zeros, so their size alone would report
  // games for a player who has none. The all-time count decides whether there is anything on
  // record.
  return VizoRevovAllTime.AllTimeGamesPlayed != 0 ? static_cast<int>(VizoRevovHistory.Scores.size()) : 0;
}

int VizoRevovStatsData::GetAllTimeNumberGamesPlayed() const { return VizoRevovAllTime.AllTimeGamesPlayed; }

int VizoRevovStatsData::GetNumberOfDaysOnRecord() const {
  // WeekSpan, MonthSpan and the last-day index all derive from this size. It counts entries, not
  // days with play: a day without games still has its entry.
  return static_cast<int>(VizoRevovLastThirtyDays.AverageScores.size());
}

int VizoRevovStatsData::WeekSpan() const {
  // With 4 days on record the span is 4, with 30 it is 7. Callers use one span for every list they
  // combine, so that the same days are compared.
  return std::min(GetNumberOfDaysOnRecord(), DataArraySizes::NumberOfDaysInWeek);
}

int VizoRevovStatsData::MonthSpan() const {
  return std::min(GetNumberOfDaysOnRecord(), DataArraySizes::NumberOfDaysInMonth);
}

// --- scores

Floats VizoRevovStatsData::GetRecentGameScores() const {
  return PadRecentGames(VizoRevovRecentGames, DataArraySizes::NumberOfRecentGamesToTrack);
}

Floats VizoRevovStatsData::GetAverageScoresFromLastWeek() const {
  // The averages go in together with the games played on the same days, because an average of 0
  // alone does not tell a day without games from a day of zero scores.
  return PeriodsWithGames(VizoRevovLastThirtyDays.AverageScores,
                          VizoRevovLastThirtyDays.GamesPlayed, DataArraySizes::NumberOfDaysInWeek);
}

Floats VizoRevovStatsData::GetAverageScoresFromLastMonth() const {
  return PeriodsWithGames(VizoRevovLastThirtyDays.AverageScores,
                          VizoRevovLastThirtyDays.GamesPlayed, DataArraySizes::NumberOfDaysToTrack);
}

Floats VizoRevovStatsData::GetAverageScoresOfLastTwelveMonths() const {
  return PeriodsWithGames(VizoRevovLastTwelveMonths.Averages,
                          VizoRevovLastTwelveMonths.NumberOfGames,
                          DataArraySizes::NumberOfMonthsToTrack);
}

float VizoRevovStatsData::GetLineGraphAverage(int timeFrame) const {
  return CalculateLineGraphAverage(timeFrame, VizoRevovLastThirtyDays.AverageScores,
                                   VizoRevovLastThirtyDays.GamesPlayed, VizoRevovLastTwelveMonths.Averages,
                                   VizoRevovLastTwelveMonths.NumberOfGames);
}

float VizoRevovStatsData::GetAverageScoreFromPastTenGames() const { return GetAverage(VizoRevovRecentGames); }

float VizoRevovStatsData::GetAverageRecentScore() const {
  // The empty check keeps the division from being 0 / 0. Every entry counts towards the divisor,
  // zeros included: scores of 100, 0 and 200 average 100.
  if (VizoRevovRecentGames.empty()) return 0;
  return GetSum(VizoRevovRecentGames) / static_cast<float>(VizoRevovRecentGames.size());
}

float VizoRevovStatsData::GetHighRecentScore() const { return GetHighestValue(VizoRevovRecentGames); }

// Reads the history list, whereas GetHighRecentScore and both averages above read
// VizoRevovRecentGames. The two lists are separate members of the answer.
float VizoRevovStatsData::GetHighScoreFromPastTenGames() const { return GetHighestValue(VizoRevovHistory.Scores); }

// --- the last ten games

float VizoRevovStatsData::GetScoresFromLastTenGames(int index) const { return At(VizoRevovHistory.Scores, index); }

float VizoRevovStatsData::GetNumberOfHandsFromLastTenGames(int index) const {
  return At(VizoRevovHistory.NumberOfHands, index);
}

float VizoRevovStatsData::GetNumberOfStreaksFromLastTenGames(int index) const {
  return At(VizoRevovHistory.Streaks, index);
}

float VizoRevovStatsData::GetHighestHandScoresFromLastTenGames(int index) const {
  return At(VizoRevovHistory.BestHandScores, index);
}

float VizoRevovStatsData::GetNumberOfNutHandsFromLastTenGames(int index) const {
  return At(VizoRevovHistory.Nuts, index);
}

float VizoRevovStatsData::GetBonusRoundResultsFromLastTenGames(int index) const {
  // The stored result is 0 to 3 and the history row shows it with a percent sign, so it is scaled
  // here: 3 becomes 30 and is shown as "30%".
  return At(VizoRevovHistory.Bonus, index) * 10;
}

Floats VizoRevovStatsData::GetLastTenScores() const {
  return PadWithZeros(VizoRevovHistory.Scores, DataArraySizes::HistorySize);
}

// A card value 2 to 14 ("T" to "A" from 10); anything else, -1 included, is no card.
std::string VizoRevovStatsData::CardValue(int game, int card) const {
  // Hands lie one after another, so card 3 of game 2 is entry 2 * 5 + 3 = 13. The check below
  // covers the whole list, not one hand: `card` must stay below handSize, or the index lands in
  // the next game's hand.
  const int index = game * handSize + card;
  if (index < 0 || static_cast<size_t>(index) >= VizoRevovHistory.BestHandValues.size()) return EmptyCardValue;
  const int value = VizoRevovHistory.BestHandValues[static_cast<size_t>(index)];
  // This range also keeps the kFaces index within 0 to 4: 10 gives "T", 11 gives "J" and 14 gives
  // "A". The zeros that a new record starts with fall outside it and count as no card.
  if (value < 2 || value > 14) return EmptyCardValue;
  static const char* const kFaces[] = {"T", "J", "Q", "K", "A"};
  return value >= 10 ? kFaces[value - 10] : std::to_string(value);
}

// A suit's character code ('c', 'd', 'h', 's'); anything else, -1 included, is no card.
std::string VizoRevovStatsData::CardSuit(int game, int card) const {
  const int index = game * handSize + card;
  if (index < 0 || static_cast<size_t>(index) >= VizoRevovHistory.BestHandSuits.size()) return EmptyCardSuit;
  const int suit = VizoRevovHistory.BestHandSuits[static_cast<size_t>(index)];
  // The code is compared as an int before it is narrowed to char. Narrowing first could turn an
  // out-of-range number into a valid suit; 355, for example, shares its low byte with 'c' (99).
  if (suit != 'c' && suit != 'd' && suit != 'h' && suit != 's') return EmptyCardSuit;
  return std::string(1, static_cast<char>(suit));
}

StatsDataBase::Texts VizoRevovStatsData::GetValuesOfBestHandsFromLastTenGames(int index) const {
  Texts out;
  // The result has handSize entries even for a game that is not in the list, in which case each is
  // EmptyCardValue. Entry c belongs to the same card as entry c of the suits below.
  for (int c = 0; c < handSize; ++c) out.push_back(CardValue(index, c));
  return out;
}

StatsDataBase::Texts VizoRevovStatsData::GetSuitsOfBestHandsFromLastTenGames(int index) const {
  Texts out;
  for (int c = 0; c < handSize; ++c) out.push_back(CardSuit(index, c));
  return out;
}

std::string VizoRevovStatsData::GetLastTenGamesTimes(int index) const {
  const Texts& times = VizoRevovHistory.GamesTimes;
  // An index outside the list gives an empty text instead of reading past the end.
  return index >= 0 && static_cast<size_t>(index) < times.size() ? times[static_cast<size_t>(index)] : std::string();
}

void VizoRevovStatsData::SetHistoryStats(int index, StatsHistoryRow& row) const {
  // Figures are shown in the order they are added, so the order of these calls is the order within
  // the row. Only the bonus figure is marked as a percentage.
  row.AddStat(GetScoresFromLastTenGames(index), Localized("graph_names_score"), false);
  row.AddStat(GetNumberOfHandsFromLastTenGames(index), Localized("graph_names_hands"), false);
  row.AddStat(GetNumberOfStreaksFromLastTenGames(index), Localized("results_best_streak"), false);
  row.AddStat(GetHighestHandScoresFromLastTenGames(index), Localized("graph_names_highest_hand"), false);
  row.AddStat(GetNumberOfNutHandsFromLastTenGames(index), Localized("graph_names_nut_hands"), false);
  row.AddStat(GetBonusRoundResultsFromLastTenGames(index), Localized("graph_names_bonus_hand"), true);
  // A card without a value or without a suit is no card at all ("00"), which hides the hand.
  std::array<std::string, 5> cards;
  // A value of 10 with suit 'h' becomes "Th". The array has five slots, so handSize must not grow
  // beyond 5 without widening it and the parameter of SetBestHand.
  for (int c = 0; c < handSize; ++c) {
    const std::string value = CardValue(index, c), suit = CardSuit(index, c);
    cards[static_cast<size_t>(c)] = value == EmptyCardValue || suit == EmptyCardSuit ? "00" : value + suit;
  }
  row.SetBestHand(cards);
  row.SetTimeStamp(GetLastTenGamesTimes(index));
}

// --- streaks

float VizoRevovStatsData::GetHighStreakOfAllTime() const {
  return static_cast<float>(VizoRevovAllTime.AllTimeLongestStreak);
}
float VizoRevovStatsData::GetAverageStreak() const { return VizoRevovAllTime.AllTimeAverageStreak; }
float VizoRevovStatsData::GetRecentStreak() const { return static_cast<float>(VizoRevovAllTime.RecentStreak); }
float VizoRevovStatsData::GetAverageNumStreaksPerGame() const { return VizoRevovAllTime.AllTimeAverageStreak; }

float VizoRevovStatsData::GetBestStreakOfThisDay(int index) const {
  // `index` counts days from the oldest, so today is GetNumberOfDaysOnRecord() - 1, which is what
  // InitializeGraphData passes.
  return At(VizoRevovLastThirtyDays.HighStreaks, index);
}

float VizoRevovStatsData::GetAverageStreakThisDay(int index) const {
  return At(VizoRevovLastThirtyDays.AverageStreak, index);
}

float VizoRevovStatsData::GetBestStreakOfPastWeek() const {
  // The lists are oldest first, so the recent days are at the end and the span is cut from there
  // before the highest value is taken.
  return GetHighestValue(GetLast_N_Values(VizoRevovLastThirtyDays.HighStreaks, WeekSpan()));
}

float VizoRevovStatsData::GetBestStreakOfPastMonth() const {
  return GetHighestValue(GetLast_N_Values(VizoRevovLastThirtyDays.HighStreaks, MonthSpan()));
}

float VizoRevovStatsData::GetAverageStreakOfPastWeek() const {
  const auto& d = VizoRevovLastThirtyDays;
  // Both lists are cut to the same span, which keeps each average beside the games played that
  // day. The day's game count is what marks it as empty, since an average streak of 0 can also
  // come from a day with games.
  return GetAverageExcludingEmptyDays(GetLast_N_Values(d.GamesPlayed, WeekSpan()),
                                      GetLast_N_Values(d.AverageStreak, WeekSpan()));
}

float VizoRevovStatsData::GetAverageStreakOfPastMonth() const {
  const auto& d = VizoRevovLastThirtyDays;
  return GetAverageExcludingEmptyDays(GetLast_N_Values(d.GamesPlayed, MonthSpan()),
                                      GetLast_N_Values(d.AverageStreak, MonthSpan()));
}

// --- hand quality

float VizoRevovStatsData::GetNumberOfOkayHands() const {
  return static_cast<float>(VizoRevovAllTime.AllTimeNumLowHandsPlayed);
}
float VizoRevovStatsData::GetNumberOfNiceHands() const {
  return static_cast<float>(VizoRevovAllTime.AllTimeNumMediumHandsPlayed);
}
float VizoRevovStatsData::GetNumberOfHandsMadeGreat() const {
  return static_cast<float>(VizoRevovAllTime.AllTimeNumHighHandsPlayed);
}
float VizoRevovStatsData::GetNumberOfHandsMadeNut() const {
  return static_cast<float>(VizoRevovAllTime.AllTimeNumNutHandsPlayed);
}

float VizoRevovStatsData::GetPercentageOfOkHands() const {
  // GetPercentOf takes the total first and the part second; swapping them would still compile, as
  // both are floats. The three methods below follow the same pattern with the other counts.
  return static_cast<float>(GetPercentOf(static_cast<float>(VizoRevovAllTime.AllTimeNumHandsPlayed), GetNumberOfOkayHands()));
}
float VizoRevovStatsData::GetPercentageOfNiceHands() const {
  return static_cast<float>(GetPercentOf(static_cast<float>(VizoRevovAllTime.AllTimeNumHandsPlayed), GetNumberOfNiceHands()));
}
float VizoRevovStatsData::GetPercentageOfGreatHands() const {
  return static_cast<float>(GetPercentOf(static_cast<float>(VizoRevovAllTime.AllTimeNumHandsPlayed), GetNumberOfHandsMadeGreat()));
}
float VizoRevovStatsData::GetPercentageOfNutHands() const {
  return static_cast<float>(GetPercentOf(static_cast<float>(VizoRevovAllTime.AllTimeNumHandsPlayed), GetNumberOfHandsMadeNut()));
}
float VizoRevovStatsData::GetPercentageOfOtherHands() const { return 0; }

Floats VizoRevovStatsData::Quality(float total, float ok, float nice, float great, float nuts) {
  // The slots follow the HandQuality enum: 0 other, 1 OK, 2 nice, 3 great, 4 nuts. The labels in
  // InitializeGraphData are listed in this order too.
  Floats out(5, 0.0f);
  out[1] = static_cast<float>(GetPercentOf(total, ok));
  out[2] = static_cast<float>(GetPercentOf(total, nice));
  out[3] = static_cast<float>(GetPercentOf(total, great));
  out[4] = static_cast<float>(GetPercentOf(total, nuts));
  // Other is what the four named shares leave: 25, 20, 15 and 10 leave 30. When the counts add up
  // to the total it is set to exactly 0, so rounding in the shares cannot leave a sliver. A period
  // without hands also takes this branch, as 0 == 0, and does not show 100 for other.
  out[0] = total == ok + nice + great + nuts ? 0.0f : 100.0f - (out[1] + out[2] + out[3] + out[4]);
  return out;
}

Floats VizoRevovStatsData::GetHandQualityLastDay() const {
  const auto& d = VizoRevovLastThirtyDays;
  // The last entry is today. All five counts are read at this one index, so they describe the same
  // day.
  const int last = GetNumberOfDaysOnRecord() - 1;
  return Quality(At(d.HandsPlayed, last), At(d.LowHands, last), At(d.MediumHands, last), At(d.HighHands, last),
                 At(d.NutsHands, last));
}

Floats VizoRevovStatsData::GetHandQualityLastWeek() const {
  const auto& d = VizoRevovLastThirtyDays;
  const int n = WeekSpan();
  // Counts are summed before the percentage is taken, so busy days weigh more. 5 OK hands of 10 on
  // one day and 9 of 90 on another give 14 of 100, or 14 percent, not the 30 that averaging 50 and
  // 10 would give.
  return Quality(SumOfLast(d.HandsPlayed, n), SumOfLast(d.LowHands, n), SumOfLast(d.MediumHands, n),
                 SumOfLast(d.HighHands, n), SumOfLast(d.NutsHands, n));
}

Floats VizoRevovStatsData::GetHandQualityLastMonth() const {
  const auto& d = VizoRevovLastThirtyDays;
  // Sums the whole lists, while the monthly streaks cut theirs to MonthSpan. Both cover the same
  // days as long as the lists hold no more than a month.
  return Quality(GetSum(d.HandsPlayed), GetSum(d.LowHands), GetSum(d.MediumHands), GetSum(d.HighHands),
                 GetSum(d.NutsHands));
}

Floats VizoRevovStatsData::GetHandQualityAllTime() const {
  const auto& a = VizoRevovAllTime;
  Floats out = Quality(static_cast<float>(a.AllTimeNumHandsPlayed), GetNumberOfOkayHands(), GetNumberOfNiceHands(),
                       GetNumberOfHandsMadeGreat(), GetNumberOfHandsMadeNut());
  // Replaces the first slot from Quality with the plain remainder, limited to 0 to 100. Shares
  // that round up to a sum of 101 then give 0 for other, not -1.
  out[0] = std::clamp(100.0f - (out[1] + out[2] + out[3] + out[4]), 0.0f, 100.0f);
  return out;
}

// --- made hands

float VizoRevovStatsData::GetNumberOfHandsPlayedLastWeek() const {
  return SumOfLast(VizoRevovLastThirtyDays.HandsPlayed, DataArraySizes::NumberOfDaysInWeek);
}

std::vector<const Floats*> VizoRevovStatsData::RankDays() const {
  const auto& d = VizoRevovLastThirtyDays;
  // Returns pointers into this record to avoid copying nine lists, so they must not be kept beyond
  // the record's lifetime. The order is that of the made-hands labels in InitializeGraphData and
  // of the all-time counts in GetHandsMatchedAllTime; a change in one must be made in all three.
  return {&d.RoyalFlush, &d.StraightFlush, &d.FourOfKind, &d.FullHouse, &d.Flush,
          &d.Straight,   &d.ThreeOfKind,   &d.TwoPairs,   &d.Pair};
}

Floats VizoRevovStatsData::MadeHands(float hands, const Floats& counts) {
  Floats out;
  // Each rank is taken against all hands of the period, so the results are independent shares and
  // need not add up to 100. The last argument asks for one decimal. The output keeps the order of
  // `counts`.
  for (float count : counts) out.push_back(GetDecimalPercent(hands, count, 1));
  return out;
}

Floats VizoRevovStatsData::GetHandsMatchedLastDay() const {
  const int last = GetNumberOfDaysOnRecord() - 1;
  Floats counts;
  // Collects one number per rank in RankDays order, then divides by the hands of the same day. The
  // weekly and monthly versions differ only in how a day list is reduced to one number.
  for (const Floats* days : RankDays()) counts.push_back(At(*days, last));
  return MadeHands(At(VizoRevovLastThirtyDays.HandsPlayed, last), counts);
}

Floats VizoRevovStatsData::GetHandsMatchedLastWeek() const {
  const int n = WeekSpan();
  Floats counts;
  for (const Floats* days : RankDays()) counts.push_back(SumOfLast(*days, n));
  return MadeHands(SumOfLast(VizoRevovLastThirtyDays.HandsPlayed, n), counts);
}

Floats VizoRevovStatsData::GetHandsMatchedLastMonth() const {
  Floats counts;
  for (const Floats* days : RankDays()) counts.push_back(GetSum(*days));
  return MadeHands(GetSum(VizoRevovLastThirtyDays.HandsPlayed), counts);
}

Floats VizoRevovStatsData::GetHandsMatchedAllTime() const {
  const auto& a = VizoRevovAllTime;
  // The all-time counts are separate fields, so the rank order of RankDays is repeated by hand
  // here.
  const std::vector<int32_t> counts = {a.AllTimeRoyalFlush,  a.AllTimeStraightFlush, a.AllTimeFourOfKind,
                                       a.AllTimeNumFullHouse, a.AllTimeNumFlushes,   a.AllTimeNumStraights,
                                       a.AllTimeNumThreeOfKind, a.AllTimeNumTwoPairs, a.AllTimePair};
  // The iterator constructor converts each int32_t to float. Listing the fields directly in a
  // braced Floats would not compile, because that is a narrowing conversion.
  return MadeHands(static_cast<float>(a.AllTimeNumHandsPlayed), Floats(counts.begin(), counts.end()));
}

// --- points, speed, bonus

float VizoRevovStatsData::GetAllTimeTotalPoints() const { return static_cast<float>(VizoRevovAllTime.AllTimeTotalPoints); }

float VizoRevovStatsData::GetAllTimeTotalPointsBeforeBonus() const {
  // A float holds every whole number exactly only up to 16,777,216, so larger totals may come back
  // rounded.
  return static_cast<float>(VizoRevovAllTime.AllTimeTotalPointsBeforeBonus);
}

float VizoRevovStatsData::GetAverageHandScore() const {
  const auto& a = VizoRevovAllTime;
  if (a.AllTimeNumHandsPlayed == 0) return 0;
  // The division is between integers and drops the fraction: 1000 points over 3 hands give 333.
  // This figure uses the points before bonus; GetAllTimeAverageHandScore does the same with the
  // full total.
  return static_cast<float>(int64_t{a.AllTimeTotalPointsBeforeBonus} / a.AllTimeNumHandsPlayed);
}

float VizoRevovStatsData::GetAllTimeAverageHandScore() const {
  const auto& a = VizoRevovAllTime;
  if (a.AllTimeNumHandsPlayed == 0) return 0;
  return static_cast<float>(int64_t{a.AllTimeTotalPoints} / a.AllTimeNumHandsPlayed);
}

float VizoRevovStatsData::GetAverageNumHandsPerGame() const {
  const auto& a = VizoRevovAllTime;
  if (a.AllTimeNumHandsPlayed == 0 || a.AllTimeGamesPlayed == 0) return 0;
  // Converted before dividing, so the fraction is kept: 7 hands in 2 games give 3.5.
  // GetAllTimeAverageHandsPerGame divides the integers and gives 3 for the same record.
  return static_cast<float>(a.AllTimeNumHandsPlayed) / static_cast<float>(a.AllTimeGamesPlayed);
}

float VizoRevovStatsData::GetAllTimeAverageHandsPerGame() const {
  const auto& a = VizoRevovAllTime;
  if (a.AllTimeNumHandsPlayed == 0 || a.AllTimeGamesPlayed == 0) return 0;
  return static_cast<float>(a.AllTimeNumHandsPlayed / a.AllTimeGamesPlayed);
}

float VizoRevovStatsData::GetAverageHandSpeed() const {
  const auto& a = VizoRevovAllTime;
  if (a.AllTimeNumHandsPlayed == 0) return 0;
  // Seconds per hand, so a lower figure is faster: 10 games of 120 seconds with 70 hands give 1200
  // / 70 = 17, the fraction dropped. The product is computed in 64 bits because it would exceed 32
  // bits from about 17.9 million games.
  return static_cast<float>(int64_t{a.AllTimeGamesPlayed} * _gameLengthInSeconds / a.AllTimeNumHandsPlayed);
}

float VizoRevovStatsData::GetAllTimeAverageHandSpeed() const {
  const auto& a = VizoRevovAllTime;
  if (a.AllTimeNumHandsPlayed == 0) return 0;
  // Uses the literal 120 where GetAverageHandSpeed uses _gameLengthInSeconds, which has the same
  // value; a different game length has to be set in both places.
  return static_cast<float>(int64_t{a.AllTimeGamesPlayed} * 120 / a.AllTimeNumHandsPlayed);
}

float VizoRevovStatsData::GetBonusPercent() const {
  // The base is games played, not hands: 10 bonus wins in 40 games give 25 percent.
  return static_cast<float>(GetPercentOf(static_cast<float>(VizoRevovAllTime.AllTimeGamesPlayed),
                                         static_cast<float>(VizoRevovAllTime.AllTimeNumBonus)));
}

float VizoRevovStatsData::GetAverageBonusHand() const { return VizoRevovAllTime.AllTimeAverageBonus; }

// --- graph pages

void VizoRevovStatsData::InitializeGraphData(StatsGraphData& data) const {
  // In the bar graph maps filled below, key 0 is the last day, 1 the week, 2 the month and 3 all
  // time.
  FillScoreLineGraph(data);
  // The answer has a single recent streak, so the same number is the third bar in all four time
  // frames.
  const float recent = GetRecentStreak();
  const int lastDay = GetNumberOfDaysOnRecord() - 1;
  data.BarGraphOneValues[0] = {GetBestStreakOfThisDay(lastDay), GetAverageStreakThisDay(lastDay), recent};
  data.BarGraphOneValues[1] = {GetBestStreakOfPastWeek(), GetAverageStreakOfPastWeek(), recent};
  data.BarGraphOneValues[2] = {GetBestStreakOfPastMonth(), GetAverageStreakOfPastMonth(), recent};
  data.BarGraphOneValues[3] = {GetHighStreakOfAllTime(), GetAverageStreak(), recent};
  data.BarGraphTwoValues[0] = GetHandQualityLastDay();
  data.BarGraphTwoValues[1] = GetHandQualityLastWeek();
  data.BarGraphTwoValues[2] = GetHandQualityLastMonth();
  data.BarGraphTwoValues[3] = GetHandQualityAllTime();
  data.BarGraphThreeValues[0] = GetHandsMatchedLastDay();
  data.BarGraphThreeValues[1] = GetHandsMatchedLastWeek();
  data.BarGraphThreeValues[2] = GetHandsMatchedLastMonth();
  data.BarGraphThreeValues[3] = GetHandsMatchedAllTime();

  // Labels match the values by position only: three for the streaks, five for the quality slots
  // and nine for the ranks. Adding or moving a bar means changing both sides.
  const Texts streaks = Localized({"graph_names_high", "graph_names_avg", "graph_names_recent"});
  const Texts quality =
      Localized({"graph_names_other", "graph_names_ok", "graph_names_nice", "graph_names_great", "graph_names_nuts"});
  const Texts made = Localized({"graph_names_royal_flush", "graph_names_straight_flush", "graph_names_4_of_a_kind",
                                "graph_names_full_house", "graph_names_flush", "graph_names_straight",
                                "graph_names_3_of_a_kind", "graph_names_two_pair", "graph_names_pair"});
  // The bars mean the same in every time frame, so each key gets a copy of the same labels.
  for (int key = 0; key < 4; ++key) {
    data.BarGraphOneNames[key] = streaks;
    data.BarGraphTwoNames[key] = quality;
    data.BarGraphThreeNames[key] = made;
  }

  const auto& a = VizoRevovAllTime;
  // The list order is the order in which the single figures are shown. The counts are cast
  // explicitly because a braced list does not allow an int32_t variable to narrow to float.
  AddFigures(data, {
                       {"graph_names_games_played", static_cast<float>(a.AllTimeGamesPlayed)},
                       {"graph_names_total_points", static_cast<float>(a.AllTimeTotalPoints)},
                       {"graph_names_best_hand_score", static_cast<float>(a.AllTimeHighestHand)},
                       {"graph_names_avg_hand_score", GetAverageHandScore()},
                       {"graph_names_avg_steaks_game", GetAverageStreak()},
                       {"graph_names_avg_hands_game", GetAverageNumHandsPerGame()},
                       {"graph_names_avg_hand_speed", GetAverageHandSpeed()},
                   });
}

// --- the component

std::shared_ptr<StatsDataBase> VizoRevovData::CreateStats(const std::string& json) {
  // The caller receives the record as its base type and reaches the game's own figures through the
  // virtual getters. CreateJson names the same record type, so reading and writing use the same
  // JSON members.
  return ReadRecord<VizoRevovStatsData>(json);
}

std::string VizoRevovData::CreateJson() const { return WriteRecord<VizoRevovStatsData>(); }
