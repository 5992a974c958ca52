#include "server/game_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "server/game_time.h"

namespace server::games::stats {
namespace {

std::optional<size_t> Slot(int64_t unit, int64_t nowUnit, size_t size) {
  const int64_t back = nowUnit - unit;
  if (back < 0 || back >= static_cast<int64_t>(size)) return std::nullopt;
  return size - 1 - static_cast<size_t>(back);
}

}  // namespace

std::optional<size_t> DaySlot(int64_t playedAt, int64_t now) {
  return Slot(game_time::DayNumber(playedAt), game_time::DayNumber(now), kDays);
}

std::optional<size_t> MonthSlot(int64_t playedAt, int64_t now) {
  return Slot(game_time::MonthNumber(playedAt), game_time::MonthNumber(now), kMonths);
}

int64_t Int(const Json& log, const char* member) {
  auto it = log.find(member);
  return it != log.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

int64_t Entry(const Json& log, const char* member, size_t index) {
  auto it = log.find(member);
  if (it == log.end() || !it->is_array() || index >= it->size()) return 0;
  const Json& v = (*it)[index];
  return v.is_number_integer() ? v.get<int64_t>() : 0;
}

bool Flag(const Json& log, const char* member) {
  auto it = log.find(member);
  return it != log.end() && it->is_boolean() && it->get<bool>();
}

double Number(const Json& log, const char* member) {
  auto it = log.find(member);
  return it != log.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string TextOf(const Json& log, const char* member) {
  auto it = log.find(member);
  return it != log.end() && it->is_string() ? it->get<std::string>() : std::string();
}

MemberRule BestHandValuesRule() {
  return {"BestHandCardValues", MemberRule::Kind::IntList, 0, 0, 5, {-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
}

MemberRule BestHandSuitsRule() {
  return {"BestHandCardSuits", MemberRule::Kind::IntList, 0, 0, 5, {-1, 'c', 'd', 'h', 's'}};
}

bool NoBestHand(const Json& log) {
  return Entry(log, "BestHandCardValues", 0) == -1;
}

std::string FiveCardsOrNone(const Json& log) {
  const bool none = NoBestHand(log);
  for (size_t c = 0; c < 5; ++c) {
    const bool noValue = Entry(log, "BestHandCardValues", c) == -1;
    const bool noSuit = Entry(log, "BestHandCardSuits", c) == -1;
    if (noValue != none || noSuit != none)
      return "the best hand must have five cards, each with a value and a suit, or none";
  }
  return "";
}

Json Series::ToJson() const {
  Json out = Json::array();
  for (double v : values_) out.push_back(v);
  return out;
}

Json Series::MeanOver(const Series& counts) const {
  Json out = Json::array();
  for (size_t i = 0; i < values_.size(); ++i) out.push_back(Mean(values_[i], counts[i]));
  return out;
}

Totals::Totals(const std::vector<PlayedLog>& logs, int64_t now) : logs_(logs), games_(kDays) {
  days_.reserve(logs.size());
  for (const PlayedLog& p : logs) {
    days_.push_back(DaySlot(p.playedAt, now));
    games_.Add(days_.back(), 1);
  }
}

int64_t Totals::Sum(const Figure& figure) const {
  int64_t sum = 0;
  for (const PlayedLog& p : logs_) sum += figure(p.log);
  return sum;
}

int64_t Totals::Max(const Figure& figure) const {
  int64_t high = 0;
  for (const PlayedLog& p : logs_) high = std::max(high, figure(p.log));
  return high;
}

double Totals::Mean(const Figure& figure) const {
  return stats::Mean(static_cast<double>(Sum(figure)), static_cast<double>(Games()));
}

Totals::Figure Totals::Of(const char* member) {
  return [member](const Json& log) { return Int(log, member); };
}

Totals::Figure Totals::Of(const char* member, size_t index) {
  return [member, index](const Json& log) { return Entry(log, member, index); };
}

Json Totals::DayGames() const {
  return games_.ToJson();
}

Json Totals::DaySums(const Figure& figure) const {
  Series sums(kDays);
  for (size_t i = 0; i < logs_.size(); ++i)
    sums.Add(days_[i], static_cast<double>(figure(logs_[i].log)));
  return sums.ToJson();
}

Json Totals::DayHighs(const Figure& figure) const {
  Series highs(kDays);
  for (size_t i = 0; i < logs_.size(); ++i)
    highs.Raise(days_[i], static_cast<double>(figure(logs_[i].log)));
  return highs.ToJson();
}

Json Totals::DayMeans(const Figure& figure) const {
  Series sums(kDays);
  for (size_t i = 0; i < logs_.size(); ++i)
    sums.Add(days_[i], static_cast<double>(figure(logs_[i].log)));
  return sums.MeanOver(games_);
}

std::span<const PlayedLog> Last(const std::vector<PlayedLog>& logs, size_t n) {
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

Json TwelveMonths(const std::vector<PlayedLog>& logs, int64_t now) {
  Series games(kMonths), scores(kMonths);
  for (const PlayedLog& p : logs) {
    auto slot = MonthSlot(p.playedAt, now);
    games.Add(slot, 1);
    scores.Add(slot, static_cast<double>(Int(p.log, "TotalScore")));
  }
  return Json{{"NumberOfGames", games.ToJson()}, {"Averages", scores.MeanOver(games)}};
}

Json RecentScores(const std::vector<PlayedLog>& logs) {
  Json out = Json::array();
  for (const PlayedLog& p : Last(logs, kRecentGames))
    out.push_back(static_cast<double>(Int(p.log, "TotalScore")));
  return out;
}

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
  return static_cast<int64_t>(std::nearbyint(part / total * 100.0));
}

}  // namespace server::games::stats
