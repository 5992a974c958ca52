#pragma once
// The server's storage engines behind one interface: SQLite (one file, WAL, busy time-out) and
// PostgreSQL (libpq). Both run the same SQL text and the same schema.
//
// - SQL is written with numbered placeholders `$1`, `$2`, ... and every value is bound, never
//   spliced into the text. Both engines accept `INSERT ... ON CONFLICT ... DO UPDATE/NOTHING`
//   and `RETURNING`, so statements need no per-engine variant.
// - Cells come back as text (or null); `SqlRow::Int` parses a number column.
// - A `Database` keeps two pools of connections, one for reads and one for writes, so that reads
//   never wait behind writers for a connection. `Acquire` lends one to the calling thread and
//   waits while all of its pool are lent. A connection that failed (lost link) is dropped, not
//   returned; an idle one is checked before it is lent (a PostgreSQL server that restarted has
//   closed it) and replaced when its link is gone.
// - `Transact` runs a function inside a transaction and retries it when the engine reports a
//   conflict between concurrent writers (SQLite busy after its time-out, PostgreSQL
//   serialization failure or deadlock), and once on a fresh connection when the link was lost
//   before the commit was sent (nothing was committed). A link lost during the commit leaves
//   the outcome unknown: that error propagates (`CommitUnknown`), as does any other after a
//   rollback. `Read` runs reads outside a transaction, retried once on a fresh connection
//   when the link was lost.
// - A read transaction sees one state of the database from its first statement to its end.
// - SQLite takes one writer at a time: write transactions that wait for the writer's turn are
//   run together, each in a savepoint of one transaction, and committed (synced to disk) once.
//   Each function still succeeds or fails on its own; none returns before the commit. A
//   function never starts another transaction.
// - Errors are thrown as `SqlError`; the service turns them into an error answer.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using SqlParam = std::variant<std::nullptr_t, int64_t, std::string>;

class SqlRow {
 public:
  explicit SqlRow(std::vector<std::optional<std::string>> cells) : cells_(std::move(cells)) {}
  size_t Size() const { return cells_.size(); }
  bool IsNull(size_t i) const { return !cells_.at(i).has_value(); }
  // The empty text for a null cell.
  const std::string& Text(size_t i) const;
  std::optional<std::string> OptionalText(size_t i) const { return cells_.at(i); }
  // 0 for a null cell; throws SqlError when the cell is not a whole number.
  int64_t Int(size_t i) const;

 private:
  std::vector<std::optional<std::string>> cells_;
};

struct SqlResult {
  std::vector<SqlRow> rows;
  int64_t affected = 0;  // rows changed by an INSERT, UPDATE or DELETE
};

enum class SqlErrorKind {
  UniqueViolation,  // a unique or primary-key constraint refused the row
  Conflict,         // concurrent writers: retry the transaction
  ConnectionLost,
  CommitUnknown,  // the link was lost while committing: the transaction may have been committed
  Other,
};

class SqlError : public std::runtime_error {
 public:
  SqlError(SqlErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  SqlErrorKind Kind() const { return kind_; }

 private:
  SqlErrorKind kind_;
};

enum class StorageEngine { Sqlite, Postgres };

enum class TransactionKind {
  Read,
  Write,
  // Serialises schema changes between processes that start at the same time.
  Migration,
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual SqlResult Execute(std::string_view sql, std::span<const SqlParam> params) = 0;
  SqlResult Execute(std::string_view sql, std::initializer_list<SqlParam> params = {}) {
    return Execute(sql, std::span<const SqlParam>(params.begin(), params.size()));
  }
  // A statement whose result the caller does not need: an engine may send it together with
  // the next statement or the commit, and report its fault there.
  virtual void ExecuteLater(std::string_view sql, std::span<const SqlParam> params) {
    Execute(sql, params);
  }
  void ExecuteLater(std::string_view sql, std::initializer_list<SqlParam> params = {}) {
    ExecuteLater(sql, std::span<const SqlParam>(params.begin(), params.size()));
  }
  // Several statements without parameters (schema changes).
  virtual void ExecuteScript(std::string_view sql) = 0;
  virtual void Begin(TransactionKind kind) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // False once the link to the engine is lost; the pool then drops the connection.
  virtual bool Usable() const = 0;
  // Before an idle connection is lent: false when the link is gone, as far as can be told
  // without a round trip to the engine.
  virtual bool StillLinked() { return Usable(); }
};

enum class ConnectionUse { Read, Write };

struct DatabaseOptions {
  // Connections for writes; reads have twice as many (every request reads its session).
  int poolSize = 8;
  // SQLite: how long a writer waits for the lock before the engine reports busy.
  std::chrono::milliseconds busyTimeout{5000};
  // How often `Transact` runs a function that keeps meeting concurrent writers.
  int maxAttempts = 8;
};

// While one lives on a thread, `call` runs (once) when that thread starts to wait for another
// thread to run its write (SQLite's grouped writes): a caller may count it as idle from then on.
class OnWaitForWriter {
 public:
  explicit OnWaitForWriter(std::function<void()> call);
  ~OnWaitForWriter();
  OnWaitForWriter(const OnWaitForWriter&) = delete;
  OnWaitForWriter& operator=(const OnWaitForWriter&) = delete;
  // Runs the calling thread's `call`, if it has one not yet run.
  static void Waiting();

 private:
  std::function<void()> call_;
  OnWaitForWriter* outer_;
};

class Database {
 public:
  // "sqlite:FILE" (a path; "sqlite::memory:" is refused: the pool needs one shared file) or a
  // PostgreSQL URI ("postgresql://..." or "postgres://..."). Null with `error` set when the
  // address is malformed or the first connection fails.
  static std::unique_ptr<Database> Open(const std::string& url, const DatabaseOptions& options,
                                        std::string* error);

  virtual ~Database();
  virtual StorageEngine Engine() const = 0;

  struct Pool;

  class Lease {
   public:
    Lease(Pool* pool, std::unique_ptr<SqlConnection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    SqlConnection* operator->() const { return connection_.get(); }
    SqlConnection& operator*() const { return *connection_; }

   private:
    Pool* pool_;
    std::unique_ptr<SqlConnection> connection_;
  };

  // Lends a connection of the pool; opens a new one when the pool has room; throws SqlError when
  // the engine cannot be reached.
  Lease Acquire(ConnectionUse use = ConnectionUse::Read);

  // Runs `fn(SqlConnection&)` in a transaction of the given kind and commits; see the header
  // comment for retries. Returns what `fn` returns.
  template <class F>
  auto Transact(TransactionKind kind, F&& fn) -> decltype(fn(std::declval<SqlConnection&>()));

  // Runs `fn(SqlConnection&)` on a read connection, outside a transaction: for statements that
  // change nothing. Returns what `fn` returns.
  template <class F>
  auto Read(F&& fn) -> decltype(fn(std::declval<SqlConnection&>()));
  // One statement that changes nothing, through `Read`.
  SqlResult Query(std::string_view sql, std::initializer_list<SqlParam> params = {}) {
    return Read([&](SqlConnection& c) { return c.Execute(sql, params); });
  }

  using Work = std::function<void(SqlConnection&)>;

 protected:
  explicit Database(const DatabaseOptions& options);
  virtual std::unique_ptr<SqlConnection> Connect() = 0;
  const DatabaseOptions& Options() const { return options_; }
  // One attempt: `work` in a transaction of its own, committed; the error propagates after a
  // rollback. An engine may run write transactions otherwise (see the header comment).
  virtual void RunTransaction(TransactionKind kind, const Work& work);
  // Commits; a link lost meanwhile is reported as CommitUnknown.
  static void CommitOrReport(SqlConnection& connection);
  // Rolls back what the connection has open, when it still can.
  static void RollBackQuietly(SqlConnection& connection);

  // Whether a failed attempt is run again: a conflict while attempts remain (after a pause), or
  // the first lost link (at once, on a fresh connection).
  bool Retry(const SqlError& error, int attempt, bool& relinked);

 private:
  void BackOff(int attempt);

  DatabaseOptions options_;
  std::unique_ptr<Pool> pools_[2];  // by ConnectionUse
};

struct Database::Pool {
  std::mutex mutex;
  std::condition_variable available;
  std::vector<std::unique_ptr<SqlConnection>> idle;
  int open = 0;  // connections lent or idle
  void Return(std::unique_ptr<SqlConnection> connection);
};

template <class F>
auto Database::Transact(TransactionKind kind, F&& fn)
    -> decltype(fn(std::declval<SqlConnection&>())) {
  using R = decltype(fn(std::declval<SqlConnection&>()));
  bool relinked = false;
  for (int attempt = 1;; ++attempt) {
    try {
      if constexpr (std::is_void_v<R>) {
        RunTransaction(kind, [&](SqlConnection& sql) { fn(sql); });
        return;
      } else {
        std::optional<R> result;
        RunTransaction(kind, [&](SqlConnection& sql) { result.emplace(fn(sql)); });
        return std::move(*result);
      }
    } catch (const SqlError& e) {
      if (!Retry(e, attempt, relinked)) throw;
    }
  }
}

template <class F>
auto Database::Read(F&& fn) -> decltype(fn(std::declval<SqlConnection&>())) {
  bool relinked = false;
  for (int attempt = 1;; ++attempt) {
    try {
      Lease lease = Acquire(ConnectionUse::Read);
      return fn(*lease);
    } catch (const SqlError& e) {
      if (e.Kind() != SqlErrorKind::ConnectionLost || !Retry(e, attempt, relinked)) throw;
    }
  }
}

}  // namespace server
