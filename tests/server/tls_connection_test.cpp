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
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/embedded_server.h"
#include "support/raw_connection.h"
#include "support/server_process.h"
#include "support/test_database.h"
#include "support/tls_files.h"

using server::EmbeddedServer;
using server::ServerSettings;
using testing_support::Engine;
using testing_support::OpenSilentConnection;
using testing_support::TestDatabase;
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

// The service over HTTPS with a certificate of its own, on `db`, its connection settings
// adjusted by `adjust`; null with `error` set when it does not start.
std::unique_ptr<EmbeddedServer> StartTls(const TestDatabase& db, testing_support::TlsFiles& tls,
                                         const std::function<void(server::ConnectionSettings&)>& adjust,
                                         std::string& error) {
  if (!testing_support::WriteSelfSignedCertificate(db.Folder(), tls)) {
    error = "no certificate";
    return nullptr;
  }
  ServerSettings settings;
  settings.database = db.Url();
  settings.titles = {{kTitle, {}}};
  settings.tlsCertificate = tls.certificate;
  settings.tlsPrivateKey = tls.privateKey;
  adjust(settings.connections);
  return EmbeddedServer::Start(settings, &error);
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
    // One handshake first, so that what TLS sets up once is not counted.
    ASSERT_TRUE(Healthy(server.Port(), tls.certificate));
    std::this_thread::sleep_for(Milliseconds(300));
    const long before = ResidentBytes(server.Pid());
    Fds held;
    for (int i = 0; i < kConnections; ++i) {
      int fd = OpenSilentConnection(server.Port(), "127.0.11.2", c.sent);
      ASSERT_GE(fd, 0) << "connection " << i;
      held.Add(fd);
    }
    // The listener takes connections in order: once a later one is answered, the others are
    // held by the server, their bytes read.
    ASSERT_TRUE(Healthy(server.Port(), tls.certificate));
    std::this_thread::sleep_for(Milliseconds(500));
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
  // Looks again until `done` holds or 20 s pass.
  template <class Done>
  Count Until(Done&& done) {
    Count count = Look();
    for (const auto until = SteadyClock::now() + Milliseconds(20000); !done(count) && SteadyClock::now() < until;) {
      std::this_thread::sleep_for(Milliseconds(20));
      count = Look();
    }
    return count;
  }
  size_t Size() const { return all_.size(); }

 private:
  std::vector<StalledHandshake> all_;
};

TEST(TlsConnections, HandshakesPastTheirClientHelloAreCappedPerAddressAndInAllAndTimedOut) {
  // The service's bounds: 8 handshakes per address (holding a TLS state or waiting for one),
  // 256 holding one at once.
  constexpr size_t kPerAddress = 8, kAtOnce = 256;
  constexpr int kHandshakeMs = 3000;
  if (!AllowOpenFiles(2048)) GTEST_SKIP() << "the limit of open files is too low";
  ASSERT_FALSE(testing_support::ClientHello().empty());
  TestDatabase db(Engine::Sqlite);
  ASSERT_TRUE(db.Ok()) << db.Error();
  testing_support::TlsFiles tls;
  std::string error;
  auto running = StartTls(db, tls, [](server::ConnectionSettings& connections) {
    connections.maxConnectionsPerAddress = 1000;
    connections.idleTimeoutMs = 60000;
    connections.headerTimeoutMs = 60000;
    connections.handshakeTimeoutMs = kHandshakeMs;
  }, error);
  ASSERT_TRUE(running) << error;
  const int port = running->Port();

  // One address: past its 8, its handshakes are closed at once.
  {
    StalledHandshakes one;
    const auto sent = SteadyClock::now();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(one.Add(port, "127.0.12.2"));
    auto count = one.Until([&](const auto& n) { return n.answered + n.refused == one.Size(); });
    EXPECT_EQ(count.answered, kPerAddress);
    EXPECT_EQ(count.refused, one.Size() - kPerAddress);
    EXPECT_TRUE(Healthy(port, tls.certificate)) << "a stranger's handshake";
    // The others end at the handshake time-out.
    count = one.Until([&](const auto& n) { return n.closed == one.Size(); });
    EXPECT_EQ(count.closed, one.Size());
    EXPECT_GE(SteadyClock::now() - sent, Milliseconds(kHandshakeMs * 8 / 10));
  }

  // Many addresses: past 256 at once, handshakes wait for a place, and take it in turn. They come
  // from each address in turn: none holds two more than another, and none takes another's place.
  StalledHandshakes many;
  for (size_t i = 0; i < kPerAddress; ++i)
    for (int a = 0; a < 40; ++a) ASSERT_TRUE(many.Add(port, "127.0.13." + std::to_string(2 + a)));
  auto count = many.Until([&](const auto& n) { return n.answered >= kAtOnce; });
  std::this_thread::sleep_for(Milliseconds(300));
  count = many.Look();
  EXPECT_EQ(count.answered, kAtOnce);
  EXPECT_EQ(count.waiting, many.Size() - kAtOnce);
  EXPECT_EQ(count.refused, 0u);
  // A stranger takes the place of one of them.
  EXPECT_TRUE(Healthy(port, tls.certificate)) << "a stranger's handshake";
  count = many.Until([&](const auto& n) { return n.answered == many.Size(); });
  EXPECT_EQ(count.answered, many.Size());
  EXPECT_EQ(count.refused, 0u);
}

// Stalled handshakes that no time-out ends while the test runs: a stranger is still served, in
// the place of a handshake of a client that holds more; clients that hold about as many take
// nothing from each other, also when one of them has lost one to a stranger.
TEST(TlsConnections, AStrangerTakesThePlaceOfAStalledHandshakeOfAClientHoldingMore) {
  constexpr size_t kPerAddress = 8, kAtOnce = 256;
  if (!AllowOpenFiles(2048)) GTEST_SKIP() << "the limit of open files is too low";
  TestDatabase db(Engine::Sqlite);
  ASSERT_TRUE(db.Ok()) << db.Error();
  testing_support::TlsFiles tls;
  std::string error;
  auto running = StartTls(db, tls, [](server::ConnectionSettings& connections) {
    connections.idleTimeoutMs = connections.headerTimeoutMs = connections.handshakeTimeoutMs = 120000;
  }, error);
  ASSERT_TRUE(running) << error;
  const int port = running->Port();

  StalledHandshakes many;
  for (size_t i = 0; i < kPerAddress; ++i)
    for (int a = 0; a < 40; ++a) ASSERT_TRUE(many.Add(port, "127.0.14." + std::to_string(2 + a)));
  auto count = many.Until([&](const auto& n) { return n.answered >= kAtOnce; });
  ASSERT_EQ(count.answered, kAtOnce);
  for (size_t served = 1; served <= 2; ++served) {
    SCOPED_TRACE("stranger " + std::to_string(served));
    EXPECT_TRUE(Healthy(port, tls.certificate));
    // One of them gave its place; once the stranger's handshake ended, the place went back to
    // the waiting ones.
    count = many.Until([&](const auto& n) { return n.closed == served && n.answered == kAtOnce + served; });
    EXPECT_EQ(count.closed, served);
    EXPECT_EQ(count.answered, kAtOnce + served);
    EXPECT_EQ(count.waiting, many.Size() - kAtOnce - served);
  }
}

}  // namespace
