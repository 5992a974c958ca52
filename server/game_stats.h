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

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "server/game_logs.h"

namespace server::games::stats {

inline constexpr size_t kHistoryGames = 10;
inline constexpr size_t kRecentGames = 15;
inline constexpr size_t kDays = 30;
inline constexpr size_t kMonths = 12;

// The entry of a day (month) number in a series ending on `now`'s; absent when it lies outside.
std::optional<size_t> DaySlot(int64_t day, int64_t now);
std::optional<size_t> MonthSlot(int64_t month, int64_t now);
// The day (month) numbers a series ending on `now`'s covers, first and last.
std::pair<int64_t, int64_t> DaysOf(int64_t now);
std::pair<int64_t, int64_t> MonthsOf(int64_t now);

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
// The entries of a list member, as `Entry` reads each, into `out` (one look-up of the member).
void Entries(const Json& log, const char* member, std::span<int64_t> out);
// The best hand of a log, read once.
struct BestHand {
  std::array<int64_t, 5> values{};
  std::array<int64_t, 5> suits{};
};
BestHand BestHandOf(const Json& log);
// Five different cards, each with a value and a suit, or none: the fault's text, or empty.
std::string FiveCardsOrNone(const BestHand& hand);
std::string FiveCardsOrNone(const Json& log);
// Whether the log holds no best hand.
bool NoBestHand(const BestHand& hand);
bool NoBestHand(const Json& log);
// The poker rank of the best hand (a log that passed FiveCardsOrNone): 0 high card, 1 pair …
// 9 royal flush; -1 without one.
int BestHandRank(const BestHand& hand);
int BestHandRank(const Json& log);

// The tallies of a record (game_logs.h) as the answers use them: over all time, and per day of
// the thirty and month of the twelve that end on `now`'s day and month. Figures are the indexes
// of the game's sums, highs and fractions.
class Tallies {
 public:
  Tallies(const StatsRecord& record, int64_t now);

  int64_t Games() const { return record_.allTime.games; }
  int64_t Sum(size_t figure) const { return SumOf(record_.allTime, figure); }
  int64_t High(size_t figure) const { return HighOf(record_.allTime, figure); }
  double Fraction(size_t figure) const;
  double Mean(size_t sum) const;  // per game

  Json DayGames() const;
  Json DaySums(size_t sum) const;
  Json DayHighs(size_t high) const;
  Json DayMeans(size_t sum) const;  // per game of the day
  // The "<G>LastTwelveMonths" object: games and average score (the sum `score`) per month.
  Json TwelveMonths(size_t score) const;

 private:
  static int64_t SumOf(const LogTally& tally, size_t figure);
  static int64_t HighOf(const LogTally& tally, size_t figure);
  // Each slot's figure; 0 for a slot without games.
  static Json SeriesOf(const std::vector<const LogTally*>& slots,
                       const std::function<double(const LogTally&)>& figure);

  const StatsRecord& record_;
  std::vector<const LogTally*> days_;    // kDays slots, null where no game was played
  std::vector<const LogTally*> months_;  // kMonths slots
};

// The last `n` logs (all of them when there are fewer), oldest first.
std::span<const PlayedLog> Last(const std::vector<PlayedLog>& logs, size_t n);
// The "Times" list of the history.
Json TimesOf(std::span<const PlayedLog> logs);
// Whole numbers: the member of each log, as a list.
Json IntsOf(std::span<const PlayedLog> logs, const char* member);
// The "<G>RecentGames" list.
Json RecentScores(const std::vector<PlayedLog>& logs);

// A total for a member the client reads as a 32-bit integer: capped at its largest value.
int64_t Int32(int64_t value);
double Mean(double sum, double count);
// part / total in whole percent, halves to even; 0 when total is 0.
int64_t PercentOf(double total, double part);

}  // namespace server::games::stats
