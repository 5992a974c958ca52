// HTTPS connections over real sockets: what a connection costs the process until its TLS
// handshake begins, and the bounds on handshakes at once.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "server/embedded_server.h"
#include "support/raw_connection.h"
#include "support/server_process.h"
#include "support/tcp_queues.h"
#include "support/test_database.h"
#include "support/tls_files.h"

using server::EmbeddedServer;
using server::ServerSettings;
using testing_support::AllArrived;
using testing_support::Engine;
using testing_support::HeldConnections;
using testing_support::OpenSilentConnection;
using testing_support::TestDatabase;
using testing_support::WaitUntil;
using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr const char* kTitle = "5A2B9";

// A process's resident size in bytes (0 when it cannot be read).
long ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string field;
  long kb = 0;
  while (status >> field)
    if (field == "VmRSS:" && status >> kb) return kb * 1024;
  return 0;
}

// Raises the soft limit of open files to `wanted` (within the hard one); false when it cannot.
bool AllowOpenFiles(rlim_t wanted) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted) {
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  }
  return files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= wanted;
}

bool Healthy(int port, const std::string& certificate) {
  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path(certificate.c_str());
  client.enable_server_certificate_verification(true);
  client.set_keep_alive(false);
  client.set_connection_timeout(20, 0);
  client.set_read_timeout(20, 0);
  auto answer = client.Get("/v1/health");
  return answer && answer->status == 200;
}

class Fds {
 public:
  ~Fds() {
    for (int fd : fds_) ::close(fd);
  }
  void Add(int fd) { fds_.push_back(fd); }

 private:
  std::vector<int> fds_;
};

TEST(TlsConnections, AConnectionCostsAFewKilobytesUntilItsHandshakeBegins) {
  constexpr int kConnections = 500;
  constexpr long kMostBytesEach = 10 * 1024;
  if (!AllowOpenFiles(4 * kConnections)) GTEST_SKIP() << "the limit of open files is too low";
  struct Case {
    const char* label;
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"the first byte of a record", "\x16"},
      {"a record's header announcing 16 KiB, and all of it but a byte",
       std::string("\x16\x03\x01\x40\x00", 5) + std::string(16383, 'h')},
      {"silent", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestDatabase db(Engine::Sqlite);
    ASSERT_TRUE(db.Ok()) << db.Error();
    testing_support::TlsFiles tls;
    ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(db.Folder(), tls));
    // Nothing closes the connections while they are counted.
    const std::string settings = db.Folder() + "/settings.json";
    std::ofstream(settings) << R"({"connections": {"idleTimeoutSeconds": 120, "headerTimeoutSeconds": 120,
                                   "maxConnectionsPerAddress": 1000}})";
    testing_support::ServerProcess server(
        TRAINER_SERVER_BIN, {"--listen", "127.0.0.1:0", "--db", db.Url(), "--title", kTitle, "--settings",
                             settings, "--tls-cert", tls.certificate, "--tls-key", tls.privateKey});
    ASSERT_FALSE(server.Url().empty()) << "the server did not start";
    // One handshake first, so that what TLS sets up once is not counted, and its connection gone.
    ASSERT_TRUE(Healthy(server.Port(), tls.certificate));
    ASSERT_TRUE(WaitUntil([&] { return HeldConnections(server.Port()) == 0; }));
    const long before = ResidentBytes(server.Pid());
    Fds held;
    for (int i = 0; i < kConnections; ++i) {
      int fd = OpenSilentConnection(server.Port(), "127.0.11.2", c.sent);
      ASSERT_GE(fd, 0) << "connection " << i;
      held.Add(fd);
    }
    // A stranger is served beside them. Then its connection is gone, and the others are taken
    // by the server, their bytes in (read, or waiting in the kernel for the handshake's turn).
    ASSERT_TRUE(Healthy(server.Port(), tls.certificate));
    ASSERT_TRUE(WaitUntil([&] {
      return HeldConnections(server.Port()) == static_cast<size_t>(kConnections) && AllArrived(server.Port());
    })) << HeldConnections(server.Port()) << " held; " << testing_support::Unread(server.Port());
    const long each = (ResidentBytes(server.Pid()) - before) / kConnections;
    EXPECT_LT(each, kMostBytesEach) << "bytes per connection";
  }
}

// A client that sent its ClientHello and nothing more, seen from its side.
struct StalledHandshake {
  int fd = -1;
  bool answered = false;  // the server's first flight came
  bool closed = false;

  void Look() {
    char piece[4096];
    while (!closed) {
      ssize_t n = ::recv(fd, piece, sizeof piece, MSG_DONTWAIT);
      if (n > 0) {
        answered = true;
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      closed = true;
    }
  }
};

class StalledHandshakes {
 public:
  ~StalledHandshakes() {
    for (auto& h : all_) ::close(h.fd);
  }
  // False when the connection cannot be made.
  bool Add(int port, const std::string& from) {
    StalledHandshake h;
    h.fd = OpenSilentConnection(port, from, testing_support::ClientHello());
    if (h.fd < 0) return false;
    all_.push_back(h);
    return true;
  }
  struct Count {
    size_t answered = 0, refused = 0, waiting = 0, closed = 0;
  };
  Count Look() {
    Count count;
    for (auto& h : all_) {
      h.Look();
      count.answered += h.answered;
      count.refused += h.closed && !h.answered;
      count.waiting += !h.closed && !h.answered;
      count.closed += h.closed;
    }
    return count;
  }
  // Looks again until `done` holds or 60 s pass.
  template <class Done>
  Count Until(Done&& done) {
    Count count = Look();
    for (const auto until = SteadyClock::now() + Milliseconds(60000); !done(count) && SteadyClock::now() < until;) {
      std::this_thread::sleep_for(Milliseconds(20));
      count = Look();
    }
    return count;
  }
  size_t Size() const { return all_.size(); }
  // The clients whose handshake was answered (when last looked at) leave.
  void LeaveAnswered() {
    std::erase_if(all_, [](const StalledHandshake& h) {
      if (h.answered) ::close(h.fd);
      return h.answered;
    });
  }

 private:
  std::vector<StalledHandshake> all_;
};

// The service's bounds: 8 handshakes per address (holding a TLS state or waiting for one), 256
// holding one at once.
constexpr size_t kPerAddress = 8, kAtOnce = 256;

class TlsHandshakeBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AllowOpenFiles(2048)) GTEST_SKIP() << "the limit of open files is too low";
    ASSERT_FALSE(testing_support::ClientHello().empty());
    ASSERT_TRUE(db_.Ok()) << db_.Error();
    ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(db_.Folder(), tls_));
  }

  // The service over HTTPS, its handshakes ending after `handshakeMs` (headers and idle
  // connections wait long).
  void Start(int handshakeMs) {
    ServerSettings settings;
    settings.database = db_.Url();
    settings.titles = {{kTitle, {}}};
    settings.tlsCertificate = tls_.certificate;
    settings.tlsPrivateKey = tls_.privateKey;
    settings.connections.maxConnectionsPerAddress = 1000;
    settings.connections.idleTimeoutMs = 600000;
    settings.connections.headerTimeoutMs = 600000;
    settings.connections.handshakeTimeoutMs = handshakeMs;
    std::string error;
    server_ = EmbeddedServer::Start(settings, &error);
    ASSERT_TRUE(server_) << error;
    port_ = server_->Port();
  }
  bool StrangerServed() { return Healthy(port_, tls_.certificate); }

  TestDatabase db_{Engine::Sqlite};
  testing_support::TlsFiles tls_;
  std::unique_ptr<EmbeddedServer> server_;
  int port_ = 0;
};

TEST_F(TlsHandshakeBounds, HandshakesPastTheirClientHelloAreCappedPerAddressAndInAll) {
  // No handshake times out while they are counted: each ends when its client leaves.
  ASSERT_NO_FATAL_FAILURE(Start(600000));

  // One address: past its 8, its handshakes are closed at once.
  {
    StalledHandshakes one;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(one.Add(port_, "127.0.12.2"));
    auto count = one.Until([&](const auto& n) { return n.answered + n.refused == one.Size(); });
    EXPECT_EQ(count.answered, kPerAddress);
    EXPECT_EQ(count.refused, one.Size() - kPerAddress);
    EXPECT_TRUE(StrangerServed());
  }

  // Many addresses: past 256 at once, handshakes wait for a place, and take it in turn. They come
  // from each address in turn: none holds two more than another, and none takes another's place.
  StalledHandshakes many;
  for (size_t i = 0; i < kPerAddress; ++i)
    for (int a = 0; a < 40; ++a) ASSERT_TRUE(many.Add(port_, "127.0.13." + std::to_string(2 + a)));
  many.Until([&](const auto& n) { return n.answered >= kAtOnce; });
  // Every ClientHello in: each handshake has its place or waits for one.
  ASSERT_TRUE(WaitUntil([&] { return AllArrived(port_); })) << testing_support::Unread(port_);
  auto count = many.Look();
  EXPECT_EQ(count.answered, kAtOnce);
  EXPECT_EQ(count.waiting, many.Size() - kAtOnce);
  EXPECT_EQ(count.refused, 0u);
  // A stranger takes the place of one of them; the others take their turns as the first leave.
  EXPECT_TRUE(StrangerServed());
  many.LeaveAnswered();
  count = many.Until([&](const auto& n) { return n.answered == many.Size(); });
  EXPECT_EQ(count.answered, many.Size());
  EXPECT_EQ(count.refused, 0u);
}

// Stalled handshakes that no time-out ends while the test runs: a stranger is still served, in
// the place of a handshake of a client that holds more; clients that hold about as many take
// nothing from each other, also when one of them has lost one to a stranger.
TEST_F(TlsHandshakeBounds, AStrangerTakesThePlaceOfAStalledHandshakeOfAClientHoldingMore) {
  ASSERT_NO_FATAL_FAILURE(Start(600000));
  StalledHandshakes many;
  for (size_t i = 0; i < kPerAddress; ++i)
    for (int a = 0; a < 40; ++a) ASSERT_TRUE(many.Add(port_, "127.0.14." + std::to_string(2 + a)));
  auto count = many.Until([&](const auto& n) { return n.answered >= kAtOnce; });
  ASSERT_EQ(count.answered, kAtOnce);
  for (size_t served = 1; served <= 2; ++served) {
    SCOPED_TRACE("stranger " + std::to_string(served));
    EXPECT_TRUE(StrangerServed());
    // One of them gave its place; once the stranger's handshake ended, the place went back to
    // the waiting ones.
    count = many.Until([&](const auto& n) { return n.closed == served && n.answered == kAtOnce + served; });
    EXPECT_EQ(count.closed, served);
    EXPECT_EQ(count.answered, kAtOnce + served);
    EXPECT_EQ(count.waiting, many.Size() - kAtOnce - served);
  }
}

TEST_F(TlsHandshakeBounds, StalledHandshakesEndAtTheirTimeOutAndHandTheirPlacesOn) {
  constexpr int kHandshakeMs = 500;
  ASSERT_NO_FATAL_FAILURE(Start(kHandshakeMs));

  // Each of an address's handshakes is answered, then closed at the time-out.
  {
    StalledHandshakes one;
    const auto sent = SteadyClock::now();
    for (size_t i = 0; i < kPerAddress; ++i) ASSERT_TRUE(one.Add(port_, "127.0.12.3"));
    auto count = one.Until([&](const auto& n) { return n.closed == one.Size(); });
    EXPECT_EQ(count.answered, one.Size());
    EXPECT_EQ(count.closed, one.Size());
    EXPECT_GE(SteadyClock::now() - sent, Milliseconds(kHandshakeMs * 8 / 10));
  }

  // Past 256 at once, those that wait take the places of the first as they time out.
  StalledHandshakes many;
  for (size_t i = 0; i < kPerAddress; ++i)
    for (int a = 0; a < 40; ++a) ASSERT_TRUE(many.Add(port_, "127.0.15." + std::to_string(2 + a)));
  auto count = many.Until([&](const auto& n) { return n.answered == many.Size(); });
  EXPECT_EQ(count.answered, many.Size());
  EXPECT_EQ(count.refused, 0u);
}

}  // namespace
