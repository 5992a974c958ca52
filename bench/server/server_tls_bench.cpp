// What idle HTTPS connections cost the trainer-server process (TRAINER_BENCH_SERVER names the
// executable, as for the other process benchmarks): its resident size with N connections that
// sent nothing, or the first byte of a TLS record, or a whole ClientHello, and then stopped; and
// with connections that were answered once and stay open (keep-alive).
//
// - BM_IdleTlsConnections/N/M/S/A: N connections from A loopback addresses (127.3.x.y), each
//   having sent S (0: nothing, 1: the byte 0x16, 2: a ClientHello, 3: a record's header
//   announcing 16,384 bytes and 16,383 of them), then M connections answered once over TLS.
//   kb_per_held and kb_per_answered: the growth of the server's resident size for each;
//   held_closed: the held connections the server closed (over a cap) within a second;
//   rss_closed_mb: the resident size 2 s after all of them were closed.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/bench_service.h"
#include "support/raw_connection.h"
#include "support/tls_files.h"

namespace {

using namespace bench_server;

std::unique_ptr<httplib::SSLClient> TlsClient(int port) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
  client->enable_server_certificate_verification(false);
  client->set_keep_alive(true);
  client->set_connection_timeout(30, 0);
  client->set_read_timeout(30, 0);
  return client;
}

bool Healthy(httplib::SSLClient& client) {
  auto r = client.Get("/v1/health");
  return r && r->status == 200;
}

void BM_IdleTlsConnections(benchmark::State& state) {
  const int silent = static_cast<int>(state.range(0));
  const int answered = static_cast<int>(state.range(1));
  const int64_t sends = state.range(2);
  const int addresses = static_cast<int>(state.range(3));
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  const rlim_t needed = static_cast<rlim_t>(2 * (silent + answered) + 512);
  if (files.rlim_cur < needed) {
    files.rlim_cur = std::min(files.rlim_max, needed);
    setrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < needed) {
    state.SkipWithError("the limit of open files is too low");
    return;
  }
  BenchDatabase db(EngineKind::Sqlite);
  testing_support::TlsFiles tls;
  if (db.url().empty() || !testing_support::WriteSelfSignedCertificate(db.folder(), tls)) {
    state.SkipWithError("no database or certificate");
    return;
  }
  const std::string settings = db.folder() + "/settings.json";
  std::ofstream(settings) << R"({"connections": {"idleTimeoutSeconds": 600, "headerTimeoutSeconds": 600,
                                 "handshakeTimeoutSeconds": 600, "maxConnectionsPerAddress": 10000}})";
  testing_support::ServerProcess process(
      ServerExecutable(),
      {"--listen", "127.0.0.1:0", "--db", db.url(), "--title", kTitle, "--settings", settings,
       "--tls-cert", tls.certificate, "--tls-key", tls.privateKey});
  const std::string url = process.Url();
  if (url.empty()) {
    state.SkipWithError((ServerExecutable() + " did not start").c_str());
    return;
  }
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  const pid_t pid = process.Pid();
  for (auto _ : state) {
    // One handshake first: what TLS sets up once is not counted.
    auto first = TlsClient(port);
    if (!Healthy(*first)) {
      state.SkipWithError("the first request failed");
      return;
    }
    first.reset();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double before = ResidentMb(pid, "VmRSS");
    std::vector<int> idle;
    for (int i = 0; i < silent; ++i) {
      const int a = i % addresses;
      const std::string sent = sends == 0   ? ""
                               : sends == 1 ? "\x16"
                               : sends == 2 ? testing_support::ClientHello()
                                            : std::string("\x16\x03\x01\x40\x00", 5) + std::string(16383, 'h');
      int fd = testing_support::OpenSilentConnection(
          port, "127.3." + std::to_string(a / 250) + "." + std::to_string(1 + a % 250), sent);
      if (fd >= 0) idle.push_back(fd);
    }
    // The listener takes connections in order: one answered after them follows them in.
    auto probe = TlsClient(port);
    const bool probed = Healthy(*probe);
    probe.reset();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double withSilent = ResidentMb(pid, "VmRSS");
    int64_t closedByServer = 0;
    for (int fd : idle) {
      pollfd p{fd, POLLRDHUP, 0};
      if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) ++closedByServer;
    }
    std::vector<std::unique_ptr<httplib::SSLClient>> kept;
    int answeredOk = 0;
    for (int i = 0; i < answered; ++i) {
      kept.push_back(TlsClient(port));
      if (Healthy(*kept.back())) ++answeredOk;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double withAnswered = ResidentMb(pid, "VmRSS");
    state.counters["held_open"] = static_cast<double>(idle.size());
    state.counters["held_closed"] = static_cast<double>(closedByServer);
    state.counters["answered_open"] = answeredOk;
    state.counters["probe_ok"] = probed;
    state.counters["rss_before_mb"] = before;
    state.counters["rss_held_mb"] = withSilent;
    state.counters["rss_answered_mb"] = withAnswered;
    state.counters["kb_per_held"] = silent > 0 ? (withSilent - before) * 1024 / silent : 0.0;
    state.counters["kb_per_answered"] =
        answered > 0 ? (withAnswered - withSilent) * 1024 / answered : 0.0;
    for (int fd : idle) ::close(fd);
    kept.clear();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    state.counters["rss_closed_mb"] = ResidentMb(pid, "VmRSS");
    state.SetIterationTime(1);
  }
}

BENCHMARK(BM_IdleTlsConnections)
    ->Args({1000, 0, 0, 100})
    ->Args({6000, 0, 0, 100})
    ->Args({0, 1000, 0, 100})
    ->Args({6000, 0, 1, 100})
    ->Args({6000, 0, 2, 100})
    ->Args({6000, 0, 2, 750})
    ->Args({6000, 0, 3, 100})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
