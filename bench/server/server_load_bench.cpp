// The back-end service with a long history and under mixed load, on SQLite and on PostgreSQL:
//
// - BM_LeaderboardWhileWriting: 10 readers ask for the top three and the hundred around them on
//   an all-time board of 20,000 players while 50 writers send batches of 40 game logs without a
//   pause. p50/p99 of the reads (both kinds, and each kind), and the logs the writers stored per
//   second meanwhile. One iteration: 10 readers x 40 reads, after half a second of untimed reads
//   with no writers (the board read into the service's memory). Also with the service as a child
//   process, which can be kept to processors of its own (TRAINER_BENCH_SERVER_CPUS).
// - BM_BatchesBesideACrowd: four players' batches of 40 logs for 20 s, beside 32 connections
//   that send batches without a pause for one account, or for 32 accounts (or nothing):
//   p50/p99 of the players' batches and how many they sent. The service as a child process.
// - BM_GetStats: "GetStats" for an account holding 100,000 logs (played over about a year of
//   the player's clock): p50/p99 of a call, over as many calls as 45 seconds allow (at most 300).
// - BM_GetStatsMemory: 8 accounts of 30,000 logs each; 50 "GetStats" calls in a row, then 8 at
//   once (three times); the process's resident size before, at its peak in each part, and after
//   (megabytes; the service runs in this process).
//
// The logs go in through the API, 100 per batch, the service's clock moving three hours after
// each batch. Run through scripts/with-postgres for the PostgreSQL cases.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/bench_service.h"

namespace {

using namespace bench_server;
using Clock = std::chrono::steady_clock;

constexpr int64_t kHourMs = 60LL * 60 * 1000;
// Thursday 1 January 2026, 12:00 UTC: where the seeded history ends.
constexpr int64_t kHistoryEnd = 1767268800000;
constexpr int kSeedBatch = 100;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Starts the peak ("VmHWM") again from the present size; false when the kernel does not allow it.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

// A Vizo Revov log whose figures vary with `n`.
std::string VariedLog(int64_t n, const std::string& key) {
  return GameLog(static_cast<int>(1000 + (n * 7919) % 9000), key);
}

struct Player {
  std::unique_ptr<httplib::Client> client;
  std::string ticket;
};

// Logged-in players, each with its own connection.
bool LogInPlayers(const std::string& url, const std::string& prefix, int count,
                  std::vector<Player>& out) {
  for (int i = 0; i < count; ++i) {
    Player p{NewClient(url), ""};
    p.ticket = LogIn(*p.client, prefix + std::to_string(i));
    if (p.ticket.empty()) return false;
    out.push_back(std::move(p));
  }
  return true;
}

bool Post(Player& p, const char* path, const std::string& body, std::string* answer = nullptr) {
  auto r = p.client->Post(path, Auth(p.ticket), body, "application/json");
  if (!r || r->status != 200) return false;
  if (answer) *answer = r->body;
  return true;
}

// `logs` logs for each player, sent by all players at once, one batch each per step; the clock
// moves on three hours after each step, so that the history ends at kHistoryEnd.
bool SeedHistory(std::vector<Player>& players, int logs, std::atomic<int64_t>& now) {
  const int steps = (logs + kSeedBatch - 1) / kSeedBatch;
  now = kHistoryEnd - int64_t{steps} * 3 * kHourMs;
  std::atomic<bool> ok = true;
  std::barrier step(static_cast<std::ptrdiff_t>(players.size()),
                    [&]() noexcept { now += 3 * kHourMs; });
  std::vector<std::thread> threads;
  for (size_t i = 0; i < players.size(); ++i)
    threads.emplace_back([&, i] {
      for (int s = 0; s < steps; ++s) {
        Json batch = Json::array();
        for (int k = s * kSeedBatch; k < std::min(logs, (s + 1) * kSeedBatch); ++k)
          batch.push_back(VariedLog(k + static_cast<int64_t>(i), "seed-" + std::to_string(k)));
        std::string answer;
        if (!Post(players[i], "/v1/scripts/OnMinigameComplete", Json{{"Parameter", batch}}.dump(),
                  &answer) ||
            Json::parse(answer)["Result"].value("Accepted", 0) != static_cast<int>(batch.size()))
          ok = false;
        step.arrive_and_wait();
      }
    });
  for (auto& t : threads) t.join();
  return ok;
}

constexpr const char* kStatsBody = R"({"Parameter":{"GameType":"VizoRevov"}})";

// --- reads while writing

constexpr int kWriters = 50;
constexpr int kReaders = 10;
constexpr int kReadsPerReader = 40;
constexpr int kLogsPerWrite = 40;

void LeaderboardWhileWriting(benchmark::State& state, EngineKind kind,
                             Where where = Where::InProcess) {
  Service service(kind, where);
  if (!service.Running()) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  if (service.server) {
    FillBoard(service.server->Data().Db(), static_cast<int>(state.range(0)));
  } else {
    // The server process made the schema; the board is filled beside it.
    std::string error;
    auto db = server::Database::Open(service.db->url(), {}, &error);
    if (!db) {
      state.SkipWithError(("the database cannot be opened: " + error).c_str());
      return;
    }
    FillBoard(*db, static_cast<int>(state.range(0)));
  }
  const std::string url = service.url;
  std::vector<Player> writers, readers;
  if (!LogInPlayers(url, "writer-", kWriters, writers) ||
      !LogInPlayers(url, "reader-", kReaders, readers)) {
    state.SkipWithError("a client could not log in");
    return;
  }
  // Each reader has a place on the board, from its top third down to the middle.
  for (int r = 0; r < kReaders; ++r)
    if (!Post(readers[r], "/v1/scripts/OnMinigameComplete",
              Json{{"Parameter", {GameLog(50000 + 2000 * r, "place", true)}}}.dump())) {
      state.SkipWithError("a reader's game log was refused");
      return;
    }

  // Untimed reads before the writers start: a fresh service reads a board from the store when it
  // is first asked for, and answers from memory once that is done.
  {
    std::vector<std::thread> warming;
    for (int r = 0; r < kReaders; ++r)
      warming.emplace_back([&, r] {
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < until) {
          Post(readers[r], "/v1/leaderboards/top",
               R"({"StatisticName":"VizoRevov_AllTime","MaxResultsCount":3})");
          Post(readers[r], "/v1/leaderboards/around-player",
               R"({"StatisticName":"VizoRevov_AllTime","MaxResultsCount":100})");
        }
      });
    for (auto& t : warming) t.join();
  }

  std::vector<double> tops, arounds;
  int64_t failures = 0;
  double writtenLogs = 0, writingSeconds = 0;
  int64_t round = 0;
  for (auto _ : state) {
    ++round;
    std::atomic<bool> stop = false;
    std::atomic<int64_t> failed = 0, written = 0;
    std::vector<std::thread> writing;
    for (int w = 0; w < kWriters; ++w)
      writing.emplace_back([&, w] {
        for (int k = 0; !stop; ++k) {
          Json batch = Json::array();
          for (int i = 0; i < kLogsPerWrite; ++i)
            batch.push_back(VariedLog(
                k * kLogsPerWrite + i,
                "r" + std::to_string(round) + "-" + std::to_string(k) + "-" + std::to_string(i)));
          if (Post(writers[w], "/v1/scripts/OnMinigameComplete", Json{{"Parameter", batch}}.dump()))
            written += kLogsPerWrite;
          else
            ++failed;
        }
      });
    // The writers get going before the first read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto begin = Clock::now();
    const int64_t writtenBefore = written;
    std::vector<std::vector<double>> top(kReaders), around(kReaders);
    std::vector<std::thread> reading;
    for (int r = 0; r < kReaders; ++r)
      reading.emplace_back([&, r] {
        for (int k = 0; k < kReadsPerReader; ++k) {
          const bool isTop = k % 2 == 0;
          const auto start = Clock::now();
          const bool ok =
              isTop ? Post(readers[r], "/v1/leaderboards/top",
                           R"({"StatisticName":"VizoRevov_AllTime","MaxResultsCount":3})")
                    : Post(readers[r], "/v1/leaderboards/around-player",
                           R"({"StatisticName":"VizoRevov_AllTime","MaxResultsCount":100})");
          (isTop ? top : around)[r].push_back(Ms(Clock::now() - start));
          if (!ok) ++failed;
        }
      });
    for (auto& t : reading) t.join();
    const auto end = Clock::now();
    writtenLogs += static_cast<double>(written - writtenBefore);
    writingSeconds += std::chrono::duration<double>(end - begin).count();
    stop = true;
    for (auto& t : writing) t.join();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    for (int r = 0; r < kReaders; ++r) {
      tops.insert(tops.end(), top[r].begin(), top[r].end());
      arounds.insert(arounds.end(), around[r].begin(), around[r].end());
    }
    failures += failed;
  }
  if (failures > 0) {
    state.SkipWithError((std::to_string(failures) + " requests failed").c_str());
    return;
  }
  std::vector<double> all = tops;
  all.insert(all.end(), arounds.begin(), arounds.end());
  state.SetItemsProcessed(static_cast<int64_t>(all.size()));
  state.counters["p50_ms"] = Percentile(all, 0.50);
  state.counters["p99_ms"] = Percentile(all, 0.99);
  state.counters["top_p99_ms"] = Percentile(tops, 0.99);
  state.counters["around_p99_ms"] = Percentile(arounds, 0.99);
  state.counters["write_logs_per_s"] = writingSeconds > 0 ? writtenLogs / writingSeconds : 0.0;
}

// --- one account's parallel batches beside other players

constexpr int kBesidePlayers = 4;
constexpr int kCrowdConnections = 32;
constexpr int kCrowdSeconds = 20;

// A batch of 40 logs whose keys the account has not sent before.
std::string NewBatch(const std::string& prefix, int64_t k) {
  Json batch = Json::array();
  for (int i = 0; i < kLogsPerWrite; ++i)
    batch.push_back(VariedLog(k * kLogsPerWrite + i, prefix + "-" + std::to_string(k) + "-" + std::to_string(i)));
  return Json{{"Parameter", batch}}.dump();
}

// Four players send batches of 40 logs, one after the other, for 20 s, beside (the argument)
// 0: nothing, 1: 32 connections sending batches without a pause for one account, 2: the same
// for 32 accounts. p50/p99 of the four players' batches and how many they sent; the crowd's
// batches beside them.
void BatchesBesideACrowd(benchmark::State& state, EngineKind kind) {
  Service service(kind, Where::ChildProcess);
  if (!service.Running()) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  const int crowd = static_cast<int>(state.range(0));
  std::vector<Player> players, crowders;
  if (!LogInPlayers(service.url, "player-", kBesidePlayers, players)) {
    state.SkipWithError("a player could not log in");
    return;
  }
  if (crowd == 1) {
    std::vector<Player> one;
    if (!LogInPlayers(service.url, "crowd-", 1, one)) {
      state.SkipWithError("the crowd's account could not log in");
      return;
    }
    for (int c = 0; c < kCrowdConnections; ++c) crowders.push_back({NewClient(service.url), one[0].ticket});
  } else if (crowd == 2 && !LogInPlayers(service.url, "crowd-", kCrowdConnections, crowders)) {
    state.SkipWithError("the crowd could not log in");
    return;
  }
  std::vector<double> latencies;
  int64_t failures = 0, sent = 0, crowdSent = 0, round = 0;
  for (auto _ : state) {
    ++round;
    std::atomic<bool> stop = false;
    std::atomic<int64_t> failed = 0, crowdBatches = 0;
    std::vector<std::thread> crowding;
    for (size_t c = 0; c < crowders.size(); ++c)
      crowding.emplace_back([&, c] {
        for (int64_t k = 0; !stop; ++k) {
          const std::string prefix = "r" + std::to_string(round) + "-c" + std::to_string(c);
          if (Post(crowders[c], "/v1/scripts/OnMinigameComplete", NewBatch(prefix, k)))
            ++crowdBatches;
          else if (!stop)
            ++failed;
        }
      });
    // The crowd gets going before the players start.
    if (!crowders.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int64_t crowdBefore = crowdBatches;
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::seconds(kCrowdSeconds);
    std::vector<std::vector<double>> times(kBesidePlayers);
    std::vector<std::thread> playing;
    for (int p = 0; p < kBesidePlayers; ++p)
      playing.emplace_back([&, p] {
        const std::string prefix = "r" + std::to_string(round) + "-p";
        for (int64_t k = 0; Clock::now() < end; ++k) {
          const std::string batch = NewBatch(prefix, k);
          const auto start = Clock::now();
          const bool ok = Post(players[p], "/v1/scripts/OnMinigameComplete", batch);
          times[p].push_back(Ms(Clock::now() - start));
          if (!ok) ++failed;
        }
      });
    for (auto& t : playing) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    crowdSent += crowdBatches - crowdBefore;
    stop = true;
    for (auto& t : crowding) t.join();
    state.SetIterationTime(seconds);
    for (const auto& list : times) {
      latencies.insert(latencies.end(), list.begin(), list.end());
      sent += static_cast<int64_t>(list.size());
    }
    failures += failed;
  }
  if (failures > 0) {
    state.SkipWithError((std::to_string(failures) + " batches failed").c_str());
    return;
  }
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["batches"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
  state.counters["crowd_batches"] = static_cast<double>(crowdSent) / static_cast<double>(state.iterations());
}

// --- statistics of a long history

void GetStats(benchmark::State& state, EngineKind kind) {
  std::atomic<int64_t> now = kHistoryEnd;
  Service service(kind, Where::InProcess, [&now] { return now.load(); });
  if (!service.server) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  std::vector<Player> players;
  if (!LogInPlayers(service.server->BaseUrl(), "history-", 1, players) ||
      !SeedHistory(players, static_cast<int>(state.range(0)), now)) {
    state.SkipWithError("the history could not be stored");
    return;
  }
  std::vector<double> latencies;
  int64_t failures = 0;
  for (auto _ : state) {
    const auto begin = Clock::now();
    while (latencies.size() < 300 &&
           (latencies.size() < 10 || Clock::now() - begin < std::chrono::seconds(45))) {
      const auto start = Clock::now();
      if (!Post(players[0], "/v1/scripts/GetStats", kStatsBody)) ++failures;
      latencies.push_back(Ms(Clock::now() - start));
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count() /
                           static_cast<double>(latencies.size()));
  }
  if (failures > 0) {
    state.SkipWithError((std::to_string(failures) + " calls failed").c_str());
    return;
  }
  state.counters["calls"] = static_cast<double>(latencies.size());
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
}

constexpr int kMemoryAccounts = 8;

void GetStatsMemory(benchmark::State& state, EngineKind kind) {
  std::atomic<int64_t> now = kHistoryEnd;
  Service service(kind, Where::InProcess, [&now] { return now.load(); });
  if (!service.server) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  std::vector<Player> players;
  if (!LogInPlayers(service.server->BaseUrl(), "memory-", kMemoryAccounts, players) ||
      !SeedHistory(players, static_cast<int>(state.range(0)), now)) {
    state.SkipWithError("the histories could not be stored");
    return;
  }
  if (!ResetPeak()) {
    state.SkipWithError("the kernel does not let the peak resident size be reset");
    return;
  }
  std::atomic<int64_t> failures = 0;
  for (auto _ : state) {
    malloc_trim(0);  // what the seeding left behind
    ResetPeak();
    state.counters["rss_before_mb"] = ResidentMb(getpid(), "VmRSS");
    const auto begin = Clock::now();
    for (int i = 0; i < 50; ++i)
      if (!Post(players[i % kMemoryAccounts], "/v1/scripts/GetStats", kStatsBody)) ++failures;
    state.counters["rss_peak_in_a_row_mb"] = ResidentMb(getpid(), "VmHWM");
    state.counters["rss_after_in_a_row_mb"] = ResidentMb(getpid(), "VmRSS");
    ResetPeak();
    for (int round = 0; round < 3; ++round) {
      std::vector<std::thread> callers;
      for (int i = 0; i < kMemoryAccounts; ++i)
        callers.emplace_back([&, i] {
          if (!Post(players[i], "/v1/scripts/GetStats", kStatsBody)) ++failures;
        });
      for (auto& t : callers) t.join();
    }
    state.counters["rss_peak_at_once_mb"] = ResidentMb(getpid(), "VmHWM");
    state.counters["rss_after_mb"] = ResidentMb(getpid(), "VmRSS");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
  }
  if (failures > 0)
    state.SkipWithError((std::to_string(failures.load()) + " calls failed").c_str());
}

void BM_LeaderboardWhileWriting_Sqlite(benchmark::State& s) {
  LeaderboardWhileWriting(s, EngineKind::Sqlite);
}
void BM_LeaderboardWhileWriting_Postgres(benchmark::State& s) {
  LeaderboardWhileWriting(s, EngineKind::Postgres);
}
void BM_LeaderboardWhileWritingServerProcess_Sqlite(benchmark::State& s) {
  LeaderboardWhileWriting(s, EngineKind::Sqlite, Where::ChildProcess);
}
void BM_LeaderboardWhileWritingServerProcess_Postgres(benchmark::State& s) {
  LeaderboardWhileWriting(s, EngineKind::Postgres, Where::ChildProcess);
}
void BM_BatchesBesideACrowdServerProcess_Sqlite(benchmark::State& s) {
  BatchesBesideACrowd(s, EngineKind::Sqlite);
}
void BM_BatchesBesideACrowdServerProcess_Postgres(benchmark::State& s) {
  BatchesBesideACrowd(s, EngineKind::Postgres);
}
void BM_GetStats_Sqlite(benchmark::State& s) {
  GetStats(s, EngineKind::Sqlite);
}
void BM_GetStats_Postgres(benchmark::State& s) {
  GetStats(s, EngineKind::Postgres);
}
void BM_GetStatsMemory_Sqlite(benchmark::State& s) {
  GetStatsMemory(s, EngineKind::Sqlite);
}
void BM_GetStatsMemory_Postgres(benchmark::State& s) {
  GetStatsMemory(s, EngineKind::Postgres);
}

// The argument: players on the board, logs per account.
BENCHMARK(BM_LeaderboardWhileWriting_Sqlite)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaderboardWhileWriting_Postgres)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The same with the trainer-server executable as a child process (TRAINER_BENCH_SERVER), on the
// processors TRAINER_BENCH_SERVER_CPUS names (the clients on the ones this process is given).
BENCHMARK(BM_LeaderboardWhileWritingServerProcess_Sqlite)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaderboardWhileWritingServerProcess_Postgres)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The argument: nothing beside the players (0), one account's 32 connections (1), 32
// accounts' (2).
BENCHMARK(BM_BatchesBesideACrowdServerProcess_Sqlite)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchesBesideACrowdServerProcess_Postgres)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetStats_Sqlite)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetStats_Postgres)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetStatsMemory_Sqlite)
    ->Arg(30000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetStatsMemory_Postgres)
    ->Arg(30000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
