// HTTPS connections over real sockets: what an idle one costs the process.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "server/embedded_server.h"
#include "support/raw_connection.h"
#include "support/test_database.h"
#include "support/tls_files.h"

using server::EmbeddedServer;
using server::ServerSettings;
using testing_support::Engine;
using testing_support::OpenSilentConnection;
using testing_support::TestDatabase;

namespace {

// The process's resident size in bytes.
long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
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

TEST(TlsConnections, AnIdleConnectionCostsAFewKilobytesUntilItsFirstByte) {
  constexpr int kIdle = 500;
  constexpr long kMostBytesEach = 10 * 1024;
  if (!AllowOpenFiles(4 * kIdle)) GTEST_SKIP() << "the limit of open files is too low";
  TestDatabase db(Engine::Sqlite);
  ASSERT_TRUE(db.Ok()) << db.Error();
  testing_support::TlsFiles tls;
  ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(db.Folder(), tls));
  ServerSettings settings;
  settings.database = db.Url();
  settings.titles = {{"5A2B9", {}}};
  settings.tlsCertificate = tls.certificate;
  settings.tlsPrivateKey = tls.privateKey;
  settings.connections.maxConnectionsPerAddress = 2 * kIdle;
  // Nothing closes the idle ones while they are counted.
  settings.connections.idleTimeoutMs = 120000;
  settings.connections.headerTimeoutMs = 120000;
  std::string error;
  auto running = EmbeddedServer::Start(settings, &error);
  ASSERT_TRUE(running) << error;

  httplib::SSLClient client("127.0.0.1", running->Port());
  client.set_ca_cert_path(tls.certificate.c_str());
  client.enable_server_certificate_verification(true);
  client.set_keep_alive(false);
  auto Healthy = [&] {
    auto answer = client.Get("/v1/health");
    return answer && answer->status == 200;
  };
  // One handshake first, so that what TLS sets up once is not counted.
  ASSERT_TRUE(Healthy());

  const long before = ResidentBytes();
  std::vector<int> idle;
  for (int i = 0; i < kIdle; ++i) {
    int fd = OpenSilentConnection(running->Port(), "127.0.11.2");
    ASSERT_GE(fd, 0) << "connection " << i;
    idle.push_back(fd);
  }
  // The listener takes connections in order: once a later one is answered, the idle ones are
  // held by the server.
  ASSERT_TRUE(Healthy());
  const long each = (ResidentBytes() - before) / kIdle;
  EXPECT_LT(each, kMostBytesEach) << "bytes per idle connection";
  for (int fd : idle) ::close(fd);
}

}  // namespace
