// Game logs, leaderboard scores and the player's clock (see store.h).

#include <algorithm>
#include <bit>
#include <charconv>
#include <map>
#include <set>

#include "server/storage/session_cache.h"
#include "server/storage/store.h"

namespace server {
namespace {

// Board order: the higher score first, then the one reached first, then the account id (so that
// every entry has a place of its own).
constexpr const char* kBoard = "s.title_id = $1 AND s.statistic = $2 AND s.period_key = $3";

std::vector<LeaderboardEntry> ReadEntries(const SqlResult& result) {
  std::vector<LeaderboardEntry> out;
  out.reserve(result.rows.size());
  for (const SqlRow& row : result.rows)
    out.push_back({row.Text(0), row.OptionalText(1), 0, row.Int(2)});
  return out;
}

// "INSERT ... VALUES ($1, ...), ($8, ...) ..." for `rows` rows of `columns` values each.
std::string MultiRowValues(size_t rows, size_t columns) {
  std::string sql;
  size_t n = 1;
  for (size_t r = 0; r < rows; ++r) {
    sql += r ? ", (" : "(";
    for (size_t c = 0; c < columns; ++c) sql += (c ? ", $" : "$") + std::to_string(n++);
    sql += ")";
  }
  return sql;
}

// The play budget is kept as the moment it will have refilled completely ("empty_at"): the
// allowance of `limitMs` a day refills at limitMs per day, so play of `ms` takes
// ms × day / limitMs of that time, rounded up. The account has room for it while the moment,
// moved on by that much from now or from where it stands, is at most a day ahead.
int64_t RefillMs(int64_t playMs, int64_t limitMs) {
  const __int128 scaled = static_cast<__int128>(playMs) * kPlayBudgetWindowMs;
  const __int128 ms = (scaled + limitMs - 1) / limitMs;
  return ms > INT64_MAX / 4 ? INT64_MAX / 4 : static_cast<int64_t>(ms);
}

// The tallies' periods ("period" column): all time (key 0), a day, a month.
enum class Period { AllTime, Day, Month };
constexpr const char* kPeriodNames[] = {"all", "day", "month"};
using TallyKey = std::pair<Period, int64_t>;

// An account's tallies of a game, and the ids of its newest logs (oldest first; kept on the
// all-time row).
struct GameTallies {
  std::map<TallyKey, LogTally> figures;
  std::vector<int64_t> latest;
};

// "12,15,40" and back.
std::string IdsText(const std::vector<int64_t>& ids) {
  std::string text;
  for (int64_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

std::vector<int64_t> ReadIds(std::string_view text) {
  std::vector<int64_t> ids;
  while (!text.empty()) {
    int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc()) break;
    ids.push_back(id);
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (!text.empty()) text.remove_prefix(1);  // the comma
  }
  return ids;
}

// The days and months of a game's logs: the tallies they add to.
struct TallyRanges {
  int64_t firstDay, lastDay, firstMonth, lastMonth;
};

TallyRanges RangesOf(const std::vector<std::pair<int64_t, const LogFigures*>>& logs) {
  TallyRanges r{logs[0].second->day, logs[0].second->day, logs[0].second->month,
                logs[0].second->month};
  for (const auto& [id, log] : logs) {
    r.firstDay = std::min(r.firstDay, log->day), r.lastDay = std::max(r.lastDay, log->day);
    r.firstMonth = std::min(r.firstMonth, log->month), r.lastMonth = std::max(r.lastMonth, log->month);
  }
  return r;
}

// A read of the account's tallies of a game that lie in the ranges, its rows: game type,
// period, period key, figures, newest ids and a null (where a score read has its score,
// AddGameLogs). The account is $1; the game and the ranges are
// added to `params`. Three ranges of the key, each read alone (as one condition with OR, the
// engines read every tally of the account's game).
std::string TalliesRead(const std::string& gameType, const TallyRanges& r,
                        std::vector<SqlParam>& params) {
  const size_t n = params.size();
  params.insert(params.end(), {gameType, r.firstDay, r.lastDay, r.firstMonth, r.lastMonth});
  auto at = [&](size_t i) { return "$" + std::to_string(n + i); };
  const std::string tallies =
      "SELECT game_type, period, period_key, figures, latest_ids, CAST(NULL AS BIGINT)"
      " FROM game_log_tallies"
      " WHERE account_id = $1 AND game_type = " + at(1) + " AND ";
  return tallies + "period = 'all' UNION ALL " + tallies + "period = 'day' AND period_key BETWEEN " +
         at(2) + " AND " + at(3) + " UNION ALL " + tallies +
         "period = 'month' AND period_key BETWEEN " + at(4) + " AND " + at(5);
}

// Adds a row of TalliesRead to `out`.
void ReadTally(const SqlRow& row, const std::string& gameType, GameTallies& out) {
  std::optional<LogTally> tally = LogTally::FromText(row.Text(3));
  if (!tally)
    throw SqlError(SqlErrorKind::Other, "a stored tally of " + gameType + " does not read");
  const std::string period = row.Text(1);
  const Period kind = period == "all" ? Period::AllTime : period == "day" ? Period::Day : Period::Month;
  if (kind == Period::AllTime) out.latest = ReadIds(row.Text(4));
  out.figures.emplace(TallyKey{kind, row.Int(2)}, std::move(*tally));
}

// The account's tallies of the game that lie in the ranges.
GameTallies ReadTallies(SqlConnection& sql, const std::string& accountId,
                        const std::string& gameType, const TallyRanges& ranges) {
  std::vector<SqlParam> params{accountId};
  const std::string statement = TalliesRead(gameType, ranges, params);
  GameTallies out;
  for (const SqlRow& row : sql.Execute(statement, params).rows) ReadTally(row, gameType, out);
  return out;
}

GameTallies ReadTallies(SqlConnection& sql, const std::string& accountId,
                        const std::string& gameType, int64_t firstDay, int64_t lastDay,
                        int64_t firstMonth, int64_t lastMonth) {
  return ReadTallies(sql, accountId, gameType, TallyRanges{firstDay, lastDay, firstMonth, lastMonth});
}

// A board's players are also counted per band of scores, so that a place is the players of the
// bands above plus those of its own band placed before it: a read counts within one band, not
// the board. Below 128 a band is one score; above, the scores that share their top seven bits
// (a band spans under 1/64 of its scores), so boards of any scale have few bands.
int64_t BandOf(int64_t score) {
  if (score < 128) return score;
  const int shift = std::bit_width(static_cast<uint64_t>(score)) - 7;
  return (int64_t{shift} << 7) + (score >> shift);
}

// The highest score of a band.
int64_t TopOfBand(int64_t band) {
  if (band < 128) return band;
  const int64_t shift = band >> 7;
  return (((band & 127) + 1) << shift) - 1;
}

// Rows of one multi-row statement at most (well within both engines' limits on parameters).
constexpr size_t kRowsPerStatement = 200;

// Adds `delta` players to each band, in the order of the bands (writers that meet on two bands
// take them in the same order): one statement for a batch's bands.
void CountInBands(
    SqlConnection& sql, const std::string& titleId,
    const std::map<std::pair<std::pair<std::string, int64_t>, int64_t>, int64_t>& deltas) {
  std::string rows;
  std::vector<SqlParam> params;
  auto flush = [&] {
    if (rows.empty()) return;
    sql.ExecuteLater("INSERT INTO leaderboard_bands (title_id, statistic, period_key, band, players)"
                " VALUES " + rows + " ON CONFLICT (title_id, statistic, period_key, band)"
                " DO UPDATE SET players = leaderboard_bands.players + excluded.players",
                params);
    rows.clear();
    params.clear();
  };
  for (const auto& [band, delta] : deltas) {
    if (delta == 0) continue;
    if (params.empty()) params.push_back(titleId);
    const size_t n = params.size();  // the row's values are $n+1 to $n+4
    rows += rows.empty() ? "($1" : ", ($1";
    for (size_t i = 1; i <= 4; ++i) rows += ", $" + std::to_string(n + i);
    rows += ")";
    params.insert(params.end(), {band.first.first, band.first.second, band.second, delta});
    if (params.size() >= 1 + 4 * kRowsPerStatement) flush();
  }
  flush();
}

}  // namespace

void CountLeaderboardBands(SqlConnection& sql) {
  SqlResult titles = sql.Execute("SELECT DISTINCT title_id FROM leaderboard_scores");
  for (const SqlRow& title : titles.rows) {
    std::map<std::pair<std::pair<std::string, int64_t>, int64_t>, int64_t> bands;
    for (const SqlRow& row :
         sql.Execute("SELECT statistic, period_key, score, COUNT(*) FROM leaderboard_scores"
                     " WHERE title_id = $1 GROUP BY statistic, period_key, score",
                     {title.Text(0)})
             .rows)
      bands[{{row.Text(0), row.Int(1)}, BandOf(row.Int(2))}] += row.Int(3);
    CountInBands(sql, title.Text(0), bands);
  }
}

namespace {

// Adds the logs' figures to the tallies read for them, and writes the changed ones.
void WriteTallies(SqlConnection& sql, const std::string& accountId, const std::string& gameType,
                  const std::vector<std::pair<int64_t, const LogFigures*>>& logs,
                  GameTallies& tallies) {
  std::set<TallyKey> changed;
  // The tally of a key, found again only when the key changes (the logs of a batch share
  // their day and month).
  auto tallyOf = [&](TallyKey key, std::pair<TallyKey, LogTally*>& last) -> LogTally& {
    if (!last.second || last.first != key) {
      last = {key, &tallies.figures[key]};
      changed.insert(key);
    }
    return *last.second;
  };
  std::pair<TallyKey, LogTally*> all{}, day{}, month{};
  for (const auto& [id, log] : logs) {
    tallyOf({Period::AllTime, 0}, all).Add(log->tally);
    tallyOf({Period::Day, log->day}, day).Add(log->tally);
    tallyOf({Period::Month, log->month}, month).Add(log->tally);
    tallies.latest.push_back(id);
  }
  if (tallies.latest.size() > kLatestGameLogs)
    tallies.latest.erase(tallies.latest.begin(), tallies.latest.end() - kLatestGameLogs);
  const std::string latest = IdsText(tallies.latest);
  // One statement: account and game are $1 and $2, then four values per tally.
  std::string statement =
      "INSERT INTO game_log_tallies"
      " (account_id, game_type, period, period_key, figures, latest_ids) VALUES ";
  std::vector<SqlParam> params = {accountId, gameType};
  params.reserve(2 + 4 * changed.size());
  for (const TallyKey& key : changed) {
    const size_t n = params.size();
    statement += n > 2 ? ", ($1, $2" : "($1, $2";
    for (size_t i = 1; i <= 4; ++i) statement += ", $" + std::to_string(n + i);
    statement += ")";
    params.insert(params.end(),
                  {std::string(kPeriodNames[static_cast<size_t>(key.first)]), key.second,
                   tallies.figures[key].ToText(),
                   key.first == Period::AllTime ? SqlParam(latest) : SqlParam(nullptr)});
  }
  statement +=
      " ON CONFLICT (account_id, game_type, period, period_key) DO UPDATE"
      " SET figures = excluded.figures, latest_ids = excluded.latest_ids";
  sql.ExecuteLater(statement, params);
}

}  // namespace

void AddToTallies(SqlConnection& sql, const std::string& accountId, const std::string& gameType,
                  const std::vector<std::pair<int64_t, const LogFigures*>>& logs) {
  if (logs.empty()) return;
  GameTallies tallies = ReadTallies(sql, accountId, gameType, RangesOf(logs));
  WriteTallies(sql, accountId, gameType, logs, tallies);
}

int64_t Store::ClockOffset(const std::string& accountId) {
  SqlResult r = db_.Query("SELECT clock_offset_ms FROM accounts WHERE id = $1", {accountId});
  return r.rows.empty() ? 0 : r.rows[0].Int(0);
}

std::optional<int64_t> Store::AdvanceClock(const std::string& accountId, int64_t ms) {
  auto offset = db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) -> std::optional<int64_t> {
    SqlResult r = sql.Execute(
        "UPDATE accounts SET clock_offset_ms = clock_offset_ms + $2 WHERE id = $1"
        " RETURNING clock_offset_ms",
        {accountId, ms});
    if (r.rows.empty()) return std::nullopt;
    return r.rows[0].Int(0);
  });
  // The kept sessions hold the account's clock.
  sessions_->ForgetAccount(accountId);
  return offset;
}

std::vector<LogOutcome> Store::AddGameLogs(const std::string& accountId, const std::string& titleId,
                                           const std::vector<GameLogEntry>& entries, int64_t playedAt,
                                           const std::vector<RejectedGameLog>& rejected, int64_t now,
                                           const PlayBudget& budget) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    std::vector<LogOutcome> outcome(entries.size(), LogOutcome::AlreadyRecorded);
    constexpr size_t kColumns = 6;
    std::vector<bool> added(entries.size(), false);
    std::vector<int64_t> ids(entries.size(), 0);
    const int64_t limit = budget.limitMs;
    // Another batch of the account waits until this one commits: its tallies are read and
    // written whole, and its logs get their ids (their order) after these. SQLite runs one
    // writer at a time; on PostgreSQL the first statement below that writes the account's play
    // budget locks its row, or without a budget this locks the account's row.
    if (!entries.empty() && limit <= 0 && db_.Engine() == StorageEngine::Postgres)
      sql.Execute("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", {accountId});
    // Stores the entries `which`, in their order; those new to the account become Added.
    auto insert = [&](const std::vector<size_t>& which) {
      if (which.empty()) return;
      std::vector<SqlParam> params;
      params.reserve(which.size() * kColumns);
      for (size_t i : which) {
        const GameLogEntry& e = entries[i];
        params.insert(params.end(), {accountId, e.key, e.gameType, e.playedAt ? e.playedAt : playedAt,
                                     e.totalScore, e.body});
      }
      // One statement: the rows get their ids in the entries' order.
      SqlResult inserted = sql.Execute(
          "INSERT INTO game_logs (account_id, log_key, game_type, played_at, total_score, body)"
          " VALUES " + MultiRowValues(which.size(), kColumns) +
              " ON CONFLICT (account_id, log_key) DO NOTHING RETURNING log_key, id",
          params);
      std::map<std::string, size_t> byKey;
      for (size_t i : which) byKey.emplace(entries[i].key, i);
      for (const SqlRow& row : inserted.rows)
        if (auto it = byKey.find(row.Text(0)); it != byKey.end()) {
          added[it->second] = true;
          ids[it->second] = row.Int(1);
          outcome[it->second] = LogOutcome::Added;
        }
    };
    auto playOf = [&](const std::vector<size_t>& which, bool onlyAdded) {
      int64_t ms = 0;
      for (size_t i : which)
        if (!onlyAdded || added[i]) ms += entries[i].playMs;
      return ms;
    };
    std::vector<size_t> all(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) all[i] = i;
    // `empty_at` moved on by `refill` from now or from where it stands: the statement's value.
    const std::string movedOn = "CASE WHEN play_budget.empty_at > $2 THEN play_budget.empty_at ELSE $2 END + $3";
    bool charged = false;
    if (limit > 0 && !entries.empty()) {
      // Most batches fit even if every entry is new: one statement charges them all (and locks
      // the account's budget, so that its batches take turns); a resent entry is given back.
      const int64_t refill = RefillMs(playOf(all, false), limit);
      if (refill <= kPlayBudgetWindowMs) {
        charged = !sql.Execute("INSERT INTO play_budget (account_id, empty_at) VALUES ($1, $5)"
                               " ON CONFLICT (account_id) DO UPDATE SET empty_at = " + movedOn +
                                   " WHERE " + movedOn + " <= $4 RETURNING empty_at",
                               {accountId, now, refill, now + kPlayBudgetWindowMs, now + refill})
                        .rows.empty();
      }
      if (charged) {
        insert(all);
        const int64_t unused = refill - RefillMs(playOf(all, true), limit);
        if (unused > 0)
          sql.ExecuteLater("UPDATE play_budget SET empty_at = empty_at - $2 WHERE account_id = $1",
                      {accountId, unused});
      } else {
        // Near the limit: only the entries new to the account count, in order, while they fit.
        SqlResult row = sql.Execute(
            "INSERT INTO play_budget (account_id, empty_at) VALUES ($1, $2)"
            " ON CONFLICT (account_id) DO UPDATE SET empty_at = play_budget.empty_at RETURNING empty_at",
            {accountId, now});
        const int64_t start = std::max(row.rows.at(0).Int(0), now);
        std::vector<SqlParam> keys{accountId};
        std::string list;
        for (size_t i = 0; i < entries.size(); ++i) {
          list += (i ? ", $" : "$") + std::to_string(i + 2);
          keys.emplace_back(entries[i].key);
        }
        std::set<std::string> known;
        for (const SqlRow& r : sql.Execute("SELECT log_key FROM game_logs WHERE account_id = $1 AND log_key IN (" +
                                               list + ")",
                                           keys)
                                   .rows)
          known.insert(r.Text(0));
        std::vector<size_t> taken;
        int64_t takenMs = 0;
        bool full = false;
        for (size_t i : all) {
          if (known.count(entries[i].key)) continue;
          full = full || start + RefillMs(takenMs + entries[i].playMs, limit) > now + kPlayBudgetWindowMs;
          if (full) {
            outcome[i] = LogOutcome::OverBudget;
            continue;
          }
          takenMs += entries[i].playMs;
          taken.push_back(i);
        }
        insert(taken);
        sql.ExecuteLater("UPDATE play_budget SET empty_at = $2 WHERE account_id = $1",
                    {accountId, start + RefillMs(playOf(taken, true), limit)});
      }
    } else {
      insert(all);
    }
    std::map<std::string, std::vector<std::pair<int64_t, const LogFigures*>>> byGame;
    for (size_t i = 0; i < entries.size(); ++i)
      if (added[i]) byGame[entries[i].gameType].emplace_back(ids[i], &entries[i].figures);
    // One write per board: the best new score on it.
    std::map<std::pair<std::string, int64_t>, int64_t> best;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!added[i]) continue;
      for (const auto& board : entries[i].boards) {
        auto [it, first] = best.emplace(board, entries[i].totalScore);
        if (!first) it->second = std::max(it->second, entries[i].totalScore);
      }
    }
    // One read for the tallies the new logs add to and the account's present scores on the
    // boards of their bests (its rows change only under its lock, above).
    std::map<std::string, GameTallies> tallies;
    std::map<std::pair<std::string, int64_t>, int64_t> present;
    if (!byGame.empty()) {
      std::vector<SqlParam> params{accountId};
      std::string statement;
      for (const auto& [gameType, logs] : byGame)
        statement += (statement.empty() ? "" : " UNION ALL ") +
                     TalliesRead(gameType, RangesOf(logs), params);
      const std::string title = "$" + std::to_string(params.size() + 1);
      if (!best.empty()) params.push_back(titleId);
      for (const auto& [board, score] : best) {
        const size_t n = params.size();
        statement += " UNION ALL SELECT NULL, statistic, period_key, NULL, NULL, score"
                     " FROM leaderboard_scores WHERE title_id = " + title +
                     " AND account_id = $1 AND statistic = $" + std::to_string(n + 1) +
                     " AND period_key = $" + std::to_string(n + 2);
        params.insert(params.end(), {board.first, board.second});
      }
      for (const SqlRow& row : sql.Execute(statement, params).rows) {
        if (row.IsNull(0)) {
          present[{row.Text(1), row.Int(2)}] = row.Int(5);
        } else {
          const std::string gameType = row.Text(0);
          ReadTally(row, gameType, tallies[gameType]);
        }
      }
    }
    for (const auto& [gameType, logs] : byGame)
      WriteTallies(sql, accountId, gameType, logs, tallies[gameType]);
    // The new bests in one statement: title, account and time are $1 to $3, then three values
    // per board.
    std::map<std::pair<std::pair<std::string, int64_t>, int64_t>, int64_t> bands;
    std::string bests;
    std::vector<SqlParam> bestParams = {titleId, accountId, now};
    for (const auto& [board, score] : best) {
      auto old = present.find(board);
      if (old != present.end() && old->second >= score) continue;
      const size_t n = bestParams.size();
      bests += std::string(bests.empty() ? "" : ", ") + "($1, $" + std::to_string(n + 1) + ", $" +
               std::to_string(n + 2) + ", $2, $" + std::to_string(n + 3) + ", $3)";
      bestParams.insert(bestParams.end(), {board.first, board.second, score});
      if (old != present.end()) --bands[{board, BandOf(old->second)}];
      ++bands[{board, BandOf(score)}];
    }
    if (!bests.empty())
      sql.ExecuteLater(
          "INSERT INTO leaderboard_scores"
          " (title_id, statistic, period_key, account_id, score, reached_at) VALUES " + bests +
              " ON CONFLICT (title_id, statistic, period_key, account_id) DO UPDATE"
              " SET score = excluded.score, reached_at = excluded.reached_at",
          bestParams);
    CountInBands(sql, titleId, bands);
    for (const RejectedGameLog& r : rejected)
      sql.ExecuteLater(
          "INSERT INTO rejected_game_logs"
          " (account_id, received_at, reason, body, body_length, body_sha256)"
          " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (account_id, body_sha256) DO NOTHING",
          {accountId, now, r.reason, r.head, r.length, r.sha256});
    if (!rejected.empty())
      sql.ExecuteLater(
          "DELETE FROM rejected_game_logs WHERE account_id = $1 AND id < ("
          "SELECT id FROM rejected_game_logs WHERE account_id = $1 ORDER BY id DESC LIMIT 1 OFFSET $2)",
          {accountId, kRejectedLogsPerAccount - 1});
    return outcome;
  });
}

StoredStats Store::GameStatsOf(const std::string& accountId, const std::string& gameType,
                               int64_t firstDay, int64_t lastDay, int64_t firstMonth,
                               int64_t lastMonth) {
  return db_.Transact(TransactionKind::Read, [&](SqlConnection& sql) {
    StoredStats out;
    GameTallies tallies =
        ReadTallies(sql, accountId, gameType, firstDay, lastDay, firstMonth, lastMonth);
    for (auto& [key, tally] : tallies.figures) {
      if (key.first == Period::AllTime)
        out.allTime = std::move(tally);
      else
        (key.first == Period::Day ? out.days : out.months)
            .emplace_back(key.second, std::move(tally));
    }
    if (tallies.latest.empty()) return out;
    // The ids, then -1 (no log) for the places of logs the account does not have yet. By the
    // ids alone: given the account too, SQLite reads all of the account's logs.
    std::vector<SqlParam> params;
    std::string statement =
        "SELECT played_at, body, account_id, game_type FROM game_logs WHERE id IN (";
    for (size_t i = 0; i < kLatestGameLogs; ++i) {
      statement += (i ? ", $" : "$") + std::to_string(i + 1);
      params.push_back(i < tallies.latest.size() ? tallies.latest[i] : int64_t{-1});
    }
    statement += ") ORDER BY id";
    for (const SqlRow& row : sql.Execute(statement, params).rows)
      if (row.Text(2) == accountId && row.Text(3) == gameType)
        out.latest.push_back({row.Int(0), row.Text(1)});
    return out;
  });
}

std::vector<LeaderboardEntry> Store::TopScores(const std::string& titleId,
                                               const std::string& statistic, int64_t periodKey,
                                               int limit) {
  std::vector<LeaderboardEntry> out = ReadEntries(db_.Query(
      std::string("SELECT s.account_id, a.display_name, s.score FROM leaderboard_scores s"
                  " JOIN accounts a ON a.id = s.account_id WHERE ") +
          kBoard + " ORDER BY s.score DESC, s.reached_at, s.account_id LIMIT $4",
      {titleId, statistic, periodKey, int64_t{limit}}));
  for (size_t i = 0; i < out.size(); ++i) out[i].position = static_cast<int64_t>(i);
  return out;
}

std::vector<LeaderboardEntry> Store::ScoresAround(const std::string& titleId,
                                                  const std::string& statistic,
                                                  int64_t periodKey,
                                                  const std::string& accountId, int limit) {
  if (limit <= 0) return {};
  const std::string columns =
      "SELECT s.account_id, a.display_name, s.score FROM leaderboard_scores s"
      " JOIN accounts a ON a.id = s.account_id WHERE ";
  const int64_t others = limit - 1;
  // One read transaction, so that the rank and the neighbours come from one state of the board.
  return db_.Transact(TransactionKind::Read, [&](SqlConnection& sql) {
    SqlResult own = sql.Execute(
        "SELECT a.display_name, s.score, s.reached_at FROM accounts a LEFT JOIN leaderboard_scores s"
        " ON s.account_id = a.id AND s.title_id = $1 AND s.statistic = $2 AND s.period_key = $3"
        " WHERE a.id = $4",
        {titleId, statistic, periodKey, accountId});
    LeaderboardEntry self{accountId, std::nullopt, 0, 0};
    if (!own.rows.empty()) self.displayName = own.rows[0].OptionalText(0);
    std::vector<LeaderboardEntry> above, below;
    const std::string bandsOfBoard =
        "SELECT COALESCE(SUM(b.players), 0) FROM leaderboard_bands b"
        " WHERE b.title_id = $1 AND b.statistic = $2 AND b.period_key = $3";
    if (own.rows.empty() || own.rows[0].IsNull(1)) {
      self.position = sql.Execute(bandsOfBoard, {titleId, statistic, periodKey}).rows.at(0).Int(0);
      above = ReadEntries(sql.Execute(
          columns + kBoard + " ORDER BY s.score, s.reached_at DESC, s.account_id DESC LIMIT $4",
          {titleId, statistic, periodKey, others}));
    } else {
      const int64_t score = own.rows[0].Int(1);
      const int64_t reachedAt = own.rows[0].Int(2);
      self.score = score;
      // Each condition is one range of the board's index: the entries with a higher (lower)
      // score, and those with the same score placed before (after) the account's.
      const std::string higher = " AND s.score > $4", lower = " AND s.score < $4";
      const std::string tiedBefore =
          " AND s.score = $4 AND (s.reached_at < $5 OR (s.reached_at = $5 AND s.account_id < $6))";
      const std::string tiedAfter =
          " AND s.score = $4 AND (s.reached_at > $5 OR (s.reached_at = $5 AND s.account_id > $6))";
      // The place: the players of the bands above, those of the own band with a higher score,
      // and the tied ones placed before. Then how many tied ones are placed after.
      const int64_t band = BandOf(score);
      const std::string count =
          std::string("(SELECT COUNT(*) FROM leaderboard_scores s WHERE ") + kBoard;
      SqlResult rank = sql.Execute(
          "SELECT (" + bandsOfBoard + " AND b.band > $7) + " + count + higher +
              " AND s.score <= $8), " + count + tiedBefore + "), " + count + tiedAfter + ")",
          {titleId, statistic, periodKey, score, reachedAt, accountId, band, TopOfBand(band)});
      const int64_t tiedAbove = rank.rows.at(0).Int(1), tiedBelow = rank.rows.at(0).Int(2);
      self.position = rank.rows.at(0).Int(0) + tiedAbove;
      // The nearest first: the tied entries (when there are any), then the range beyond them.
      auto nearest = [&](int64_t ties, const std::string& tied, const char* tiedOrder,
                         const std::string& range, const char* rangeOrder, int64_t limit) {
        std::vector<LeaderboardEntry> out;
        if (ties > 0)
          out = ReadEntries(
              sql.Execute(columns + kBoard + tied + " ORDER BY " + tiedOrder + " LIMIT $7",
                          {titleId, statistic, periodKey, score, reachedAt, accountId, limit}));
        const int64_t more = limit - static_cast<int64_t>(out.size());
        if (more > 0) {
          std::vector<LeaderboardEntry> beyond = ReadEntries(sql.Execute(
              columns + kBoard + range + " ORDER BY " + rangeOrder + " LIMIT $5",
              {titleId, statistic, periodKey, score, more}));
          out.insert(out.end(), beyond.begin(), beyond.end());
        }
        return out;
      };
      auto readAbove = [&](int64_t limit) {
        return nearest(tiedAbove, tiedBefore, "s.reached_at DESC, s.account_id DESC", higher,
                       "s.score, s.reached_at DESC, s.account_id DESC", limit);
      };
      auto readBelow = [&](int64_t limit) {
        return nearest(tiedBelow, tiedAfter, "s.reached_at, s.account_id", lower,
                       "s.score DESC, s.reached_at, s.account_id", limit);
      };
      // Half on each side; more of one side only where the other ends first (near the top or
      // the bottom of the board).
      const int64_t half = (others + 1) / 2;
      above = readAbove(half);
      below = readBelow(half);
      const auto got = [](const std::vector<LeaderboardEntry>& side) {
        return static_cast<int64_t>(side.size());
      };
      if (got(above) < half && got(below) == half)
        below = readBelow(others - got(above));
      else if (got(below) < half && got(above) == half)
        above = readAbove(others - got(below));
    }
    // The account in the middle where both sides have enough; the other side fills the rest.
    int64_t wantAbove = std::min<int64_t>(static_cast<int64_t>(above.size()), others / 2);
    int64_t wantBelow = std::min<int64_t>(static_cast<int64_t>(below.size()), others - wantAbove);
    wantAbove = std::min<int64_t>(static_cast<int64_t>(above.size()), others - wantBelow);
    std::vector<LeaderboardEntry> out;
    out.reserve(static_cast<size_t>(wantAbove + 1 + wantBelow));
    for (int64_t i = wantAbove - 1; i >= 0; --i) {
      out.push_back(above[static_cast<size_t>(i)]);
      out.back().position = self.position - 1 - i;
    }
    out.push_back(self);
    for (int64_t i = 0; i < wantBelow; ++i) {
      out.push_back(below[static_cast<size_t>(i)]);
      out.back().position = self.position + 1 + i;
    }
    return out;
  });
}

}  // namespace server
