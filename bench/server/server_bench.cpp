// The back-end service under 50 clients at once: device logins, player-data writes, game logs in
// batches of 40 (logs per second) and leaderboard reads (the top three and the hundred around
// the player, on a board of 2,000 or 20,000 players), with the median (p50) and p99 latency of
// the requests, on SQLite and on PostgreSQL. The service runs in-process on a loopback port; each
// client is a thread with its own keep-alive connection. One iteration is a round of 50 x 20
// requests.
//
// PostgreSQL comes from TRAINER_TEST_POSTGRES: run through scripts/with-postgres
//   scripts/with-postgres build-release/bench/server/server_bench
// Without it the PostgreSQL benchmarks fail with an error (they are not skipped silently).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/bench_service.h"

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

void Run(benchmark::State& state, EngineKind kind, Load load) {
  Service service(kind);
  if (!service.server) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  const std::string url = service.server->BaseUrl();
  std::vector<std::unique_ptr<httplib::Client>> clients;
  std::vector<std::string> tickets(kClients);
  const int boardPlayers = load == Load::Leaderboards ? static_cast<int>(state.range(0)) : 0;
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
                                    Json{{"Parameter", {GameLog(50000 + 400 * c, "place")}}}.dump(),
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
void BM_LeaderboardQueries_Sqlite(benchmark::State& s) {
  Run(s, EngineKind::Sqlite, Load::Leaderboards);
}
void BM_LeaderboardQueries_Postgres(benchmark::State& s) {
  Run(s, EngineKind::Postgres, Load::Leaderboards);
}

// items_per_second is requests per second over the round's wall time; for the game-log batches
// it is game logs per second (40 per request), and p50/p99 are a batch's latency. The
// leaderboard benchmarks' argument is the number of players on the board.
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
