#pragma once
// The schema as numbered steps, applied at start-up.
//
// - Each step has a number, a name and SQL for both engines; the token {{AUTO_ID}} stands for
//   an engine's auto-numbered primary key column.
// - A released step is never edited: databases out there have applied it. Changes go in a new
//   step with the next number.
// - `ApplyMigrations` runs, in one migration transaction (serialised between processes), the
//   steps the database has not recorded in "schema_migrations", in order. A database whose
//   recorded version is newer than this server's last step is refused.
// - A step may also fill what it made from the rows already stored, with the games' rules
//   (the storage knows no game): the tallies of the stored game logs are counted that way.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/storage/database.h"
#include "server/storage/log_tally.h"

namespace server {

// A stored log's figures by its game's rules; absent for a log no game counts.
using StoredLogFigures = std::function<std::optional<LogFigures>(
    const std::string& gameType, int64_t playedAt, const std::string& body)>;

struct Migration {
  int version;
  std::string_view name;
  std::string_view sql;
  // Run after the SQL, in the same transaction.
  void (*fill)(SqlConnection& sql, const StoredLogFigures& figures) = nullptr;
};

std::span<const Migration> Migrations();

// The SQL of a step as the engine runs it.
std::string MigrationSql(const Migration& step, StorageEngine engine);

// Returns the schema version reached; throws SqlError when a step fails or the database is newer,
// or when a step needs `figures` for the logs the database holds and none were given.
int ApplyMigrations(Database& db, const StoredLogFigures& figures = {});

}  // namespace server
