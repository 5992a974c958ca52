// The server scripts the app runs ("OnMinigameComplete", "GetStats", "SkipDays",
// "GetVardelUserInfo", "ClaimPrizeRequest") and the leaderboards: always those of the session's
// account and title. docs/server.md describes the requests and answers.

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "server/game_logs.h"
#include "server/game_stats.h"
#include "server/game_time.h"
#include "server/operator_site.h"
#include "server/rules.h"
#include "server/security.h"
#include "server/service.h"

namespace server {
namespace {

using Call = Service::Call;
using Result = Service::Result;
using games::Period;

constexpr size_t kMaxLogsPerBatch = 100;
constexpr int64_t kMaxDaysToSkip = 366;
constexpr int64_t kMaxLeaderboardEntries = 100;

// A script's answer: its result and the lines it logged for the caller.
Json ScriptAnswer(Json result, const std::vector<std::string>& logs = {}) {
  return Json{{"Result", std::move(result)}, {"Logs", logs}};
}

// The script's parameter object, read by `read`; its faults are named "Parameter.<member>".
template <class F>
bool ReadParameter(Call& call, F&& read) {
  const Json* parameter = call.reader.Object("Parameter");
  if (!parameter) return false;
  RequestReader inner(*parameter);
  read(inner);
  call.reader.Absorb("Parameter", inner);
  return call.reader.Ok();
}

// The player's clock: the service's time plus the days the player skipped.
int64_t PlayerNow(const Call& call) { return call.now + call.session->clockOffsetMs; }

// When the log's game was played on the player's clock: the log's own "PlayedAt" (UTC
// milliseconds, the client's clock) as an age before now, so that a log sent later (played
// offline) keeps its time; a time ahead of now counts as now, one older than a year as a year.
int64_t LogPlayedAt(const Json& log, int64_t now, int64_t playerNow) {
  constexpr int64_t kOldestMs = 365LL * 24 * 60 * 60 * 1000;
  auto at = log.find("PlayedAt");
  if (at == log.end() || !at->is_number_integer()) return playerNow;
  const int64_t age = std::clamp<int64_t>(now - at->get<int64_t>(), 0, kOldestMs);
  return playerNow - age;
}

// What is kept of a refused log: its beginning (cut between characters, and before a NUL byte,
// which a PostgreSQL text cannot hold), length and hash.
RejectedGameLog Rejected(std::string reason, const std::string& text) {
  size_t head = std::min({text.size(), kRejectedLogHeadBytes, text.find('\0')});
  while (head > 0 && head < text.size() && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80)
    --head;
  return {std::move(reason), text.substr(0, head), static_cast<int64_t>(text.size()), Sha256Hex(text)};
}

// After the commit: the best score each board got from the stored logs, for the leaderboards'
// reads (the store raised the same ones).
void RaiseBoards(Service& service, const Call& call, const std::vector<GameLogEntry>& entries,
                 const std::vector<LogOutcome>& outcomes) {
  std::map<std::pair<std::string, int64_t>, int64_t> best;
  for (size_t i = 0; i < entries.size() && i < outcomes.size(); ++i) {
    if (outcomes[i] != LogOutcome::Added) continue;
    for (const auto& board : entries[i].boards) {
      auto [it, first] = best.emplace(board, entries[i].totalScore);
      if (!first) it->second = std::max(it->second, entries[i].totalScore);
    }
  }
  for (const auto& [board, score] : best)
    service.Boards().Raise(call.session->titleId, board.first, board.second,
                           call.session->accountId, score, call.now);
}

Result OnMinigameComplete(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  auto parameter = call.body.find("Parameter");
  if (parameter == call.body.end() || !parameter->is_array() || parameter->empty() ||
      parameter->size() > kMaxLogsPerBatch) {
    reader.Fault("Parameter", "Parameter must be a list of 1 to " + std::to_string(kMaxLogsPerBatch) +
                                  " game logs.");
    return reader.Error();
  }
  const int64_t dayMs = service.Settings().limits.playMsPerDay;
  const int64_t playedAt = PlayerNow(call);
  std::vector<GameLogEntry> entries;
  std::vector<RejectedGameLog> rejected;
  std::set<std::string> keys;
  Json skipped = Json::array();
  std::vector<std::string> lines;
  int64_t repeated = 0;  // the same key twice in the batch
  for (size_t i = 0; i < parameter->size(); ++i) {
    const Json& entry = (*parameter)[i];
    games::CheckedLog checked = games::CheckGameLog(entry);
    std::string text = entry.is_string() ? entry.get<std::string>() : DumpJson(entry);
    if (checked.game && dayMs > 0 && checked.playMs > dayMs) {
      checked.game = nullptr;
      checked.fault = "the game of this log would have lasted longer than a day's play";
    }
    if (!checked.game) {
      rejected.push_back(Rejected(checked.fault, text));
      skipped.push_back({{"Index", i}, {"LogKey", checked.key.empty() ? Json() : Json(checked.key)},
                         {"Reason", checked.fault}});
      lines.push_back("Skipped game log " + std::to_string(i) + ": " + checked.fault);
      std::fprintf(stderr, "trainer-server: account %s: game log %zu skipped: %s\n",
                   call.session->accountId.c_str(), i, checked.fault.c_str());
      continue;
    }
    if (!keys.insert(checked.key).second) {
      ++repeated;
      continue;
    }
    entries.push_back({checked.key, checked.game->gameType, checked.totalScore, std::move(text), {},
                       checked.playMs, games::FiguresOf(*checked.game, checked.log, playedAt),
                       LogPlayedAt(checked.log, call.now, playedAt)});
  }
  for (GameLogEntry& e : entries)
    for (Period period : {Period::Daily, Period::Weekly, Period::AllTime})
      e.boards.emplace_back(games::LeaderboardName(*games::FindGame(e.gameType), period),
                            games::PeriodKey(period, playedAt));
  std::vector<LogOutcome> outcomes =
      service.Data().AddGameLogs(call.session->accountId, call.session->titleId, entries, playedAt,
                                 rejected, call.now, PlayBudget{dayMs});
  RaiseBoards(service, call, entries, outcomes);
  int64_t accepted = 0, later = 0;
  for (LogOutcome o : outcomes) {
    accepted += o == LogOutcome::Added ? 1 : 0;
    later += o == LogOutcome::OverBudget ? 1 : 0;
  }
  if (later > 0) {
    // The client keeps the batch and sends it again later: what was stored now is then
    // AlreadyRecorded.
    std::fprintf(stderr, "trainer-server: account %s: %lld game log(s) over a day's play, kept for later\n",
                 call.session->accountId.c_str(), static_cast<long long>(later));
    return ApiError{ApiErrorCode::TooManyRequests,
                    "These games add up to more play than a day holds: they are kept and go later.", {}};
  }
  const int64_t already = static_cast<int64_t>(entries.size()) - accepted + repeated;
  lines.insert(lines.begin(), "Recorded " + std::to_string(accepted) + " game log(s); " +
                                  std::to_string(already) + " already recorded; " +
                                  std::to_string(skipped.size()) + " skipped.");
  return ScriptAnswer({{"Accepted", accepted}, {"AlreadyRecorded", already}, {"Skipped", skipped}},
                      lines);
}

Result GetStats(Service& service, Call& call) {
  std::optional<std::string> gameType;
  if (!ReadParameter(call, [&](RequestReader& p) {
        gameType = p.Text("GameType", rules::DataKey());
        if (gameType && !games::FindGame(*gameType))
          p.Fault("GameType", "GameType must be VizoRevov, ZudorovodIviz or VuzOvIzIver.");
      }))
    return call.reader.Error();
  const games::GameRules* game = games::FindGame(*gameType);
  const int64_t now = PlayerNow(call);
  const auto [firstDay, lastDay] = games::stats::DaysOf(now);
  const auto [firstMonth, lastMonth] = games::stats::MonthsOf(now);
  static_assert(games::stats::kRecentGames <= kLatestGameLogs);
  StoredStats stored = service.Data().GameStatsOf(call.session->accountId, game->gameType, firstDay,
                                                  lastDay, firstMonth, lastMonth);
  games::StatsRecord record{std::move(stored.allTime), std::move(stored.days),
                            std::move(stored.months), {}};
  for (StoredGameLog& latest : stored.latest) {
    Json log = Json::parse(latest.body, nullptr, false);
    if (log.is_object()) record.latest.push_back({latest.playedAt, std::move(log)});
  }
  return ScriptAnswer(game->statistics(record, now));
}

Result SkipDays(Service& service, Call& call) {
  if (!service.Settings().allowSkipDays)
    return ApiError{ApiErrorCode::NotAllowed,
                    "Skipping days is a debug feature that this service does not allow.", {}};
  std::optional<int64_t> days;
  if (!ReadParameter(call, [&](RequestReader& p) { days = p.Integer("DaysToSkip", 1, kMaxDaysToSkip); }))
    return call.reader.Error();
  std::optional<int64_t> offset =
      service.Data().AdvanceClock(call.session->accountId, *days * game_time::kDayMs);
  if (!offset)
    return ApiError{ApiErrorCode::NotAuthenticated, "This session's account no longer exists.", {}};
  return ScriptAnswer({{"DaysSkipped", *days}, {"TotalDaysSkipped", *offset / game_time::kDayMs}},
                      {"The player's clock runs " + std::to_string(*offset / game_time::kDayMs) +
                       " day(s) ahead."});
}

// The operator's answers (operator_site.h).
Result OperatorScript(Service& service, Call& call, bool claim) {
  Json result;
  if (!ReadParameter(call, [&](RequestReader& p) {
        result = claim ? OperatorClaimPrize(service, call, p) : OperatorUserInfo(service, call, p);
      }))
    return call.reader.Error();
  return ScriptAnswer(std::move(result));
}

enum class Around { Top, Player };

Result Leaderboard(Service& service, Call& call, Around around) {
  RequestReader& reader = call.reader;
  auto name = reader.Text("StatisticName", rules::DataKey());
  auto count = reader.Integer("MaxResultsCount", 1, kMaxLeaderboardEntries);
  std::optional<games::Board> board;
  if (name) {
    board = games::FindBoard(*name);
    if (!board) reader.Fault("StatisticName", "StatisticName must be a leaderboard of a game, as VizoRevov_Daily.");
  }
  if (!reader.Ok()) return reader.Error();
  const int64_t key = games::PeriodKey(board->period, PlayerNow(call));
  const int limit = static_cast<int>(*count);
  std::vector<LeaderboardEntry> entries =
      around == Around::Top
          ? service.Boards().Top(call.session->titleId, *name, key, limit)
          : service.Boards().Around(call.session->titleId, *name, key, call.session->accountId, limit);
  Json list = Json::array();
  for (const LeaderboardEntry& e : entries)
    list.push_back({{"DisplayName", e.displayName ? Json(*e.displayName) : Json()},
                    {"Position", e.position},
                    {"StatValue", e.score},
                    {"Id", e.accountId}});
  return Json{{"Leaderboard", list}};
}

}  // namespace

void AddGameRoutes(Service& service) {
  using Access = Service::Access;
  Service* s = &service;
  using Turns = Service::Turns;
  // A batch of 100 logs of up to 8 KiB each. One account's batches, clock moves and claims
  // wait for each other on its rows: the HTTP layer keeps them in turn.
  service.AddRoute("POST", "/v1/scripts/OnMinigameComplete", Access::Session, 1024 * 1024,
                   [s](Call& call) { return OnMinigameComplete(*s, call); }, Turns::PerAccount);
  service.AddRoute("POST", "/v1/scripts/GetStats", Access::Session, 0,
                   [s](Call& call) { return GetStats(*s, call); });
  service.AddRoute("POST", "/v1/scripts/SkipDays", Access::Session, 0,
                   [s](Call& call) { return SkipDays(*s, call); }, Turns::PerAccount);
  service.AddRoute("POST", "/v1/scripts/GetVardelUserInfo", Access::Session, 0,
                   [s](Call& call) { return OperatorScript(*s, call, false); });
  service.AddRoute("POST", "/v1/scripts/ClaimPrizeRequest", Access::Session, 0,
                   [s](Call& call) { return OperatorScript(*s, call, true); }, Turns::PerAccount);
  service.AddRoute("POST", "/v1/leaderboards/top", Access::Session, 0,
                   [s](Call& call) { return Leaderboard(*s, call, Around::Top); });
  service.AddRoute("POST", "/v1/leaderboards/around-player", Access::Session, 0,
                   [s](Call& call) { return Leaderboard(*s, call, Around::Player); });
}

}  // namespace server
