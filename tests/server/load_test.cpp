// The service under many clients at once, killed mid-load, and run as several processes on one
// PostgreSQL database.

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <thread>

#include "server/embedded_server.h"
#include "support/api_client.h"
#include "support/server_process.h"
#include "support/test_database.h"

using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::ServerProcess;
using testing_support::TestDatabase;

namespace {

constexpr const char* kTitle = "5A2B9";
// Each start latch and result vector is sized by this count. It is well above the 8 that
// ServerArgs passes as --db-pool.
constexpr int kClients = 50;

std::string LoginPath() { return std::string("/v1/titles/") + kTitle + "/login/android-device"; }

// With `create` false the login doubles as a probe: it has to find an account that already exists,
// which is how the tests notice a lost one.
ApiAnswer DeviceLogin(ApiClient& client, const std::string& device, bool create) {
  return client.Post(LoginPath(), {{"DeviceId", device}, {"CreateAccount", create},
                                   {"InfoRequest", {{"AccountInfo", true}}}});
}

// A missing body, a missing member and a non-string value all give "", so callers test for an
// empty ticket or id instead of catching a JSON exception.
std::string Text(const ApiAnswer& a, const char* member) {
  return a.body.is_object() && a.body.contains(member) && a.body[member].is_string()
             ? a.body[member].get<std::string>()
             : std::string();
}

// Runs `body(i)` on kClients threads that start together.
template <class F>
void RunClients(F&& body) {
  // The latch opens only when kClients threads have arrived, so the loop below must start exactly
  // that many or the others wait forever.
  std::latch start(kClients);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      body(i);
    });
  // Joining before returning keeps `start` and `body`, both captured by reference, alive for as
  // long as a thread uses them.
  for (auto& t : threads) t.join();
}

class LoadTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override { ASSERT_TRUE(db_.Ok()) << db_.Error(); }
  // Port 0 lets the system pick a free port, so every process has its own address and Url() must
  // be read again after a restart. The database stays the same across calls within one test.
  std::vector<std::string> ServerArgs() {
    return {"--listen", "127.0.0.1:0", "--db", db_.Url(), "--title", kTitle, "--db-pool", "8"};
  }
  TestDatabase db_{GetParam()};
};

TEST_P(LoadTest, FiftyClientsLoggingInAndWritingAtOnceKeepTheirAccountsApart) {
  server::ServerSettings settings;
  settings.database = db_.Url();
  settings.titles = {{kTitle, {}}};
  std::string error;
  auto running = server::EmbeddedServer::Start(settings, &error);
  ASSERT_TRUE(running) << error;

  // Sized up front so that each client writes only its own element and needs no lock. `faults`
  // grows from several threads and does need one.
  std::vector<std::string> ids(kClients);
  std::mutex mutex;
  std::vector<std::string> faults;
  // Failures are collected here and reported after the threads are joined, so one client's fault
  // doesn't end the others' runs.
  auto fault = [&](int i, const char* what, const ApiAnswer& a) {
    std::lock_guard lock(mutex);
    faults.push_back("client " + std::to_string(i) + ": " + what + ": " + std::to_string(a.status) + " " + a.raw);
  };
  RunClients([&](int i) {
    ApiClient client(running->BaseUrl());
    const std::string device = "load-device-" + std::to_string(i);
    ApiAnswer login = DeviceLogin(client, device, true);
    std::string ticket = Text(login, "SessionTicket");
    ids[i] = Text(login, "AccountId");
    if (ticket.empty()) return fault(i, "login", login);
    for (int k = 1; k <= 5; ++k) {
      // The value names both the client and the write, so another account's data and a stale write
      // both show up: client 7's third read must give exactly "client 7 write 3".
      std::string value = "client " + std::to_string(i) + " write " + std::to_string(k);
      ApiAnswer write = client.Post("/v1/player-data/set", {{"Data", {{"LevelProgress", value}}}}, ticket);
      if (write.status != 200) fault(i, "write", write);
      ApiAnswer read = client.Post("/v1/player-data/get", {{"Keys", {"LevelProgress"}}}, ticket);
      if (read.status != 200 || read.body["Data"]["LevelProgress"] != value) fault(i, "read", read);
    }
    ApiAnswer again = DeviceLogin(client, device, false);
    if (Text(again, "AccountId") != ids[i]) fault(i, "second login", again);
  });
  for (const std::string& f : faults) ADD_FAILURE() << f;
  // The set folds equal ids together: two clients handed the same account would leave 49 instead
  // of 50.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), static_cast<size_t>(kClients));
  for (int i = 0; i < kClients; ++i) {
    // Reads through the server's own data object rather than over HTTP. Five writes to one key
    // must leave one entry, holding the last value.
    auto data = running->Data().GetPlayerData(ids[i], {"LevelProgress"});
    ASSERT_EQ(data.size(), 1u) << i;
    EXPECT_EQ(data[0].value, "client " + std::to_string(i) + " write 5");
  }
}

TEST_P(LoadTest, AServerKilledMidLoadKeepsEveryWriteItAcknowledged) {
  auto process = std::make_unique<ServerProcess>(TRAINER_SERVER_BIN, ServerArgs());
  ASSERT_FALSE(process->Url().empty()) << "trainer-server did not start";
  const std::string url = process->Url();

  std::vector<std::string> ids(kClients);
  // Atomics can be neither copied nor moved, so the vector is built at its full size, each counter
  // starting at 0, and never grows.
  std::vector<std::atomic<int>> acknowledged(kClients);
  std::atomic<int> total = 0;
  std::latch loggedIn(kClients);
  std::vector<std::thread> writers;
  for (int i = 0; i < kClients; ++i) {
    writers.emplace_back([&, i] {
      ApiClient client(url);
      ApiAnswer login = DeviceLogin(client, "crash-device-" + std::to_string(i), true);
      std::string ticket = Text(login, "SessionTicket");
      ids[i] = Text(login, "AccountId");
      // Counted down even when the login failed. Returning before this would leave the main thread
      // waiting on the latch forever.
      loggedIn.count_down();
      if (ticket.empty()) return;
      // The next number is sent only after the previous one was answered, so each client has at
      // most one write in flight. The two bounds checked at the end rest on this.
      for (int n = 1;; ++n) {
        ApiAnswer a = client.Post("/v1/player-data/set", {{"Data", {{"Counter", std::to_string(n)}}}}, ticket);
        if (a.status != 200) return;  // the server is gone
        acknowledged[i] = n;
        ++total;
      }
    });
  }
  loggedIn.wait();
  // Writes acknowledged while other clients were still logging in are left out, so the kill comes
  // after about 500 more made with all logins finished, or when the deadline passes.
  const int start = total;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (total - start < 500 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The kill must come before the joins: a writer leaves its loop only when a request fails.
  process->Kill();
  for (auto& t : writers) t.join();
  ASSERT_GT(total, 0) << "no write was acknowledged before the kill";

  process = std::make_unique<ServerProcess>(TRAINER_SERVER_BIN, ServerArgs());
  ASSERT_FALSE(process->Url().empty()) << "trainer-server did not restart";
  ApiClient client(process->Url());
  for (int i = 0; i < kClients; ++i) {
    ASSERT_FALSE(ids[i].empty()) << i;
    // Creation is off, so a lost account fails the login instead of being quietly replaced by a
    // new, empty one.
    ApiAnswer login = DeviceLogin(client, "crash-device-" + std::to_string(i), false);
    ASSERT_EQ(Text(login, "AccountId"), ids[i]) << "account " << i << " was lost";
    ApiAnswer read = client.Post("/v1/player-data/get", {{"Keys", {"Counter"}}}, Text(login, "SessionTicket"));
    // A client with no stored counter reads as 0, which fits one whose first write was never
    // acknowledged.
    int stored = read.body["Data"].contains("Counter") ? std::stoi(read.body["Data"]["Counter"].get<std::string>()) : 0;
    // The write in flight at the kill may or may not have landed; none before it is lost.
    EXPECT_GE(stored, acknowledged[i].load()) << "client " << i;
    // With 41 acknowledged, 41 or 42 may be stored: 42 was sent, but its answer never arrived. 43
    // was never sent.
    EXPECT_LE(stored, acknowledged[i].load() + 1) << "client " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LoadTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

// One client's walk through the API, each step sent to server (client + step) % servers, with
// the answers written down without the values that differ from run to run.
std::vector<std::string> Walk(const std::vector<std::string>& urls, int c) {
  std::vector<std::unique_ptr<ApiClient>> clients;
  for (const auto& u : urls) clients.push_back(std::make_unique<ApiClient>(u));
  int step = 0;
  // Each call moves on one server, so it must be called exactly once per request. With three
  // servers, walker 2 goes to 2, 0, 1, 2 and so on; with one server the index is always 0.
  auto next = [&]() -> ApiClient& { return *clients[(c + step++) % clients.size()]; };
  std::string account;
  std::vector<std::string> transcript;
  // Ids become "<own>" or "<other>" rather than being dropped, so the transcript still shows
  // whether an answer named the right account. `account` is captured by reference and read at each
  // call.
  auto note = [&](const ApiAnswer& a) {
    Json body = a.body;
    if (body.is_object()) {
      for (const char* volatileMember : {"SessionTicket", "TicketExpiresAt"}) body.erase(volatileMember);
      if (body.contains("AccountId")) body["AccountId"] = body["AccountId"] == account ? "<own>" : "<other>";
      if (body.contains("Username")) body["Username"] = body["Username"] == account ? "<own>" : "<other>";
      if (body.contains("PlayerInfo") && body["PlayerInfo"].is_object()) {
        Json& info = body["PlayerInfo"]["AccountInfo"];
        if (info.is_object()) {
          info.erase("CreatedAt");
          info["AccountId"] = info["AccountId"] == account ? "<own>" : "<other>";
          // Any other value stays as received and so takes part in the comparison between runs.
          if (info["Username"] == account) info["Username"] = "<own>";
        }
      }
    }
    transcript.push_back(std::to_string(a.status) + " " + body.dump());
  };
  const std::string device = "walker-" + std::to_string(c);
  const std::string email = "walker" + std::to_string(c) + "@example.com";
  ApiAnswer login = DeviceLogin(next(), device, true);
  // Set before the first note(); otherwise the walker's own id would be written down as "<other>".
  account = Text(login, "AccountId");
  std::string ticket = Text(login, "SessionTicket");
  note(login);
  note(next().Post("/v1/player-data/set", {{"Data", {{"LevelProgress", "progress " + device}}}}, ticket));
  note(next().Post("/v1/player-data/get", {{"Keys", {"LevelProgress", "TutorialProgress"}}}, ticket));
  note(next().Post("/v1/account/credentials", {{"Username", account}, {"Email", email}, {"Password", "long enough"}}, ticket));
  // The same request again, now that the account has its credentials: this one is expected to be
  // refused with 409.
  note(next().Post("/v1/account/credentials", {{"Username", account}, {"Email", email}, {"Password", "long enough"}}, ticket));
  note(next().Post("/v1/account/display-name", {{"DisplayName", "Walker " + std::to_string(c)}}, ticket));
  const std::string emailPath = std::string("/v1/titles/") + kTitle + "/login/email";
  note(next().Post(emailPath, {{"Email", email}, {"Password", "wrong one"}}));
  ApiAnswer byEmail = next().Post(emailPath, {{"Email", email}, {"Password", "long enough"}, {"InfoRequest", {{"AccountInfo", true}}}});
  note(byEmail);
  std::string second = Text(byEmail, "SessionTicket");
  note(DeviceLogin(next(), device, false));
  // With three servers, the email login (step 7) and the read after this logout (step 10) reach
  // the same server, while the logout (step 9) goes to a different one. For walker 0 these are
  // servers 1, 1 and 0, so the server that issued the ticket must honour a logout made elsewhere.
  note(next().Post("/v1/session/logout", Json::object(), second));
  note(next().Post("/v1/player-data/get", {{"Keys", {"LevelProgress"}}}, second));  // logged out elsewhere
  note(next().Post("/v1/player-data/get", {{"Keys", {"LevelProgress"}}}, ticket));  // the first still works
  note(DeviceLogin(next(), "never-" + device, false));
  return transcript;
}

// A newcomer's "trainer-server --listen … --db …" serves the titles the game asks for.
TEST(ServerProcesses, WithoutATitleTheGamesOwnTitlesAreServed) {
  TestDatabase db(Engine::Sqlite);
  ASSERT_TRUE(db.Ok()) << db.Error();
  ServerProcess process(TRAINER_SERVER_BIN, {"--listen", "127.0.0.1:0", "--db", db.Url()});
  ASSERT_FALSE(process.Url().empty()) << "the server did not start";
  ApiClient client(process.Url());
  for (const char* title : {"9F2C4", "5A2B9"}) {
    ApiAnswer a = client.Post(std::string("/v1/titles/") + title + "/login/custom-id",
                              {{"CustomId", "newcomer"}, {"CreateAccount", true}});
    EXPECT_EQ(a.status, 200) << title << " " << a.raw;
  }
  // A title outside the default ones is still refused, even with account creation on.
  EXPECT_EQ(client.Post("/v1/titles/0C0C0/login/custom-id", {{"CustomId", "newcomer"}, {"CreateAccount", true}})
                .ErrorCode(),
            1002);
}

TEST(ServerProcesses, ThreeServersOnOnePostgresDatabaseAnswerLikeOne) {
  constexpr int kWalkers = 12;
  // Each run makes its own database, so the walkers' devices and e-mail addresses are new both
  // times. An ASSERT in here leaves only the lambda, not the test.
  auto run = [&](int servers, std::vector<std::vector<std::string>>& transcripts) {
    TestDatabase db(Engine::Postgres);
    ASSERT_TRUE(db.Ok()) << db.Error();
    // Started together, so they also meet in applying the schema.
    std::vector<std::unique_ptr<ServerProcess>> processes(servers);
    std::vector<std::thread> starters;
    for (int s = 0; s < servers; ++s)
      starters.emplace_back([&, s] {
        // The argument list is spelled out as a vector because make_unique cannot deduce a type
        // from a bare brace list.
        processes[s] = std::make_unique<ServerProcess>(
            TRAINER_SERVER_BIN, std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db.Url(), "--title", kTitle});
      });
    for (auto& t : starters) t.join();
    std::vector<std::string> urls;
    for (auto& p : processes) {
      ASSERT_FALSE(p->Url().empty()) << "a trainer-server did not start";
      urls.push_back(p->Url());
    }
    // Given its full size before the walkers start, so each thread assigns its own element and the
    // outer vector never moves under them.
    transcripts.assign(kWalkers, {});
    std::vector<std::thread> walkers;
    for (int c = 0; c < kWalkers; ++c) walkers.emplace_back([&, c] { transcripts[c] = Walk(urls, c); });
    for (auto& t : walkers) t.join();
  };
  std::vector<std::vector<std::string>> three, one;
  run(3, three);
  run(1, one);
  ASSERT_EQ(three.size(), one.size());
  for (int c = 0; c < kWalkers; ++c) {
    // Checked first because the loop below indexes both transcripts by the same step.
    ASSERT_EQ(three[c].size(), one[c].size());
    for (size_t s = 0; s < one[c].size(); ++s) EXPECT_EQ(three[c][s], one[c][s]) << "walker " << c << " step " << s;
  }
  // The walk itself is what it should be (a run that failed everywhere would also agree).
  EXPECT_EQ(one[0][0].substr(0, 3), "200");
  // Entries count from 0 in the order of the walk: 4 is the repeated credentials, 6 the wrong
  // password, 7 the right one, 10 the logged-out ticket, 11 the device's first ticket, and 12 an
  // unknown device with creation off.
  EXPECT_EQ(one[0][4].substr(0, 3), "409");
  EXPECT_EQ(one[0][6].substr(0, 3), "401");
  EXPECT_EQ(one[0][7].substr(0, 3), "200");
  EXPECT_EQ(one[0][10].substr(0, 3), "401");
  EXPECT_EQ(one[0][11].substr(0, 3), "200");
  EXPECT_EQ(one[0][12].substr(0, 3), "404");
}

}  // namespace
