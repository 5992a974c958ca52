#pragma once
// What the service knows of each game's log: the members it must hold (kind and range), the
// leaderboards a log counts on, and how the game's "GetStats" answer is built from the stored
// logs. One `GameRules` per game, each in its own server/game_<name>.cpp; a new game adds its
// rules there and one line in `Games()`.
//
// A log is a JSON object: the game's own members, then the shared "TotalScore", "GameType",
// "RunType" and "Leaderboards", and "LogKey" (the key the client gives a queued log, so that a
// resent log is recognised). The service takes the leaderboards from the game, never from the
// log: "Leaderboards" is checked for its shape only.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/log_tally.h"

namespace server::games {

using Json = nlohmann::ordered_json;

enum class Period { Daily = 0, Weekly = 1, AllTime = 2 };

struct MemberRule {
  // Number: any JSON number (a fraction too) within the range; Text: one of `texts`.
  enum class Kind { Int, Bool, IntList, Number, Text };
  const char* name;
  Kind kind = Kind::Int;
  // Range of the value, or of each entry of a list.
  int64_t min = 0;
  int64_t max = 0;
  size_t length = 0;  // IntList: exactly this many entries
  // IntList: the only values an entry may hold, when not empty (instead of the range).
  std::vector<int64_t> oneOf = {};
  std::vector<std::string> texts = {};
};

// A stored log read back for the statistics: when it was played (player's clock) and its JSON.
struct PlayedLog {
  int64_t playedAt = 0;
  Json log;
};

// What a game's "GetStats" answer is worked out from: the tallies of the player's logs of the
// game (the figures the game's `tally` takes from each log, added up) and the latest logs.
struct StatsRecord {
  LogTally allTime;
  std::vector<std::pair<int64_t, LogTally>> days;    // by day number; days outside the answer's
  std::vector<std::pair<int64_t, LogTally>> months;  // thirty (months: twelve) count for nothing
  std::vector<PlayedLog> latest;                     // oldest first
};

struct GameRules {
  const char* gameType;  // the MiniGames::GameType name: "VizoRevov"
  // The game's own members. Empty: the service takes no logs of the game yet.
  std::vector<MemberRule> members;
  int64_t maxScore = 0;
  // Relations between members that single ranges cannot state; the fault's text, or empty.
  std::string (*relations)(const Json& log) = nullptr;
  // The figures of one log that the answer adds up (`games` 1).
  LogTally (*tally)(const Json& log) = nullptr;
  // The "GetStats" answer from the player's record of the game (the latest
  // stats::kRecentGames logs); `now` on the player's clock.
  Json (*statistics)(const StatsRecord& record, int64_t now) = nullptr;
  // The least time (ms) a game that wrote the log took to play (server/game_tuning.h).
  int64_t (*shortestPlayMs)(const Json& log) = nullptr;
};

// Every game, in GameType order.
std::span<const GameRules* const> Games();
const GameRules* FindGame(std::string_view gameType);

// The game's leaderboard of a period: "<GameType>_Daily", "_Weekly", "_AllTime".
std::string LeaderboardName(const GameRules& game, Period period);
struct Board {
  const GameRules* game;
  Period period;
};
// The board a statistic name stands for; absent for any other name.
std::optional<Board> FindBoard(std::string_view statisticName);
// The key of the period that holds `ms` (player's clock): the day or week number, 0 for all time.
int64_t PeriodKey(Period period, int64_t ms);

inline constexpr size_t kMaxLogBytes = 8 * 1024;

struct CheckedLog {
  const GameRules* game = nullptr;  // null when the log was refused
  std::string fault;                // why it was refused
  std::string key;                  // its "LogKey", or one made from its text
  int64_t totalScore = 0;
  int64_t playMs = 0;  // the least time the game took (GameRules::shortestPlayMs)
  Json log;            // the log read, when it was accepted
};
// Checks one entry of a batch: a string holding a game's log.
CheckedLog CheckGameLog(const Json& entry);

// What a log of the game played at `playedAt` (player's clock) adds to the player's tallies.
LogFigures FiguresOf(const GameRules& game, const Json& log, int64_t playedAt);
// The same for a stored log's text; absent when it names no game or does not read (the
// migrations count the logs stored before the tallies were kept with it).
std::optional<LogFigures> StoredFigures(const std::string& gameType, int64_t playedAt,
                                        const std::string& body);

}  // namespace server::games
