// A stranger beside clients that hold what the trainer-server process has a fixed number of
// (TRAINER_BENCH_SERVER names the executable, as for the other process benchmarks). The held
// connections come from child processes of the benchmark (a process may open at most as many
// files as its hard limit, 20,000 here), from many loopback addresses, and are opened again
// whenever the server closes them.
//
// - BM_StrangerBesideStalledHandshakes/A: A addresses (127.4.x.y) x 8 HTTPS connections that each
//   sent a whole ClientHello and never answer the server's flight. For 30 s a stranger sends
//   `GET /v1/health` over a new TLS connection each time, one after the other (each given 30 s).
// - BM_StrangerBesideFullConnectionCap/A/N: A addresses x N plain connections that send nothing
//   (closed by the idle time-out, opened again). For 30 s a stranger sends `GET /v1/health` on a
//   new connection, one after the other (each given 2 s), 20 ms apart.
// - BM_LoginsFromOneSubnet: 300 first device logins from 300 addresses of one IPv6 /64, and 100
//   of its addresses x 3 wrong passwords on one account. Needs a network namespace in which the
//   /64 is local (bench/server/with-ipv6-subnet); the server listens on [::1].
//
// Counters: answered (200), within_1s, p50_ms / p99_ms / max_ms of the answered ones, the
// connections the holders opened again, and the server's resident size at the end and at its
// peak (rss_mb, rss_peak_mb); for the subnet, accounts made and logins refused.

#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/server/bench_service.h"
#include "support/raw_connection.h"
#include "support/tls_files.h"

namespace {

using namespace bench_server;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kSubnet = "fd00:7:7:7";

double MsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// Raises the soft limit of open files as far as `wanted` or the hard limit; what it is then.
rlim_t AllowFiles(rlim_t wanted) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < wanted) {
    files.rlim_cur = std::min(files.rlim_max, wanted);
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  return files.rlim_cur;
}

// Connections held by a child process: `perAddress` from each of the addresses 127.4.x.y
// numbered [first, first + count), each sending `bytes` once connected, reading and dropping
// what the server sends, and opened again (on the next look, every 20 ms) once the server
// closes them. Stop() ends the child and tells how many it opened again.
class Holder {
 public:
  Holder(int port, int first, int count, int perAddress, const std::string& bytes) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    // Forked while the benchmark runs no other thread: the child may allocate.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      Run(port, first, count, perAddress, bytes, ready[1]);
      ::_exit(0);
    }
    ::close(ready[1]);
    report_ = ready[0];
    // Its first line: once all are open.
    std::string line = ReadLine();
    opened_ = line.empty() ? 0 : std::stoi(line);
  }
  ~Holder() { Stop(); }

  int Opened() const { return opened_; }
  // Ends the child; the connections it opened again meanwhile.
  long Stop() {
    if (pid_ <= 0) return reopened_;
    ::kill(pid_, SIGTERM);
    const std::string line = ReadLine();
    reopened_ = line.empty() ? -1 : std::stol(line);
    ::waitpid(pid_, nullptr, 0);
    ::close(report_);
    pid_ = -1;
    return reopened_;
  }

 private:
  static std::string Address(int n) {
    return "127.4." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250);
  }

  static void Run(int port, int first, int count, int perAddress, const std::string& bytes, int report) {
    static volatile sig_atomic_t stop = 0;
    ::signal(SIGTERM, [](int) { stop = 1; });
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    struct Slot {
      int fd = -1;
      int address = 0;
    };
    std::vector<Slot> slots(static_cast<size_t>(count) * perAddress);
    auto open = [&](size_t i) {
      Slot& slot = slots[i];
      slot.fd = testing_support::OpenSilentConnection(port, Address(slot.address), bytes);
      if (slot.fd < 0) return false;
      epoll_event event{EPOLLIN | EPOLLRDHUP, {.u64 = i}};
      ::epoll_ctl(epoll, EPOLL_CTL_ADD, slot.fd, &event);
      return true;
    };
    int opened = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      slots[i].address = first + static_cast<int>(i) / perAddress;
      opened += open(i);
    }
    const std::string line = std::to_string(opened) + "\n";
    (void)!::write(report, line.data(), line.size());
    long reopened = 0;
    std::vector<size_t> closed;
    std::vector<epoll_event> events(1024);
    char scratch[16384];
    auto lastLook = SteadyClock::now();
    while (!stop) {
      const int n = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), 20);
      for (int e = 0; e < n; ++e) {
        const size_t i = events[e].data.u64;
        Slot& slot = slots[i];
        if (slot.fd < 0) continue;
        ssize_t got;
        while ((got = ::recv(slot.fd, scratch, sizeof scratch, MSG_DONTWAIT)) > 0) {
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          ::close(slot.fd);
          slot.fd = -1;
          closed.push_back(i);
        }
      }
      // Opened again on the next look, 20 ms after the last: a server that closes them at once
      // is not met by a spinning client.
      if (MsSince(lastLook) < 20) continue;
      lastLook = SteadyClock::now();
      std::vector<size_t> still;
      for (size_t i : closed) {
        if (open(i)) ++reopened;
        else still.push_back(i);
      }
      closed.swap(still);
    }
    const std::string last = std::to_string(reopened) + "\n";
    (void)!::write(report, last.data(), last.size());
  }

  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(report_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  pid_t pid_ = -1;
  int report_ = -1;
  int opened_ = 0;
  long reopened_ = 0;
};

struct Tries {
  int sent = 0;
  std::vector<double> answeredMs;  // of those answered 200
  int Within(double ms) const {
    return static_cast<int>(std::count_if(answeredMs.begin(), answeredMs.end(), [&](double t) { return t <= ms; }));
  }
  void Report(benchmark::State& state) const {
    state.counters["sent"] = sent;
    state.counters["answered"] = static_cast<double>(answeredMs.size());
    state.counters["within_1s"] = Within(1000);
    state.counters["p50_ms"] = Percentile(answeredMs, 0.5);
    state.counters["p99_ms"] = Percentile(answeredMs, 0.99);
    state.counters["max_ms"] = Percentile(answeredMs, 1.0);
  }
};

// The trainer-server process with `settings` (JSON) and, for `tls`, a certificate.
struct ServerUnderTest {
  BenchDatabase db{EngineKind::Sqlite};
  testing_support::TlsFiles tls;
  std::unique_ptr<testing_support::ServerProcess> process;
  std::string error;

  ServerUnderTest(const std::string& settings, bool withTls, const std::string& listen = "127.0.0.1:0") {
    if (db.url().empty()) {
      error = db.error();
      return;
    }
    std::vector<std::string> arguments{"--listen", listen, "--db", db.url(), "--title", kTitle};
    if (!settings.empty()) {
      const std::string file = db.folder() + "/settings.json";
      std::ofstream(file) << settings;
      arguments.insert(arguments.end(), {"--settings", file});
    }
    if (withTls) {
      if (!testing_support::WriteSelfSignedCertificate(db.folder(), tls)) {
        error = "no certificate";
        return;
      }
      arguments.insert(arguments.end(), {"--tls-cert", tls.certificate, "--tls-key", tls.privateKey});
    }
    process = std::make_unique<testing_support::ServerProcess>(ServerExecutable(), arguments);
    if (process->Url().empty()) error = ServerExecutable() + " did not start";
  }
  int Port() const { return process->Port(); }
  void ReportMemory(benchmark::State& state) const {
    state.counters["rss_mb"] = ResidentMb(process->Pid(), "VmRSS");
    state.counters["rss_peak_mb"] = ResidentMb(process->Pid(), "VmHWM");
  }
};

void BM_StrangerBesideStalledHandshakes(benchmark::State& state) {
  const int addresses = static_cast<int>(state.range(0));
  constexpr int kPerAddress = 8;
  AllowFiles(20000);
  // The service's own settings: its handshake and header time-outs close the stalled ones.
  ServerUnderTest server("", true);
  if (!server.error.empty()) return state.SkipWithError(server.error.c_str());
  const std::string hello = testing_support::ClientHello();
  if (hello.empty()) return state.SkipWithError("no ClientHello");
  for (auto _ : state) {
    // Held from two processes, half each: each stays well within its files.
    Holder first(server.Port(), 0, addresses / 2, kPerAddress, hello);
    Holder second(server.Port(), addresses / 2, addresses - addresses / 2, kPerAddress, hello);
    if (first.Opened() + second.Opened() < addresses * kPerAddress)
      return state.SkipWithError("the held connections could not all be opened");
    Tries tries;
    const auto start = SteadyClock::now();
    while (MsSince(start) < 30000) {
      httplib::SSLClient client("127.0.0.1", server.Port());
      client.enable_server_certificate_verification(false);
      client.set_keep_alive(false);
      client.set_connection_timeout(30, 0);
      client.set_read_timeout(30, 0);
      client.set_write_timeout(30, 0);
      const auto sent = SteadyClock::now();
      auto answer = client.Get("/v1/health");
      ++tries.sent;
      if (answer && answer->status == 200) tries.answeredMs.push_back(MsSince(sent));
    }
    tries.Report(state);
    server.ReportMemory(state);
    state.counters["reopened"] = static_cast<double>(first.Stop() + second.Stop());
    state.SetIterationTime(MsSince(start) / 1000);
  }
}

BENCHMARK(BM_StrangerBesideStalledHandshakes)
    ->Arg(0)
    ->Arg(150)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_StrangerBesideFullConnectionCap(benchmark::State& state) {
  const int addresses = static_cast<int>(state.range(0));
  const int perAddress = static_cast<int>(state.range(1));
  AllowFiles(20000);
  ServerUnderTest server("", false);
  if (!server.error.empty()) return state.SkipWithError(server.error.c_str());
  for (auto _ : state) {
    std::vector<std::unique_ptr<Holder>> holders;
    int opened = 0;
    // At most 8,000 connections a process.
    for (int a = 0; a < addresses; a += 32) {
      holders.push_back(std::make_unique<Holder>(server.Port(), a, std::min(32, addresses - a), perAddress, ""));
      opened += holders.back()->Opened();
    }
    state.counters["held_opened"] = opened;
    Tries tries;
    const auto start = SteadyClock::now();
    while (MsSince(start) < 30000) {
      const auto sent = SteadyClock::now();
      testing_support::RawConnection stranger(server.Port(), "127.0.200.1");
      ++tries.sent;
      if (stranger.Connected() && stranger.Send("GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n")) {
        auto answer = stranger.Read(std::chrono::milliseconds(2000));
        if (answer && answer->result_int() == 200) tries.answeredMs.push_back(MsSince(sent));
      }
      usleep(20000);
    }
    tries.Report(state);
    server.ReportMemory(state);
    long reopened = 0;
    for (auto& holder : holders) reopened += holder->Stop();
    state.counters["reopened"] = static_cast<double>(reopened);
    state.SetIterationTime(MsSince(start) / 1000);
  }
}

BENCHMARK(BM_StrangerBesideFullConnectionCap)
    ->Args({80, 250})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// An answer to a request sent on a new connection from `from`; its status, 0 when none came.
int Ask(int port, const std::string& from, const std::string& path, const Json& body) {
  const std::string text = body.dump();
  const std::string request = "POST " + path + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n"
                              "Content-Type: application/json\r\nContent-Length: " +
                              std::to_string(text.size()) + "\r\n\r\n" + text;
  const int fd = testing_support::OpenSilentConnection(port, from, request);
  if (fd < 0) return 0;
  std::string answer;
  char piece[4096];
  for (ssize_t n; (n = ::recv(fd, piece, sizeof piece, 0)) > 0;) answer.append(piece, static_cast<size_t>(n));
  ::close(fd);
  // "HTTP/1.1 200 OK"
  return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

void BM_LoginsFromOneSubnet(benchmark::State& state) {
  // The service's own limits: 100 new accounts per address an hour, 100 wrong passwords.
  ServerUnderTest server("", false, "[::1]:0");
  if (!server.error.empty()) return state.SkipWithError(server.error.c_str());
  const int port = server.Port();
  auto from = [](int n) { return std::string(kSubnet) + ":" + std::to_string(1000 + n) + "::1"; };
  // Any answer: the /64 reaches the server.
  if (Ask(port, from(0), "/v1/health", Json::object()) == 0)
    return state.SkipWithError(("no connection from " + from(0) +
                                ": run in a namespace where the /64 is local (bench/server/with-ipv6-subnet)")
                                   .c_str());
  const std::string title = "/v1/titles/" + std::string(kTitle);
  for (auto _ : state) {
    const auto start = SteadyClock::now();
    int made = 0, refused = 0;
    for (int i = 0; i < 300; ++i) {
      const int status = Ask(port, from(i), title + "/login/custom-id",
                             Json{{"CustomId", "subnet-player-" + std::to_string(i)}, {"CreateAccount", true}});
      made += status == 200;
      refused += status == 429;
    }
    state.counters["accounts_made"] = made;
    state.counters["accounts_refused"] = refused;
    // Wrong passwords from 100 addresses of the /64, 3 each.
    int wrong = 0, failedRefused = 0, firstRefusal = -1;
    for (int a = 0; a < 100; ++a)
      for (int t = 0; t < 3; ++t) {
        const int status = Ask(port, from(500 + a), title + "/login/email",
                               Json{{"Email", "someone" + std::to_string(a % 7) + "@example.com"},
                                    {"Password", "wrong-password-" + std::to_string(t)}});
        ++wrong;
        if (status == 429) {
          ++failedRefused;
          if (firstRefusal < 0) firstRefusal = wrong;
        }
      }
    state.counters["wrong_passwords"] = wrong;
    state.counters["wrong_refused"] = failedRefused;
    state.counters["first_refused_at"] = firstRefusal;
    state.SetIterationTime(MsSince(start) / 1000);
  }
}

BENCHMARK(BM_LoginsFromOneSubnet)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
