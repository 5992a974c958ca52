// What idle HTTPS connections cost the trainer-server process (TRAINER_BENCH_SERVER names the
// executable, as for the other process benchmarks): its resident size with N connections that
// never sent a byte, and with connections that were answered once and stay open (keep-alive).
//
// - BM_IdleTlsConnections/N/M: N silent connections from 100 loopback addresses (127.3.0.x),
//   then M connections answered once over TLS. kb_per_silent and kb_per_answered: the growth of
//   the server's resident size for each.

#include <benchmark/benchmark.h>
#include <httplib.h>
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
                                 "maxConnectionsPerAddress": 10000}})";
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
      int fd = testing_support::OpenSilentConnection(port, "127.3.0." + std::to_string(1 + i % 100));
      if (fd >= 0) idle.push_back(fd);
    }
    // The listener takes connections in order: one answered after them follows them in.
    auto probe = TlsClient(port);
    const bool probed = Healthy(*probe);
    probe.reset();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double withSilent = ResidentMb(pid, "VmRSS");
    std::vector<std::unique_ptr<httplib::SSLClient>> kept;
    int answeredOk = 0;
    for (int i = 0; i < answered; ++i) {
      kept.push_back(TlsClient(port));
      if (Healthy(*kept.back())) ++answeredOk;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double withAnswered = ResidentMb(pid, "VmRSS");
    state.counters["silent_open"] = static_cast<double>(idle.size());
    state.counters["answered_open"] = answeredOk;
    state.counters["probe_ok"] = probed;
    state.counters["rss_before_mb"] = before;
    state.counters["rss_silent_mb"] = withSilent;
    state.counters["rss_answered_mb"] = withAnswered;
    state.counters["kb_per_silent"] = silent > 0 ? (withSilent - before) * 1024 / silent : 0.0;
    state.counters["kb_per_answered"] =
        answered > 0 ? (withAnswered - withSilent) * 1024 / answered : 0.0;
    for (int fd : idle) ::close(fd);
    kept.clear();
    state.SetIterationTime(1);
  }
}

BENCHMARK(BM_IdleTlsConnections)
    ->Args({1000, 0})
    ->Args({6000, 0})
    ->Args({0, 1000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
