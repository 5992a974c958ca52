/*
 * Turns a player's tallies and latest logs into the figures and JSON lists of a statistics answer,
 * and checks and ranks the five-card hand a log may carry. Tallies sorts the record's days and
 * months into fixed slots once, in its constructor; its list methods then walk those slots, so a
 * day without games still gets an entry. The history lists come straight from the logs, through
 * Last. A log member that is absent or of another kind reads as zero, false or empty text. A hand
 * must pass FiveCardsOrNone before BestHandRank, which uses card values as array indexes
 * unchecked.
 */
#include "server/game_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "server/game_time.h"

namespace server::games::stats {
namespace {

// The newest unit takes the last slot: with 30 slots, today gives 29, 29 days back gives 0, and 30
// days back or a day still to come gives nothing.
std::optional<size_t> Slot(int64_t unit, int64_t nowUnit, size_t size) {
  const int64_t back = nowUnit - unit;
  if (back < 0 || back >= static_cast<int64_t>(size)) return std::nullopt;
  return size - 1 - static_cast<size_t>(back);
}

}  // namespace

std::optional<size_t> DaySlot(int64_t day, int64_t now) {
  return Slot(day, game_time::DayNumber(now), kDays);
}

std::optional<size_t> MonthSlot(int64_t month, int64_t now) {
  return Slot(month, game_time::MonthNumber(now), kMonths);
}

// Both ends are included: with today as day 100 the range is 71 to 100, the same days DaySlot
// accepts.
std::pair<int64_t, int64_t> DaysOf(int64_t now) {
  const int64_t today = game_time::DayNumber(now);
  return {today - static_cast<int64_t>(kDays) + 1, today};
}

std::pair<int64_t, int64_t> MonthsOf(int64_t now) {
  const int64_t month = game_time::MonthNumber(now);
  return {month - static_cast<int64_t>(kMonths) + 1, month};
}

int64_t Int(const Json& log, const char* member) {
  auto it = log.find(std::string_view(member));
  return it != log.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

int64_t Entry(const Json& log, const char* member, size_t index) {
  auto it = log.find(std::string_view(member));
  if (it == log.end() || !it->is_array() || index >= it->size()) return 0;
  const Json& v = (*it)[index];
  return v.is_number_integer() ? v.get<int64_t>() : 0;
}

bool Flag(const Json& log, const char* member) {
  auto it = log.find(std::string_view(member));
  return it != log.end() && it->is_boolean() && it->get<bool>();
}

double Number(const Json& log, const char* member) {
  auto it = log.find(std::string_view(member));
  return it != log.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string TextOf(const Json& log, const char* member) {
  auto it = log.find(std::string_view(member));
  return it != log.end() && it->is_string() ? it->get<std::string>() : std::string();
}

MemberRule BestHandValuesRule() {
  return {"BestHandCardValues", MemberRule::Kind::IntList, 0, 0, 5, {-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
}

MemberRule BestHandSuitsRule() {
  return {"BestHandCardSuits", MemberRule::Kind::IntList, 0, 0, 5, {-1, 'c', 'd', 'h', 's'}};
}

void Entries(const Json& log, const char* member, std::span<int64_t> out) {
  // Clearing first leaves 0 wherever the list is missing, too short or holds something other than
  // an integer.
  std::fill(out.begin(), out.end(), 0);
  auto it = log.find(std::string_view(member));
  if (it == log.end() || !it->is_array()) return;
  for (size_t i = 0; i < out.size() && i < it->size(); ++i)
    if (const Json& v = (*it)[i]; v.is_number_integer()) out[i] = v.get<int64_t>();
}

BestHand BestHandOf(const Json& log) {
  BestHand hand;
  Entries(log, "BestHandCardValues", hand.values);
  Entries(log, "BestHandCardSuits", hand.suits);
  return hand;
}

bool NoBestHand(const BestHand& hand) { return hand.values[0] == -1; }
// Reads the first value alone; a log without the list gives 0 there, so it does not count as
// having no hand.
bool NoBestHand(const Json& log) { return Entry(log, "BestHandCardValues", 0) == -1; }

std::string FiveCardsOrNone(const BestHand& hand) {
  // The first value decides which form is expected, and every value and suit must then agree with
  // it, so a single -1 among real cards is refused.
  const bool none = NoBestHand(hand);
  for (size_t c = 0; c < 5; ++c) {
    const bool noValue = hand.values[c] == -1;
    const bool noSuit = hand.suits[c] == -1;
    if (noValue != none || noSuit != none)
      return "the best hand must have five cards, each with a value and a suit, or none";
  }
  // Has to come before the search for equal cards, where five empty cards would match each other
  // and be refused.
  if (none) return "";
  for (size_t c = 0; c < 5; ++c)
    for (size_t d = 0; d < c; ++d)
      if (hand.values[c] == hand.values[d] && hand.suits[c] == hand.suits[d])
        return "the best hand must be five different cards";
  return "";
}
std::string FiveCardsOrNone(const Json& log) { return FiveCardsOrNone(BestHandOf(log)); }

int BestHandRank(const BestHand& hand) {
  if (NoBestHand(hand)) return -1;
  int values[5], counts[15] = {};
  bool flush = true;
  for (size_t c = 0; c < 5; ++c) {
    values[c] = static_cast<int>(hand.values[c]);
    // Values must be 2 to 14 here: the empty hand has already returned, and counts ends at index
    // 14.
    ++counts[values[c]];
    flush = flush && hand.suits[c] == hand.suits[0];
  }
  // Five values in a row, the ace high (10 to ace) or low (ace to 5).
  std::sort(values, values + 5);
  // Without this test 2 3 3 5 6 would pass as a straight, since its ends are also 4 apart.
  bool distinct = true;
  for (size_t c = 1; c < 5; ++c) distinct = distinct && values[c] != values[c - 1];
  // Sorted, ace to 5 reads 2 3 4 5 14; with distinct values, a 5 in fourth place leaves only 2, 3
  // and 4 below it.
  const bool wheel = distinct && values[4] == 14 && values[3] == 5;
  const bool straight = distinct && (values[4] - values[0] == 4 || wheel);
  // A straight flush whose lowest card is 10 ends in the ace and ranks 9; the ace-low one starts
  // at 2 and ranks 8.
  if (straight && flush) return values[0] == 10 ? 9 : 8;
  int pairs = 0, most = 0;
  for (int count : counts) {
    pairs += count == 2 ? 1 : 0;
    most = std::max(most, count);
  }
  if (most == 4) return 7;
  // 9 9 9 4 4 has one pair beside the three and ranks 6; 9 9 9 4 2 ranks 3.
  if (most == 3) return pairs == 1 ? 6 : 3;
  if (flush) return 5;
  if (straight) return 4;
  return pairs == 2 ? 2 : pairs;
}
int BestHandRank(const Json& log) { return BestHandRank(BestHandOf(log)); }

// Keeps a reference to the record and pointers to its tallies, so the record must outlive this
// object and its lists must not change meanwhile. If a day or month number occurs twice, the later
// entry takes the slot; the two are not added.
Tallies::Tallies(const StatsRecord& record, int64_t now)
    : record_(record), days_(kDays, nullptr), months_(kMonths, nullptr) {
  for (const auto& [day, tally] : record.days)
    if (auto slot = DaySlot(day, now)) days_[*slot] = &tally;
  for (const auto& [month, tally] : record.months)
    if (auto slot = MonthSlot(month, now)) months_[*slot] = &tally;
}

// A tally with fewer sums than the index asks for counts as 0, so an empty tally needs no special
// case.
int64_t Tallies::SumOf(const LogTally& tally, size_t figure) {
  return figure < tally.sums.size() ? tally.sums[figure] : 0;
}

int64_t Tallies::HighOf(const LogTally& tally, size_t figure) {
  return figure < tally.highs.size() ? tally.highs[figure] : 0;
}

double Tallies::Fraction(size_t figure) const {
  const auto& fractions = record_.allTime.fractions;
  return figure < fractions.size() ? fractions[figure] : 0.0;
}

double Tallies::Mean(size_t sum) const {
  return stats::Mean(static_cast<double>(Sum(sum)), static_cast<double>(Games()));
}

Json Tallies::SeriesOf(const std::vector<const LogTally*>& slots,
                       const std::function<double(const LogTally&)>& figure) {
  Json out = Json::array();
  for (const LogTally* tally : slots) out.push_back(tally ? figure(*tally) : 0.0);
  return out;
}

Json Tallies::DayGames() const {
  return SeriesOf(days_, [](const LogTally& t) { return static_cast<double>(t.games); });
}

Json Tallies::DaySums(size_t sum) const {
  return SeriesOf(days_, [sum](const LogTally& t) { return static_cast<double>(SumOf(t, sum)); });
}

Json Tallies::DayHighs(size_t high) const {
  return SeriesOf(days_,
                  [high](const LogTally& t) { return static_cast<double>(HighOf(t, high)); });
}

Json Tallies::DayMeans(size_t sum) const {
  return SeriesOf(days_, [sum](const LogTally& t) {
    return stats::Mean(static_cast<double>(SumOf(t, sum)), static_cast<double>(t.games));
  });
}

Json Tallies::TwelveMonths(size_t score) const {
  return Json{{"NumberOfGames",
               SeriesOf(months_, [](const LogTally& t) { return static_cast<double>(t.games); })},
              {"Averages", SeriesOf(months_, [score](const LogTally& t) {
                 return stats::Mean(static_cast<double>(SumOf(t, score)),
                                    static_cast<double>(t.games));
               })}};
}

std::span<const PlayedLog> Last(const std::vector<PlayedLog>& logs, size_t n) {
  // The comparison keeps the unsigned subtraction from wrapping: 18 logs with n 10 start at index
  // 8, 6 logs at 0. The span views the caller's vector, which must outlive it.
  const size_t from = logs.size() > n ? logs.size() - n : 0;
  return std::span<const PlayedLog>(logs).subspan(from);
}

Json TimesOf(std::span<const PlayedLog> logs) {
  Json out = Json::array();
  for (const PlayedLog& p : logs) out.push_back(game_time::TimeText(p.playedAt));
  return out;
}

Json IntsOf(std::span<const PlayedLog> logs, const char* member) {
  Json out = Json::array();
  for (const PlayedLog& p : logs) out.push_back(Int32(Int(p.log, member)));
  return out;
}

Json RecentScores(const std::vector<PlayedLog>& logs) {
  Json out = Json::array();
  for (const PlayedLog& p : Last(logs, kRecentGames))
    out.push_back(static_cast<double>(Int(p.log, "TotalScore")));
  return out;
}

// Clamps at both ends, so 3000000000 becomes 2147483647 instead of wrapping to a negative number.
int64_t Int32(int64_t value) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  return value > kMax ? kMax : value < kMin ? kMin : value;
}

double Mean(double sum, double count) {
  return count > 0 ? sum / count : 0.0;
}

int64_t PercentOf(double total, double part) {
  if (total == 0) return 0;
  // In the default rounding mode 1 of 8, 12.5 percent, gives 12, and 3 of 8, 37.5 percent, gives
  // 38.
  return static_cast<int64_t>(std::nearbyint(part / total * 100.0));
}

}  // namespace server::games::stats
