#include "server/storage/database.h"

#include <charconv>
#include <random>
#include <thread>

#include "server/storage/engines.h"

namespace server {

const std::string& SqlRow::Text(size_t i) const {
  static const std::string empty;
  const auto& cell = cells_.at(i);
  return cell ? *cell : empty;
}

int64_t SqlRow::Int(size_t i) const {
  const auto& cell = cells_.at(i);
  if (!cell) return 0;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
  if (ec != std::errc() || end != cell->data() + cell->size())
    throw SqlError(SqlErrorKind::Other, "column " + std::to_string(i) + " is not a whole number");
  return value;
}

std::unique_ptr<Database> Database::Open(const std::string& url, const DatabaseOptions& options,
                                         std::string* error) {
  std::string ignored;
  std::string& message = error ? *error : ignored;
  std::unique_ptr<Database> db;
  if (url.starts_with("sqlite:")) {
    std::string path = url.substr(7);
    if (path.empty() || path == ":memory:" || path.starts_with("file:")) {
      message = "sqlite: needs a file path (sqlite:FILE)";
      return nullptr;
    }
    db = MakeSqliteDatabase(path, options);
  } else if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
    db = MakePostgresDatabase(url, options);
  } else {
    message = "the database address must be sqlite:FILE or postgresql://...";
    return nullptr;
  }
  try {
    db->Acquire();  // the first connection proves the address
  } catch (const SqlError& e) {
    message = e.what();
    return nullptr;
  }
  return db;
}

Database::~Database() = default;

Database::Lease::~Lease() {
  if (owner_ && connection_) owner_->Return(std::move(connection_));
}

Database::Lease Database::Acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !idle_.empty() || open_ < options_.poolSize; });
  if (!idle_.empty()) {
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(this, std::move(connection));
  }
  ++open_;
  lock.unlock();
  try {
    return Lease(this, Connect());
  } catch (...) {
    lock.lock();
    --open_;
    available_.notify_one();
    throw;
  }
}

void Database::Return(std::unique_ptr<SqlConnection> connection) {
  std::lock_guard lock(mutex_);
  if (connection->Usable())
    idle_.push_back(std::move(connection));
  else
    --open_;
  available_.notify_one();
}

void Database::RunTransaction(TransactionKind kind, const Work& work) {
  Lease lease = Acquire();
  try {
    lease->Begin(kind);
    work(*lease);
    lease->Commit();
  } catch (...) {
    RollBackQuietly(*lease);
    throw;
  }
}

void Database::RollBackQuietly(SqlConnection& connection) {
  if (!connection.Usable()) return;
  try {
    connection.Rollback();
  } catch (const SqlError&) {
  }
}

void Database::BackOff(int attempt) {
  // Jittered, growing waits so that writers that collided do not collide again in step.
  thread_local std::minstd_rand jitter(std::random_device{}());
  int ceilingMs = std::min(2 << attempt, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + jitter() % ceilingMs));
}

}  // namespace server
