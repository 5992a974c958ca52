// Which workers handle a request over a real socket: a large body (a batch of game logs) goes to
// workers of lower processor priority, so that a flood of them leaves the processors to the
// short requests.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/embedded_server.h"
#include "server/http_server.h"
#include "server/storage/database.h"
#include "server/storage/store.h"
#include "support/api_client.h"
#include "support/test_database.h"

using server::EmbeddedServer;
using server::HttpServer;
using server::Service;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::TestDatabase;

namespace {

int NiceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

// `count` clients, each posting one large body ({"N": its number}) to `path` at once.
class LargeSenders {
 public:
  LargeSenders(const std::string& url, const std::string& path, int count) : statuses_(count, 0) {
    for (int n = 0; n < count; ++n)
      threads_.emplace_back([this, url, path, n] {
        ApiClient client(url);
        statuses_[n] = client.Post(path, {{"N", n}, {"Pad", std::string(40 * 1024, 'p')}}).status;
      });
  }
  ~LargeSenders() { Join(); }
  // Each client's answer, once all have one.
  std::vector<int> Statuses() {
    Join();
    return statuses_;
  }

 private:
  void Join() {
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }
  std::vector<int> statuses_;
  std::vector<std::thread> threads_;
};

// The service on a throwaway SQLite database, its test routes added by each case.
struct RequestPriority : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(db.Ok()) << db.Error();
    server::ServerSettings settings;
    settings.database = db.Url();
    settings.titles = {{"5A2B9", {}}};
    std::string error;
    running = EmbeddedServer::Start(settings, &error);
    ASSERT_TRUE(running) << error;
  }
  TestDatabase db{Engine::Sqlite};
  std::unique_ptr<EmbeddedServer> running;
};

TEST_F(RequestPriority, LargeBodiesAreHandledAtALowerPriorityAndTheRestAsBefore) {
  std::atomic<int> seen = 0;
  running->Api().AddRoute("POST", "/v1/test/nice", Service::Access::Public, 1024 * 1024,
                          [&](Service::Call&) -> Service::Result {
                            seen = NiceOfThisThread();
                            return Json{{"Ok", true}};
                          });
  const int base = NiceOfThisThread();
  struct Case {
    const char* label;
    size_t padding;
    int niceAbove;
  };
  // A short request after the large ones still runs at the process's priority.
  const Case cases[] = {
      {"a short request", 10, 0},
      {"a batch-sized body", 40 * 1024, 5},
      {"a body just over 16 KiB", 16 * 1024 + 100, 5},
      {"a short request after them", 10, 0},
  };
  ApiClient client(running->BaseUrl());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    seen = -100;
    auto answer = client.Post("/v1/test/nice", {{"Pad", std::string(c.padding, 'p')}});
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_EQ(seen.load(), std::min(19, base + c.niceAbove));
  }
}

// More large requests than may be handled at once: the others wait in the server, every one is
// handled once and answered, and a short request is answered while the large ones are held.
TEST_F(RequestPriority, LargeBodiesBeyondTheOnesHandledAtOnceWaitAndAreAllAnswered) {
  constexpr int kAtOnce = HttpServer::kBulkRequestsAtOnce;
  constexpr int kSent = 3 * kAtOnce;
  std::mutex mutex;
  std::condition_variable changed;
  int inFlight = 0, mostInFlight = 0;
  bool released = false;
  std::multiset<int> handled;
  running->Api().AddRoute("POST", "/v1/test/hold", Service::Access::Public, 1024 * 1024,
                          [&](Service::Call& call) -> Service::Result {
                            std::unique_lock lock(mutex);
                            handled.insert(call.body["N"].get<int>());
                            mostInFlight = std::max(mostInFlight, ++inFlight);
                            changed.notify_all();
                            changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
                            --inFlight;
                            return Json{{"Ok", true}};
                          });
  LargeSenders senders(running->BaseUrl(), "/v1/test/hold", kSent);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return inFlight == kAtOnce; }));
    // Given the time to, more would start here if they were let in.
    changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return inFlight > kAtOnce; });
  }
  EXPECT_EQ(ApiClient(running->BaseUrl()).Get("/v1/health").status, 200);
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  const std::vector<int> statuses = senders.Statuses();
  EXPECT_EQ(mostInFlight, kAtOnce);
  EXPECT_EQ(statuses, std::vector<int>(kSent, 200));
  std::multiset<int> expected;
  for (int n = 0; n < kSent; ++n) expected.insert(n);
  EXPECT_EQ(handled, expected);
}

// A large request that waits for the writer thread (SQLite's grouped writes) counts no longer
// against the ones handled at once, up to a number of them: while one write holds the writer,
// that many more get in and queue their writes, no more, and all are written and answered once
// it lets go.
TEST_F(RequestPriority, LargeRequestsWaitingForTheWriterLeaveTheirTurnToOthers) {
  constexpr int kLetIn = HttpServer::kBulkRequestsAtOnce + HttpServer::kBulkRequestsAtWriter;
  constexpr int kSent = kLetIn + HttpServer::kBulkRequestsAtOnce;
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0, written = 0, mostStarted = 0;
  bool holding = false, released = false;
  running->Api().AddRoute("POST", "/v1/test/write", Service::Access::Public, 1024 * 1024,
                          [&](Service::Call&) -> Service::Result {
                            {
                              std::lock_guard lock(mutex);
                              ++started;
                            }
                            changed.notify_all();
                            running->Data().Db().Transact(server::TransactionKind::Write,
                                                          [&](server::SqlConnection&) {
                              std::unique_lock lock(mutex);
                              ++written;
                              if (!std::exchange(holding, true)) {
                                changed.notify_all();
                                changed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
                              }
                            });
                            return Json{{"Ok", true}};
                          });
  LargeSenders senders(running->BaseUrl(), "/v1/test/write", kSent);
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return holding && started == kLetIn; }))
        << started << " of " << kLetIn << " started while the writer was held";
    // Given the time to, more would start here if they were let in.
    changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return started > kLetIn; });
    mostStarted = started;
    released = true;
  }
  changed.notify_all();
  const std::vector<int> statuses = senders.Statuses();
  EXPECT_EQ(mostStarted, kLetIn);
  EXPECT_EQ(statuses, std::vector<int>(kSent, 200));
  EXPECT_EQ(written, kSent);
}

}  // namespace
