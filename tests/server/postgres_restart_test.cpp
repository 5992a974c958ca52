// The service while PostgreSQL restarts under it: a cluster of the test's own (the other tests'
// cluster is left alone), restarted between requests and under load.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/temp_folder.h"
#include "server/embedded_server.h"
#include "support/api_client.h"

using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Json;

namespace {

constexpr const char* kTitle = "5A2B9";

// The newest installed PostgreSQL server's programs, or empty.
std::string ServerPrograms() {
  std::string newest;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    const auto bin = entry.path() / "bin";
    if (std::filesystem::exists(bin / "pg_ctl") && (newest.empty() || bin.string() > newest))
      newest = bin.string();
  }
  return newest;
}

// A throwaway cluster in a temporary folder, reached through a socket there. initdb refuses to
// run as root, so as root the cluster belongs to the "postgres" user the package makes.
class OwnCluster {
 public:
  explicit OwnCluster(std::string programs) : programs_(std::move(programs)) {
    if (folder_.path().empty()) return;
    if (getuid() == 0) {
      as_ = "runuser -u postgres -- ";
      if (!Run("chown postgres: " + folder_.path())) return;
    }
    ok_ = Run(as_ + programs_ + "/initdb -D " + Data() + " -A trust -U postgres -E UTF8 --no-locale") &&
          Run(Ctl("start"));
  }
  ~OwnCluster() {
    if (ok_) Run(as_ + programs_ + "/pg_ctl -D " + Data() + " -m immediate -w stop");
  }

  bool Ok() const { return ok_; }
  std::string Url() const { return "postgresql:///postgres?host=" + folder_.path() + "&user=postgres"; }
  // A fast shutdown (every session ended) and a start; back when it accepts connections.
  bool Restart() { return Run(Ctl("restart -m fast")); }

 private:
  std::string Data() const { return folder_ / "data"; }
  std::string Ctl(const std::string& action) const {
    return as_ + programs_ + "/pg_ctl -D " + Data() + " -l " + (folder_ / "server.log") + " -w -t 60 -o \"-k " +
           folder_.path() + " -c listen_addresses= -c fsync=off\" " + action;
  }
  static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  std::string programs_;
  TempFolder folder_;
  std::string as_;
  bool ok_ = false;
};

// A Vizo Revov game the service accepts: five graded hands, the best one a flush.
std::string VrLog(const std::string& key, int score) {
  const Json boards = Json::array({{{"Name", "All Time"}, {"ID", "VizoRevov_AllTime"}, {"ResetPeriod", 2}}});
  return Json{{"BonusStatus", 0}, {"StreakLength", 2}, {"NumHandsPlayed", 5}, {"NumNutsHands", 1},
              {"NumHighHands", 1}, {"NumMediumHands", 1}, {"NumLowHands", 1},
              {"HandRankHistogram", {0, 2, 1, 1, 0, 1, 0, 0, 0, 0}}, {"BestHandScore", 0},
              {"BestHandCardValues", {13, 11, 8, 5, 2}}, {"BestHandCardSuits", {'c', 'c', 'c', 'c', 'c'}},
              {"TotalScore", score}, {"GameType", "VizoRevov"}, {"RunType", nullptr},
              {"Leaderboards", boards}, {"LogKey", key}}
      .dump();
}

class PostgresRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string programs = ServerPrograms();
    if (programs.empty()) GTEST_SKIP() << "no PostgreSQL server is installed (scripts/setup installs one)";
    cluster_ = std::make_unique<OwnCluster>(programs);
    ASSERT_TRUE(cluster_->Ok()) << "the test's own PostgreSQL cluster did not start";
    server::ServerSettings settings;
    settings.database = cluster_->Url();
    settings.titles = {{kTitle, {}}};
    settings.databasePool = 4;
    std::string error;
    server_ = server::EmbeddedServer::Start(settings, &error);
    ASSERT_TRUE(server_) << error;
  }

  // One client's calls of every kind; the faults, as "what: status body". Each call is in
  // flight (`inFlight_`) while it runs, and its span is noted.
  std::vector<std::string> Play(const std::string& device, int rounds) {
    ApiClient client(server_->BaseUrl());
    std::vector<std::string> faults;
    auto post = [&](const char* what, const std::string& path, const Json& body, const std::string& ticket = "") {
      ++inFlight_;
      const Clock::time_point start = Clock::now();
      ApiAnswer a = client.Post(path, body, ticket);
      {
        std::lock_guard lock(spansMutex_);
        spans_.push_back({start, Clock::now(), a.status});
      }
      --inFlight_;
      if (a.status != 200) faults.push_back(device + " " + what + ": " + std::to_string(a.status) + " " + a.raw);
      return a;
    };
    ApiAnswer login = post("login", std::string("/v1/titles/") + kTitle + "/login/android-device",
                           {{"DeviceId", device}, {"CreateAccount", true}});
    const std::string ticket = login.body.is_object() ? login.body.value("SessionTicket", "") : "";
    if (ticket.empty()) return faults;
    for (int i = 0; i < rounds; ++i) {
      const std::string key = device + "-" + std::to_string(logs_++);
      const ApiAnswer stored =
          post("game log", "/v1/scripts/OnMinigameComplete", {{"Parameter", {VrLog(key, 1000 + i)}}}, ticket);
      if (stored.status == 200 && stored.body.is_object() &&
          stored.body["Result"].value("Accepted", 0) + stored.body["Result"].value("AlreadyRecorded", 0) != 1)
        faults.push_back(device + " game log not recorded: " + stored.raw);
      post("statistics", "/v1/scripts/GetStats", {{"Parameter", {{"GameType", "VizoRevov"}}}}, ticket);
      post("leaderboard", "/v1/leaderboards/around-player",
           {{"StatisticName", "VizoRevov_AllTime"}, {"MaxResultsCount", 10}}, ticket);
      post("player data", "/v1/player-data/set", {{"Data", {{"Round", std::to_string(i)}}}}, ticket);
      post("player data", "/v1/player-data/get", {{"Keys", {"Round"}}}, ticket);
    }
    return faults;
  }

  // Several clients at once, so that every connection of both pools is in use.
  std::vector<std::string> PlayTogether(const std::string& prefix, int clients, int rounds) {
    std::mutex mutex;
    std::vector<std::string> faults;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        std::vector<std::string> own = Play(prefix + std::to_string(c), rounds);
        std::lock_guard lock(mutex);
        faults.insert(faults.end(), own.begin(), own.end());
      });
    for (auto& t : threads) t.join();
    return faults;
  }

  std::unique_ptr<OwnCluster> cluster_;
  std::unique_ptr<server::EmbeddedServer> server_;
  std::atomic<int> logs_ = 0;
  using Clock = std::chrono::steady_clock;
  struct Span {
    Clock::time_point start, end;
    int status;
  };
  std::atomic<int> inFlight_ = 0;
  std::mutex spansMutex_;
  std::vector<Span> spans_;
};

}  // namespace

TEST_F(PostgresRestart, NoClientSeesAnErrorOncePostgresIsBack) {
  ASSERT_EQ(PlayTogether("before-", 12, 3), std::vector<std::string>{});
  ASSERT_TRUE(cluster_->Restart());
  // Every pooled connection's session ended with the restart.
  EXPECT_EQ(Play("after", 10), std::vector<std::string>{});
  EXPECT_EQ(PlayTogether("together-", 12, 3), std::vector<std::string>{});
  ASSERT_TRUE(cluster_->Restart());
  EXPECT_EQ(PlayTogether("again-", 12, 2), std::vector<std::string>{});
}

// Requests that meet the restart may fail (503: try again); none hangs, and every one after it
// succeeds, whatever the pool held. The restart starts while requests of every client are in
// flight, and requests meet it: running when it began, or sent while it ran.
TEST_F(PostgresRestart, RequestsThatMeetTheRestartEndAndTheNextOnesSucceed) {
  constexpr int kClients = 8;
  std::atomic<bool> restarting = true;
  std::atomic<int> played = 0;  // clients with a round done
  std::vector<std::thread> load;
  for (int c = 0; c < kClients; ++c)
    load.emplace_back([&, c] {
      for (bool first = true; restarting; first = false) {
        Play("during-" + std::to_string(c), 1);
        if (first) ++played;
      }
    });
  // Every client has played a round (the pool's connections are in use), and requests run: the
  // restart begins after the moment they were seen running.
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  Clock::time_point began = Clock::now();
  bool busy = false;
  while (!busy && began < deadline) {
    busy = played == kClients && inFlight_ >= kClients / 2;
    if (!busy) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      began = Clock::now();
    }
  }
  EXPECT_TRUE(cluster_->Restart());
  const Clock::time_point ended = Clock::now();
  restarting = false;
  for (auto& t : load) t.join();
  ASSERT_TRUE(busy) << "the requests were not under way within 60 s";
  // Those that met the restart: running at some moment between its start and its end.
  int met = 0, refused = 0;
  for (const Span& span : spans_)
    if (span.start <= ended && span.end >= began) {
      ++met;
      if (span.status != 200) ++refused;
    }
  EXPECT_GE(met, kClients / 2) << "requests that met the restart";
  RecordProperty("met", met);
  RecordProperty("refused", refused);
  EXPECT_EQ(PlayTogether("after-", 12, 3), std::vector<std::string>{});
}
