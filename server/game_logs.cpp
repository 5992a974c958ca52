/*
 * Judges the game logs that clients send and derives the figures kept for them. CheckGameLog leads
 * a log from text through parsing, the choice of its game, the rules for single members, those
 * common to all games and last the game's own relations between members; the first fault ends it.
 * The checkers answer with a text, empty when all is well. The games' rules are constant tables
 * and nothing is remembered between calls. The same rules name the leaderboards, and StoredFigures
 * computes figures again from a stored body.
 */
#include "server/game_logs.h"

#include <algorithm>

#include "server/ascii.h"
#include "server/game_time.h"
#include "server/json_parse.h"
#include "server/request_reader.h"
#include "server/security.h"

namespace server::games {

using namespace std::string_view_literals;

// Each game's rules, in its own file.
const GameRules& VizoRevovRules();
const GameRules& ZudorovodIvizRules();
const GameRules& VuzOvIzIverRules();

namespace {

constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxLeaderboards = 8;
constexpr int kMaxLogDepth = 8;
// Higher than the depth accepted, so that a log of 9 to 32 levels is still parsed and its refusal
// can carry its LogKey. Deeper ones are refused unparsed, without a key.
constexpr int kMaxParseDepth = 32;

const char* PeriodSuffix(Period period) {
  switch (period) {
    case Period::Daily: return "_Daily";
    case Period::Weekly: return "_Weekly";
    case Period::AllTime: return "_AllTime";
  }
  return "_AllTime";
}

std::string Range(int64_t min, int64_t max) {
  return " from " + std::to_string(min) + " to " + std::to_string(max);
}

// The value of a whole-number member, or absent when it is another kind or beyond int64_t.
std::optional<int64_t> WholeNumber(const Json& value) {
  // Comes first because the library counts unsigned numbers as integers too, and reading
  // 9223372036854775808 as int64_t would turn it negative. A number written as 3.0 is a floating
  // one and yields nothing.
  if (value.is_number_unsigned()) {
    uint64_t v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

// Which fields of the rule matter depends on its kind: bounds for numbers, `texts` for texts, and
// `length` with either `oneOf` or the bounds for lists. Bounds are inclusive.
std::string CheckMember(const Json& log, const MemberRule& rule) {
  const std::string_view name = rule.name;  // a text only for a fault
  auto it = log.find(name);
  if (it == log.end()) return std::string(name) + " is missing";
  switch (rule.kind) {
    case MemberRule::Kind::Bool:
      return it->is_boolean() ? "" : std::string(name) + " must be true or false";
    case MemberRule::Kind::Int: {
      auto v = WholeNumber(*it);
      if (!v || *v < rule.min || *v > rule.max)
        return std::string(name) + " must be a whole number" + Range(rule.min, rule.max);
      return "";
    }
    case MemberRule::Kind::Number: {
      const bool ok = it->is_number() && it->get<double>() >= static_cast<double>(rule.min) &&
                      it->get<double>() <= static_cast<double>(rule.max);
      return ok ? "" : std::string(name) + " must be a number" + Range(rule.min, rule.max);
    }
    case MemberRule::Kind::Text: {
      if (it->is_string() &&
          std::find(rule.texts.begin(), rule.texts.end(), it->get_ref<const std::string&>()) != rule.texts.end())
        return "";
      std::string allowed;
      // The first entry brings the opening words, the others a comma: A and B give: one of "A",
      // "B".
      for (const std::string& t : rule.texts) allowed += (allowed.empty() ? "one of \"" : ", \"") + t + "\"";
      return std::string(name) + " must be " + allowed;
    }
    case MemberRule::Kind::IntList: {
      if (!it->is_array() || it->size() != rule.length)
        return std::string(name) + " must be a list of " + std::to_string(rule.length) + " whole numbers";
      for (size_t i = 0; i < it->size(); ++i) {
        auto v = WholeNumber((*it)[i]);
        bool ok = v.has_value();
        // A list of permitted values replaces the bounds altogether. With 1, 2 and 3 permitted, a
        // wrong third element of X reads "X[2] must be one of 1, 2, 3".
        if (ok && !rule.oneOf.empty())
          ok = std::find(rule.oneOf.begin(), rule.oneOf.end(), *v) != rule.oneOf.end();
        else if (ok)
          ok = *v >= rule.min && *v <= rule.max;
        if (!ok) {
          std::string allowed;
          if (rule.oneOf.empty()) {
            allowed = "a whole number" + Range(rule.min, rule.max);
          } else {
            for (int64_t n : rule.oneOf) allowed += (allowed.empty() ? "one of " : ", ") + std::to_string(n);
          }
          return std::string(name) + "[" + std::to_string(i) + "] must be " + allowed;
        }
      }
      return "";
    }
  }
  return "";
}

bool IsShortText(const Json& value, size_t minLength) {
  if (!value.is_string()) return false;
  // Counted in code points, not bytes, so 64 accented letters fit.
  size_t n = CodePoints(value.get_ref<const std::string&>());
  return n >= minLength && n <= kMaxNameLength;
}

// TotalScore and Leaderboards must be there, the latter possibly empty; RunType, PlayedAt and
// LogKey may be left out.
std::string CheckShared(const Json& log, const GameRules& game) {
  auto score = log.find("TotalScore"sv);
  std::optional<int64_t> v = score == log.end() ? std::nullopt : WholeNumber(*score);
  if (!v || *v < 0 || *v > game.maxScore)
    return "TotalScore must be a whole number" + Range(0, game.maxScore);
  auto run = log.find("RunType"sv);
  if (run != log.end() && !run->is_null() && !IsShortText(*run, 0))
    return "RunType must be null or a text of at most 64 characters";
  auto boards = log.find("Leaderboards"sv);
  if (boards == log.end() || !boards->is_array() || boards->size() > kMaxLeaderboards)
    return "Leaderboards must be a list of at most " + std::to_string(kMaxLeaderboards) + " entries";
  for (const Json& board : *boards) {
    // (No member is found in what is not an object.)
    const auto name = board.find("Name"sv), id = board.find("ID"sv), period = board.find("ResetPeriod"sv);
    // The order matters: each member is known to exist before it is read, and `period` is read
    // below only if all of this held.
    bool ok = board.is_object() && name != board.end() && IsShortText(*name, 0) && id != board.end() &&
              IsShortText(*id, 0) && period != board.end();
    if (ok) {
      auto value = WholeNumber(*period);
      ok = value && *value >= 0 && *value <= 2;
    }
    if (!ok) return "each of Leaderboards must hold a Name, an ID and a ResetPeriod from 0 to 2";
  }
  if (auto at = log.find("PlayedAt"sv); at != log.end()) {
    auto ms = WholeNumber(*at);
    if (!ms || *ms < 0) return "PlayedAt must be a whole number of milliseconds since 1970";
  }
  auto key = log.find("LogKey"sv);
  // Bytes outside ASCII fail the test of characters, so an accepted key is at most 64 bytes too.
  if (key != log.end()) {
    bool ok = IsShortText(*key, 1);
    if (ok)
      for (char c : key->get_ref<const std::string&>())
        ok = ok && (ascii::IsAlnum(c) || c == '-' || c == '_' || c == '.' || c == ':');
    if (!ok) return "LogKey must be 1 to 64 letters, digits or - _ . :";
  }
  return "";
}

}  // namespace

std::span<const GameRules* const> Games() {
  // Built at the first call and kept for the life of the process, so the span handed out stays
  // valid. A game missing from this list is unknown to every lookup here.
  static const GameRules* const games[] = {&VizoRevovRules(), &ZudorovodIvizRules(),
                                           &VuzOvIzIverRules()};
  return games;
}

const GameRules* FindGame(std::string_view gameType) {
  for (const GameRules* game : Games())
    if (gameType == game->gameType) return game;
  return nullptr;
}

std::string LeaderboardName(const GameRules& game, Period period) {
  return std::string(game.gameType) + PeriodSuffix(period);
}

// Compares with the name of each game and period in turn, so it accepts exactly what
// LeaderboardName produces, letter case included.
std::optional<Board> FindBoard(std::string_view statisticName) {
  for (const GameRules* game : Games())
    for (Period period : {Period::Daily, Period::Weekly, Period::AllTime})
      if (statisticName == LeaderboardName(*game, period)) return Board{game, period};
  return std::nullopt;
}

int64_t PeriodKey(Period period, int64_t ms) {
  switch (period) {
    case Period::Daily: return game_time::DayNumber(ms);
    case Period::Weekly: return game_time::WeekNumber(ms);
    // One key for all times, so an all-time board never starts anew.
    case Period::AllTime: return 0;
  }
  return 0;
}

// A null `game` marks a refusal, with the reason in `fault`; `key` may be filled even then.
CheckedLog CheckGameLog(const Json& entry) {
  CheckedLog out;
  auto refuse = [&](std::string fault) {
    out.game = nullptr;
    out.fault = std::move(fault);
    return out;
  };
  if (!entry.is_string()) return refuse("a game log must be a text holding a JSON object");
  const std::string& text = entry.get_ref<const std::string&>();
  // Parsed only when its nesting is safe to parse (and write out again).
  const int depth = JsonNestingDepth(text, kMaxParseDepth);
  if (depth > kMaxParseDepth)
    return refuse("a game log nests at most " + std::to_string(kMaxLogDepth) + " levels");
  Json log = ParseJson(text);
  if (log.is_discarded() || !log.is_object()) return refuse("a game log must be a JSON object");
  // Named in the answer even when the log is refused, so that the client can tell which it was.
  if (auto key = log.find("LogKey"sv); key != log.end() && key->is_string()) out.key = key->get<std::string>();
  // The parser passes over a leading byte-order mark; the text is kept and shown as sent.
  if (text.starts_with("\xEF\xBB\xBF")) return refuse("a game log must not start with a byte-order mark");
  if (text.size() > kMaxLogBytes)
    return refuse("a game log must be at most " + std::to_string(kMaxLogBytes) + " bytes long");
  if (depth > kMaxLogDepth)
    return refuse("a game log nests at most " + std::to_string(kMaxLogDepth) + " levels");
  auto type = log.find("GameType"sv);
  if (type == log.end() || !type->is_string()) return refuse("GameType must be a game's name");
  const GameRules* game = FindGame(type->get_ref<const std::string&>());
  // dump puts the client's text in quotes and escapes it for the message.
  if (!game) return refuse("GameType " + type->dump() + " is not a game of this service");
  // A game can be known by name, with leaderboards, before it has rules for its logs.
  if (game->members.empty())
    return refuse("the service takes no " + std::string(game->gameType) + " logs yet");
  // Goes through the rules, not the log, so a member that no rule names is not looked at here. The
  // relations come last because they can then count on members of the right kind and range.
  for (const MemberRule& rule : game->members)
    if (std::string fault = CheckMember(log, rule); !fault.empty()) return refuse(std::move(fault));
  if (std::string fault = CheckShared(log, *game); !fault.empty()) return refuse(std::move(fault));
  if (game->relations)
    if (std::string fault = game->relations(log); !fault.empty()) return refuse(std::move(fault));
  out.game = game;
  // This and the play time have to be read before the log is moved out below.
  out.totalScore = *WholeNumber(*log.find("TotalScore"sv));  // CheckShared found it
  if (game->shortestPlayMs) out.playMs = game->shortestPlayMs(log);
  // Empty means that no LogKey was sent, as CheckShared refuses an empty one. The same text sent
  // twice gets the same key, while one more space gives another. At 7 + 64 = 71 characters it
  // cannot equal a key sent by a client, which ends at 64.
  if (out.key.empty()) out.key = "sha256:" + Sha256Hex(text);
  out.log = std::move(log);
  return out;
}

// Day and month follow the `playedAt` given by the caller, not the log's own PlayedAt. A game
// without a tally function gets an empty tally.
LogFigures FiguresOf(const GameRules& game, const Json& log, int64_t playedAt) {
  LogTally tally;
  if (game.tally) tally = game.tally(log);
  return {std::move(tally), game_time::DayNumber(playedAt), game_time::MonthNumber(playedAt)};
}

// Does not check the body against the rules again; an unknown game or one without a tally gives no
// figures.
std::optional<LogFigures> StoredFigures(const std::string& gameType, int64_t playedAt,
                                        const std::string& body) {
  const GameRules* game = FindGame(gameType);
  if (!game || !game->tally) return std::nullopt;
  // Parsing without exceptions yields a discarded value for broken text, which is no object
  // either, so one test covers both.
  Json log = Json::parse(body, nullptr, false);
  if (!log.is_object()) return std::nullopt;
  return FiguresOf(*game, log, playedAt);
}

}  // namespace server::games
