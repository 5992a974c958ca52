// SQLite engine: one database file shared by a pool of connections. WAL journal (readers do not
// wait for the writer), synchronous FULL (a commit that returned survives a crash of the process
// or the machine), write transactions that take the write lock at BEGIN so that two writers
// never deadlock upgrading a read lock, taken in turn within the process and with a busy
// time-out against other processes. The writes of the process that wait for their turn are
// committed together.

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/storage/engines.h"

namespace server {
namespace {

// "$12" placeholders become SQLite's numbered "?12"; text inside quotes is left alone.
std::string ToSqlitePlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  bool quoted = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '$' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1])))
      c = '?';
    out += c;
  }
  return out;
}

SqlErrorKind KindOf(int code) {
  int primary = code & 0xff;
  if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
    return SqlErrorKind::UniqueViolation;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return SqlErrorKind::Conflict;
  return SqlErrorKind::Other;
}

bool IsFatal(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR ||
         primary == SQLITE_CANTOPEN || primary == SQLITE_NOMEM;
}

class SqliteConnection final : public SqlConnection {
 public:
  using SqlConnection::Execute;

  SqliteConnection(const std::string& path, const DatabaseOptions& options, std::mutex& writers)
      : writers_(writers) {
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      throw SqlError(SqlErrorKind::ConnectionLost, "sqlite: cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(options.busyTimeout.count()));
    try {
      SqlResult mode = SwitchToWal(options.busyTimeout);
      if (mode.rows.empty() || mode.rows[0].Text(0) != "wal")
        throw SqlError(SqlErrorKind::ConnectionLost, "sqlite: " + path + " cannot use a WAL journal");
      ExecuteScript("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (...) {
      Close();  // the destructor does not run for a constructor that throws
      throw;
    }
  }

  ~SqliteConnection() override {
    Close();
    EndTurn();
  }

  SqlResult Execute(std::string_view sql, std::span<const SqlParam> params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    // The values are bound where they are (not copied): the statement is reset and unbound
    // before they go.
    struct Unbind {
      sqlite3_stmt* stmt;
      ~Unbind() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
      }
    } unbind{stmt};
    for (size_t i = 0; i < params.size(); ++i) {
      int index = static_cast<int>(i + 1);
      int rc = std::visit(
          [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
              return sqlite3_bind_null(stmt, index);
            else if constexpr (std::is_same_v<T, int64_t>)
              return sqlite3_bind_int64(stmt, index, v);
            else
              return sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()),
                                       SQLITE_STATIC);
          },
          params[i]);
      if (rc != SQLITE_OK) Fail(rc, "bind");
    }
    SqlResult result;
    int columns = sqlite3_column_count(stmt);
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Fail(rc, std::string(sql));
      std::vector<std::optional<std::string>> cells;
      cells.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          cells.emplace_back();
        } else {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          cells.emplace_back(std::string(text, sqlite3_column_bytes(stmt, c)));
        }
      }
      result.rows.emplace_back(std::move(cells));
    }
    result.affected = sqlite3_changes64(db_);
    return result;
  }

  void ExecuteScript(std::string_view sql) override {
    char* message = nullptr;
    std::string text(sql);
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      std::string what = message ? message : sqlite3_errstr(rc);
      sqlite3_free(message);
      if (IsFatal(rc)) usable_ = false;
      throw SqlError(KindOf(rc), "sqlite: " + what);
    }
  }

  void Begin(TransactionKind kind) override {
    if (kind != TransactionKind::Read) writeTurn_ = std::unique_lock(writers_);
    try {
      Execute(kind == TransactionKind::Read ? "BEGIN" : "BEGIN IMMEDIATE", {});
    } catch (...) {
      EndTurn();
      throw;
    }
  }
  void Commit() override {
    Execute("COMMIT", {});
    EndTurn();
  }
  void Rollback() override {
    EndTurn();
    if (!sqlite3_get_autocommit(db_)) Execute("ROLLBACK", {});
  }
  bool Usable() const override { return usable_ && db_ != nullptr; }

 private:
  // Another connection that switches a new file to WAL at the same moment makes the switch
  // answer busy at once (the busy time-out does not wait for it): tried again until the
  // time-out.
  SqlResult SwitchToWal(std::chrono::milliseconds timeout) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      try {
        return Execute("PRAGMA journal_mode=WAL", {});
      } catch (const SqlError& e) {
        if (e.Kind() != SqlErrorKind::Conflict || std::chrono::steady_clock::now() > giveUp) throw;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  sqlite3_stmt* Prepare(std::string_view sql) {
    auto key = std::string(sql);
    auto it = statements_.find(key);
    if (it != statements_.end()) return it->second;
    std::string text = ToSqlitePlaceholders(sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "prepare " + key);
    statements_.emplace(std::move(key), stmt);
    return stmt;
  }

  [[noreturn]] void Fail(int rc, const std::string& what) {
    if (IsFatal(rc)) usable_ = false;
    throw SqlError(KindOf(rc), "sqlite: " + std::string(sqlite3_errmsg(db_)) + " (" + what + ")");
  }

  void Close() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  void EndTurn() {
    if (writeTurn_.owns_lock()) writeTurn_.unlock();
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  bool usable_ = true;
  std::mutex& writers_;
  std::unique_lock<std::mutex> writeTurn_;  // held from BEGIN IMMEDIATE to its end
};

class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(std::string path, const DatabaseOptions& options)
      : Database(options), path_(std::move(path)) {}
  StorageEngine Engine() const override { return StorageEngine::Sqlite; }

 protected:
  std::unique_ptr<SqlConnection> Connect() override {
    return std::make_unique<SqliteConnection>(path_, Options(), writers_);
  }

  // Write transactions waiting for the writer's turn go together: the first to find no group
  // running leads one with every waiting write in it, each in a savepoint of its own, and
  // commits once (one sync to disk for all). A write that fails rolls back to its savepoint and
  // fails alone; a begin or commit that fails fails every write of the group.
  void RunTransaction(TransactionKind kind, const Work& work) override {
    if (kind != TransactionKind::Write) {
      Database::RunTransaction(kind, work);
      return;
    }
    Member self{&work, nullptr, false};
    std::unique_lock lock(groupMutex_);
    waiting_.push_back(&self);
    while (!self.done) {
      if (leading_) {
        groupDone_.wait(lock);
        continue;
      }
      leading_ = true;
      std::vector<Member*> group;
      group.swap(waiting_);
      lock.unlock();
      RunGroup(group);
      lock.lock();
      leading_ = false;
      groupDone_.notify_all();
    }
    if (self.error) std::rethrow_exception(self.error);
  }

 private:
  struct Member {
    const Work* work;
    std::exception_ptr error;
    bool done = false;
  };

  void RunGroup(const std::vector<Member*>& group) {
    std::exception_ptr failed;
    try {
      Lease lease = Acquire(ConnectionUse::Write);
      try {
        lease->Begin(TransactionKind::Write);
        for (Member* m : group) {
          lease->Execute("SAVEPOINT member");
          try {
            (*m->work)(*lease);
            lease->Execute("RELEASE member");
          } catch (...) {
            m->error = std::current_exception();
            lease->Execute("ROLLBACK TO member");
            lease->Execute("RELEASE member");
          }
        }
        lease->Commit();
      } catch (...) {
        RollBackQuietly(*lease);
        throw;
      }
    } catch (...) {
      failed = std::current_exception();
    }
    std::lock_guard lock(groupMutex_);
    for (Member* m : group) {
      if (failed && !m->error) m->error = failed;
      m->done = true;
    }
  }

  std::string path_;
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<Member*> waiting_;
  bool leading_ = false;
  // The file takes one writer at a time. Writers of this process wait their turn here rather
  // than in SQLite's busy handler, which polls with growing sleeps; the busy time-out still
  // covers writers of other processes.
  std::mutex writers_;
};

}  // namespace

std::unique_ptr<Database> MakeSqliteDatabase(const std::string& path, const DatabaseOptions& options) {
  return std::make_unique<SqliteDatabase>(path, options);
}

}  // namespace server
