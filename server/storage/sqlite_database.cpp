// SQLite engine: one database file shared by a pool of connections. WAL journal (readers do not
// wait for the writer), synchronous FULL (a commit that returned survives a crash of the process
// or the machine), write transactions that take the write lock at BEGIN so that two writers
// never deadlock upgrading a read lock, taken in turn within the process and with a busy
// time-out against other processes. The writes of the process that wait for their turn are
// committed together. The WAL is copied back into the file beside the writers, not in a
// writer's turn.

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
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

// Copies the WAL back into the database file on a thread of its own, when a commit has left it
// at kCheckpointFrames pages or more (SQLite's automatic checkpoint does it inside the commit,
// within the writer's turn). The copy runs beside the writers; only the pages they added
// meanwhile are copied in a writer's turn, so that the next writer starts the WAL over and it
// does not grow. It also holds the writers' turn of the process, which the connections share.
class Checkpointer {
 public:
  static constexpr int kCheckpointFrames = 1000;

  explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // The file takes one writer at a time. Writers of this process wait their turn here rather
  // than in SQLite's busy handler, which polls with growing sleeps; the busy time-out still
  // covers writers of other processes.
  std::mutex& Writers() { return writers_; }

  // A connection's WAL hook: called after each of its commits with the WAL's size in pages.
  static int AfterCommit(void* self, sqlite3*, const char*, int frames) {
    if (frames >= kCheckpointFrames) static_cast<Checkpointer*>(self)->Want();
    return SQLITE_OK;
  }

 private:
  void Want() {
    {
      std::lock_guard lock(mutex_);
      wanted_ = true;
    }
    wake_.notify_one();
  }

  void Run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return wanted_ || stopping_; });
      if (stopping_) break;
      wanted_ = false;
      lock.unlock();
      // Opened at the first checkpoint (the file exists by then); a failure waits for the next.
      // A connection knows the file's WAL once it has read from it.
      if (!db && (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                  nullptr) != SQLITE_OK ||
                  sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
                      SQLITE_OK)) {
        sqlite3_close_v2(db);
        db = nullptr;
      }
      // The WAL beside the writers; then, with them held, what they added meanwhile: the next
      // writer finds it copied whole and starts it over.
      if (db && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
                    SQLITE_OK) {
        std::lock_guard turn(writers_);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      }
      lock.lock();
    }
    lock.unlock();
    if (db) sqlite3_close_v2(db);
  }

  std::string path_;
  std::mutex writers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool wanted_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

class SqliteConnection final : public SqlConnection {
 public:
  using SqlConnection::Execute;

  SqliteConnection(const std::string& path, const DatabaseOptions& options, std::mutex& writers,
                   std::shared_ptr<Checkpointer> checkpointer)
      : writers_(writers), checkpointer_(std::move(checkpointer)) {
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
    // In place of the automatic checkpoint.
    sqlite3_wal_hook(db_, &Checkpointer::AfterCommit, checkpointer_.get());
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
  std::shared_ptr<Checkpointer> checkpointer_;  // named by the WAL hook: outlives the handle
};

class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(std::string path, const DatabaseOptions& options)
      : Database(options),
        path_(std::move(path)),
        checkpointer_(std::make_shared<Checkpointer>(path_)),
        writer_([this] { WriteGroups(); }) {}
  ~SqliteDatabase() override {
    {
      std::lock_guard lock(groupMutex_);
      closing_ = true;
    }
    groupWaiting_.notify_all();
    writer_.join();
  }
  StorageEngine Engine() const override { return StorageEngine::Sqlite; }

 protected:
  std::unique_ptr<SqlConnection> Connect() override {
    return std::make_unique<SqliteConnection>(path_, Options(), checkpointer_->Writers(), checkpointer_);
  }

  // Write transactions waiting for the writer's turn go together: once a group ends, the
  // writer thread runs one with every waiting write in it, each in a savepoint of its own, and
  // commits once (one sync to disk for all). A write that fails rolls back to its savepoint and
  // fails alone; a begin or commit that fails fails every write of the group. The caller waits.
  void RunTransaction(TransactionKind kind, const Work& work) override {
    if (kind != TransactionKind::Write) {
      Database::RunTransaction(kind, work);
      return;
    }
    Member self{&work, nullptr, false};
    OnWaitForWriter::Waiting();
    std::unique_lock lock(groupMutex_);
    waiting_.push_back(&self);
    groupWaiting_.notify_one();
    groupDone_.wait(lock, [&] { return self.done; });
    if (self.error) std::rethrow_exception(self.error);
  }

 private:
  struct Member {
    const Work* work;
    std::exception_ptr error;
    bool done = false;
  };

  // The groups run on a thread of their own, at the priority of the thread that opened the
  // database: a caller of lower priority (the workers of large requests) never holds every
  // writer's turn while it waits for a processor.
  void WriteGroups() {
    std::unique_lock lock(groupMutex_);
    for (;;) {
      groupWaiting_.wait(lock, [&] { return !waiting_.empty() || closing_; });
      if (waiting_.empty()) return;
      std::vector<Member*> group;
      group.swap(waiting_);
      lock.unlock();
      RunGroup(group);
      lock.lock();
      groupDone_.notify_all();
    }
  }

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
  std::shared_ptr<Checkpointer> checkpointer_;
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::condition_variable groupWaiting_;
  std::vector<Member*> waiting_;
  bool closing_ = false;
  std::thread writer_;
};

}  // namespace

std::unique_ptr<Database> MakeSqliteDatabase(const std::string& path, const DatabaseOptions& options) {
  return std::make_unique<SqliteDatabase>(path, options);
}

}  // namespace server
