// The service's HTTP layer over real sockets: idle and slow connections, the caps on
// connections, time-outs, oversized headers, pipelines, framing, and stopping.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "server/embedded_server.h"
#include "support/api_client.h"
#include "support/raw_connection.h"
#include "support/tcp_queues.h"
#include "support/test_database.h"

using server::EmbeddedServer;
using server::ServerSettings;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::OpenSilentConnection;
using testing_support::RawConnection;
using testing_support::TestDatabase;
using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr const char* kTitle = "5A2B9";
const std::string kHealth = "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n";

std::string Post(const std::string& path, const std::string& body, const std::string& extra = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

std::string CustomIdLogin(const std::string& id) {
  return Post(std::string("/v1/titles/") + kTitle + "/login/custom-id",
              Json{{"CustomId", id}, {"CreateAccount", true}}.dump());
}

// A request whose headers come to about `bytes` in all.
std::string WithHeaderOf(size_t bytes) {
  std::string start = "GET /v1/health HTTP/1.1\r\nHost: t\r\nX-Pad: ";
  return start + std::string(bytes - start.size() - 4, 'p') + "\r\n\r\n";
}

Json BodyOf(const RawConnection::Answer& answer) { return Json::parse(answer.body(), nullptr, false); }

class Fds {
 public:
  ~Fds() {
    for (int fd : fds_) ::close(fd);
  }
  void Add(int fd) { fds_.push_back(fd); }
  size_t Open() const { return fds_.size(); }
  int Last() const { return fds_.back(); }
  void CloseOne() {
    ::close(fds_.back());
    fds_.pop_back();
  }

 private:
  std::vector<int> fds_;
};

class HttpLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.Ok()) << db_.Error();
    settings_.database = db_.Url();
    settings_.titles = {{kTitle, {}}};
    settings_.passwordCost = server::PasswordCost::Minimal();
  }

  void Start() {
    std::string error;
    server_ = EmbeddedServer::Start(settings_, &error);
    ASSERT_TRUE(server_) << error;
  }
  int Port() const { return server_->Port(); }

  // Whether a fresh connection from `from` is served: a health check answered on it.
  bool Served(const std::string& from) {
    RawConnection probe(Port(), from);
    if (!probe.Connected() || !probe.Send(kHealth)) return false;
    auto answer = probe.Read(Milliseconds(3000));
    return answer && answer->result_int() == 200;
  }

  TestDatabase db_{Engine::Sqlite};
  ServerSettings settings_;
  std::unique_ptr<EmbeddedServer> server_;
};

TEST_F(HttpLayerTest, IdleAndSlowConnectionsBeyondTheWorkersDoNotDelayAFreshClient) {
  settings_.threads = 4;
  Start();
  // Far more silent and half-sent requests than there are workers, from several addresses.
  Fds idle;
  for (int i = 0; i < 300; ++i) {
    std::string from = "127.0.1." + std::to_string(2 + i % 3);
    int fd = OpenSilentConnection(Port(), from, i % 2 ? "GET /v1/health HTTP/1.1\r\nHost: t\r\nX-Slow: " : "");
    ASSERT_GE(fd, 0) << "connection " << i;
    idle.Add(fd);
  }
  // Fresh clients, each on a new connection, are answered within a client's patience (a
  // worker held by each idle socket kept them waiting for minutes).
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Served("127.0.1.9")) << "request " << i;
  RawConnection fresh(Port(), "127.0.1.9");
  ASSERT_TRUE(fresh.Send(CustomIdLogin("fresh-player")));
  auto login = fresh.Read(Milliseconds(3000));
  ASSERT_TRUE(login) << fresh.Error();
  EXPECT_EQ(login->result_int(), 200) << login->body();
  // The slow ones are still served once they finish their request.
  timeval patience{3, 0};
  setsockopt(idle.Last(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  ASSERT_TRUE(::send(idle.Last(), "1\r\n\r\n", 5, MSG_NOSIGNAL) == 5);
  char answer[12] = {};
  ASSERT_EQ(::recv(idle.Last(), answer, sizeof answer - 1, MSG_WAITALL), 11);
  EXPECT_STREQ(answer, "HTTP/1.1 20");
}

TEST_F(HttpLayerTest, ConnectionsAreCappedPerAddressAndInAll) {
  struct Case {
    const char* label;
    int perAddress;
    int total;
    std::vector<std::pair<std::string, int>> open;  // address, connections held
    std::string probe;
    bool served;
  };
  const std::vector<Case> cases = {
      {"under the cap of its address", 4, 100, {{"127.0.2.2", 3}}, "127.0.2.2", true},
      {"at the cap of its address", 4, 100, {{"127.0.2.2", 4}}, "127.0.2.2", false},
      {"another address beside a full one", 4, 100, {{"127.0.2.2", 4}}, "127.0.2.3", true},
      {"a trusted proxy is capped only in all", 4, 100, {{"127.0.2.5", 6}}, "127.0.2.5", true},
      {"at the cap in all, from an address holding as many as the others", 4, 6,
       {{"127.0.2.2", 3}, {"127.0.2.3", 3}}, "127.0.2.3", false},
      {"at the cap in all, each address holding one", 4, 3,
       {{"127.0.2.2", 1}, {"127.0.2.3", 1}, {"127.0.2.4", 1}}, "127.0.2.6", false},
      // In the place of one of the address that holds the most, which is closed.
      {"at the cap in all, a stranger beside a few addresses", 4, 6,
       {{"127.0.2.2", 4}, {"127.0.2.3", 2}}, "127.0.2.4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    settings_.connections.maxConnectionsPerAddress = c.perAddress;
    settings_.connections.maxConnections = c.total;
    settings_.trustedProxies = {"127.0.2.5"};
    Start();
    Fds held;
    for (const auto& [address, count] : c.open)
      for (int i = 0; i < count; ++i) {
        int fd = OpenSilentConnection(Port(), address);
        ASSERT_GE(fd, 0);
        held.Add(fd);
      }
    // The held connections are counted before the probe is accepted: one listener, in order.
    EXPECT_EQ(Served(c.probe), c.served);
    if (!c.served) {
      // A connection that closes makes room again.
      held.CloseOne();
      bool servedAgain = false;
      for (const auto until = SteadyClock::now() + Milliseconds(20000); !servedAgain && SteadyClock::now() < until;) {
        servedAgain = Served(c.probe);
        if (!servedAgain) std::this_thread::sleep_for(Milliseconds(50));
      }
      EXPECT_TRUE(servedAgain);
    }
    server_.reset();
  }
}

TEST_F(HttpLayerTest, EachWaitOfAConnectionHasItsTimeOut) {
  constexpr int kIdle = 300, kHeader = 500, kBody = 400;
  settings_.connections.idleTimeoutMs = kIdle;
  settings_.connections.headerTimeoutMs = kHeader;
  settings_.connections.bodyTimeoutMs = kBody;
  Start();
  struct Case {
    const char* label;
    std::string first;  // a whole request answered before the wait, or empty
    std::string sent;   // then this, and nothing more
    int timeoutMs;
  };
  const std::vector<Case> cases = {
      {"silent after connecting", "", "", kIdle},
      {"idle after an answer", kHealth, "", kIdle},
      {"headers never finished", "", "GET /v1/health HTTP/1.1\r\nHost: t\r\n", kHeader},
      {"body never finished", "",
       "POST /v1/events HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{", kBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RawConnection connection(Port(), "127.0.3.2");
    ASSERT_TRUE(connection.Connected()) << connection.Error();
    if (!c.first.empty()) {
      ASSERT_TRUE(connection.Send(c.first));
      auto answer = connection.Read();
      ASSERT_TRUE(answer) << connection.Error();
    }
    auto started = SteadyClock::now();
    if (!c.sent.empty()) {
      ASSERT_TRUE(connection.Send(c.sent));
    }
    ASSERT_TRUE(connection.ClosedWithin(Milliseconds(c.timeoutMs + 20000)));
    EXPECT_GE(SteadyClock::now() - started, Milliseconds(c.timeoutMs * 8 / 10));
  }

  // Headers trickled a byte at a time are cut at the header time-out, however steady.
  RawConnection trickle(Port(), "127.0.3.3");
  auto started = SteadyClock::now();
  ASSERT_TRUE(trickle.Send("GET /v1/health HTTP/1.1\r\nX-Slow: "));
  bool closed = false;
  while (!closed && SteadyClock::now() - started < Milliseconds(kHeader + 20000))
    closed = !trickle.Send("s") || trickle.ClosedWithin(Milliseconds(50));
  EXPECT_TRUE(closed);
  EXPECT_GE(SteadyClock::now() - started, Milliseconds(kHeader * 8 / 10));
}

TEST_F(HttpLayerTest, RequestsThatCannotBeReadWholeAreAnsweredAndEndTheConnection) {
  settings_.limits.maxBodyBytes = 64 * 1024;
  Start();
  const std::string login = std::string("/v1/titles/") + kTitle + "/login/custom-id";
  // The headers of a login whose body comes under `framing` (its header lines).
  auto loginFramed = [&](const std::string& framing, const std::string& version = "1.1") {
    return "POST " + login + " HTTP/" + version + "\r\nHost: t\r\nContent-Type: application/json\r\n" +
           framing + "\r\n";
  };
  const std::string chunkedLogin = loginFramed("Transfer-Encoding: chunked\r\n");
  auto chunk = [](const std::string& data, const std::string& extension = "") {
    char size[16];
    std::snprintf(size, sizeof size, "%zx", data.size());
    return std::string(size) + extension + "\r\n" + data + "\r\n";
  };
  const std::string chunks = chunk(R"({"CustomId":"coded",)") + chunk(R"("CreateAccount":true})") + "0\r\n\r\n";
  // A health check whose "body" under `coding` is another request.
  auto smuggled = [](const std::string& coding) {
    return "GET /v1/health HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: " + coding +
           "\r\n\r\nGET /v1/nothing-here HTTP/1.1\r\nHost: t\r\n\r\n";
  };
  struct Case {
    const char* label;
    std::string request;
    int status;
    const char* errorName;  // for an error answer
    bool staysOpen;
  };
  const std::vector<Case> cases = {
      {"a plain request", kHealth, 200, nullptr, true},
      {"headers just under the limit", WithHeaderOf(7 * 1024), 200, nullptr, true},
      {"headers over the limit", WithHeaderOf(9 * 1024), 431, "HeadersTooLarge", false},
      {"one header line over the limit", "GET /v1/health HTTP/1.1\r\nCookie: " + std::string(20000, 'c') + "\r\n\r\n",
       431, "HeadersTooLarge", false},
      {"a garbled request line", "GET\x01/v1/health HTTP/1.1\r\n\r\n", 400, "InvalidJson", false},
      {"a body announced over the limit",
       "POST " + login + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: 2000000\r\n\r\n",
       413, "BodyTooLarge", false},
      {"a chunked body", chunkedLogin + chunk(R"({"CustomId":"chunked",)") + chunk(R"("CreateAccount":true})") + "0\r\n\r\n",
       200, nullptr, true},
      {"a chunked body over the limit", chunkedLogin + chunk(std::string(40000, ' ')) + chunk(std::string(40000, ' ')) + "0\r\n\r\n",
       413, "BodyTooLarge", false},
      {"both a length and chunks", "POST " + login + " HTTP/1.1\r\nHost: t\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       400, "InvalidJson", false},
      // Codings that do not end in chunks leave the body's end unknown: what follows must not
      // pass for another request.
      {"a coding that only looks like chunks", smuggled("xchunked"), 400, "InvalidJson", false},
      {"chunks under another coding", smuggled("chunked, identity"), 400, "InvalidJson", false},
      {"identity", smuggled("identity"), 400, "InvalidJson", false},
      {"a coding not read here", smuggled("gzip"), 400, "InvalidJson", false},
      {"chunks twice", loginFramed("Transfer-Encoding: chunked, chunked\r\n") + chunks, 400, "InvalidJson", false},
      // HTTP/1.0 has no transfer codings: its framing is faulty, whatever it says.
      {"HTTP/1.0 in chunks", loginFramed("Connection: keep-alive\r\nTransfer-Encoding: chunked\r\n", "1.0") + chunks,
       400, "InvalidJson", false},
      // Chunks after a coding that is not read here: the body could be read, not understood.
      {"identity, then chunks", loginFramed("Transfer-Encoding: identity, chunked\r\n") + chunks, 501, "NotAvailable", false},
      {"gzip, then chunks", loginFramed("Transfer-Encoding: gzip, chunked\r\n") + chunks, 501, "NotAvailable", false},
      {"gzip and chunks on two lines", loginFramed("Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n") + chunks,
       501, "NotAvailable", false},
      // Trailers and chunk extensions count against the header limit.
      {"a chunked body with a short trailer and extension",
       chunkedLogin + chunk(R"({"CustomId":"ext-tr",)", ";name=value") + chunk(R"("CreateAccount":true})") +
           "0\r\nX-Note: short\r\n\r\n",
       200, nullptr, true},
      {"a trailer over the header limit",
       chunkedLogin + chunk(R"({"CustomId":"trailer"})") + "0\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n",
       431, "HeadersTooLarge", false},
      {"a chunk extension over the header limit",
       chunkedLogin + chunk(R"({"CustomId":"extension"})", ";x=" + std::string(9010, 'e')) + "0\r\n\r\n",
       431, "HeadersTooLarge", false},
      // An endpoint's own limit (16 KiB here) is answered before the body is read.
      {"a body announced over the endpoint's limit",
       "POST /v1/player-data/get HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: 20480\r\n\r\n",
       413, "BodyTooLarge", false},
      {"chunks past the endpoint's limit before the last",
       "POST /v1/player-data/get HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
           chunk(std::string(20000, ' ')),
       413, "BodyTooLarge", false},
      {"asks to close", "GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 200, nullptr, false},
      {"HTTP/1.0 without keep-alive", "GET /v1/health HTTP/1.0\r\n\r\n", 200, nullptr, false},
      {"HTTP/1.0 with keep-alive", "GET /v1/health HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, nullptr, true},
      {"an escaped path", "GET /v1/%68ealth HTTP/1.1\r\nHost: t\r\n\r\n", 200, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RawConnection connection(Port(), "127.0.4.2");
    ASSERT_TRUE(connection.Send(c.request)) << connection.Error();
    auto answer = connection.Read();
    ASSERT_TRUE(answer) << connection.Error();
    EXPECT_EQ(answer->result_int(), c.status) << answer->body();
    EXPECT_EQ((*answer)[boost::beast::http::field::cache_control], "no-store");
    if (c.errorName) {
      Json body = BodyOf(*answer);
      ASSERT_TRUE(body.is_object()) << answer->body();
      EXPECT_EQ(body.value("errorName", ""), c.errorName);
      EXPECT_FALSE(body.value("errorMessage", "").empty());
    }
    if (c.staysOpen) {
      ASSERT_TRUE(connection.Send(kHealth));
      auto next = connection.Read();
      ASSERT_TRUE(next) << connection.Error();
      EXPECT_EQ(next->result_int(), 200);
    } else {
      EXPECT_FALSE(answer->keep_alive());
      EXPECT_TRUE(connection.ClosedWithin(Milliseconds(20000)));
    }
  }
}

// Header fields a proxy or another server could read otherwise than the service: no Host on
// HTTP/1.1, a second Host or Authorization line (the service read only the first), a line
// folded onto the next (read as one value). From a client and from a trusted proxy alike.
TEST_F(HttpLayerTest, HeaderFieldsThatCouldBeReadTwoWaysAreRefused) {
  const std::string client = "127.0.4.3", proxy = "127.0.4.5";
  settings_.trustedProxies = {proxy};
  Start();
  const std::string get = "GET /v1/health HTTP/1.1\r\n";
  struct Case {
    const char* label;
    std::string from;
    std::string request;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"HTTP/1.1 without a Host", client, get + "\r\n", true},
      {"HTTP/1.1 with an empty Host", client, get + "Host:\r\n\r\n", false},
      {"two Host lines", client, get + "Host: t\r\nHost: u\r\n\r\n", true},
      {"HTTP/1.0 without a Host", client, "GET /v1/health HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false},
      {"HTTP/1.0 with two Host lines", client, "GET /v1/health HTTP/1.0\r\nHost: t\r\nHost: u\r\n\r\n", true},
      {"two Authorization lines", client, get + "Host: t\r\nAuthorization: Bearer a\r\nAuthorization: Bearer b\r\n\r\n",
       true},
      {"a line folded with a space", client, get + "Host: t\r\nX-Note: a\r\n b\r\n\r\n", true},
      {"a line folded with a tab", client, get + "Host: t\r\nX-Note: a\r\n\tb\r\n\r\n", true},
      {"a fold after an empty value", client, get + "Host: t\r\nX-Note:\r\n b\r\n\r\n", true},
      {"the Host line folded", client, get + "Host:\r\n t\r\n\r\n", true},
      {"a folded trailer", client, get + "Host: t\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-Note: a\r\n b\r\n\r\n",
       true},
      {"values with spaces and tabs inside", client, get + "Host: t\r\nX-Note: a b\tc \r\n\r\n", false},
      // A proxy may speak HTTP/1.0 to the service, and names its host on HTTP/1.1.
      {"HTTP/1.0 from the proxy without a Host", proxy,
       "GET /v1/health HTTP/1.0\r\nConnection: keep-alive\r\nX-Forwarded-For: 10.3.0.1\r\n\r\n", false},
      {"HTTP/1.1 from the proxy without a Host", proxy, get + "X-Forwarded-For: 10.3.0.1\r\n\r\n", true},
      {"a folded X-Forwarded-For from the proxy", proxy,
       get + "Host: t\r\nX-Forwarded-For: 10.3.0.1,\r\n 10.3.0.2\r\n\r\n", true},
      {"two Authorization lines from the proxy", proxy,
       get + "Host: t\r\nX-Forwarded-For: 10.3.0.1\r\nAuthorization: Bearer a\r\nAuthorization: Bearer b\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RawConnection connection(Port(), c.from);
    ASSERT_TRUE(connection.Send(c.request)) << connection.Error();
    auto answer = connection.Read();
    ASSERT_TRUE(answer) << connection.Error();
    if (!c.refused) {
      EXPECT_EQ(answer->result_int(), 200) << answer->body();
      ASSERT_TRUE(connection.Send(kHealth));
      auto next = connection.Read();
      ASSERT_TRUE(next) << connection.Error();
      EXPECT_EQ(next->result_int(), 200);
      continue;
    }
    EXPECT_EQ(answer->result_int(), 400) << answer->body();
    Json body = BodyOf(*answer);
    ASSERT_TRUE(body.is_object()) << answer->body();
    EXPECT_EQ(body.value("errorName", ""), "InvalidJson");
    EXPECT_FALSE(body.value("errorMessage", "").empty());
    EXPECT_FALSE(answer->keep_alive());
    EXPECT_TRUE(connection.ClosedWithin(Milliseconds(20000)));
  }
}

TEST_F(HttpLayerTest, TrailerFieldsOfAChunkedBodyAreNotTakenAsHeaders) {
  Start();
  ApiClient client(server_->BaseUrl());
  auto login = client.Post(std::string("/v1/titles/") + kTitle + "/login/custom-id",
                           {{"CustomId", "trailing"}, {"CreateAccount", true}});
  ASSERT_EQ(login.status, 200);
  const std::string bearer = "Authorization: Bearer " + login.body["SessionTicket"].get<std::string>() + "\r\n";
  const std::string json = "Content-Type: application/json\r\n";
  const std::string body = R"({"Keys":["LevelProgress"]})";
  struct Case {
    const char* label;
    std::string headers;
    std::string trailers;
    int status;
  };
  const std::vector<Case> cases = {
      {"all in the headers", json + bearer, "", 200},
      {"the ticket only in a trailer", json, bearer, 401},
      {"the content type only in a trailer", bearer, json, 415},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    RawConnection connection(Port(), "127.0.5.4");
    ASSERT_TRUE(connection.Send("POST /v1/player-data/get HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n" +
                                c.headers + "\r\n" + size + "\r\n" + body + "\r\n0\r\n" + c.trailers + "\r\n"));
    auto answer = connection.Read();
    ASSERT_TRUE(answer) << connection.Error();
    EXPECT_EQ(answer->result_int(), c.status) << answer->body();
  }
}

TEST_F(HttpLayerTest, PipelinedRequestsAreAnsweredInTheOrderSent) {
  Start();
  RawConnection connection(Port(), "127.0.5.2");
  // A login that writes, a quick read, an unknown endpoint, another login: sent in one go.
  ASSERT_TRUE(connection.Send(CustomIdLogin("first-player") + kHealth +
                              Post("/v1/nothing-here", "{}") + CustomIdLogin("second-player")));
  auto first = connection.Read();
  auto health = connection.Read();
  auto unknown = connection.Read();
  auto second = connection.Read();
  ASSERT_TRUE(first && health && unknown && second) << connection.Error();
  EXPECT_EQ(first->result_int(), 200);
  EXPECT_EQ(BodyOf(*health), Json({{"Status", "ok"}}));
  EXPECT_EQ(unknown->result_int(), 404);
  EXPECT_EQ(BodyOf(*unknown).value("errorName", ""), "EndpointNotFound");
  EXPECT_EQ(second->result_int(), 200);
  std::string firstId = BodyOf(*first).value("AccountId", "");
  std::string secondId = BodyOf(*second).value("AccountId", "");
  EXPECT_FALSE(firstId.empty());
  EXPECT_NE(firstId, secondId);
  EXPECT_EQ(server_->Data().FindAccount(firstId).has_value(), true);

  // An oversized request in a pipeline is answered in its turn, and nothing after it is.
  RawConnection cut(Port(), "127.0.5.3");
  ASSERT_TRUE(cut.Send(kHealth + WithHeaderOf(9 * 1024) + CustomIdLogin("never-made")));
  auto before = cut.Read();
  auto refused = cut.Read();
  ASSERT_TRUE(before && refused) << cut.Error();
  EXPECT_EQ(before->result_int(), 200);
  EXPECT_EQ(refused->result_int(), 431);
  EXPECT_EQ(BodyOf(*refused).value("errorCode", 0), 1114);
  EXPECT_TRUE(cut.ClosedWithin(Milliseconds(20000)));
  ApiClient check(server_->BaseUrl());
  EXPECT_EQ(check.Post(std::string("/v1/titles/") + kTitle + "/login/custom-id",
                       {{"CustomId", "never-made"}, {"CreateAccount", false}})
                .ErrorCode(),
            1001);
}

TEST_F(HttpLayerTest, HeadAnswersAndExpectContinueKeepTheStreamInStep) {
  Start();
  RawConnection connection(Port(), "127.0.6.2");
  ASSERT_TRUE(connection.Send(kHealth));
  auto get = connection.Read();
  ASSERT_TRUE(get) << connection.Error();
  // HEAD is answered as GET, without the body; a route of POST only does not take it.
  struct Case {
    const char* target;
    int status;
  };
  for (const Case& c : {Case{"/v1/health", 200}, Case{"/v1/events", 405}}) {
    SCOPED_TRACE(c.target);
    ASSERT_TRUE(connection.Send(std::string("HEAD ") + c.target + " HTTP/1.1\r\nHost: t\r\n\r\n"));
    auto head = connection.Read(Milliseconds(5000), true);
    ASSERT_TRUE(head) << connection.Error();
    EXPECT_EQ(head->result_int(), c.status);
    EXPECT_TRUE(head->body().empty());
    if (c.status == 200) {
      EXPECT_EQ((*head)[boost::beast::http::field::content_length], std::to_string(get->body().size()));
    }
  }
  // A body sent after an answer to HEAD would read as the start of the next answer.
  const std::string body = Json{{"CustomId", "patient"}, {"CreateAccount", true}}.dump();
  std::string request = CustomIdLogin("patient");
  request = request.substr(0, request.size() - body.size());
  request.insert(request.size() - 2, "Expect: 100-continue\r\n");
  ASSERT_TRUE(connection.Send(request));
  auto interim = connection.Read();
  ASSERT_TRUE(interim) << connection.Error();
  EXPECT_EQ(interim->result_int(), 100);
  ASSERT_TRUE(connection.Send(body));
  auto login = connection.Read();
  ASSERT_TRUE(login) << connection.Error();
  EXPECT_EQ(login->result_int(), 200) << login->body();
  EXPECT_FALSE(BodyOf(*login).value("AccountId", "").empty());
}

// Bodies held at once, counted by the bytes that came: per client (the peer, or the client a
// trusted proxy names) 4 of the largest, in all 64; small bodies (up to 16 KiB) in a room of
// their own, 16 of the largest small ones per client and 512 in all.
class BodyBudgetTest : public HttpLayerTest {
 protected:
  static constexpr size_t kLargest = 64 * 1024;
  static constexpr size_t kSmall = 16 * 1024;
  static constexpr size_t kLargePerClient = 4;
  static constexpr const char* kProxy = "127.0.7.5";
  static constexpr const char* kLarge = "/v1/test/large";

  void SetUp() override {
    HttpLayerTest::SetUp();
    settings_.limits.maxBodyBytes = kLargest;
    settings_.trustedProxies = {kProxy};
  }

  void Start() {
    HttpLayerTest::Start();
    server_->Api().AddRoute("POST", kLarge, server::Service::Access::Public, kLargest,
                            [](server::Service::Call&) -> server::Service::Result { return Json{{"Held", true}}; });
  }

  // The headers of a POST whose body has `bytes`; `client` is named to the trusted proxy.
  static std::string Headers(const std::string& path, size_t bytes, const std::string& client = "",
                             const std::string& extra = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(bytes) + "\r\n" + (client.empty() ? "" : "X-Forwarded-For: " + client + "\r\n") +
           extra + "\r\n";
  }
  // A whole JSON object of `bytes`.
  static std::string BodyOfSize(size_t bytes) { return "{}" + std::string(bytes - 2, ' '); }

  // A connection that sent all of a body of `bytes` but its last byte, and waits.
  std::unique_ptr<RawConnection> Holder(const std::string& from, size_t bytes, const std::string& client = "") {
    auto connection = std::make_unique<RawConnection>(Port(), from);
    EXPECT_TRUE(connection->Send(Headers(kLarge, bytes, client) + std::string(bytes - 1, ' ')))
        << connection->Error();
    return connection;
  }

  // Waits (at most 20 s) until `count` of the holders are answered, each with 503; how many were.
  static size_t Refused(std::vector<std::unique_ptr<RawConnection>>& holders, size_t count) {
    size_t refused = 0;
    std::vector<bool> answered(holders.size());
    const auto until = SteadyClock::now() + Milliseconds(20000);
    while (refused < count && SteadyClock::now() < until) {
      for (size_t i = 0; i < holders.size(); ++i) {
        if (answered[i]) continue;
        if (auto answer = holders[i]->Read(Milliseconds(5))) {
          answered[i] = true;
          ++refused;
          EXPECT_EQ(answer->result_int(), 503);
          EXPECT_EQ(BodyOf(*answer).value("errorName", ""), "ServiceUnavailable");
        }
      }
    }
    return refused;
  }

  // The statuses a stranger gets, each on a new connection from `from` (through the proxy as
  // `client` when given): a login, a small POST of its session, a POST of the largest body.
  std::vector<int> Stranger(const std::string& from, const std::string& client = "") {
    auto status = [&](const std::string& request, Json* body = nullptr) {
      RawConnection connection(Port(), from);
      if (!connection.Send(request)) return 0;
      auto answer = connection.Read();
      if (!answer) return 0;
      if (body) *body = BodyOf(*answer);
      return static_cast<int>(answer->result_int());
    };
    const std::string login = Json{{"CustomId", "stranger-" + from + client}, {"CreateAccount", true}}.dump();
    Json session;
    const int logged = status(Headers(std::string("/v1/titles/") + kTitle + "/login/custom-id", login.size(), client) + login,
                              &session);
    const std::string keys = R"({"Keys":["LevelProgress"]})";
    const std::string bearer = "Authorization: Bearer " + session.value("SessionTicket", "") + "\r\n";
    return {logged, status(Headers("/v1/player-data/get", keys.size(), client, bearer) + keys),
            status(Headers(kLarge, kLargest, client) + BodyOfSize(kLargest))};
  }
};

TEST_F(BodyBudgetTest, OneAddressInAnyStateLeavesTheOthersTheirBodies) {
  Start();
  const std::string from = "127.0.7.2";
  // Its 256 connections: headers of the largest body read and waiting for the body, most of
  // such a body, nothing, half a header.
  std::vector<std::unique_ptr<RawConnection>> waiting, sending;
  for (int i = 0; i < 64; ++i) {
    auto connection = std::make_unique<RawConnection>(Port(), from);
    ASSERT_TRUE(connection->Send(Headers(kLarge, kLargest, "", "Expect: 100-continue\r\n"))) << connection->Error();
    auto interim = connection->Read();
    ASSERT_TRUE(interim) << connection->Error();
    ASSERT_EQ(interim->result_int(), 100) << "connection " << i;
    waiting.push_back(std::move(connection));
  }
  Fds silent;
  for (int i = 0; i < 64; ++i) {
    sending.push_back(Holder(from, kLargest));
    for (const char* sent : {"", "POST /v1/events HTTP/1.1\r\nContent-"}) {
      int fd = OpenSilentConnection(Port(), from, sent);
      ASSERT_GE(fd, 0);
      silent.Add(fd);
    }
  }
  // The address's own bodies beyond its share are refused.
  EXPECT_GE(Refused(sending, sending.size() - kLargePerClient), sending.size() - kLargePerClient);
  EXPECT_EQ(Stranger("127.0.7.9"), std::vector<int>({200, 200, 200}));
}

TEST_F(BodyBudgetTest, AFewClientsHoldingTheirSharesLeaveAStrangerItsBodies) {
  struct Case {
    const char* label;
    std::vector<std::string> addresses;  // each holds 8 of the largest bodies
    std::string client;                  // named to the proxy by every address, when given
    std::string strangerFrom, strangerClient;
    // The client named for each body of an address is `client` and the body's number: the
    // addresses of one IPv6 /64, one client.
    bool numbered = false;
  };
  std::vector<std::string> eight;
  for (int i = 0; i < 8; ++i) eight.push_back("127.0.9." + std::to_string(2 + i));
  const std::vector<Case> cases = {
      {"eight addresses", eight, "", "127.0.9.30", ""},
      {"one client behind the trusted proxy", std::vector<std::string>(8, kProxy), "10.1.1.1", kProxy, "10.1.1.2"},
      {"one IPv6 /64 behind the trusted proxy", std::vector<std::string>(8, kProxy), "2001:db8:7:1::", kProxy,
       "2001:db8:7:2::1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Start();
    std::vector<std::unique_ptr<RawConnection>> large, small;
    for (const std::string& from : c.addresses)
      for (int i = 0; i < 8; ++i)
        large.push_back(Holder(from, kLargest, c.numbered ? c.client + std::to_string(i + 1) : c.client));
    // And small bodies from one more address (or the same client).
    for (int i = 0; i < 8; ++i)
      small.push_back(c.client.empty() ? Holder("127.0.9.20", kSmall) : Holder(kProxy, kSmall, c.client));
    // Each client's share of large bodies is held; the rest is refused.
    const size_t held = (c.client.empty() ? c.addresses.size() : 1) * kLargePerClient;
    EXPECT_EQ(Refused(large, large.size() - held), large.size() - held);
    EXPECT_EQ(Stranger(c.strangerFrom, c.strangerClient), std::vector<int>({200, 200, 200}));
    EXPECT_EQ(Stranger("127.0.9.31"), std::vector<int>({200, 200, 200}));
    server_.reset();
  }
}

TEST_F(BodyBudgetTest, LargeBodiesAreBoundedInAllAndLeaveSmallOnesTheirRoom) {
  // 80 clients behind the trusted proxy, each holding a large body: the room holds 64 of them.
  Start();
  std::vector<std::unique_ptr<RawConnection>> holding;
  for (int i = 0; i < 80; ++i) holding.push_back(Holder(kProxy, kLargest, "10.2.0." + std::to_string(i)));
  ASSERT_EQ(Refused(holding, 16), 16u);
  // The refused ones gave back what they held and the others' bytes still come: once a large
  // body is refused, and their last bytes are read, the room is full.
  auto large = [&] {
    RawConnection connection(Port(), "127.0.7.8");
    auto answer = connection.Send(Headers(kLarge, kLargest) + BodyOfSize(kLargest)) ? connection.Read() : std::nullopt;
    return answer ? static_cast<int>(answer->result_int()) : 0;
  };
  int answer = large();
  for (const auto until = SteadyClock::now() + Milliseconds(20000); answer != 503 && SteadyClock::now() < until;)
    answer = large();
  ASSERT_EQ(answer, 503);
  // Tiny bodies that never end take what the large ones left, if they may.
  std::vector<std::unique_ptr<RawConnection>> tiny;
  for (int i = 0; i < 100; ++i) tiny.push_back(Holder(kProxy, 30, "10.2.1." + std::to_string(i)));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return testing_support::AllRead(Port()); }));
  // A large body is refused; a login and a small POST have their own room.
  EXPECT_EQ(Stranger("127.0.7.9"), std::vector<int>({200, 200, 503}));
  // Held bodies that end free their room.
  holding.clear();
  bool admitted = false;
  const auto freed = SteadyClock::now() + Milliseconds(20000);
  while (!admitted && SteadyClock::now() < freed) {
    RawConnection next(Port(), "127.0.7.11");
    ASSERT_TRUE(next.Send(Headers(kLarge, kLargest) + BodyOfSize(kLargest)));
    auto answer = next.Read();
    admitted = answer && answer->result_int() == 200;
    if (!admitted) std::this_thread::sleep_for(Milliseconds(50));
  }
  EXPECT_TRUE(admitted);
}

TEST_F(HttpLayerTest, StopAnswersTheRunningRequestAndClosesTheRest) {
  Start();
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  server_->Api().AddRoute("GET", "/v1/test/slow", server::Service::Access::Public, 0,
                          [&](server::Service::Call&) -> server::Service::Result {
                            entered.set_value();
                            released.wait();
                            return Json{{"Finished", true}};
                          });
  RawConnection running(Port(), "127.0.8.2");
  RawConnection idle(Port(), "127.0.8.3");
  ASSERT_TRUE(idle.Send(kHealth));
  ASSERT_TRUE(idle.Read());
  ASSERT_TRUE(running.Send("GET /v1/test/slow HTTP/1.1\r\nHost: t\r\n\r\n"));
  ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the slow request never ran";
  auto stopped = std::async(std::launch::async, [&] { server_->Stop(); });
  EXPECT_TRUE(idle.ClosedWithin(Milliseconds(20000)));
  EXPECT_EQ(stopped.wait_for(Milliseconds(200)), std::future_status::timeout);
  release.set_value();
  auto answer = running.Read();
  ASSERT_TRUE(answer) << running.Error();
  EXPECT_EQ(answer->result_int(), 200);
  EXPECT_FALSE(answer->keep_alive());
  stopped.get();
  EXPECT_FALSE(Served("127.0.8.4"));
}

TEST(HttpLayerSettings, TheSettingsFileSetsTheCapsAndTimeOuts) {
  TestDatabase db(Engine::Sqlite);
  ASSERT_TRUE(db.Ok());
  struct Case {
    const char* label;
    std::string text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"every member", R"({"connections": {"maxConnections": 500, "maxConnectionsPerAddress": 20,
          "idleTimeoutSeconds": 7, "headerTimeoutSeconds": 8, "handshakeTimeoutSeconds": 3,
          "bodyTimeoutSeconds": 9, "writeTimeoutSeconds": 11}, "limits": {"maxHeaderBytes": 4096}})", true},
      {"a cap of zero", R"({"connections": {"maxConnectionsPerAddress": 0}})", false},
      {"a time-out of zero", R"({"connections": {"idleTimeoutSeconds": 0}})", false},
      {"a text for a number", R"({"connections": {"maxConnections": "many"}})", false},
      {"not an object", R"({"connections": 5})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = db.Folder() + "/settings.json";
    std::ofstream(path) << c.text;
    ServerSettings settings;
    std::string error;
    ASSERT_EQ(server::LoadSettingsFile(path, settings, &error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(settings.connections.maxConnections, 500);
    EXPECT_EQ(settings.connections.maxConnectionsPerAddress, 20);
    EXPECT_EQ(settings.connections.idleTimeoutMs, 7000);
    EXPECT_EQ(settings.connections.headerTimeoutMs, 8000);
    EXPECT_EQ(settings.connections.handshakeTimeoutMs, 3000);
    EXPECT_EQ(settings.connections.bodyTimeoutMs, 9000);
    EXPECT_EQ(settings.connections.writeTimeoutMs, 11000);
    EXPECT_EQ(settings.limits.maxHeaderBytes, 4096u);
  }
}

}  // namespace
