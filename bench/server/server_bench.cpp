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
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/embedded_server.h"
#include "server/storage/database.h"
#include "support/raw_connection.h"
#include "support/server_process.h"

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 50;
constexpr int kRequestsPerClient = 20;
constexpr const char* kTitle = "5A2B9";

enum class EngineKind { Sqlite, Postgres };

// A database for one benchmark: a file in a temporary folder, or a fresh schema of the
// PostgreSQL database named by TRAINER_TEST_POSTGRES. Empty url() with error() when unavailable.
class BenchDatabase {
 public:
  explicit BenchDatabase(EngineKind kind) {
    static int counter = 0;
    ++counter;
    std::string pattern = (std::filesystem::temp_directory_path() / "trainer-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error_ = "cannot make a temporary folder";
      return;
    }
    folder_ = pattern;
    if (kind == EngineKind::Sqlite) {
      url_ = "sqlite:" + folder_ + "/bench.sqlite3";
      return;
    }
    const char* base = std::getenv("TRAINER_TEST_POSTGRES");
    if (!base || !*base) {
      error_ = "TRAINER_TEST_POSTGRES is not set: run through scripts/with-postgres";
      return;
    }
    base_ = base;
    schema_ = "bench_" + std::to_string(::getpid()) + "_" + std::to_string(counter);
    auto admin = server::Database::Open(base_, {}, &error_);
    if (!admin) return;
    try {
      admin->Acquire()->ExecuteScript("DROP SCHEMA IF EXISTS " + schema_ +
                                      " CASCADE; CREATE SCHEMA " + schema_);
    } catch (const server::SqlError& e) {
      error_ = e.what();
      return;
    }
    url_ = base_ + "&options=-csearch_path%3D" + schema_;
  }
  ~BenchDatabase() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    if (!schema_.empty() && !url_.empty()) {
      std::string ignored;
      if (auto admin = server::Database::Open(base_, {}, &ignored)) {
        try {
          admin->Acquire()->ExecuteScript("DROP SCHEMA " + schema_ + " CASCADE");
        } catch (const server::SqlError&) {
        }
      }
    }
  }
  const std::string& url() const { return url_; }
  const std::string& error() const { return error_; }
  // A temporary folder of the benchmark's own.
  const std::string& folder() const { return folder_; }

 private:
  std::string url_, error_, folder_, base_, schema_;
};

// The trainer-server executable that the process benchmarks run.
std::string ServerExecutable() {
  const char* chosen = std::getenv("TRAINER_BENCH_SERVER");
  return chosen && *chosen ? chosen : TRAINER_SERVER_BIN;
}

// A process's resident size in MB: `field` "VmRSS" (now) or "VmHWM" (its peak); -1 unread.
double ResidentMb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return -1;
}

enum class Where { InProcess, ChildProcess };

// The service under test, on a fresh database: in this process, or the trainer-server executable.
struct Service {
  std::unique_ptr<BenchDatabase> db;
  std::unique_ptr<server::EmbeddedServer> server;
  std::unique_ptr<testing_support::ServerProcess> process;
  std::string url;
  std::string error;

  Service(EngineKind kind, Where where) : db(std::make_unique<BenchDatabase>(kind)) {
    if (db->url().empty()) {
      error = db->error();
      return;
    }
    if (where == Where::ChildProcess) {
      const std::string settings = db->folder() + "/settings.json";
      std::ofstream(settings) << R"({"connections": {"idleTimeoutSeconds": 600, "headerTimeoutSeconds": 600}})";
      process = std::make_unique<testing_support::ServerProcess>(
          ServerExecutable(), std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db->url(),
                                                       "--title", kTitle, "--settings", settings});
      url = process->Url();
      if (url.empty()) error = ServerExecutable() + " did not start";
      return;
    }
    server::ServerSettings settings;
    settings.database = db->url();
    settings.titles = {{kTitle, {}}};
    // Each writer sends 800 logs a round, far more than a day's play: the allowance is still
    // kept and charged, but never runs out here.
    settings.limits.playMsPerDay = int64_t{1} << 50;
    server = server::EmbeddedServer::Start(settings, &error);
    if (server) url = server->BaseUrl();
  }
  bool Running() const { return !url.empty(); }
  int Port() const { return std::stoi(url.substr(url.rfind(':') + 1)); }
};

httplib::Headers Auth(const std::string& ticket) {
  return ticket.empty() ? httplib::Headers{}
                        : httplib::Headers{{"Authorization", "Bearer " + ticket}};
}

std::string LoginBody(const std::string& device) {
  return Json{{"DeviceId", device}, {"CreateAccount", true}}.dump();
}

// A progression text of about a kilobyte, as the app stores under "LevelProgress".
std::string Progression(int n) {
  Json p = {{"ChallengeStatuses", Json::array()}, {"TotalGamesCompleted", n}};
  for (int i = 0; i < 20; ++i)
    p["ChallengeStatuses"].push_back(
        {{"Id", "challenge_" + std::to_string(i)}, {"Completed", i % 2 == 0}});
  return Json{{"Data", {{"LevelProgress", p.dump()}}}}.dump();
}

// A Vizo Revov log as the game writes it, with the key the game-log queue appends (~500 bytes).
// Its twelve hands can score up to about 24,000; `strong` makes them twelve nut royal flushes
// in a streak, for the high places of the leaderboard.
std::string GameLog(int score, const std::string& key, bool strong = false) {
  Json boards = Json::array();
  for (const char* period : {"Daily", "Weekly", "AllTime"})
    boards.push_back(
        {{"Name", period}, {"ID", std::string("VizoRevov_") + period}, {"ResetPeriod", 0}});
  return Json{{"BonusStatus", 1},
              {"StreakLength", 4},
              {"NumHandsPlayed", 12},
              {"NumNutsHands", strong ? 12 : 2},
              {"NumHighHands", strong ? 0 : 3},
              {"NumMediumHands", strong ? 0 : 3},
              {"NumLowHands", strong ? 0 : 2},
              {"HandRankHistogram", strong ? Json{0, 0, 0, 0, 0, 0, 0, 0, 0, 12}
                                           : Json{1, 4, 2, 2, 1, 1, 1, 0, 0, 0}},
              {"BestHandScore", 900},
              {"BestHandCardValues", {13, 13, 13, 13, 2}},
              {"BestHandCardSuits", {99, 100, 104, 115, 99}},
              {"TotalScore", score},
              {"GameType", "VizoRevov"},
              {"RunType", nullptr},
              {"Leaderboards", boards},
              {"LogKey", key}}
      .dump();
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

// Puts `players` players with scores on the all-time board, straight in the database, as a
// service that has run for a while holds them (the tables analysed).
void FillBoard(server::Database& db, int players) {
  db.Transact(server::TransactionKind::Write, [&](server::SqlConnection& sql) {
    for (int p = 0; p < players; ++p) {
      const std::string id = "BOARD" + std::to_string(p);
      sql.Execute(
          "INSERT INTO accounts (id, title_id, created_at, last_login_at, display_name) VALUES "
          "($1, $2, 0, 0, $3)",
          {id, std::string(kTitle), "Player " + std::to_string(p)});
      sql.Execute(
          "INSERT INTO leaderboard_scores (title_id, statistic, period_key, account_id, score, "
          "reached_at)"
          " VALUES ($1, 'VizoRevov_AllTime', 0, $2, $3, $4)",
          {std::string(kTitle), id, int64_t{(p * 7919) % 100000}, int64_t{p}});
    }
  });
  auto lease = db.Acquire();
  if (db.Engine() == server::StorageEngine::Postgres) {
    lease->ExecuteScript("VACUUM ANALYZE accounts");
    lease->ExecuteScript("VACUUM ANALYZE leaderboard_scores");
  } else {
    lease->ExecuteScript("ANALYZE");
  }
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
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies.empty() ? 0.0
                             : latencies[std::min(latencies.size() - 1,
                                                  static_cast<size_t>(p * latencies.size()))];
  };
  const int64_t perRequest = load == Load::GameLogs ? kLogsPerBatch : 1;
  state.SetItemsProcessed(state.iterations() * kClients * kRequestsPerClient * perRequest);
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  if (service.process) {
    state.counters["rss_mb"] = ResidentMb(service.process->Pid(), "VmRSS");
    state.counters["peak_rss_mb"] = ResidentMb(service.process->Pid(), "VmHWM");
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
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    return latencies[std::min(latencies.size() - 1, static_cast<size_t>(p * latencies.size()))];
  };
  state.counters["requests"] = static_cast<double>(latencies.size());
  state.counters["failed"] = static_cast<double>(failures);
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["idle_open"] = static_cast<double>(idle.size() - closedByServer);
  state.counters["idle_closed"] = static_cast<double>(closedByServer);
  state.counters["rss_idle_mb"] = idleRss;
  state.counters["peak_rss_mb"] = ResidentMb(pid, "VmHWM");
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
