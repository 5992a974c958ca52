#pragma once
// A fresh, empty database for one test, on either engine of the back-end service:
// - SQLite: a file in a new temporary folder;
// - PostgreSQL: a new schema in the throwaway cluster that scripts/with-postgres starts
//   (TRAINER_TEST_POSTGRES), reached through the search path of the returned URL.
// Both are removed when the object goes. A PostgreSQL database that cannot be made leaves `Url()`
// empty and `Error()` saying why: tests assert on it, so a missing cluster fails them.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "engine/scene/temp_folder.h"
#include "server/storage/database.h"

namespace testing_support {

enum class Engine { Sqlite, Postgres };

inline const char* EngineName(Engine engine) {
  return engine == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// For INSTANTIATE_TEST_SUITE_P names.
struct EngineParamName {
  template <class P>
  std::string operator()(const P& info) const {
    return EngineName(info.param);
  }
};

inline std::string RandomSuffix() {
  static thread_local std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(getpid()));
  static const char* digits = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  for (int i = 0; i < 12; ++i) out += digits[random() % 36];
  return out;
}

class TestDatabase {
 public:
  explicit TestDatabase(Engine engine) : engine_(engine) {
    if (engine == Engine::Sqlite) {
      folder_ = std::make_unique<TempFolder>();
      if (folder_->path().empty())
        error_ = "cannot make a temporary folder";
      else
        url_ = "sqlite:" + *folder_ / "service.sqlite3";
      return;
    }
    const char* base = std::getenv("TRAINER_TEST_POSTGRES");
    if (!base || !*base) {
      error_ = "TRAINER_TEST_POSTGRES is not set: run the tests through scripts/test (or "
               "scripts/with-postgres), which starts a throwaway PostgreSQL cluster";
      return;
    }
    base_ = base;
    schema_ = "t_" + RandomSuffix();
    auto admin = server::Database::Open(base_, {}, &error_);
    if (!admin) return;
    try {
      admin->Acquire()->ExecuteScript("CREATE SCHEMA " + schema_);
    } catch (const server::SqlError& e) {
      error_ = e.what();
      return;
    }
    url_ = base_ + "&options=-csearch_path%3D" + schema_;
  }

  ~TestDatabase() {
    if (!schema_.empty() && !url_.empty()) {
      std::string error;
      if (auto admin = server::Database::Open(base_, {}, &error)) {
        try {
          admin->Acquire()->ExecuteScript("DROP SCHEMA " + schema_ + " CASCADE");
        } catch (const server::SqlError& e) {
          std::fprintf(stderr, "cannot drop test schema %s: %s\n", schema_.c_str(), e.what());
        }
      }
    }
  }

  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  Engine engine() const { return engine_; }
  bool Ok() const { return !url_.empty(); }
  const std::string& Url() const { return url_; }
  const std::string& Error() const { return error_; }
  // A folder for other files of the test (SQLite only; empty otherwise).
  const std::string& Folder() const {
    static const std::string none;
    return folder_ ? folder_->path() : none;
  }

 private:
  Engine engine_;
  std::string url_;
  std::string error_;
  std::unique_ptr<TempFolder> folder_;
  std::string base_;
  std::string schema_;
};

}  // namespace testing_support
