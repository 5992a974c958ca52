/*
 * Checks the external address lookup from the parsing of a single answer, through the shipped
 * settings, to whole lookups over HTTP servers on the loopback interface. A lookup that has to ask
 * a service answers while the world is stepped, so those tests start it and then pump in real
 * time. The service settings are static state shared by the tests; HubEnvironment resets them when
 * it is destroyed.
 */
#include "data/ip_grabber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/hub_fixture.h"
#include "data/persistent_data_storage.h"
#include "support/loopback_http_server.h"

using testing_support::HubEnvironment;
using testing_support::LoopbackHttpServer;

namespace {

using Clock = std::chrono::steady_clock;

// Successes and failures go into the same list, so one comparison checks the kind, the number and
// the order of the answers.
struct IpFixture : ::testing::Test {
  HubEnvironment env;
  engine::World world;
  std::vector<std::string> answers;

  IpFixture() { world.CreateObject("Hub")->AddComponent<PersistentDataStorage>(); }
  void Lookup() {
    IpGrabber::GetExternalIpAddress([this](const std::string& ip) { answers.push_back(ip); },
                                    [this] { answers.push_back("failed"); });
  }
  // Each pass steps the world by 10 ms but sleeps at least 2 ms, so world time can run up to about
  // five times faster than the clock that ends the loop.
  double PumpFor(double seconds) {
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
      world.Step(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return seconds;
  }
  // Returns at once if an answer is already there. Reaching the limit is no failure in itself: the
  // caller's check of the answers has to notice it.
  double PumpUntilAnswered(double limit = 20.0) {
    const auto start = Clock::now();
    while (answers.empty() && Clock::now() - start < std::chrono::duration<double>(limit)) {
      world.Step(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

}  // namespace

TEST(IpAddressAnswer, TakesTheFirstLineTrimmedAndOnlyAWellFormedAddress) {
  struct Case {
    const char* answer;
    const char* address;  // null: not an address
  };
  for (const Case& c :
       {Case{"203.0.113.7\n", "203.0.113.7"}, Case{"203.0.113.7\r\n", "203.0.113.7"},
        Case{"  203.0.113.7\t", "203.0.113.7"}, Case{"2001:db8::1\n", "2001:db8::1"},
        Case{"203.0.113.7\n<html>", "203.0.113.7"}, Case{"", nullptr},
        Case{"\n203.0.113.7", nullptr}, Case{"203.0.113", nullptr}, Case{"256.1.1.1", nullptr},
        Case{"203.0.113.7 trailing", nullptr}, Case{"<html>rate limited</html>", nullptr}}) {
    SCOPED_TRACE(c.answer);
    auto read = IpGrabber::ReadAddress(c.answer);
    ASSERT_EQ(read.has_value(), c.address != nullptr);
    if (read) {
      EXPECT_EQ(*read, c.address);
    }
  }
}

TEST(IpLookupSettings, TheShippedResourceListsFiveServicesInOrder) {
  HubEnvironment env;
  EXPECT_EQ(IpGrabber::CurrentSettings().Services.size(), 5u);
  // A reverse search from position 0 can match only at the start, which makes this a prefix test.
  for (const std::string& service : IpGrabber::CurrentSettings().Services)
    EXPECT_EQ(service.rfind("https://", 0), 0u) << service;
  EXPECT_GT(IpGrabber::CurrentSettings().TimeoutSeconds, 0.0f);
}

// Five services, asked one at a time: an empty text, a text that is not an address, one that
// never answers within the time-out, one where nothing listens, and one that answers. One
// answer comes, the fifth service's; later lookups use the cached address.
TEST_F(IpFixture, FallsThroughTheServicesInOrderToTheFirstAddress) {
  // Handlers run while the test thread pumps, hence the lock. These locals are declared before the
  // servers, so they are destroyed after them.
  std::mutex seen;
  std::vector<std::string> asked, userAgents;
  std::atomic<bool> slowEnded = false;
  auto note = [&](const char* name, const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(seen);
    asked.push_back(name);
    userAgents.push_back(req.get_header_value("User-Agent"));
  };
  LoopbackHttpServer empty([&](const httplib::Request& req, httplib::Response& res) {
    note("empty", req);
    res.set_content("", "text/plain");
  });
  LoopbackHttpServer junk([&](const httplib::Request& req, httplib::Response& res) {
    note("junk", req);
    res.set_content("<html>Too many requests</html>\n", "text/html");
  });
  LoopbackHttpServer slow([&](const httplib::Request& req, httplib::Response& res) {
    note("slow", req);
    slow.Sleep(30.0);  // less when the server stops
    // A sleep cut short by the server's stop does not count as finished.
    if (!slow.Stopping()) slowEnded = true;
    res.set_content("192.0.2.1\n", "text/plain");
  });
  LoopbackHttpServer good([&](const httplib::Request& req, httplib::Response& res) {
    note("good", req);
    res.set_content("203.0.113.7\r\n", "text/plain");
  });
  // The refused address has no handler to note it, so five services leave four names in the list.
  IpGrabber::SetSettings(IpGrabber::Settings{{empty.Url("/"), junk.Url("/ip"), slow.Url("/"),
                                              LoopbackHttpServer::RefusedUrl(), good.Url("/")},
                                             0.5f});

  Lookup();
  EXPECT_TRUE(answers.empty());
  PumpUntilAnswered();
  // Read before the extra pumping, which is there to catch a second answer. The 20 s pump limit is
  // shorter than the 30 s sleep, so a lookup that waited for the slow service would have no answer
  // by then.
  const bool givenUp = !slowEnded;  // answered while the slow service still ran
  PumpFor(0.3);
  EXPECT_EQ(answers, std::vector<std::string>{"203.0.113.7"}) << "exactly one answer";
  EXPECT_TRUE(givenUp) << "the slow service was given up after its time-out";
  {
    std::lock_guard<std::mutex> lock(seen);
    EXPECT_EQ(asked, (std::vector<std::string>{"empty", "junk", "slow", "good"}));
    for (const std::string& agent : userAgents) EXPECT_EQ(agent, IpGrabber::UserAgent);
  }
  EXPECT_EQ(PersistentDataStorage::LocalCache().ExternalIpAddress, "203.0.113.7");

  Lookup();
  EXPECT_EQ(answers.size(), 2u) << "the cached address, at once";
  EXPECT_EQ(answers.back(), "203.0.113.7");
  EXPECT_EQ(good.Hits(), 1);
}

TEST_F(IpFixture, AllServicesFailingAnswersFailureOnceAndCachesNothing) {
  LoopbackHttpServer broken([](const httplib::Request&, httplib::Response& res) {
    res.status = 503;
    res.set_content("203.0.113.7", "text/plain");  // an address, but not a success
  });
  // Unusable entries stand first and last: the first must not stop the search, and the last must
  // still end in one failure. Only the two broken addresses reach the server, hence two hits.
  IpGrabber::SetSettings(
      IpGrabber::Settings{{"gopher://example.org/", broken.Url("/"),
                           LoopbackHttpServer::RefusedUrl(), broken.Url("/again"), "not a url"},
                          0.5f});
  Lookup();
  PumpUntilAnswered();
  PumpFor(0.2);
  EXPECT_EQ(answers, std::vector<std::string>{"failed"});
  EXPECT_EQ(broken.Hits(), 2);
  EXPECT_FALSE(PersistentDataStorage::LocalCache().ExternalIpAddress);

  // After a sign-out the empty text means "not looked up" as well.
  PersistentDataStorage::LocalCache().ExternalIpAddress = "";
  // With no services the failure comes within the call, without pumping. Taking the empty text for
  // a cached address would answer "" instead.
  IpGrabber::SetSettings(IpGrabber::Settings{{}, 0.5f});
  Lookup();
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers.back(), "failed");
}
