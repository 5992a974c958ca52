// Which workers handle a request over a real socket: a large body (a batch of game logs) goes to
// workers of lower processor priority, so that a flood of them leaves the processors to the
// short requests.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "server/embedded_server.h"
#include "support/api_client.h"
#include "support/test_database.h"

using server::EmbeddedServer;
using server::Service;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::TestDatabase;

namespace {

int NiceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

TEST(RequestPriority, LargeBodiesAreHandledAtALowerPriorityAndTheRestAsBefore) {
  TestDatabase db(Engine::Sqlite);
  ASSERT_TRUE(db.Ok()) << db.Error();
  server::ServerSettings settings;
  settings.database = db.Url();
  settings.titles = {{"5A2B9", {}}};
  std::string error;
  auto running = EmbeddedServer::Start(settings, &error);
  ASSERT_TRUE(running) << error;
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

}  // namespace
