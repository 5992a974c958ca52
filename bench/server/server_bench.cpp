// The back-end service under 50 clients at once: device logins, player-data writes, game logs in
// batches of 40 (logs per second) and leaderboard reads (the top three and the hundred around
// the player, on a board of 2,000 or 20,000 players), with the median (p50) and p99 latency of
// the requests, on SQLite and on PostgreSQL. The service runs in-process on a loopback port; each
// client is a thread with its own keep-alive connection. One iteration is a round of 50 x 20
// requests.
//
// Two benchmarks run the trainer-server executable as a child process instead, so that its
// resident memory is its own and one client can measure two builds of it (TRAINER_BENCH_SERVER
// names the executable; the one built beside this benchmark by default):
// - the game-log batches of 50 clients, with the server's resident size after the load and at
//   its peak;
// - a fresh client's health checks (a new connection each, given 12 s like `curl -m 12`) while
//   idle connections are held open: silent ones and ones that sent half a request, from many
//   loopback addresses (127.1.x.y) and from one (127.2.0.1); with the server's resident size.
//   The server is told to keep idle connections for 10 minutes, so that they stay for the whole
//   run, as clients that reconnect at each time-out would keep them.
// - a stranger's logins (a new connection each, from 127.3.0.2) while one address (127.3.0.1)
//   holds its 256 connections, each having sent the headers of a 1 MiB POST of game logs and no
//   body: how many answer 200 and how many 503, and their p50/p99. Before each round the holder
//   opens again what the server closed.
// - a stranger's login and small POST (player-data/get with its ticket; a new connection each)
//   while bodies are held: 8 addresses (127.4.0.1-8) with 8 connections each that sent 1,048,575
//   bytes of a declared 1,048,576 (game logs), and a ninth (127.4.0.9) with 100 that sent 16 of
//   17 (together more than the whole budget of bodies held at once, when a client had no smaller
//   share of it and small bodies no room of their own); or
//   the same 164 from one client behind a trusted proxy (127.4.0.100, naming
//   10.0.0.1), the stranger coming through it too (10.0.0.2). Before each round the holders
//   open again what the server closed (after a 503, or the body time-out of 30 s).
//
// PostgreSQL comes from TRAINER_TEST_POSTGRES: run through scripts/with-postgres
//   scripts/with-postgres build-release/bench/server/server_bench
// Without it the PostgreSQL benchmarks fail with an error (they are not skipped silently).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/bench_service.h"
#include "support/raw_connection.h"

namespace {

using namespace bench_server;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 50;
constexpr int kRequestsPerClient = 20;

// A progression text of about a kilobyte, as the app stores under "LevelProgress".
std::string Progression(int n) {
  Json p = {{"ChallengeStatuses", Json::array()}, {"TotalGamesCompleted", n}};
  for (int i = 0; i < 20; ++i)
    p["ChallengeStatuses"].push_back(
        {{"Id", "challenge_" + std::to_string(i)}, {"Completed", i % 2 == 0}});
  return Json{{"Data", {{"LevelProgress", p.dump()}}}}.dump();
}

constexpr int kLogsPerBatch = 40;

// A batch of 40 logs with keys never sent before.
std::string Batch(int64_t round, int client, int request) {
  Json logs = Json::array();
  for (int i = 0; i < kLogsPerBatch; ++i)
    logs.push_back(GameLog(1000 + (request * kLogsPerBatch + i) % 5000,
                           "r" + std::to_string(round) + "-c" + std::to_string(client) + "-" +
                               std::to_string(request) + "-" + std::to_string(i)));
  return Json{{"Parameter", logs}}.dump();
}

enum class Load { Logins, PlayerDataWrites, GameLogs, Leaderboards };

void Run(benchmark::State& state, EngineKind kind, Load load, Where where = Where::InProcess) {
  Service service(kind, where);
  if (!service.Running()) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  const std::string url = service.url;
  std::vector<std::unique_ptr<httplib::Client>> clients;
  std::vector<std::string> tickets(kClients);
  const int boardPlayers =
      load == Load::Leaderboards && where == Where::InProcess ? static_cast<int>(state.range(0)) : 0;
  if (boardPlayers > 0) FillBoard(service.server->Data().Db(), boardPlayers);
  for (int c = 0; c < kClients; ++c) {
    clients.push_back(std::make_unique<httplib::Client>(url));
    clients.back()->set_keep_alive(true);
    clients.back()->set_tcp_nodelay(true);
    clients.back()->set_read_timeout(30, 0);
    if (load != Load::Logins) {
      auto r = clients.back()->Post(
          ("/v1/titles/" + std::string(kTitle) + "/login/android-device").c_str(),
          LoginBody("writer-" + std::to_string(c)), "application/json");
      if (!r || r->status != 200) {
        state.SkipWithError("a client could not log in");
        return;
      }
      tickets[c] = Json::parse(r->body)["SessionTicket"];
    }
    if (load == Load::Leaderboards) {
      // Each client has a place on the board, from its top third down to the middle.
      auto r = clients.back()->Post("/v1/scripts/OnMinigameComplete", Auth(tickets[c]),
                                    Json{{"Parameter", {GameLog(50000 + 400 * c, "place", true)}}}.dump(),
                                    "application/json");
      if (!r || r->status != 200) {
        state.SkipWithError("a client's game log was refused");
        return;
      }
    }
  }

  std::vector<double> latencies;
  int64_t round = 0;
  int64_t failures = 0;
  const double serverSecondsBefore = service.process ? ProcessorSeconds(service.process->Pid()) : 0;
  const double databaseSecondsBefore = DatabaseProcessorSeconds();
  for (auto _ : state) {
    ++round;
    std::vector<std::vector<double>> perClient(kClients);
    std::atomic<int64_t> failed = 0;
    // The round's clock starts once every client has built its requests.
    std::latch ready(kClients), start(1);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client& client = *clients[c];
        perClient[c].reserve(kRequestsPerClient);
        std::vector<std::string> batches;
        if (load == Load::GameLogs)
          for (int k = 0; k < kRequestsPerClient; ++k) batches.push_back(Batch(round, c, k));
        ready.count_down();
        start.wait();
        for (int k = 0; k < kRequestsPerClient; ++k) {
          auto begin = Clock::now();
          auto send = [&]() -> httplib::Result {
            switch (load) {
              case Load::Logins:
                return client.Post(
                    ("/v1/titles/" + std::string(kTitle) + "/login/android-device").c_str(),
                    LoginBody("r" + std::to_string(round) + "-c" + std::to_string(c) + "-" +
                              std::to_string(k)),
                    "application/json");
              case Load::PlayerDataWrites:
                return client.Post("/v1/player-data/set", Auth(tickets[c]), Progression(k),
                                   "application/json");
              case Load::GameLogs:
                return client.Post("/v1/scripts/OnMinigameComplete", Auth(tickets[c]),
                                   batches[static_cast<size_t>(k)], "application/json");
              case Load::Leaderboards:
                // What a statistics screen asks: the top three and the hundred around the player.
                return k % 2 == 0
                           ? client.Post(
                                 "/v1/leaderboards/top", Auth(tickets[c]),
                                 R"({"StatisticName":"VizoRevov_AllTime","MaxResultsCount":3})",
                                 "application/json")
                           : client.Post(
                                 "/v1/leaderboards/around-player", Auth(tickets[c]),
                                 R"({"StatisticName":"VizoRevov_AllTime","MaxResultsCount":100})",
                                 "application/json");
            }
            return client.Get("/v1/health");
          };
          httplib::Result r = send();
          perClient[c].push_back(
              std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
          if (!r || r->status != 200) ++failed;
          if (load == Load::GameLogs && r && r->status == 200 &&
              Json::parse(r->body)["Result"].value("Accepted", 0) != kLogsPerBatch)
            ++failed;
        }
      });
    }
    ready.wait();
    auto begin = Clock::now();
    start.count_down();
    for (auto& t : threads) t.join();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    for (auto& list : perClient) latencies.insert(latencies.end(), list.begin(), list.end());
    failures += failed;
  }
  if (failures > 0) {
    state.SkipWithError((std::to_string(failures) + " requests failed").c_str());
    return;
  }
  const int64_t perRequest = load == Load::GameLogs ? kLogsPerBatch : 1;
  state.SetItemsProcessed(state.iterations() * kClients * kRequestsPerClient * perRequest);
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  if (service.process) {
    state.counters["rss_mb"] = ResidentMb(service.process->Pid(), "VmRSS");
    state.counters["peak_rss_mb"] = ResidentMb(service.process->Pid(), "VmHWM");
    // The processor time per request (for the game logs: per log) over the rounds and the pauses
    // between them: the server process's and, on PostgreSQL, the cluster's.
    const double items = static_cast<double>(state.iterations() * kClients * kRequestsPerClient * perRequest);
    state.counters["server_cpu_us"] =
        1e6 * (ProcessorSeconds(service.process->Pid()) - serverSecondsBefore) / items;
    if (kind == EngineKind::Postgres && databaseSecondsBefore >= 0)
      state.counters["database_cpu_us"] = 1e6 * (DatabaseProcessorSeconds() - databaseSecondsBefore) / items;
  }
}

// Raises this process's limit of open files (and so its children's) to at least `needed`.
bool AllowOpenFiles(rlim_t needed, std::string& error) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) {
    error = "cannot read RLIMIT_NOFILE";
    return false;
  }
  if (files.rlim_cur < needed) {
    files.rlim_cur = std::min(files.rlim_max, std::max(needed, files.rlim_cur));
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur >= needed) return true;
  error = "RLIMIT_NOFILE allows " + std::to_string(files.rlim_cur) + " open files (hard limit " +
          std::to_string(files.rlim_max) + "); this benchmark needs " + std::to_string(needed);
  return false;
}

constexpr int kFreshRequests = 200;
// A fresh request waits at most this long, as `curl -m 12` would.
constexpr int kFreshTimeoutSeconds = 12;
// An iteration gives up after this many failed requests (a server that does not answer).
constexpr int kFreshGiveUp = 3;

// Arguments: idle connections from 100 addresses, idle connections from one address.
void BM_FreshClientBesideIdleConnections(benchmark::State& state) {
  const int spread = static_cast<int>(state.range(0));
  const int single = static_cast<int>(state.range(1));
  std::string error;
  if (!AllowOpenFiles(static_cast<rlim_t>(spread + single + 512), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Service service(EngineKind::Sqlite, Where::ChildProcess);
  if (!service.Running()) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  const pid_t pid = service.process->Pid();
  std::vector<int> idle;
  auto closeAll = [&] {
    for (int fd : idle) ::close(fd);
  };
  for (int i = 0; i < spread + single; ++i) {
    std::string from = "127.2.0.1";
    if (i < spread) {
      int a = i % 100;
      from = "127.1." + std::to_string(a / 250) + "." + std::to_string(1 + a % 250);
    }
    // Half are silent, half sent the start of a request and stopped.
    int fd = testing_support::OpenSilentConnection(service.Port(), from,
                                                   i % 2 ? "GET /v1/health HTTP/1.1\r\nX-Slow: " : "");
    if (fd < 0) {
      closeAll();
      state.SkipWithError(("idle connection " + std::to_string(i) + " failed: " + std::strerror(errno)).c_str());
      return;
    }
    idle.push_back(fd);
  }
  // The server takes them in; those over a cap it closes.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  int64_t closedByServer = 0;
  for (int fd : idle) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) ++closedByServer;
  }
  const double idleRss = ResidentMb(pid, "VmRSS");

  std::vector<double> latencies;
  int64_t failures = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    int failed = 0;
    for (int k = 0; k < kFreshRequests && failed < kFreshGiveUp; ++k) {
      httplib::Client client(service.url);
      client.set_connection_timeout(kFreshTimeoutSeconds, 0);
      client.set_read_timeout(kFreshTimeoutSeconds, 0);
      auto started = Clock::now();
      auto r = client.Get("/v1/health");
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      if (!r || r->status != 200) ++failed;
    }
    failures += failed;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  state.counters["requests"] = static_cast<double>(latencies.size());
  state.counters["failed"] = static_cast<double>(failures);
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["idle_open"] = static_cast<double>(idle.size() - closedByServer);
  state.counters["idle_closed"] = static_cast<double>(closedByServer);
  state.counters["rss_idle_mb"] = idleRss;
  state.counters["peak_rss_mb"] = ResidentMb(pid, "VmHWM");
  closeAll();
}

constexpr int kStrangerLogins = 100;

// Argument: the connections the one address holds.
void BM_StrangerLoginBesideHeldBodyHeaders(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  std::string error;
  if (!AllowOpenFiles(static_cast<rlim_t>(held + 512), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Service service(EngineKind::Sqlite, Where::ChildProcess);
  if (!service.Running()) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  // The game-log batches take bodies of up to 1 MiB.
  const std::string headers =
      "POST /v1/scripts/OnMinigameComplete HTTP/1.1\r\nHost: t\r\n"
      "Content-Type: application/json\r\nContent-Length: 1048576\r\n\r\n";
  std::vector<int> holders(static_cast<size_t>(held), -1);
  int64_t reopened = 0;
  // Opens what is closed (or was never open); false when a connection cannot be made.
  auto hold = [&] {
    for (int& fd : holders) {
      if (fd >= 0) {
        pollfd p{fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, 0) == 0) continue;
        ::close(fd);
        ++reopened;
      }
      fd = testing_support::OpenSilentConnection(service.Port(), "127.3.0.1", headers);
      if (fd < 0) return false;
    }
    return true;
  };
  auto closeAll = [&] {
    for (int fd : holders)
      if (fd >= 0) ::close(fd);
  };
  if (!hold()) {
    closeAll();
    state.SkipWithError(("a held connection failed: " + std::string(std::strerror(errno))).c_str());
    return;
  }
  reopened = 0;

  std::vector<double> latencies;
  int64_t ok = 0, busy = 0, other = 0, logins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The server reads the headers; those it refused it closes, and they are opened again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hold();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    state.ResumeTiming();
    auto begin = Clock::now();
    for (int k = 0; k < kStrangerLogins; ++k) {
      // A new connection from another address, as a player elsewhere.
      const std::string body =
          Json{{"CustomId", "stranger-" + std::to_string(logins++)}, {"CreateAccount", true}}.dump();
      const std::string login = "POST /v1/titles/" + std::string(kTitle) +
                                "/login/custom-id HTTP/1.1\r\nHost: t\r\nConnection: close\r\n"
                                "Content-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
      auto started = Clock::now();
      testing_support::RawConnection client(service.Port(), "127.3.0.2");
      std::optional<testing_support::RawConnection::Answer> r;
      if (client.Connected() && client.Send(login)) r = client.Read(std::chrono::seconds(kFreshTimeoutSeconds));
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      if (r && r->result_int() == 200)
        ++ok;
      else if (r && r->result_int() == 503)
        ++busy;
      else
        ++other;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  state.counters["logins"] = static_cast<double>(latencies.size());
  state.counters["answered_200"] = static_cast<double>(ok);
  state.counters["answered_503"] = static_cast<double>(busy);
  state.counters["other"] = static_cast<double>(other);
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["held_reopened"] = static_cast<double>(reopened);
  state.counters["peak_rss_mb"] = ResidentMb(service.process->Pid(), "VmHWM");
  closeAll();
}

// Argument: 0 no bodies held, 1 held from nine addresses, 2 held by one client behind the proxy.
void BM_StrangerBesideHeldBodies(benchmark::State& state) {
  const int64_t mode = state.range(0);
  constexpr const char* kProxy = "127.4.0.100";
  std::string error;
  if (!AllowOpenFiles(1024, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  BenchDatabase db(EngineKind::Sqlite);
  if (db.url().empty()) {
    state.SkipWithError(db.error().c_str());
    return;
  }
  const std::string settings = db.folder() + "/settings.json";
  std::ofstream(settings) << R"({"trustedProxies": [")" << kProxy << R"("]})";
  std::string executable = ServerExecutable();
  std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--db", db.url(), "--title", kTitle,
                                     "--settings", settings};
  if (const char* cpus = std::getenv("TRAINER_BENCH_SERVER_CPUS"); cpus && *cpus) {
    arguments.insert(arguments.begin(), {"-c", cpus, executable});
    executable = "/usr/bin/taskset";
  }
  testing_support::ServerProcess process(executable, arguments);
  if (process.Url().empty()) {
    state.SkipWithError((ServerExecutable() + " did not start").c_str());
    return;
  }
  const int port = process.Port();
  auto post = [](const std::string& path, size_t length, const std::string& client,
                 const std::string& extra = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n" + (client.empty() ? "" : "X-Forwarded-For: " + client + "\r\n") +
           extra + "\r\n";
  };
  struct Holder {
    std::string from, client;
    size_t length;
    int fd = -1;
  };
  std::vector<Holder> holders;
  if (mode > 0) {
    for (int a = 1; a <= 9; ++a)
      for (int i = 0; i < (a <= 8 ? 8 : 100); ++i)
        holders.push_back({mode == 1 ? "127.4.0." + std::to_string(a) : kProxy, mode == 1 ? "" : "10.0.0.1",
                           a <= 8 ? size_t{1048576} : size_t{17}});
  }
  int64_t reopened = 0;
  // Opens what is closed (or was never open): all of a body but its last byte.
  auto hold = [&] {
    for (Holder& h : holders) {
      if (h.fd >= 0) {
        pollfd p{h.fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, 0) == 0) continue;
        ::close(h.fd);
        ++reopened;
      }
      const std::string path = h.length > 1024 ? "/v1/scripts/OnMinigameComplete" : "/v1/events";
      const std::string bytes = post(path, h.length, h.client) + std::string(h.length - 1, ' ');
      h.fd = testing_support::OpenSilentConnection(port, h.from, bytes);  // -1: refused while sending
    }
  };
  auto closeAll = [&] {
    for (Holder& h : holders)
      if (h.fd >= 0) ::close(h.fd);
  };
  const std::string strangerFrom = mode == 2 ? kProxy : "127.4.0.50";
  const std::string strangerClient = mode == 2 ? "10.0.0.2" : "";
  // The status of one request on a new connection (0: none within 12 s), and its time.
  auto ask = [&](const std::string& request, std::vector<double>& times, Json* body) {
    auto started = Clock::now();
    testing_support::RawConnection client(port, strangerFrom);
    std::optional<testing_support::RawConnection::Answer> r;
    if (client.Connected() && client.Send(request)) r = client.Read(std::chrono::seconds(kFreshTimeoutSeconds));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    if (r && body) *body = Json::parse(r->body(), nullptr, false);
    return r ? r->result_int() : 0u;
  };

  std::vector<double> loginTimes, postTimes;
  int64_t loginOk = 0, loginBusy = 0, postOk = 0, postBusy = 0, other = 0, logins = 0;
  hold();
  reopened = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The server reads the bodies; those it refused or timed out are opened again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hold();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    state.ResumeTiming();
    auto begin = Clock::now();
    for (int k = 0; k < kStrangerLogins; ++k) {
      const std::string body =
          Json{{"CustomId", "stranger-" + std::to_string(logins++)}, {"CreateAccount", true}}.dump();
      Json session;
      const unsigned login = ask(post("/v1/titles/" + std::string(kTitle) + "/login/custom-id", body.size(),
                                      strangerClient, "Connection: close\r\n") + body,
                                 loginTimes, &session);
      const std::string keys = R"({"Keys":["LevelProgress"]})";
      const std::string ticket = session.is_object() ? session.value("SessionTicket", "") : "";
      const unsigned read = ask(post("/v1/player-data/get", keys.size(), strangerClient,
                                     "Connection: close\r\nAuthorization: Bearer " + ticket + "\r\n") + keys,
                                postTimes, nullptr);
      loginOk += login == 200;
      loginBusy += login == 503;
      postOk += read == 200;
      postBusy += read == 503;
      other += (login != 200 && login != 503) + (read != 200 && read != 503);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  state.counters["logins"] = static_cast<double>(loginTimes.size());
  state.counters["login_200"] = static_cast<double>(loginOk);
  state.counters["login_503"] = static_cast<double>(loginBusy);
  state.counters["post_200"] = static_cast<double>(postOk);
  state.counters["post_503"] = static_cast<double>(postBusy);
  state.counters["other"] = static_cast<double>(other);
  state.counters["login_p50_ms"] = Percentile(loginTimes, 0.50);
  state.counters["login_p99_ms"] = Percentile(loginTimes, 0.99);
  state.counters["post_p50_ms"] = Percentile(postTimes, 0.50);
  state.counters["post_p99_ms"] = Percentile(postTimes, 0.99);
  state.counters["held_reopened"] = static_cast<double>(reopened);
  state.counters["peak_rss_mb"] = ResidentMb(process.Pid(), "VmHWM");
  closeAll();
}

void BM_Logins_Sqlite(benchmark::State& s) {
  Run(s, EngineKind::Sqlite, Load::Logins);
}
void BM_Logins_Postgres(benchmark::State& s) {
  Run(s, EngineKind::Postgres, Load::Logins);
}
void BM_PlayerDataWrites_Sqlite(benchmark::State& s) {
  Run(s, EngineKind::Sqlite, Load::PlayerDataWrites);
}
void BM_PlayerDataWrites_Postgres(benchmark::State& s) {
  Run(s, EngineKind::Postgres, Load::PlayerDataWrites);
}
void BM_GameLogBatches_Sqlite(benchmark::State& s) {
  Run(s, EngineKind::Sqlite, Load::GameLogs);
}
void BM_GameLogBatches_Postgres(benchmark::State& s) {
  Run(s, EngineKind::Postgres, Load::GameLogs);
}
void BM_GameLogBatchesServerProcess_Sqlite(benchmark::State& s) {
  Run(s, EngineKind::Sqlite, Load::GameLogs, Where::ChildProcess);
}
void BM_GameLogBatchesServerProcess_Postgres(benchmark::State& s) {
  Run(s, EngineKind::Postgres, Load::GameLogs, Where::ChildProcess);
}
void BM_LeaderboardQueries_Sqlite(benchmark::State& s) {
  Run(s, EngineKind::Sqlite, Load::Leaderboards);
}
void BM_LeaderboardQueries_Postgres(benchmark::State& s) {
  Run(s, EngineKind::Postgres, Load::Leaderboards);
}

// items_per_second is requests per second over the round's wall time; for the game-log batches
// it is game logs per second (40 per request), and p50/p99 are a batch's latency. The
// leaderboard benchmarks' argument is the number of players on the board. rss_mb and
// peak_rss_mb are the server process's resident size after the load and at its peak.
BENCHMARK(BM_Logins_Sqlite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Logins_Postgres)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerDataWrites_Sqlite)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerDataWrites_Postgres)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLogBatches_Sqlite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLogBatches_Postgres)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLogBatchesServerProcess_Sqlite)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameLogBatchesServerProcess_Postgres)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// p50/p99 of a fresh client's requests (failed: those not answered within 12 s); idle_open and
// idle_closed: the idle connections the server kept and closed (over a cap); rss_idle_mb: the
// server's resident size with them open, peak_rss_mb its peak.
BENCHMARK(BM_FreshClientBesideIdleConnections)
    ->Args({10000, 0})
    ->Args({0, 2000})
    ->Args({10000, 2000})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// answered_200/answered_503/other: the stranger's logins by answer (other: none within 12 s, or
// another status); p50/p99 over all of them; held_reopened: held connections the server closed
// and the holder opened again.
BENCHMARK(BM_StrangerLoginBesideHeldBodyHeaders)
    ->Arg(0)
    ->Arg(256)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// login_200/login_503, post_200/post_503: the stranger's logins and small POSTs by answer
// (other: none within 12 s, or another status); p50/p99 of each; held_reopened: held
// connections the server closed and the holders opened again.
BENCHMARK(BM_StrangerBesideHeldBodies)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaderboardQueries_Sqlite)
    ->Arg(2000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaderboardQueries_Postgres)
    ->Arg(2000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
