// Game logs, leaderboard scores and the player's clock (see store.h).

#include <algorithm>
#include <map>
#include <set>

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

}  // namespace

int64_t Store::ClockOffset(const std::string& accountId) {
  auto lease = db_.Acquire();
  SqlResult r = lease->Execute("SELECT clock_offset_ms FROM accounts WHERE id = $1", {accountId});
  return r.rows.empty() ? 0 : r.rows[0].Int(0);
}

std::optional<int64_t> Store::AdvanceClock(const std::string& accountId, int64_t ms) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) -> std::optional<int64_t> {
    SqlResult r = sql.Execute(
        "UPDATE accounts SET clock_offset_ms = clock_offset_ms + $2 WHERE id = $1"
        " RETURNING clock_offset_ms",
        {accountId, ms});
    if (r.rows.empty()) return std::nullopt;
    return r.rows[0].Int(0);
  });
}

std::vector<LogOutcome> Store::AddGameLogs(const std::string& accountId, const std::string& titleId,
                                           const std::vector<GameLogEntry>& entries, int64_t playedAt,
                                           const std::vector<RejectedGameLog>& rejected, int64_t now,
                                           const PlayBudget& budget) {
  return db_.Transact(TransactionKind::Write, [&](SqlConnection& sql) {
    std::vector<LogOutcome> outcome(entries.size(), LogOutcome::AlreadyRecorded);
    constexpr size_t kColumns = 6;
    std::vector<bool> added(entries.size(), false);
    // Stores the entries `which`, in their order; those new to the account become Added.
    auto insert = [&](const std::vector<size_t>& which) {
      if (which.empty()) return;
      std::vector<SqlParam> params;
      params.reserve(which.size() * kColumns);
      for (size_t i : which) {
        const GameLogEntry& e = entries[i];
        params.insert(params.end(), {accountId, e.key, e.gameType, playedAt, e.totalScore, e.body});
      }
      // One statement: the rows get their ids in the entries' order.
      SqlResult inserted = sql.Execute(
          "INSERT INTO game_logs (account_id, log_key, game_type, played_at, total_score, body)"
          " VALUES " + MultiRowValues(which.size(), kColumns) +
              " ON CONFLICT (account_id, log_key) DO NOTHING RETURNING log_key",
          params);
      std::map<std::string, size_t> byKey;
      for (size_t i : which) byKey.emplace(entries[i].key, i);
      for (const SqlRow& row : inserted.rows)
        if (auto it = byKey.find(row.Text(0)); it != byKey.end()) {
          added[it->second] = true;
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
    const int64_t limit = budget.limitMs;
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
          sql.Execute("UPDATE play_budget SET empty_at = empty_at - $2 WHERE account_id = $1",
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
        sql.Execute("UPDATE play_budget SET empty_at = $2 WHERE account_id = $1",
                    {accountId, start + RefillMs(playOf(taken, true), limit)});
      }
    } else {
      insert(all);
    }
    // One write per board: the best new score on it.
    std::map<std::pair<std::string, int64_t>, int64_t> best;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!added[i]) continue;
      for (const auto& board : entries[i].boards) {
        auto [it, first] = best.emplace(board, entries[i].totalScore);
        if (!first) it->second = std::max(it->second, entries[i].totalScore);
      }
    }
    for (const auto& [board, score] : best)
      sql.Execute(
          "INSERT INTO leaderboard_scores"
          " (title_id, statistic, period_key, account_id, score, reached_at)"
          " VALUES ($1, $2, $3, $4, $5, $6)"
          " ON CONFLICT (title_id, statistic, period_key, account_id) DO UPDATE"
          " SET score = excluded.score, reached_at = excluded.reached_at"
          " WHERE excluded.score > leaderboard_scores.score",
          {titleId, board.first, board.second, accountId, score, now});
    for (const RejectedGameLog& r : rejected)
      sql.Execute(
          "INSERT INTO rejected_game_logs"
          " (account_id, received_at, reason, body, body_length, body_sha256)"
          " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (account_id, body_sha256) DO NOTHING",
          {accountId, now, r.reason, r.head, r.length, r.sha256});
    if (!rejected.empty())
      sql.Execute(
          "DELETE FROM rejected_game_logs WHERE account_id = $1 AND id < ("
          "SELECT id FROM rejected_game_logs WHERE account_id = $1 ORDER BY id DESC LIMIT 1 OFFSET $2)",
          {accountId, kRejectedLogsPerAccount - 1});
    return outcome;
  });
}

std::vector<StoredGameLog> Store::GameLogsOf(const std::string& accountId,
                                             const std::string& gameType) {
  auto lease = db_.Acquire();
  SqlResult r = lease->Execute(
      "SELECT played_at, body FROM game_logs WHERE account_id = $1 AND game_type = $2 ORDER BY id",
      {accountId, gameType});
  std::vector<StoredGameLog> out;
  out.reserve(r.rows.size());
  for (const SqlRow& row : r.rows) out.push_back({row.Int(0), row.Text(1)});
  return out;
}

std::vector<LeaderboardEntry> Store::TopScores(const std::string& titleId,
                                               const std::string& statistic, int64_t periodKey,
                                               int limit) {
  auto lease = db_.Acquire();
  std::vector<LeaderboardEntry> out = ReadEntries(lease->Execute(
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
    if (own.rows.empty() || own.rows[0].IsNull(1)) {
      SqlResult count = sql.Execute(
          std::string("SELECT COUNT(*) FROM leaderboard_scores s WHERE ") + kBoard,
          {titleId, statistic, periodKey});
      self.position = count.rows.at(0).Int(0);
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
      SqlResult rank = sql.Execute(
          std::string("SELECT (SELECT COUNT(*) FROM leaderboard_scores s WHERE ") + kBoard + higher +
              ") + (SELECT COUNT(*) FROM leaderboard_scores s WHERE " + kBoard + tiedBefore + ")",
          {titleId, statistic, periodKey, score, reachedAt, accountId});
      self.position = rank.rows.at(0).Int(0);
      // The nearest first: the tied entries, then the range beyond them.
      auto nearest = [&](const std::string& tied, const char* tiedOrder, const std::string& range,
                         const char* rangeOrder) {
        std::vector<LeaderboardEntry> out = ReadEntries(sql.Execute(
            columns + kBoard + tied + " ORDER BY " + tiedOrder + " LIMIT $7",
            {titleId, statistic, periodKey, score, reachedAt, accountId, others}));
        const int64_t more = others - static_cast<int64_t>(out.size());
        if (more > 0) {
          std::vector<LeaderboardEntry> beyond = ReadEntries(sql.Execute(
              columns + kBoard + range + " ORDER BY " + rangeOrder + " LIMIT $5",
              {titleId, statistic, periodKey, score, more}));
          out.insert(out.end(), beyond.begin(), beyond.end());
        }
        return out;
      };
      above = nearest(tiedBefore, "s.reached_at DESC, s.account_id DESC", higher,
                      "s.score, s.reached_at DESC, s.account_id DESC");
      below = nearest(tiedAfter, "s.reached_at, s.account_id", lower,
                      "s.score DESC, s.reached_at, s.account_id");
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
