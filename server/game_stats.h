#pragma once
// Pieces every game's "GetStats" answer is built from. The answers have one shape for all games
// (the member prefix is the game's name):
//   <G>AllTime          all-time totals (whole numbers where the client reads 32-bit integers)
//   <G>History          the last 10 games, oldest first: one entry per game in each list, and
//                       "Times" (or "GamesTimes") as "dd/MM/yyyy HH:mm:ss" UTC
//   <G>LastThirtyDays   30 entries per list, one per day, the last is today
//   <G>LastTwelveMonths "NumberOfGames" and "Averages", 12 entries, the last is this month
//   <G>RecentGames      the scores of the last 15 games, oldest first
// Days and months are those of the player's clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/game_logs.h"

namespace server::games::stats {

inline constexpr size_t kHistoryGames = 10;
inline constexpr size_t kRecentGames = 15;
inline constexpr size_t kDays = 30;
inline constexpr size_t kMonths = 12;

// The entry of a log's day (month) in a series ending on `now`'s; absent when it lies outside.
std::optional<size_t> DaySlot(int64_t playedAt, int64_t now);
std::optional<size_t> MonthSlot(int64_t playedAt, int64_t now);

// A member of a checked log (the validator has seen its kind).
int64_t Int(const Json& log, const char* member);
int64_t Entry(const Json& log, const char* member, size_t index);
bool Flag(const Json& log, const char* member);
double Number(const Json& log, const char* member);
std::string TextOf(const Json& log, const char* member);

// The best hand two games log: "BestHandCardValues" (five of -1 or 2-14) and
// "BestHandCardSuits" (five of -1 or the codes of 'c', 'd', 'h', 's'), -1 for no card.
MemberRule BestHandValuesRule();
MemberRule BestHandSuitsRule();
// Five cards, each with a value and a suit, or none: the fault's text, or empty.
std::string FiveCardsOrNone(const Json& log);
// Whether the log holds no best hand.
bool NoBestHand(const Json& log);

// Per-entry figures of a day or month series.
class Series {
 public:
  explicit Series(size_t size) : values_(size, 0.0) {}
  void Add(std::optional<size_t> slot, double value) {
    if (slot) values_[*slot] += value;
  }
  void Raise(std::optional<size_t> slot, double value) {
    if (slot && value > values_[*slot]) values_[*slot] = value;
  }
  double operator[](size_t i) const { return values_[i]; }
  size_t size() const { return values_.size(); }
  Json ToJson() const;
  // Each entry divided by the entry of `counts`; 0 where the count is 0.
  Json MeanOver(const Series& counts) const;

 private:
  std::vector<double> values_;
};

// Totals of a player's logs of one game: over all of them, and per day of the thirty.
class Totals {
 public:
  using Figure = std::function<int64_t(const Json& log)>;

  Totals(const std::vector<PlayedLog>& logs, int64_t now);

  int64_t Games() const { return static_cast<int64_t>(logs_.size()); }
  int64_t Sum(const Figure& figure) const;
  int64_t Max(const Figure& figure) const;
  double Mean(const Figure& figure) const;  // per game
  // Figures of a member: its value, or entry `index` of a list member.
  static Figure Of(const char* member);
  static Figure Of(const char* member, size_t index);

  Json DayGames() const;
  Json DaySums(const Figure& figure) const;
  Json DayHighs(const Figure& figure) const;
  Json DayMeans(const Figure& figure) const;  // per game of the day

 private:
  const std::vector<PlayedLog>& logs_;
  std::vector<std::optional<size_t>> days_;  // each log's day slot
  Series games_;
};

// The last `n` logs (all of them when there are fewer), oldest first.
std::span<const PlayedLog> Last(const std::vector<PlayedLog>& logs, size_t n);
// The "Times" list of the history.
Json TimesOf(std::span<const PlayedLog> logs);
// Whole numbers: the member of each log, as a list.
Json IntsOf(std::span<const PlayedLog> logs, const char* member);
// The "<G>LastTwelveMonths" object: games and average score per month.
Json TwelveMonths(const std::vector<PlayedLog>& logs, int64_t now);
// The "<G>RecentGames" list.
Json RecentScores(const std::vector<PlayedLog>& logs);

// A total for a member the client reads as a 32-bit integer: capped at its largest value.
int64_t Int32(int64_t value);
double Mean(double sum, double count);
// part / total in whole percent, halves to even; 0 when total is 0.
int64_t PercentOf(double total, double part);

}  // namespace server::games::stats
