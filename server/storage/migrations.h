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

#include <span>
#include <string>
#include <string_view>

#include "server/storage/database.h"

namespace server {

struct Migration {
  int version;
  std::string_view name;
  std::string_view sql;
};

std::span<const Migration> Migrations();

// The SQL of a step as the engine runs it.
std::string MigrationSql(const Migration& step, StorageEngine engine);

// Returns the schema version reached; throws SqlError when a step fails or the database is newer.
int ApplyMigrations(Database& db);

}  // namespace server
