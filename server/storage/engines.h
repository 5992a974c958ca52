#pragma once
// The two engines behind `Database` (see database.h).

#include <memory>
#include <string>

#include "server/storage/database.h"

namespace server {

std::unique_ptr<Database> MakeSqliteDatabase(const std::string& path, const DatabaseOptions& options);
std::unique_ptr<Database> MakePostgresDatabase(const std::string& uri, const DatabaseOptions& options);

}  // namespace server
