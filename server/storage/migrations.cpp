/*
 * Brings a database of either engine up to the newest schema and records each step it takes. The
 * steps sit in one constant table in ascending order; ApplyMigrations reads the highest recorded
 * version, then for each later step has MigrationSql fit the text to the engine, runs it, calls
 * the step's fill if it has one, and writes its row to schema_migrations. Fills derive new rows
 * from those stored earlier: step 5 tallies the game logs, step 6 counts the leaderboard bands.
 * All of it shares one migration transaction, so a step's tables, filled rows and record are
 * committed together.
 */
#include "server/storage/migrations.h"

#include <chrono>

#include "server/storage/store.h"

namespace server {
namespace {

// The tallies of the game logs stored before they were kept: every account's logs of each game
// in the order they were stored, a page at a time (through an index made for it).
void CountStoredLogs(SqlConnection& sql, const StoredLogFigures& figures) {
  // Bounds the memory used, as one page of bodies and figures is held at a time. 2500 logs take
  // pages of 1000, 1000 and 500 rows, and a fourth, empty page ends the loop.
  constexpr int64_t kPage = 1000;
  // The columns match the page query's WHERE and ORDER BY, so a page can be read on from the last
  // position without sorting all the logs again.
  sql.ExecuteScript("CREATE INDEX game_logs_counted ON game_logs (account_id, game_type, id)");
  std::string account, game;
  int64_t id = 0;
  for (;;) {
    // The last row's account, game and id are the cursor, compared as one tuple: after (a, g, 40)
    // comes the next id of that account and game or, when there is none, the next group. Unlike an
    // OFFSET, this does not reread the rows already passed.
    SqlResult page = sql.Execute(
        "SELECT id, account_id, game_type, played_at, body FROM game_logs"
        " WHERE (account_id, game_type, id) > ($1, $2, $3) ORDER BY account_id, game_type, id"
        " LIMIT $4",
        {account, game, id, kPage});
    if (page.rows.empty()) break;
    // Checked only once a page has rows, so a database without game logs migrates even when no
    // rules were given.
    if (!figures)
      throw SqlError(SqlErrorKind::Other,
                     "the stored game logs can be counted only with the games' rules");
    std::vector<LogFigures> counted;
    // The run holds pointers into this vector, so it must not reallocate while rows are added; a
    // row adds at most one entry, which makes this capacity enough.
    counted.reserve(page.rows.size());
    std::vector<std::pair<int64_t, const LogFigures*>> run;  // the logs of one account and game
    // Reads account and game by reference when called, so it must run before they move on to the
    // next group. The run may be empty, as when figures gave nothing for a group's logs.
    auto flush = [&] {
      AddToTallies(sql, account, game, run);
      run.clear();
    };
    for (const SqlRow& row : page.rows) {
      // A group that continues from the previous page does not flush here, but that page's end
      // already did: 1500 logs of one account and game reach AddToTallies in two or more parts,
      // ids still ascending.
      if (row.Text(1) != account || row.Text(2) != game) {
        flush();
        account = row.Text(1);
        game = row.Text(2);
      }
      // Moves for every row, also for logs that figures leaves out; otherwise a page holding only
      // such logs would be read again without end.
      id = row.Int(0);
      if (auto log = figures(game, row.Int(3), row.Text(4))) {
        counted.push_back(std::move(*log));
        run.emplace_back(id, &counted.back());
      }
    }
    // The page's last group has no following row to trigger its flush, and the figures that run
    // points to go away with this pass of the loop.
    flush();
  }
  // Only this count needs the index; left in place, every later insert of a log would have to
  // maintain it.
  sql.ExecuteScript("DROP INDEX game_logs_counted");
}

// Times are milliseconds since 1970 (UTC), as BIGINT.
constexpr Migration kMigrations[] = {
    {1, "accounts, logins, sessions, player and title data, events, recovery outbox", R"sql(
CREATE TABLE titles (
  id TEXT PRIMARY KEY,
  created_at BIGINT NOT NULL
);

CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  title_id TEXT NOT NULL REFERENCES titles(id),
  created_at BIGINT NOT NULL,
  last_login_at BIGINT NOT NULL,
  display_name TEXT,
  username TEXT,
  email TEXT,
  email_key TEXT,
  password_hash TEXT,
  language TEXT
);
CREATE UNIQUE INDEX accounts_username ON accounts (title_id, username);
CREATE UNIQUE INDEX accounts_email ON accounts (title_id, email_key);

CREATE TABLE account_links (
  title_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  link_id TEXT NOT NULL,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  device_model TEXT,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (title_id, kind, link_id)
);
CREATE INDEX account_links_account ON account_links (account_id, created_at);

CREATE TABLE sessions (
  ticket_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  title_id TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_expiry ON sessions (expires_at);

CREATE TABLE player_data (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  data_key TEXT NOT NULL,
  value TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, data_key)
);

CREATE TABLE title_data (
  title_id TEXT NOT NULL REFERENCES titles(id),
  data_key TEXT NOT NULL,
  value TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (title_id, data_key)
);

CREATE TABLE player_events (
  id {{AUTO_ID}},
  account_id TEXT NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX player_events_account ON player_events (account_id, created_at);

CREATE TABLE rate_limits (
  scope TEXT PRIMARY KEY,
  window_start BIGINT NOT NULL,
  hits BIGINT NOT NULL
);

CREATE TABLE recovery_tokens (
  token_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT
);

CREATE TABLE outbox (
  id {{AUTO_ID}},
  title_id TEXT NOT NULL,
  account_id TEXT REFERENCES accounts(id),
  recipient TEXT NOT NULL,
  template_id TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  sent_at BIGINT
);
)sql"},
    {2, "game logs, rejected game logs, leaderboard scores, the player's clock", R"sql(
ALTER TABLE accounts ADD COLUMN clock_offset_ms BIGINT NOT NULL DEFAULT 0;

-- In the order they arrived (id), which is the order they were played in.
CREATE TABLE game_logs (
  id {{ROW_ID}},
  account_id TEXT NOT NULL REFERENCES accounts(id),
  log_key TEXT NOT NULL,
  game_type TEXT NOT NULL,
  -- the player's clock: the service's time plus the days the player skipped
  played_at BIGINT NOT NULL,
  total_score BIGINT NOT NULL,
  body TEXT NOT NULL
);
CREATE UNIQUE INDEX game_logs_key ON game_logs (account_id, log_key);

CREATE TABLE rejected_game_logs (
  id {{AUTO_ID}},
  account_id TEXT NOT NULL REFERENCES accounts(id),
  received_at BIGINT NOT NULL,
  reason TEXT NOT NULL,
  body TEXT NOT NULL
);
CREATE INDEX rejected_game_logs_account ON rejected_game_logs (account_id, received_at);

CREATE TABLE leaderboard_scores (
  title_id TEXT NOT NULL,
  statistic TEXT NOT NULL,
  period_key BIGINT NOT NULL,  -- the day or week number of the period; 0 for all time
  account_id TEXT NOT NULL REFERENCES accounts(id),
  score BIGINT NOT NULL,
  reached_at BIGINT NOT NULL,
  PRIMARY KEY (title_id, statistic, period_key, account_id)
);
CREATE INDEX leaderboard_scores_rank
  ON leaderboard_scores (title_id, statistic, period_key, score DESC, reached_at, account_id);
)sql"},
    {3, "the stand-in operator: users, sessions, real-money forms; prize claims", R"sql(
CREATE TABLE operator_users (
  id TEXT PRIMARY KEY,
  username TEXT NOT NULL,
  username_key TEXT NOT NULL UNIQUE,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL UNIQUE,
  password_hash TEXT,
  birth_date TEXT NOT NULL,
  market TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  rm_completed_at BIGINT,
  rm_details TEXT
);

CREATE TABLE operator_sessions (
  token_hash TEXT PRIMARY KEY,
  signature_hash TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES operator_users(id),
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  ended_at BIGINT
);
CREATE INDEX operator_sessions_expiry ON operator_sessions (expires_at);

CREATE TABLE prize_claims (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  prize_index BIGINT NOT NULL,
  prize_id TEXT NOT NULL,
  operator_user_id TEXT NOT NULL REFERENCES operator_users(id),
  ip_address TEXT NOT NULL,
  client_address TEXT NOT NULL,
  claimed_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, prize_index)
);
)sql"},
    {4, "the play-time allowance of game logs, bounded rejected logs, outbox tokens that go", R"sql(
-- The play time of an account's accepted game logs, as a sliding allowance: the moment it will
-- have refilled completely.
CREATE TABLE play_budget (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id),
  empty_at BIGINT NOT NULL
);

-- A refused log keeps its first 4096 characters, its whole length in bytes and its SHA-256;
-- an account keeps its newest 100.
ALTER TABLE rejected_game_logs ADD COLUMN body_length BIGINT NOT NULL DEFAULT 0;
ALTER TABLE rejected_game_logs ADD COLUMN body_sha256 TEXT;
UPDATE rejected_game_logs SET body_length = {{BYTE_LENGTH_OF_BODY}}, body = SUBSTR(body, 1, 4096);
DELETE FROM rejected_game_logs WHERE id < (
  SELECT r.id FROM rejected_game_logs r WHERE r.account_id = rejected_game_logs.account_id
  ORDER BY r.id DESC LIMIT 1 OFFSET 99);
CREATE UNIQUE INDEX rejected_game_logs_hash ON rejected_game_logs (account_id, body_sha256);
CREATE INDEX rejected_game_logs_newest ON rejected_game_logs (account_id, id);

-- A mail's token goes with it: the row is removed once its token expires or it is sent, and at
-- once when the token is used. Mails from before expire an hour after they were written.
ALTER TABLE outbox ADD COLUMN expires_at BIGINT;
ALTER TABLE outbox ADD COLUMN token_hash TEXT;
UPDATE outbox SET expires_at = created_at + 3600000;
CREATE INDEX outbox_expiry ON outbox (expires_at);
CREATE INDEX outbox_token ON outbox (token_hash);
)sql"},
    {5, "tallies of the game logs for the statistics", R"sql(
-- What each account's logs of a game add up to (server/storage/log_tally.h), over all time
-- ('all', key 0), per day ('day', the day number) and per month ('month', year x 12 + month - 1)
-- of the player's clock.
CREATE TABLE game_log_tallies (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  game_type TEXT NOT NULL,
  period TEXT NOT NULL,
  period_key BIGINT NOT NULL,
  figures TEXT NOT NULL,
  latest_ids TEXT,  -- 'all': the ids of the newest logs, oldest first ("12,15,40")
  PRIMARY KEY (account_id, game_type, period, period_key)
);
)sql",
     CountStoredLogs},
    {6, "the players of each leaderboard per band of scores", R"sql(
-- How many players of a board have their score in each band (server/storage/store_games.cpp):
-- a place is counted from the bands above and the scores of its own band.
CREATE TABLE leaderboard_bands (
  title_id TEXT NOT NULL,
  statistic TEXT NOT NULL,
  period_key BIGINT NOT NULL,
  band BIGINT NOT NULL,
  players BIGINT NOT NULL,
  PRIMARY KEY (title_id, statistic, period_key, band)
);
)sql",
     [](SqlConnection& sql, const StoredLogFigures&) { CountLeaderboardBands(sql); }},
    {7, "each account's player events of its latest day", R"sql(
-- The player events an account stored on its latest day (day number, UTC, of the service's
-- clock): how many and the bytes of their names and bodies, which a day may not pass.
CREATE TABLE player_event_days (
  account_id TEXT PRIMARY KEY REFERENCES accounts(id),
  day BIGINT NOT NULL,
  events BIGINT NOT NULL,
  bytes BIGINT NOT NULL
);
)sql"},
};

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Versions must ascend in the array: ApplyMigrations takes the last entry as the newest and runs
// the steps in array order.
std::span<const Migration> Migrations() { return kMigrations; }

// Works on a copy of the step's text, so that one text serves both engines: "id {{ROW_ID}}"
// becomes "id INTEGER PRIMARY KEY" on SQLite. The byte length needs a token because SQLite's
// LENGTH counts the characters of a text but the bytes of a blob, hence the cast.
std::string MigrationSql(const Migration& step, StorageEngine engine) {
  std::string sql(step.sql);
  const bool sqlite = engine == StorageEngine::Sqlite;
  const std::string identity = "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
  // AUTO_ID never hands out an id again; ROW_ID (SQLite's row id, quicker to insert) may reuse
  // the id of the newest row once that row is deleted: for tables whose rows stay.
  const std::pair<std::string, std::string> tokens[] = {
      {"{{AUTO_ID}}", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : identity},
      {"{{ROW_ID}}", sqlite ? "INTEGER PRIMARY KEY" : identity},
      {"{{BYTE_LENGTH_OF_BODY}}", sqlite ? "LENGTH(CAST(body AS BLOB))" : "OCTET_LENGTH(body)"},
  };
  // The search resumes where the replacement was put in, and ends because no replacement contains
  // a token. Text in braces that is not listed above stays in the SQL as it is.
  for (const auto& [token, column] : tokens)
    for (size_t at = sql.find(token); at != std::string::npos; at = sql.find(token, at))
      sql.replace(at, token.size(), column);
  return sql;
}

int ApplyMigrations(Database& db, const StoredLogFigures& figures) {
  // The migration kind makes processes that start together take turns: PostgreSQL takes an
  // advisory lock, SQLite the write lock at BEGIN. A second server with the same steps then reads
  // the version the first one recorded and has nothing left to run.
  return db.Transact(TransactionKind::Migration, [&](SqlConnection& sql) {
    sql.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " version BIGINT PRIMARY KEY, name TEXT NOT NULL, applied_at BIGINT NOT NULL)");
    // An aggregate without GROUP BY gives one row even for an empty table, so rows.at(0) holds;
    // COALESCE makes it 0 there, and a new database runs every step.
    SqlResult applied = sql.Execute("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    int current = static_cast<int>(applied.rows.at(0).Int(0));
    int latest = Migrations().back().version;
    if (current > latest)
      throw SqlError(SqlErrorKind::Other,
                     "the database schema is at version " + std::to_string(current) +
                         ", newer than this server's " + std::to_string(latest));
    // From version 4, steps 1 to 4 are skipped, 5, 6 and 7 run, and 7 is returned. Only the
    // highest recorded number counts, so a step added with a number at or below it would be passed
    // over.
    for (const Migration& step : Migrations()) {
      if (step.version <= current) continue;
      sql.ExecuteScript(MigrationSql(step, db.Engine()));
      // Comes after the SQL because a fill needs the tables it has just created. An empty figures
      // is passed on too; the fill that needs it checks for itself.
      if (step.fill) step.fill(sql, figures);
      sql.Execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES ($1, $2, $3)",
                  {int64_t{step.version}, std::string(step.name), NowMs()});
      current = step.version;
    }
    return current;
  });
}

}  // namespace server
