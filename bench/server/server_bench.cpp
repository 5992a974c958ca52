// The back-end service under 50 clients at once: device logins per second and player-data
// writes per second, with the median (p50) and p99 latency of the requests, on SQLite and on
// PostgreSQL. The service runs in-process on a loopback port; each client is a thread with its
// own keep-alive connection. One iteration is a round of 50 x 20 requests.
//
// PostgreSQL comes from TRAINER_TEST_POSTGRES: run through scripts/with-postgres
//   scripts/with-postgres build-release/bench/server/server_bench
// Without it the PostgreSQL benchmarks fail with an error (they are not skipped silently).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/embedded_server.h"
#include "server/storage/database.h"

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
    if (kind == EngineKind::Sqlite) {
      std::string pattern = (std::filesystem::temp_directory_path() / "trainer-bench.XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder";
        return;
      }
      folder_ = pattern;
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
      admin->Acquire()->ExecuteScript("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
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

 private:
  std::string url_, error_, folder_, base_, schema_;
};

struct Service {
  std::unique_ptr<BenchDatabase> db;
  std::unique_ptr<server::EmbeddedServer> server;
  std::string error;

  explicit Service(EngineKind kind) : db(std::make_unique<BenchDatabase>(kind)) {
    if (db->url().empty()) {
      error = db->error();
      return;
    }
    server::ServerSettings settings;
    settings.database = db->url();
    settings.titles = {{kTitle, {}}};
    server = server::EmbeddedServer::Start(settings, &error);
  }
};

httplib::Headers Auth(const std::string& ticket) {
  return ticket.empty() ? httplib::Headers{} : httplib::Headers{{"Authorization", "Bearer " + ticket}};
}

std::string LoginBody(const std::string& device) {
  return Json{{"DeviceId", device}, {"CreateAccount", true}}.dump();
}

// A progression text of about a kilobyte, as the app stores under "LevelProgress".
std::string Progression(int n) {
  Json p = {{"ChallengeStatuses", Json::array()}, {"TotalGamesCompleted", n}};
  for (int i = 0; i < 20; ++i) p["ChallengeStatuses"].push_back({{"Id", "challenge_" + std::to_string(i)}, {"Completed", i % 2 == 0}});
  return Json{{"Data", {{"LevelProgress", p.dump()}}}}.dump();
}

enum class Load { Logins, PlayerDataWrites };

void Run(benchmark::State& state, EngineKind kind, Load load) {
  Service service(kind);
  if (!service.server) {
    state.SkipWithError(("the service did not start: " + service.error).c_str());
    return;
  }
  const std::string url = service.server->BaseUrl();
  std::vector<std::unique_ptr<httplib::Client>> clients;
  std::vector<std::string> tickets(kClients);
  for (int c = 0; c < kClients; ++c) {
    clients.push_back(std::make_unique<httplib::Client>(url));
    clients.back()->set_keep_alive(true);
    clients.back()->set_tcp_nodelay(true);
    clients.back()->set_read_timeout(30, 0);
    if (load == Load::PlayerDataWrites) {
      auto r = clients.back()->Post(("/v1/titles/" + std::string(kTitle) + "/login/android-device").c_str(),
                                    LoginBody("writer-" + std::to_string(c)), "application/json");
      if (!r || r->status != 200) {
        state.SkipWithError("a client could not log in");
        return;
      }
      tickets[c] = Json::parse(r->body)["SessionTicket"];
    }
  }

  std::vector<double> latencies;
  int64_t round = 0;
  int64_t failures = 0;
  for (auto _ : state) {
    ++round;
    std::vector<std::vector<double>> perClient(kClients);
    std::atomic<int64_t> failed = 0;
    std::latch start(kClients + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
      threads.emplace_back([&, c] {
        httplib::Client& client = *clients[c];
        perClient[c].reserve(kRequestsPerClient);
        start.arrive_and_wait();
        for (int k = 0; k < kRequestsPerClient; ++k) {
          auto begin = Clock::now();
          httplib::Result r =
              load == Load::Logins
                  ? client.Post(("/v1/titles/" + std::string(kTitle) + "/login/android-device").c_str(),
                                LoginBody("r" + std::to_string(round) + "-c" + std::to_string(c) + "-" + std::to_string(k)),
                                "application/json")
                  : client.Post("/v1/player-data/set", Auth(tickets[c]), Progression(k), "application/json");
          perClient[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
          if (!r || r->status != 200) ++failed;
        }
      });
    }
    auto begin = Clock::now();
    start.arrive_and_wait();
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
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(p * latencies.size()))];
  };
  state.SetItemsProcessed(state.iterations() * kClients * kRequestsPerClient);
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
}

void BM_Logins_Sqlite(benchmark::State& s) { Run(s, EngineKind::Sqlite, Load::Logins); }
void BM_Logins_Postgres(benchmark::State& s) { Run(s, EngineKind::Postgres, Load::Logins); }
void BM_PlayerDataWrites_Sqlite(benchmark::State& s) { Run(s, EngineKind::Sqlite, Load::PlayerDataWrites); }
void BM_PlayerDataWrites_Postgres(benchmark::State& s) { Run(s, EngineKind::Postgres, Load::PlayerDataWrites); }

// items_per_second is requests per second over the round's wall time.
BENCHMARK(BM_Logins_Sqlite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Logins_Postgres)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerDataWrites_Sqlite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerDataWrites_Postgres)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
