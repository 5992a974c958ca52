#pragma once
// The figures of a player's game logs that the statistics answers add up, kept per account and
// game as logs are stored (over all time, per day and per month of the player's clock), so that
// an answer reads a few tallies instead of every log.
//
// A tally counts its logs and holds, per figure of the game (server/game_<game>.cpp), a sum or a
// highest value of whole numbers, or a sum of fractions. Fractions are added in the order the
// logs were stored, as adding them up one by one over the logs would, so that the answers match
// that sum to the last bit; the stored text keeps each one exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct LogTally {
  int64_t games = 0;
  std::vector<int64_t> sums;
  std::vector<int64_t> highs;  // 0 when no log is higher
  std::vector<double> fractions;

  // Adds the logs of `later`, stored after these.
  void Add(const LogTally& later);

  // "games;sum,sum;high,high;fraction" and back; absent for a text that does not read.
  std::string ToText() const;
  static std::optional<LogTally> FromText(std::string_view text);
};

// A log's figures and the day and month (of the player's clock) they count in besides all time.
struct LogFigures {
  LogTally tally;
  int64_t day = 0;
  int64_t month = 0;
};

}  // namespace server
