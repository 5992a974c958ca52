#pragma once
// What the back-end service's benchmarks share: a database on either engine, the service running
// in-process on a loopback port, and the requests a client of the app sends.
//
// PostgreSQL comes from TRAINER_TEST_POSTGRES (scripts/with-postgres); without it a PostgreSQL
// benchmark fails with an error rather than being skipped silently.

#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/embedded_server.h"
#include "server/storage/database.h"
#include "server/storage/store.h"
#include "support/server_process.h"

namespace bench_server {

using Json = nlohmann::json;

inline constexpr const char* kTitle = "5A2B9";

// The value at `p` (0.5, 0.99) of the ranked values, nearest rank; 0 when there are none.
inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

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
inline std::string ServerExecutable() {
  const char* chosen = std::getenv("TRAINER_BENCH_SERVER");
  return chosen && *chosen ? chosen : TRAINER_SERVER_BIN;
}

// A process's resident size in MB: `field` "VmRSS" (now) or "VmHWM" (its peak); -1 unread.
inline double ResidentMb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return -1;
}

// The processor time (user and system, in seconds) a process has used so far, and with
// `children` that of its children it has waited for; -1 unread.
inline double ProcessorSeconds(pid_t pid, bool children = false) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the name (in parentheses, which may hold anything): state is the 3rd,
  // utime, stime, cutime and cstime the 14th to 17th, in clock ticks.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  double ticks = 0;
  for (int n = 3; n <= 17 && fields >> field; ++n)
    if (n == 14 || n == 15 || (children && n >= 16)) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processor time the throwaway PostgreSQL cluster of TRAINER_TEST_POSTGRES has used so far:
// its postmaster's, the ended backends' and the running ones'; -1 without a cluster.
inline double DatabaseProcessorSeconds() {
  const char* url = std::getenv("TRAINER_TEST_POSTGRES");
  const std::string text = url ? url : "";
  const size_t host = text.find("host=");
  if (host == std::string::npos) return -1;
  const std::string folder = text.substr(host + 5, text.find('&', host) - host - 5);
  pid_t postmaster = 0;
  if (!(std::ifstream(folder + "/data/postmaster.pid") >> postmaster)) return -1;
  double seconds = ProcessorSeconds(postmaster, true);
  std::ifstream children("/proc/" + std::to_string(postmaster) + "/task/" +
                         std::to_string(postmaster) + "/children");
  for (pid_t child; children >> child;) seconds += std::max(0.0, ProcessorSeconds(child));
  return seconds;
}

enum class Where { InProcess, ChildProcess };

// The service under test, on a fresh database: in this process (on the benchmark's clock), or
// the trainer-server executable.
struct Service {
  std::unique_ptr<BenchDatabase> db;
  std::unique_ptr<server::EmbeddedServer> server;
  std::unique_ptr<testing_support::ServerProcess> process;
  std::string url;
  std::string error;

  explicit Service(EngineKind kind, Where where = Where::InProcess,
                   server::Clock clock = server::SystemClockMs, bool allowSkipDays = false)
      : db(std::make_unique<BenchDatabase>(kind)) {
    if (db->url().empty()) {
      error = db->error();
      return;
    }
    if (where == Where::ChildProcess) {
      // As in-process: the writers' play allowance never runs out, and the benchmarks' players,
      // all from one address, may make as many accounts as they need.
      const std::string settings = db->folder() + "/settings.json";
      std::ofstream(settings) << R"({"connections": {"idleTimeoutSeconds": 600, "headerTimeoutSeconds": 600},
                                     "limits": {"playSecondsPerDay": 1000000000000,
                                                "accountsPerAddress": 1000000000}})";
      std::string executable = ServerExecutable();
      std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--db", db->url(),
                                         "--title", kTitle, "--settings", settings};
      // TRAINER_BENCH_SERVER_CPUS ("0,1") keeps the server process on those processors.
      if (const char* cpus = std::getenv("TRAINER_BENCH_SERVER_CPUS"); cpus && *cpus) {
        arguments.insert(arguments.begin(), {"-c", cpus, executable});
        executable = "/usr/bin/taskset";
      }
      process = std::make_unique<testing_support::ServerProcess>(executable, arguments);
      url = process->Url();
      if (url.empty()) error = ServerExecutable() + " did not start";
      return;
    }
    server::ServerSettings settings;
    settings.database = db->url();
    settings.titles = {{kTitle, {}}};
    settings.allowSkipDays = allowSkipDays;
    // Each writer sends far more logs than a day's play: the allowance is still kept and
    // charged, but never runs out here.
    settings.limits.playMsPerDay = int64_t{1} << 50;
    settings.limits.accountsPerAddress = int64_t{1} << 40;
    server = server::EmbeddedServer::Start(settings, &error, std::move(clock));
    if (server) url = server->BaseUrl();
  }
  bool Running() const { return !url.empty(); }
  int Port() const { return std::stoi(url.substr(url.rfind(':') + 1)); }
};

inline httplib::Headers Auth(const std::string& ticket) {
  return ticket.empty() ? httplib::Headers{}
                        : httplib::Headers{{"Authorization", "Bearer " + ticket}};
}

inline std::string LoginBody(const std::string& device) {
  return Json{{"DeviceId", device}, {"CreateAccount", true}}.dump();
}

// A client with its own keep-alive connection.
inline std::unique_ptr<httplib::Client> NewClient(const std::string& url) {
  auto client = std::make_unique<httplib::Client>(url);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  client->set_read_timeout(60, 0);
  return client;
}

// The session ticket of a device login (made on first use); empty when refused.
inline std::string LogIn(httplib::Client& client, const std::string& device) {
  auto r = client.Post(("/v1/titles/" + std::string(kTitle) + "/login/android-device").c_str(),
                       LoginBody(device), "application/json");
  if (!r || r->status != 200) return "";
  return Json::parse(r->body)["SessionTicket"];
}

// A Vizo Revov log as the game writes it, with the key the game-log queue appends (~500 bytes).
// Its twelve hands can score up to about 24,000; `strong` makes them twelve nut royal flushes
// in a streak, for the high places of the leaderboard.
inline std::string GameLog(int score, const std::string& key, bool strong = false) {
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
              // Of the highest rank played: a full house, or a royal flush.
              {"BestHandCardValues", strong ? Json{14, 13, 12, 11, 10} : Json{13, 13, 13, 2, 2}},
              {"BestHandCardSuits", strong ? Json{104, 104, 104, 104, 104} : Json{99, 100, 104, 99, 100}},
              {"TotalScore", score},
              {"GameType", "VizoRevov"},
              {"RunType", nullptr},
              {"Leaderboards", boards},
              {"LogKey", key}}
      .dump();
}

// Puts `players` players with scores on the all-time board, as a service that has run for a
// while holds them: the accounts straight in the database, each score as the service stores a
// game log (many at once), and the tables analysed.
inline void FillBoard(server::Database& db, int players) {
  db.Transact(server::TransactionKind::Write, [&](server::SqlConnection& sql) {
    for (int p = 0; p < players; ++p)
      sql.Execute(
          "INSERT INTO accounts (id, title_id, created_at, last_login_at, display_name) VALUES "
          "($1, $2, 0, 0, $3)",
          {"BOARD" + std::to_string(p), std::string(kTitle), "Player " + std::to_string(p)});
  });
  server::Store store(db);
  std::atomic<int> next = 0;
  std::vector<std::thread> writers;
  for (int w = 0; w < 32; ++w)
    writers.emplace_back([&] {
      for (int p = next++; p < players; p = next++) {
        server::GameLogEntry entry;
        entry.key = "board";
        entry.gameType = "VizoRevov";
        entry.totalScore = (p * 7919) % 100000;
        entry.body = "{}";
        entry.boards = {{"VizoRevov_AllTime", 0}};
        store.AddGameLogs("BOARD" + std::to_string(p), kTitle, {entry}, 0, {}, p);
      }
    });
  for (auto& w : writers) w.join();
  auto lease = db.Acquire();
  if (db.Engine() == server::StorageEngine::Postgres) {
    lease->ExecuteScript("VACUUM ANALYZE");
  } else {
    lease->ExecuteScript("ANALYZE");
  }
}

}  // namespace bench_server
