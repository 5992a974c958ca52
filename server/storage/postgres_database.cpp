// PostgreSQL engine through libpq: a pool of connections to one database, each statement
// prepared once per connection and run with text parameters. Several server processes may
// share the database; schema changes take an advisory lock so that only one applies them.

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <unordered_map>

#include "server/storage/engines.h"

namespace server {
namespace {

// Any number serves; it only has to be the same in every process of the service.
constexpr int64_t kMigrationLockKey = 1952543341;

SqlErrorKind KindOf(const PGresult* result, const PGconn* conn) {
  if (PQstatus(conn) == CONNECTION_BAD) return SqlErrorKind::ConnectionLost;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string_view code = state ? state : "";
  if (code == "23505") return SqlErrorKind::UniqueViolation;
  if (code == "40001" || code == "40P01") return SqlErrorKind::Conflict;
  // The link failed, or the server is shutting down (57P01-57P03: the session was ended).
  if (code.starts_with("08") || code.starts_with("57P0")) return SqlErrorKind::ConnectionLost;
  return SqlErrorKind::Other;
}

void IgnoreNotice(void*, const char*) {}

class PgResult {
 public:
  explicit PgResult(PGresult* result) : result_(result) {}
  ~PgResult() { PQclear(result_); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return result_; }

 private:
  PGresult* result_;
};

class PostgresConnection final : public SqlConnection {
 public:
  using SqlConnection::Execute;

  explicit PostgresConnection(const std::string& uri) {
    conn_ = PQconnectdb(uri.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string message = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      while (!message.empty() && message.back() == '\n') message.pop_back();
      throw SqlError(SqlErrorKind::ConnectionLost, "postgresql: " + message);
    }
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    // Every statement is a prepared one of a few rows through an index: planned once, not at
    // each run with its values (which cost more than running it).
    PgResult plans(PQexec(conn_, "SET plan_cache_mode = force_generic_plan"));
  }

  ~PostgresConnection() override {
    if (conn_) PQfinish(conn_);
  }

  SqlResult Execute(std::string_view sql, std::span<const SqlParam> params) override {
    const std::string& name = Prepare(sql, static_cast<int>(params.size()));
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      if (const auto* text = std::get_if<std::string>(&params[i])) {
        values[i] = text->c_str();
      } else if (const auto* number = std::get_if<int64_t>(&params[i])) {
        texts[i] = std::to_string(*number);
        values[i] = texts[i].c_str();
      } else {
        values[i] = nullptr;
      }
    }
    if (beginPending_ || !later_.empty()) return RunPipeline(&name, values, sql, false);
    PgResult result(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()),
                                   values.data(), nullptr, nullptr, 0));
    Check(result.get(), sql);
    return Read(result.get());
  }

  void ExecuteLater(std::string_view sql, std::span<const SqlParam> params) override {
    Later later{Prepare(sql, static_cast<int>(params.size())), std::string(sql), {}};
    for (const SqlParam& param : params) {
      if (const auto* text = std::get_if<std::string>(&param))
        later.values.emplace_back(*text);
      else if (const auto* number = std::get_if<int64_t>(&param))
        later.values.emplace_back(std::to_string(*number));
      else
        later.values.emplace_back();
    }
    later_.push_back(std::move(later));
  }

  void ExecuteScript(std::string_view sql) override {
    if (beginPending_ || !later_.empty()) RunPipeline(nullptr, {}, "", false);
    PgResult result(PQexec(conn_, std::string(sql).c_str()));
    Check(result.get(), "script");
  }

  void Begin(TransactionKind kind) override {
    // A write's BEGIN goes with its first statement, in one round trip.
    if (kind == TransactionKind::Write) {
      beginPending_ = true;
      return;
    }
    // A read sees one snapshot throughout (the default gives each statement its own).
    ExecuteScript(kind == TransactionKind::Read ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                                : "BEGIN");
    if (kind == TransactionKind::Migration)
      Execute("SELECT pg_advisory_xact_lock($1)", {kMigrationLockKey});
  }
  void Commit() override {
    // The statements not sent yet go with the commit.
    if (!later_.empty()) {
      RunPipeline(nullptr, {}, "", true);
      return;
    }
    // A transaction that ran no statement has nothing to commit.
    if (beginPending_) {
      beginPending_ = false;
      return;
    }
    ExecuteScript("COMMIT");
  }
  void Rollback() override {
    beginPending_ = false;
    later_.clear();
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) ExecuteScript("ROLLBACK");
  }
  bool Usable() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

  // An idle connection gets nothing from the server unless the link ends: a server that shuts
  // down sends its farewell and closes the socket. Anything waiting to be read means the
  // connection is not to be trusted with a request.
  bool StillLinked() override {
    if (!Usable()) return false;
    pollfd idle{PQsocket(conn_), POLLIN, 0};
    int ready;
    do {
      ready = poll(&idle, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready == 0;
  }

 private:
  const std::string& Prepare(std::string_view sql, int paramCount) {
    auto key = std::string(sql);
    auto it = statements_.find(key);
    if (it != statements_.end()) return it->second;
    std::string name = "s" + std::to_string(statements_.size());
    PgResult result(PQprepare(conn_, name.c_str(), key.c_str(), paramCount, nullptr));
    Check(result.get(), sql);
    return statements_.emplace(std::move(key), std::move(name)).first->second;
  }

  using OwnedResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

  // Sent together (a pipeline): the pending BEGIN, the statements left for later, then the
  // prepared statement `name` (when given) and COMMIT (when `commit`). Their faults are reported
  // in that order; the answer is that of `name`.
  SqlResult RunPipeline(const std::string* name, const std::vector<const char*>& values,
                        std::string_view sql, bool commit) {
    const bool begin = std::exchange(beginPending_, false);
    const std::vector<Later> later = std::exchange(later_, {});
    std::vector<std::string> labels;
    bool sent = PQenterPipelineMode(conn_) == 1;
    auto command = [&](const char* text) {
      sent = sent && PQsendQueryParams(conn_, text, 0, nullptr, nullptr, nullptr, nullptr, 0);
      labels.emplace_back(text);
    };
    auto prepared = [&](const std::string& statement, const std::vector<const char*>& texts,
                        std::string_view label) {
      sent = sent && PQsendQueryPrepared(conn_, statement.c_str(), static_cast<int>(texts.size()),
                                         texts.data(), nullptr, nullptr, 0);
      labels.emplace_back(label);
    };
    if (begin) command("BEGIN");
    for (const Later& l : later) {
      std::vector<const char*> texts;
      for (const auto& v : l.values) texts.push_back(v ? v->c_str() : nullptr);
      prepared(l.name, texts, l.sql);
    }
    if (name) prepared(*name, values, sql);
    if (commit) command("COMMIT");
    sent = sent && PQpipelineSync(conn_);
    // Each query's results end with a null; the sync point ends the pipeline.
    std::vector<OwnedResult> results;
    for (size_t ends = 0; sent && ends <= labels.size();) {
      PGresult* result = PQgetResult(conn_);
      if (!result) {
        if (PQstatus(conn_) == CONNECTION_BAD) break;
        ++ends;
        continue;
      }
      if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
        PQclear(result);
        break;
      }
      results.emplace_back(result, &PQclear);
    }
    PQexitPipelineMode(conn_);
    for (size_t i = 0; i < labels.size(); ++i)
      Check(i < results.size() ? results[i].get() : nullptr, labels[i]);
    return name ? Read(results[labels.size() - (commit ? 2 : 1)].get()) : SqlResult{};
  }

  void Check(const PGresult* result, std::string_view what) {
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    throw SqlError(KindOf(result, conn_), "postgresql: " + message + " (" + std::string(what) + ")");
  }

  static SqlResult Read(const PGresult* result) {
    SqlResult out;
    int rows = PQntuples(result);
    int columns = PQnfields(result);
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::optional<std::string>> cells;
      cells.reserve(columns);
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result, r, c))
          cells.emplace_back();
        else
          cells.emplace_back(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
      }
      out.rows.emplace_back(std::move(cells));
    }
    const char* tuples = PQcmdTuples(const_cast<PGresult*>(result));
    out.affected = tuples && *tuples ? std::stoll(tuples) : 0;
    return out;
  }

  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;
  bool beginPending_ = false;  // a write's BEGIN, not sent yet
  // Statements of ExecuteLater, not sent yet: the prepared statement's name, its text, values.
  struct Later {
    std::string name;
    std::string sql;
    std::vector<std::optional<std::string>> values;
  };
  std::vector<Later> later_;
};

class PostgresDatabase final : public Database {
 public:
  PostgresDatabase(std::string uri, const DatabaseOptions& options)
      : Database(options), uri_(std::move(uri)) {}
  StorageEngine Engine() const override { return StorageEngine::Postgres; }

 protected:
  std::unique_ptr<SqlConnection> Connect() override {
    return std::make_unique<PostgresConnection>(uri_);
  }

 private:
  std::string uri_;
};

}  // namespace

std::unique_ptr<Database> MakePostgresDatabase(const std::string& uri, const DatabaseOptions& options) {
  return std::make_unique<PostgresDatabase>(uri, options);
}

}  // namespace server
