#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/bind.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/net/reachability.h"
#include "support/loopback_http_server.h"

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;
using testing_support::LoopbackHttpServer;
using Outcome = HttpResponse::Outcome;

namespace {

using Clock = std::chrono::steady_clock;

struct NetFixture : ::testing::Test {
  engine::World world;
  HttpClient& client = HttpClient::Of(world);
  std::vector<HttpResponse> answers;

  HttpClient::Callback Keep() {
    return [this](const HttpResponse& r) { answers.push_back(r); };
  }
  // Pumps frames (with real time passing) until `n` answers came or `limit` seconds passed.
  double PumpUntil(size_t n, double limit = 20.0) {
    const auto start = Clock::now();
    while (answers.size() < n && Clock::now() - start < std::chrono::duration<double>(limit)) {
      world.Step(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  static HttpRequest Get(std::string url, float timeout = 5.0f) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeoutSeconds = timeout;
    return r;
  }
};

}  // namespace

TEST(HttpAddress, ParsesWhatTheClientCanAskAndRefusesTheRest) {
  struct Case {
    const char* url;
    const char* schemeHostPort;  // null: refused
    const char* path;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/ip", "http://127.0.0.1:8080", "/ip"},
      {"HTTPS://Example.org", "https://Example.org", "/"},
      {"https://example.org?format=text", "https://example.org", "/?format=text"},
      {"http://[::1]:9000/a/b?c=d#frag", "http://[::1]:9000", "/a/b?c=d"},
      {"ftp://example.org/", nullptr, nullptr},
      {"example.org/ip", nullptr, nullptr},
      {"http://", nullptr, nullptr},
      {"http://user@example.org/", nullptr, nullptr},
      {"http://example.org:0/", nullptr, nullptr},
      {"http://example.org:99999/", nullptr, nullptr},
      {"http://exa mple.org/", nullptr, nullptr},
      {"http://example.org/a b", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto a = engine::net::ParseHttpAddress(c.url);
    ASSERT_EQ(a.has_value(), c.schemeHostPort != nullptr);
    if (!a) continue;
    EXPECT_EQ(a->schemeHostPort, c.schemeHostPort);
    EXPECT_EQ(a->pathAndQuery, c.path);
  }
}

TEST_F(NetFixture, AnswersOnceOnTheMainThreadInALaterFrame) {
  std::mutex seen;
  std::string userAgent, body, contentType;
  LoopbackHttpServer server([&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(seen);
    if (req.path == "/ip") userAgent = req.get_header_value("User-Agent");
    if (req.method == "POST") {
      body = req.body;
      contentType = req.get_header_value("Content-Type");
    }
    res.status = req.path == "/missing" ? 404 : 200;
    res.set_content("hello " + req.method, "text/plain");
  });
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> threads;

  HttpRequest get = Get(server.Url("/ip"));
  get.headers = {{"User-Agent", "Agent/1.0 (test)"}};
  client.Send(get, [&](const HttpResponse& r) {
    threads.push_back(std::this_thread::get_id());
    answers.push_back(r);
  });
  EXPECT_TRUE(answers.empty()) << "never inside Send";
  EXPECT_EQ(client.InFlight(), 1u);
  PumpUntil(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(threads, std::vector<std::thread::id>{main});
  EXPECT_TRUE(answers[0].Ok());
  EXPECT_EQ(answers[0].body, "hello GET");
  {
    std::lock_guard<std::mutex> lock(seen);
    EXPECT_EQ(userAgent, "Agent/1.0 (test)");
  }

  HttpRequest post = Get(server.Url("/submit"));
  post.method = "POST";
  post.body = R"({"a":1})";
  client.Send(post, Keep());
  client.Send(Get(server.Url("/missing")), Keep());
  PumpUntil(3);
  ASSERT_EQ(answers.size(), 3u);
  {
    std::lock_guard<std::mutex> lock(seen);
    EXPECT_EQ(body, R"({"a":1})");
    EXPECT_EQ(contentType, "application/json");
  }
  // Answers come in the order the requests end; any status completes, Ok() tells success.
  int missing = 0;
  for (const HttpResponse& r : answers) {
    EXPECT_TRUE(r.Completed());
    if (r.status == 404) {
      ++missing;
      EXPECT_FALSE(r.Ok());
    }
  }
  EXPECT_EQ(missing, 1);
  PumpUntil(4, 0.2);
  EXPECT_EQ(answers.size(), 3u) << "no second answer";
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST_F(NetFixture, FailuresAndTimeOutsAreSingleAnswersToo) {
  // The slow services take 30 s (less when the server stops): the answers that come while they
  // still run were given up at their time-outs.
  std::atomic<int> slowEnded = 0;
  LoopbackHttpServer slow([&](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/trickle") {
      // One byte every 50 ms for 30 s: no single read waits long, the whole answer does.
      res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
        for (int i = 0; i < 600 && !slow.Stopping(); ++i) {
          if (!sink.write("x", 1)) return false;
          slow.Sleep(0.05);
        }
        if (!slow.Stopping()) ++slowEnded;
        sink.done();
        return true;
      });
      return;
    }
    if (req.path == "/big") {
      res.set_content(std::string(4096, 'a'), "text/plain");
      return;
    }
    slow.Sleep(30.0);
    if (!slow.Stopping()) ++slowEnded;
    res.set_content("late", "text/plain");
  });
  HttpRequest big = Get(slow.Url("/big"));
  big.maxBodyBytes = 1000;
  client.Send(Get("not an address"), Keep());
  client.Send(Get(LoopbackHttpServer::RefusedUrl("/ip")), Keep());
  client.Send(Get(slow.Url("/sleep"), 0.4f), Keep());
  client.Send(Get(slow.Url("/trickle"), 0.4f), Keep());
  client.Send(big, Keep());
  HttpRequest put = Get(slow.Url("/"));
  put.method = "PUT";
  client.Send(put, Keep());
  EXPECT_TRUE(answers.empty());
  PumpUntil(6);
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(slowEnded, 0) << "the slow services were given up at their time-outs";

  int failed = 0, timedOut = 0;
  for (const HttpResponse& r : answers) {
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.error.empty());
    failed += r.outcome == Outcome::Failed;
    timedOut += r.outcome == Outcome::TimedOut;
  }
  EXPECT_EQ(failed, 4) << "bad address, refused, too long, unsupported method";
  EXPECT_EQ(timedOut, 2) << "the sleeping and the trickling service";
  PumpUntil(7, 0.3);
  EXPECT_EQ(answers.size(), 6u) << "a timed-out request's late end is dropped";
}

TEST(HttpClientLifetime, AnswersForADestroyedOwnerOrWorldAreDropped) {
  LoopbackHttpServer server([&](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  int answers = 0;
  {
    engine::World world;
    auto* screen = world.CreateObject("Screen");
    HttpRequest r;
    r.url = server.Url("/");
    HttpClient::Of(world).Send(r, engine::BindTo(screen, [&](const HttpResponse&) { ++answers; }));
    world.DestroyImmediate(screen);
    for (const auto until = Clock::now() + std::chrono::seconds(20);
         HttpClient::Of(world).InFlight() > 0 && Clock::now() < until;) {
      world.Step(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(HttpClient::Of(world).InFlight(), 0u);
    // In flight when the world goes: stopped, joined, never answered.
    HttpClient::Of(world).Send(r, [&](const HttpResponse&) { ++answers; });
  }
  EXPECT_EQ(answers, 0);
}

TEST(MainThreadQueue, RunsPostsFromOtherThreadsAtTheNextFrameInOrder) {
  std::vector<int> ran;
  std::optional<engine::MainThreadQueue::Poster> poster;
  {
    engine::World world;
    poster = engine::MainThreadQueue::Of(world).GetPoster();
    std::thread worker([&] {
      for (int i = 0; i < 3; ++i) poster->Post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    world.Step(0.01f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  }
  EXPECT_FALSE(poster->Post([&] { ran.push_back(9); })) << "the queue is gone";
  EXPECT_EQ(ran.size(), 3u);
}

TEST(Reachability, ASetSourceAnswersInsteadOfTheInterfaceTest) {
  engine::net::SetReachabilitySource([] { return false; });
  EXPECT_FALSE(engine::net::IsInternetReachable());
  engine::net::SetReachabilitySource([] { return true; });
  EXPECT_TRUE(engine::net::IsInternetReachable());
  engine::net::SetReachabilitySource(nullptr);
  EXPECT_EQ(engine::net::IsInternetReachable(), engine::net::HasNetworkInterface());
}
