// What one account or one address can take of the service, over real sockets against the
// trainer-server executable: the caps on an account's player data and events, the accounts one
// address may make (counted across server processes that share a database), and one account's
// writes waiting for each other without holding up other players'.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/temp_folder.h"
#include "server/storage/database.h"
#include "support/api_client.h"
#include "support/raw_connection.h"
#include "support/server_process.h"
#include "support/tcp_queues.h"
#include "support/test_database.h"

using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::ServerProcess;
using testing_support::TestDatabase;

namespace {

constexpr const char* kTitle = "5A2B9";

std::string LoginPath() { return std::string("/v1/titles/") + kTitle + "/login/android-device"; }

ApiAnswer DeviceLogin(ApiClient& client, const std::string& device, bool create = true) {
  return client.Post(LoginPath(), {{"DeviceId", device}, {"CreateAccount", create}});
}

std::string Ticket(const ApiAnswer& a) {
  return a.body.is_object() && a.body.contains("SessionTicket") ? a.body["SessionTicket"].get<std::string>() : "";
}

// A trainer-server process on `db`, with a settings file of `settings` (JSON) when given.
class Server {
 public:
  Server(const TestDatabase& db, const std::string& settings = "") {
    std::vector<std::string> args{"--listen", "127.0.0.1:0", "--db", db.Url(), "--title", kTitle};
    if (!settings.empty()) {
      folder_.Put("settings.json", settings);
      args.insert(args.end(), {"--settings", folder_ / "settings.json"});
    }
    process_ = std::make_unique<ServerProcess>(TRAINER_SERVER_BIN, args);
  }
  const std::string& Url() const { return process_->Url(); }
  int Port() const { return process_->Port(); }

 private:
  TempFolder folder_;
  std::unique_ptr<ServerProcess> process_;
};

int64_t CountRows(const TestDatabase& db, const std::string& sql) {
  std::string error;
  auto direct = server::Database::Open(db.Url(), {}, &error);
  if (!direct) {
    ADD_FAILURE() << error;
    return -1;
  }
  return direct->Query(sql).rows.at(0).Int(0);
}

// A Vizo Revov log as the game writes it, with its queue's key.
Json VizoRevovLog(const std::string& key) {
  Json boards = Json::array();
  for (const char* period : {"Daily", "Weekly", "AllTime"})
    boards.push_back({{"Name", period}, {"ID", std::string("VizoRevov_") + period}, {"ResetPeriod", 0}});
  return Json{{"BonusStatus", 0}, {"StreakLength", 2}, {"NumHandsPlayed", 5}, {"NumNutsHands", 1},
              {"NumHighHands", 1}, {"NumMediumHands", 1}, {"NumLowHands", 1},
              {"HandRankHistogram", {0, 2, 1, 1, 0, 1, 0, 0, 0, 0}}, {"BestHandScore", 0},
              {"BestHandCardValues", {13, 11, 8, 5, 2}}, {"BestHandCardSuits", {99, 99, 99, 99, 99}},
              {"TotalScore", 900}, {"GameType", "VizoRevov"}, {"RunType", nullptr}, {"Leaderboards", boards},
              {"LogKey", key}}
      .dump();
}

Json Batch(const std::string& prefix, int logs) {
  Json list = Json::array();
  for (int i = 0; i < logs; ++i) list.push_back(VizoRevovLog(prefix + "-" + std::to_string(i)));
  return {{"Parameter", list}};
}

class AccountLimits : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override { ASSERT_TRUE(db_.Ok()) << db_.Error(); }
  TestDatabase db_{GetParam()};
};

// The default caps of docs/server.md: 32 keys, 64 KiB a value, 256 KiB of keys and values;
// events: 4 MiB a day (10,000 of them, lowered here by the settings). A refused write stores
// nothing of itself.
TEST_P(AccountLimits, OneAccountsDataAndEventsStopAtTheirCaps) {
  Server server(db_);
  ASSERT_FALSE(server.Url().empty()) << "trainer-server did not start";
  ApiClient client(server.Url());
  const std::string keys = Ticket(DeviceLogin(client, "keys"));
  ASSERT_FALSE(keys.empty());
  for (int batch = 0; batch < 4; ++batch) {
    Json data = Json::object();
    for (int k = 0; k < 8; ++k) data["K" + std::to_string(batch * 8 + k)] = "v";
    ASSERT_EQ(client.Post("/v1/player-data/set", {{"Data", data}}, keys).status, 200) << batch;
  }
  ApiAnswer over = client.Post("/v1/player-data/set", {{"Data", {{"K0", "changed"}, {"K32", "v"}}}}, keys);
  EXPECT_EQ(over.status, 413) << over.raw;
  EXPECT_EQ(over.ErrorCode(), 1115);
  EXPECT_EQ(over.body.value("errorName", ""), "PlayerDataLimitExceeded");
  ApiAnswer read = client.Post("/v1/player-data/get", {{"Keys", {"K0", "K32"}}}, keys);
  EXPECT_EQ(read.body["Data"], (Json{{"K0", "v"}})) << "nothing of the refused write is stored";
  EXPECT_EQ(client.Post("/v1/player-data/set", {{"Data", {{"K0", "changed"}}}}, keys).status, 200)
      << "a key the account has may be written again";

  const std::string bytes = Ticket(DeviceLogin(client, "bytes"));
  std::string twoByteCharacters;
  for (int i = 0; i < 32768; ++i) twoByteCharacters += "\xC3\xA9";  // 65,536 bytes
  ApiAnswer tooLong = client.Post("/v1/player-data/set", {{"Data", {{"V0", twoByteCharacters + "x"}}}}, bytes);
  EXPECT_EQ(tooLong.status, 400) << tooLong.raw;
  EXPECT_TRUE(tooLong.body["errorDetails"].contains("Data.V0")) << tooLong.raw;
  for (const char* key : {"V0", "V1", "V2"})
    ASSERT_EQ(client.Post("/v1/player-data/set", {{"Data", {{key, twoByteCharacters}}}}, bytes).status, 200) << key;
  // 3 x 65,538 bytes stored: 65,538 more pass 262,144, 65,000 do not.
  EXPECT_EQ(client.Post("/v1/player-data/set", {{"Data", {{"V3", std::string(65536, 'x')}}}}, bytes).ErrorCode(), 1115);
  EXPECT_EQ(client.Post("/v1/player-data/set", {{"Data", {{"V3", std::string(65000, 'x')}}}}, bytes).status, 200);

  // Events of 16,013 bytes (name and body): 261 fit in 4 MiB.
  const std::string events = Ticket(DeviceLogin(client, "events"));
  const Json event = {{"EventName", "game_finished"}, {"Body", {{"pad", std::string(15990, 'x')}}}};
  int accepted = 0;
  ApiAnswer refused;
  for (int i = 0; i < 300 && refused.status == 0; ++i) {
    ApiAnswer a = client.Post("/v1/events", event, events);
    if (a.status == 200)
      ++accepted;
    else
      refused = a;
  }
  EXPECT_EQ(accepted, 261);
  EXPECT_EQ(refused.status, 429) << refused.raw;
  EXPECT_EQ(refused.ErrorCode(), 1101);
  EXPECT_EQ(client.Post("/v1/events", {{"EventName", "game_finished"}}, keys).status, 200) << "another account";
  EXPECT_EQ(CountRows(db_, "SELECT COUNT(*) FROM player_events"), 262);

  // The count of a day, as the settings set it.
  Server few(db_, R"({"limits": {"eventsPerDay": 3}})");
  ASSERT_FALSE(few.Url().empty()) << "trainer-server did not start";
  ApiClient second(few.Url());
  const std::string counted = Ticket(DeviceLogin(second, "counted"));
  std::vector<int> statuses;
  for (int i = 0; i < 4; ++i) statuses.push_back(second.Post("/v1/events", {{"EventName", "game_started"}}, counted).status);
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429}));
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountLimits, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

// 300 first logins from one address in a burst, spread over three servers of one database,
// make the address's 100 accounts; the others answer 1101. A device that has its account logs
// in all the same, and so do new players elsewhere.
TEST(AccountCreation, OneAddressMakesItsAccountsAcrossServersAndReturningDevicesStillLogIn) {
  TestDatabase db(Engine::Postgres);
  ASSERT_TRUE(db.Ok()) << db.Error();
  const std::string settings = R"({"trustedProxies": ["127.0.0.1"]})";
  std::vector<std::unique_ptr<Server>> servers;
  for (int s = 0; s < 3; ++s) {
    servers.push_back(std::make_unique<Server>(db, settings));
    ASSERT_FALSE(servers.back()->Url().empty()) << "trainer-server " << s << " did not start";
  }
  {
    ApiClient returning(servers[0]->Url());
    ASSERT_EQ(DeviceLogin(returning.From("192.0.2.50"), "returning").status, 200);
  }
  constexpr int kBurst = 300;
  std::vector<ApiAnswer> answers(kBurst);
  std::vector<std::thread> burst;
  for (int i = 0; i < kBurst; ++i)
    burst.emplace_back([&, i] {
      ApiClient client(servers[i % 3]->Url());
      answers[i] = DeviceLogin(client, "burst-" + std::to_string(i));
    });
  for (auto& t : burst) t.join();
  int created = 0, refused = 0;
  for (const ApiAnswer& a : answers) {
    if (a.status == 200 && a.body.value("NewlyCreated", false)) ++created;
    if (a.status == 429 && a.ErrorCode() == 1101) ++refused;
  }
  EXPECT_EQ(created, 100);
  EXPECT_EQ(refused, kBurst - 100);
  for (const ApiAnswer& a : answers)
    if (a.status == 429) {
      EXPECT_EQ(a.body.value("errorMessage", ""), "Too many new accounts from this address: try again later.");
      break;
    }

  // Devices with an account, from the address that made its 100 (and from another).
  int made = 0;
  while (made < kBurst && answers[made].status != 200) ++made;
  ASSERT_LT(made, kBurst);
  for (const auto& server : servers) {
    ApiClient client(server->Url());
    for (const std::string& device : {std::string("returning"), "burst-" + std::to_string(made)})
      for (bool create : {true, false}) {
        ApiAnswer again = DeviceLogin(client, device, create);
        EXPECT_EQ(again.status, 200) << device << " " << again.raw;
        EXPECT_FALSE(again.body.value("NewlyCreated", true)) << device;
      }
  }
  ApiClient elsewhere(servers[1]->Url());
  ApiAnswer newcomer = DeviceLogin(elsewhere.From("198.51.100.9"), "newcomer");
  EXPECT_EQ(newcomer.status, 200) << newcomer.raw;
  EXPECT_TRUE(newcomer.body.value("NewlyCreated", false));
  EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM accounts"), 102);
}

// On PostgreSQL a batch of one account waits for the account's row while another batch of it
// is stored. Here the row stays locked: 32 of the account's requests wait, and another
// player's request of the same kind is answered all the same. Without turns, the waiting ones
// took every worker of large requests and every connection for writes.
TEST(AccountTurns, OneAccountsWaitingWritesDoNotHoldUpOtherPlayers) {
  TestDatabase db(Engine::Postgres);
  ASSERT_TRUE(db.Ok()) << db.Error();
  // The busy account sends more than a day's play.
  Server server(db, R"({"limits": {"playSecondsPerDay": 1000000000}})");
  ASSERT_FALSE(server.Url().empty()) << "trainer-server did not start";
  std::string error;
  auto direct = server::Database::Open(db.Url(), {}, &error);
  ASSERT_TRUE(direct) << error;

  struct Case {
    const char* name;
    const char* path;
    std::function<Json(const std::string& prefix)> body;
    const char* lock;  // the statement that holds the account's row
  };
  const std::vector<Case> cases = {
      {"batches handled as large requests", "/v1/scripts/OnMinigameComplete",
       [](const std::string& prefix) { return Batch(prefix, 40); },
       "SELECT 1 FROM play_budget WHERE account_id = $1 FOR UPDATE"},
      {"batches of one log", "/v1/scripts/OnMinigameComplete",
       [](const std::string& prefix) { return Batch(prefix, 1); },
       "SELECT 1 FROM play_budget WHERE account_id = $1 FOR UPDATE"},
      {"player data writes", "/v1/player-data/set",
       [](const std::string& prefix) { return Json{{"Data", {{"LevelProgress", prefix}}}}; },
       "SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE"},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    ApiClient client(server.Url());
    ApiAnswer busy = DeviceLogin(client, "busy-" + std::to_string(n));
    ApiAnswer other = DeviceLogin(client, "other-" + std::to_string(n));
    const std::string busyTicket = Ticket(busy), otherTicket = Ticket(other);
    ASSERT_EQ(client.Post(c.path, c.body("first"), busyTicket).status, 200);  // its rows exist

    auto holder = direct->Acquire(server::ConnectionUse::Write);
    holder->Begin(server::TransactionKind::Write);
    ASSERT_EQ(holder->Execute(c.lock, {busy.body["AccountId"].get<std::string>()}).rows.size(), 1u);
    constexpr int kWaiting = 32;
    std::vector<int> statuses(kWaiting);
    std::atomic<int> sent = 0;
    std::vector<std::thread> waiting;
    for (int i = 0; i < kWaiting; ++i)
      waiting.emplace_back([&, i] {
        const std::string body = c.body("waiting-" + std::to_string(i)).dump();
        testing_support::RawConnection own(server.Port());
        const bool whole = own.Send(std::string("POST ") + c.path + " HTTP/1.1\r\nHost: t\r\n" +
                                    "Content-Type: application/json\r\nAuthorization: Bearer " + busyTicket +
                                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        ++sent;
        auto answer = whole ? own.Read(std::chrono::seconds(120)) : std::nullopt;
        statuses[i] = answer ? static_cast<int>(answer->result_int()) : 0;
      });
    // The first has reached the lock; the others have come meanwhile: each sent whole and read
    // by the server.
    EXPECT_TRUE(testing_support::WaitUntil([&] {
      return direct->Query("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'").rows.at(0).Int(0) > 0;
    }));
    EXPECT_TRUE(testing_support::WaitUntil([&] { return sent == kWaiting && testing_support::AllRead(server.Port()); }));

    auto answer = std::async(std::launch::async, [&] {
      ApiClient own(server.Url());
      return own.Post(c.path, c.body("other"), otherTicket).status;
    });
    const bool answeredWhileHeld = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    holder->Rollback();
    EXPECT_TRUE(answeredWhileHeld) << "the other player waited for the busy account's row";
    EXPECT_EQ(answer.get(), 200);
    for (auto& t : waiting) t.join();
    EXPECT_EQ(statuses, std::vector<int>(kWaiting, 200)) << "each waiting request is answered in turn";
  }
  EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM game_logs"), (40 + 32 * 40 + 40) + (1 + 32 + 1));
}

}  // namespace
