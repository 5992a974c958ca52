/*
 * Opens an engine chosen by the address's prefix, lends its connections from two pools, and runs
 * transactions on them. A transaction borrows a connection, begins, does its work and commits; on
 * an exception it rolls back before the lease gives the connection back. Whether to retry is
 * decided after that, so a pause between attempts holds no connection. Threads share each pool
 * under its mutex, while the hook for waiting writers is kept per thread.
 */
#include "server/storage/database.h"

#include <charconv>
#include <random>
#include <thread>
#include <utility>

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
  // A number followed by other text is refused too: "12x" parses as 12 but stops before the x.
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

namespace {
thread_local OnWaitForWriter* waitForWriter = nullptr;
}  // namespace

OnWaitForWriter::OnWaitForWriter(std::function<void()> call)
    : call_(std::move(call)), outer_(waitForWriter) {
  waitForWriter = this;
}

OnWaitForWriter::~OnWaitForWriter() { waitForWriter = outer_; }

void OnWaitForWriter::Waiting() {
  OnWaitForWriter* self = waitForWriter;
  if (!self || !self->call_) return;
  // Emptied before it runs, so a nested wait or an exception cannot run it a second time.
  auto call = std::move(self->call_);
  self->call_ = nullptr;
  call();
}

Database::Database(const DatabaseOptions& options) : options_(options) {
  for (auto& pool : pools_) pool = std::make_unique<Pool>();
}

Database::~Database() = default;

Database::Lease::~Lease() {
  if (pool_ && connection_) pool_->Return(std::move(connection_));
}

Database::Lease Database::Acquire(ConnectionUse use) {
  Pool& pool = *pools_[static_cast<size_t>(use)];
  std::unique_lock lock(pool.mutex);
  for (;;) {
    const int size = use == ConnectionUse::Read ? 2 * options_.poolSize : options_.poolSize;
    pool.available.wait(lock, [&] { return !pool.idle.empty() || pool.open < size; });
    if (pool.idle.empty()) break;
    auto connection = std::move(pool.idle.back());
    pool.idle.pop_back();
    if (connection->StillLinked()) return Lease(&pool, std::move(connection));
    // The engine closed it while it sat idle (a restart): a new one takes its place.
    connection.reset();
    // The dead connection gives up its place, and the loop then tries the next idle one or leaves
    // to open a new one.
    --pool.open;
  }
  // The place is counted before the lock is released, so threads connecting at the same time
  // cannot exceed the pool's size.
  ++pool.open;
  lock.unlock();
  try {
    return Lease(&pool, Connect());
  } catch (...) {
    lock.lock();
    --pool.open;
    pool.available.notify_one();
    throw;
  }
}

void Database::Pool::Return(std::unique_ptr<SqlConnection> connection) {
  std::lock_guard lock(mutex);
  if (connection->Usable())
    idle.push_back(std::move(connection));
  else
    --open;
  // A dropped connection wakes a waiter too, because it leaves room to open another.
  available.notify_one();
}

// With 8 attempts allowed, conflicts on attempts 1 to 7 pause and run again, and one on attempt 8
// is given up.
bool Database::Retry(const SqlError& error, int attempt, bool& relinked) {
  if (error.Kind() == SqlErrorKind::ConnectionLost && !relinked) {
    relinked = true;
    return true;
  }
  if (error.Kind() != SqlErrorKind::Conflict || attempt >= options_.maxAttempts) return false;
  BackOff(attempt);
  return true;
}

void Database::RunTransaction(TransactionKind kind, const Work& work) {
  Lease lease = Acquire(kind == TransactionKind::Read ? ConnectionUse::Read : ConnectionUse::Write);
  try {
    lease->Begin(kind);
    work(*lease);
    CommitOrReport(*lease);
  } catch (...) {
    RollBackQuietly(*lease);
    throw;
  }
}

void Database::CommitOrReport(SqlConnection& connection) {
  try {
    connection.Commit();
  } catch (const SqlError& e) {
    // The change of kind keeps Retry from running the work again, which could apply it twice.
    if (e.Kind() == SqlErrorKind::ConnectionLost)
      throw SqlError(SqlErrorKind::CommitUnknown, e.what());
    throw;
  }
}

// A failing rollback is swallowed so that the caller rethrows the error that led to it.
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
  // Attempt 1 waits 1 to 4 ms and attempt 2 up to 8; from attempt 7, where doubling gives 256, the
  // limit stays at 200.
  int ceilingMs = std::min(2 << attempt, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + jitter() % ceilingMs));
}

}  // namespace server
