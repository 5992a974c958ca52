// The HTTP API over a real loopback socket, on SQLite and on PostgreSQL.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>

#include "server/embedded_server.h"
#include "server/service.h"
#include "support/api_client.h"
#include "support/process_locale.h"
#include "support/raw_connection.h"
#include "support/test_database.h"
#include "support/tls_files.h"

using server::EmbeddedServer;
using server::ServerSettings;
using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::TestDatabase;

namespace {

// The title id that SetUp registers and that Title() puts into the request paths. Outbox checks
// read by the same id, so the three must agree.
constexpr const char* kTitle = "5A2B9";
// Kept as text on purpose: title data comes back as a JSON string holding this exact text, not as
// a parsed object, and the tests compare it character for character.
constexpr const char* kPrizes = R"({"Definitions":[],"PrizeAssignments":[]})";

// Title("/login/email") gives "/v1/titles/5A2B9/login/email". The pointer leads into one buffer
// per thread that the next call overwrites, so use it or copy it before calling again. Tables that
// hold several such paths store them as std::string for that reason; as pointers, they would all
// read the last path.
const char* Title(const std::string& rest) {
  static thread_local std::string path;
  path = std::string("/v1/titles/") + kTitle + rest;
  return path.c_str();
}

// Runs each test against its own database and an in-process server, with a client on the real
// socket. A test that needs other settings changes settings_ and calls Start() again; the database
// stays, so earlier accounts and sessions do too. Time stands still unless a test adds to now_,
// which lets it cross an expiry or a limit's window without sleeping. The member order matters:
// destruction runs backwards, so the client goes first, then the server, and the clock and
// database it uses go after it.
class ApiTest : public ::testing::TestWithParam<Engine> {
 protected:
  // The limits are set low so that a test reaches them in a few requests: 3 failures for an
  // account, 8 for an address, 2 recoveries for an e-mail address. The step tables below are
  // written for these numbers; changing one here shifts the step at which they expect 429. The
  // second title has no data, which shows that title data follows the session's title.
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on to
    // use a null server_ or client_.
    ASSERT_TRUE(test_.Ok()) << test_.Error();
    settings_.database = test_.Url();
    settings_.titles = {{kTitle, {{"PrizeDefinitions", kPrizes}}}, {"0C0C0", {}}};
    settings_.passwordCost = server::PasswordCost::Minimal();
    settings_.limits.failuresPerAccount = 3;
    settings_.limits.failuresPerAddress = 8;
    settings_.limits.recoveriesPerEmail = 2;
    Start();
  }

  // Also called from test bodies to apply changed settings. The new server is started before the
  // assignment destroys the one held so far, so for a moment both run on the same database. The
  // client is replaced as well, since its base address belongs to the former server.
  void Start() {
    std::string error;
    // The server asks for the time through this lambda, so a change to now_ shows at its next
    // reading, including after a restart. It captures this, so the fixture must outlive the
    // server.
    server_ = EmbeddedServer::Start(settings_, &error, [this] { return now_.load(); });
    ASSERT_TRUE(server_) << error;
    client_ = std::make_unique<ApiClient>(server_->BaseUrl());
  }

  // With create false an unknown device is refused with 404 and code 1001 instead of getting an
  // account. The InfoRequest is what fills PlayerInfo in the answer; a login without one gets null
  // there.
  ApiAnswer Login(const std::string& device, bool create = true) {
    return client_->Post(Title("/login/android-device"),
                         {{"DeviceId", device},
                          {"DeviceModel", "Test Phone"},
                          {"CreateAccount", create},
                          {"InfoRequest", {{"TitleData", true}, {"AccountInfo", true}}}});
  }

  // A device account's ticket and id.
  std::pair<std::string, std::string> NewPlayer(const std::string& device) {
    // Logging in with a device id already used in the test returns the same account with a further
    // ticket, so callers pass distinct ids when they want distinct players.
    ApiAnswer a = Login(device);
    EXPECT_EQ(a.status, 200) << a.raw;
    // ASSERT_* needs a function returning void, so a failed login is recorded by the EXPECT above
    // and gives two empty strings. Reading the tickets out of an error body would throw, because a
    // missing member is null and not a string.
    if (a.status != 200) return {};
    return {a.body["SessionTicket"].get<std::string>(), a.body["AccountId"].get<std::string>()};
  }

  // Hands the answer back unchecked, so the tests can use it for refusals too. They mostly pass
  // the account's own id as the username, which cannot collide unless a test passes another
  // account's id to get code 1004.
  ApiAnswer AddCredentials(const std::string& ticket, const std::string& username,
                           const std::string& email, const std::string& password) {
    return client_->Post("/v1/account/credentials",
                         {{"Username", username}, {"Email", email}, {"Password", password}}, ticket);
  }

  // Asks for AccountInfo but not for TitleData, so a test can see that PlayerInfo holds what was
  // asked for and leaves the rest null.
  ApiAnswer EmailLogin(const std::string& email, const std::string& password) {
    return client_->Post(Title("/login/email"),
                         {{"Email", email}, {"Password", password}, {"InfoRequest", {{"AccountInfo", true}}}});
  }

  std::string PlayerValue(const std::string& ticket, const std::string& key) {
    ApiAnswer a = client_->Post("/v1/player-data/get", {{"Keys", {key}}}, ticket);
    EXPECT_EQ(a.status, 200) << a.raw;
    // The marker tells a key that was never stored from one stored with empty text. If the call
    // was refused there is no Data object, and value() throws on the null, which ends the test.
    return a.body["Data"].value(key, std::string("<absent>"));
  }

  // GetParam() is the engine of this run. Declared first so that it is destroyed last, after the
  // server that has it open.
  TestDatabase test_{GetParam()};
  // Tests also read the limits and lifetimes back from here for their loop counts and clock jumps,
  // so these follow a changed setting.
  ServerSettings settings_;
  // Starts at the real time and then moves just when a test adds to it. Atomic because the server
  // reads it on its own threads while the test writes it.
  std::atomic<int64_t> now_{server::SystemClockMs()};
  std::unique_ptr<EmbeddedServer> server_;
  std::unique_ptr<ApiClient> client_;
};

// Every endpoint, and whether it needs a session. A new endpoint belongs in this table.
const std::vector<std::pair<std::string, server::Service::Access>> kEndpoints = {
    {"GET /v1/health", server::Service::Access::Public},
    {"POST /v1/titles/{titleId}/login/custom-id", server::Service::Access::Public},
    {"POST /v1/titles/{titleId}/login/android-device", server::Service::Access::Public},
    {"POST /v1/titles/{titleId}/login/ios-device", server::Service::Access::Public},
    {"POST /v1/titles/{titleId}/login/email", server::Service::Access::Public},
    {"POST /v1/titles/{titleId}/login/operator", server::Service::Access::Public},
    {"POST /v1/titles/{titleId}/account-recovery", server::Service::Access::Public},
    {"POST /v1/titles/{titleId}/account-recovery/complete", server::Service::Access::Public},
    {"POST /v1/session/logout", server::Service::Access::Session},
    {"POST /v1/account/credentials", server::Service::Access::Session},
    {"POST /v1/account/link-operator", server::Service::Access::Session},
    {"POST /v1/account/display-name", server::Service::Access::Session},
    {"POST /v1/account/language", server::Service::Access::Session},
    {"POST /v1/player-data/set", server::Service::Access::Session},
    {"POST /v1/player-data/get", server::Service::Access::Session},
    {"POST /v1/title-data/get", server::Service::Access::Session},
    {"POST /v1/events", server::Service::Access::Session},
    {"POST /v1/scripts/OnMinigameComplete", server::Service::Access::Session},
    {"POST /v1/scripts/GetStats", server::Service::Access::Session},
    {"POST /v1/scripts/SkipDays", server::Service::Access::Session},
    {"POST /v1/scripts/GetVardelUserInfo", server::Service::Access::Session},
    {"POST /v1/scripts/ClaimPrizeRequest", server::Service::Access::Session},
    {"POST /v1/leaderboards/top", server::Service::Access::Session},
    {"POST /v1/leaderboards/around-player", server::Service::Access::Session},
    {"GET /operator/static/tulve.js", server::Service::Access::Public},
    {"GET /operator/static/tulve.css", server::Service::Access::Public},
    {"GET /operator/static/responsive.css", server::Service::Access::Public},
    {"POST /operator/api/login", server::Service::Access::Public},
    {"POST /operator/api/join", server::Service::Access::Public},
    {"POST /operator/api/logout", server::Service::Access::Public},
    {"GET /operator/api/session", server::Service::Access::Public},
    {"POST /operator/api/rmf", server::Service::Access::Public},
    {"GET /operator/cashier/{market}", server::Service::Access::Public},
    {"GET /operator/{market}", server::Service::Access::Public},
    {"GET /operator/{market}/{locale}", server::Service::Access::Public},
};

// Holds the route table against the server's own list first, then sends each session endpoint
// seven kinds of bad ticket. A new route fails the comparison until it is added to kEndpoints, and
// a new session route also needs a valid body in the map below.
TEST_P(ApiTest, EverySessionEndpointRefusesCallsWithoutAValidTicket) {
  std::vector<std::pair<std::string, server::Service::Access>> routes;
  for (const auto& r : server_->Api().Routes()) routes.emplace_back(r.method + " " + r.pattern, r.access);
  // Vectors compare element by element, so the table must list the routes in the order in which
  // Routes() returns them, not just contain the same ones.
  EXPECT_EQ(routes, kEndpoints);

  // The order of these steps matters. The first ticket must exist before the clock jumps a whole
  // ticket lifetime, and the other two must be made after it, or they would have expired as well.
  // The jump is exactly one lifetime, so a ticket of that age already counts as expired.
  auto [expired, unused1] = NewPlayer("expired-device");
  now_ += settings_.ticketLifetimeMs;  // that ticket has just expired
  auto [loggedOut, unused2] = NewPlayer("logged-out-device");
  ASSERT_EQ(client_->Post("/v1/session/logout", Json::object(), loggedOut).status, 200);
  auto [valid, unused3] = NewPlayer("valid-device");

  // The label picks how the request is sent, as two entries carry an empty ticket. The "unknown"
  // one consists of 64 hexadecimal digits, so its form gives no reason to refuse it; it is just
  // not a ticket that a login handed out.
  const std::vector<std::pair<std::string, std::string>> tickets = {
      {"none", ""},
      {"not hexadecimal", std::string(64, 'z')},
      {"too short", "abc"},
      {"unknown", std::string(64, 'a')},
      {"expired", expired},
      {"logged out", loggedOut},
      {"another scheme", ""},  // sent as "Basic <valid ticket>" below
  };
  // Valid bodies, so that only the ticket is wrong.
  const std::map<std::string, Json> bodies = {
      {"/v1/session/logout", Json::object()},
      {"/v1/account/credentials", {{"Username", "someone"}, {"Email", "s@example.com"}, {"Password", "long enough"}}},
      {"/v1/account/display-name", {{"DisplayName", "Someone"}}},
      {"/v1/account/language", {{"Language", "fr"}}},
      {"/v1/player-data/set", {{"Data", {{"LevelProgress", "x"}}}}},
      {"/v1/player-data/get", {{"Keys", {"LevelProgress"}}}},
      {"/v1/title-data/get", {{"Keys", {"PrizeDefinitions"}}}},
      {"/v1/events", {{"EventName", "game_finished"}}},
      {"/v1/scripts/OnMinigameComplete", {{"Parameter", {"{}"}}}},
      {"/v1/scripts/GetStats", {{"Parameter", {{"GameType", "VizoRevov"}}}}},
      {"/v1/scripts/SkipDays", {{"Parameter", {{"DaysToSkip", 1}}}}},
      {"/v1/scripts/GetVardelUserInfo", {{"Parameter", Json::object()}}},
      {"/v1/scripts/ClaimPrizeRequest", {{"Parameter", {{"PrizeIndex", 0}, {"PrizeId", "p"}}}}},
      {"/v1/leaderboards/top", {{"StatisticName", "VizoRevov_Daily"}, {"MaxResultsCount", 3}}},
      {"/v1/leaderboards/around-player", {{"StatisticName", "VizoRevov_Daily"}, {"MaxResultsCount", 3}}},
      {"/v1/account/link-operator",
       {{"Token", std::string(64, 'a')}, {"Signature", std::string(64, 'b')}, {"WebId", "0123456789ABCDEF"}}},
  };
  for (const auto& [route, access] : kEndpoints) {
    if (access != server::Service::Access::Session) continue;
    // Cuts the method off: in "POST /v1/session/logout" the blank is at index 4, so the path
    // starts at index 5.
    std::string path = route.substr(route.find(' ') + 1);
    // Stops with the path's name when a session endpoint has no body in the map; bodies.at() below
    // would otherwise throw without saying which one.
    ASSERT_TRUE(bodies.count(path)) << path;
    for (const auto& [label, ticket] : tickets) {
      ApiAnswer a;
      if (label == "another scheme") {
        // ApiClient takes a bare ticket and leaves no choice of scheme, so this request is built
        // by hand. The ticket itself is valid, which leaves the scheme as the one thing wrong.
        httplib::Client raw(server_->BaseUrl());
        auto r = raw.Post(path.c_str(), {{"Authorization", "Basic " + valid}}, bodies.at(path).dump(),
                          "application/json");
        // The result is empty when no answer came, and reading the status through it would then be
        // invalid.
        ASSERT_TRUE(r);
        a.status = r->status;
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of
        // throwing out of the loop.
        a.body = Json::parse(r->body, nullptr, false);
      } else {
        a = client_->Post(path, bodies.at(path), ticket);
      }
      EXPECT_EQ(a.status, 401) << path << " with " << label;
      EXPECT_EQ(a.ErrorCode(), 1100) << path << " with " << label;
      EXPECT_EQ(a.body.value("errorName", ""), "NotAuthenticated");
    }
  }
  // Nothing above reached the data.
  EXPECT_EQ(PlayerValue(valid, "LevelProgress"), "<absent>");
  // The read above also shows that the valid ticket is still open, although a logout was sent with
  // it under the other scheme. No mail was queued for the title either.
  EXPECT_EQ(server_->Data().Outbox(kTitle, 10).size(), 0u);
}

// Stores known values first, sends each bad request with a valid ticket so that authentication is
// not what refuses it, and then checks that the known values are still there.
TEST_P(ApiTest, MalformedRequestsGetAClearErrorAndChangeNothing) {
  auto [ticket, id] = NewPlayer("device-1");
  // The bad requests below try to write "after" or "x" to this key, so finding "before" at the end
  // proves that none of them was stored, not even in part.
  ASSERT_EQ(client_->Post("/v1/player-data/set", {{"Data", {{"LevelProgress", "before"}}}}, ticket).status, 200);
  ASSERT_EQ(client_->Post("/v1/account/display-name", {{"DisplayName", "Before"}}, ticket).status, 200);

  // An empty detail means the refusal concerns the body as a whole, and errorDetails is not
  // checked. The path is a std::string because Title() reuses its buffer.
  struct Case {
    const char* label;
    std::string path;
    std::string body;
    std::string contentType;
    int status;
    int code;
    std::string detail;  // a member named in errorDetails
  };
  const std::string json = "application/json";
  const std::vector<Case> cases = {
      {"broken JSON", "/v1/player-data/set", R"({"Data": {"LevelProgress": )", json, 400, 1102, ""},
      {"a NUL byte after the object", "/v1/player-data/set", std::string(R"({"Data":{"LevelProgress":"after"}})") + '\0',
       json, 400, 1102, ""},
      {"an array", "/v1/player-data/set", "[]", json, 400, 1102, ""},
      {"a string", "/v1/player-data/set", R"("Data")", json, 400, 1102, ""},
      {"empty body", "/v1/player-data/set", "", json, 400, 1102, ""},
      {"plain text", "/v1/player-data/set", R"({"Data":{"LevelProgress":"x"}})", "text/plain", 415, 1104, ""},
      {"over the endpoint limit", "/v1/player-data/get",
       R"({"Keys":["LevelProgress"],"pad":")" + std::string(20000, 'p') + "\"}", json, 413, 1103, ""},
      {"over the global limit", "/v1/player-data/set",
       R"({"Data":{"LevelProgress":")" + std::string(1100000, 'p') + "\"}}", json, 413, 1103, ""},
      {"number for a text", "/v1/player-data/set", R"({"Data":{"LevelProgress":5}})", json, 400, 1000, "Data.LevelProgress"},
      {"a NUL character in a text", "/v1/player-data/set", R"({"Data":{"LevelProgress":"after\u0000more"}})", json, 400,
       1000, "Data.LevelProgress"},
      {"one bad entry of two", "/v1/player-data/set", R"({"Data":{"LevelProgress":"after","bad key":"x"}})", json, 400, 1000, "Data.bad key"},
      {"too many entries", "/v1/player-data/set",
       R"({"Data":{"a":"1","b":"1","c":"1","d":"1","e":"1","f":"1","g":"1","h":"1","i":"1","j":"1","k":"1"}})", json, 400, 1000, "Data"},
      {"array for an object", "/v1/player-data/set", R"({"Data":["LevelProgress"]})", json, 400, 1000, "Data"},
      {"missing member", "/v1/player-data/set", R"({})", json, 400, 1000, "Data"},
      {"text for a list", "/v1/player-data/get", R"({"Keys":"LevelProgress"})", json, 400, 1000, "Keys"},
      {"empty list", "/v1/player-data/get", R"({"Keys":[]})", json, 400, 1000, "Keys"},
      {"number in a list", "/v1/player-data/get", R"({"Keys":["LevelProgress",7]})", json, 400, 1000, "Keys[1]"},
      {"number for a name", "/v1/events", R"({"EventName":3})", json, 400, 1000, "EventName"},
      {"text for a body", "/v1/events", R"({"EventName":"game_finished","Body":"x"})", json, 400, 1000, "Body"},
      {"number for a display name", "/v1/account/display-name", R"({"DisplayName":12})", json, 400, 1000, "DisplayName"},
      {"text for a flag", Title("/login/android-device"), R"({"DeviceId":"d2","CreateAccount":"yes"})", json, 400, 1000, "CreateAccount"},
      {"nested wrong kind", Title("/login/android-device"), R"({"DeviceId":"d2","InfoRequest":{"TitleData":1}})", json, 400, 1000, "InfoRequest.TitleData"},
      {"nested too deep", "/v1/events",
       R"({"EventName":"x","Body":{"a":)" + std::string(10000, '[') + std::string(10000, ']') + "}}", json, 400, 1102, ""},
      {"unknown endpoint", "/v1/nothing-here", "{}", json, 404, 1105, ""},
      {"unknown title", "/v1/titles/FFFFF/login/android-device", R"({"DeviceId":"d2","CreateAccount":true})", json, 404, 1002, ""},
  };
  for (const Case& c : cases) {
    ApiAnswer a = client_->PostRaw(c.path, c.body, c.contentType, ticket);
    // Just the start of the answer is printed, which keeps a failure readable should an answer be
    // very long.
    EXPECT_EQ(a.status, c.status) << c.label << ": " << a.raw.substr(0, 300);
    EXPECT_EQ(a.ErrorCode(), c.code) << c.label;
    // The value() calls below throw on anything but an object, so this has to stop the test first.
    ASSERT_TRUE(a.body.is_object()) << c.label;
    EXPECT_FALSE(a.body.value("errorName", "").empty()) << c.label;
    EXPECT_FALSE(a.body.value("errorMessage", "").empty()) << c.label;
    // The path is one flat key: contains() looks for the whole text "Data.LevelProgress" at the
    // top level of errorDetails, not for a LevelProgress inside a Data.
    if (!c.detail.empty())
      EXPECT_TRUE(a.body["errorDetails"].contains(c.detail)) << c.label << ": " << a.raw;
  }
  // A known path with the wrong method answers 405 and code 1106, unlike the unknown path in the
  // table, which is 404 and 1105.
  EXPECT_EQ(client_->Get("/v1/player-data/set").status, 405);
  EXPECT_EQ(client_->Send("DELETE", "/v1/health").ErrorCode(), 1106);

  EXPECT_EQ(PlayerValue(ticket, "LevelProgress"), "before");
  // Two cases posted events with a wrong member and one nested its body too deep; none of them may
  // have been counted.
  EXPECT_EQ(server_->Data().CountPlayerEvents(id), 0);
  EXPECT_EQ(server_->Data().FindAccount(id)->displayName, "Before");
  EXPECT_EQ(Login("d2", false).ErrorCode(), 1001);  // the refused logins made no account
}

// Walks one device through its first login, a second one that may not create an account, and then
// the same text used as two other kinds of id.
TEST_P(ApiTest, DeviceLoginsCreateTheAccountOnFirstUseAndFindItAgain) {
  ApiAnswer first = Login("6f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c");
  ASSERT_EQ(first.status, 200) << first.raw;
  EXPECT_TRUE(first.body["NewlyCreated"].get<bool>());
  std::string id = first.body["AccountId"];
  EXPECT_EQ(id.size(), 16u);
  // A reference into first.body, so first must stay alive and unchanged while info is read.
  const Json& info = first.body["PlayerInfo"];
  EXPECT_EQ(info["TitleData"]["PrizeDefinitions"], kPrizes);
  EXPECT_EQ(info["AccountInfo"]["AndroidDeviceId"], "6f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c");
  EXPECT_TRUE(info["AccountInfo"]["TitleDisplayName"].is_null());
  EXPECT_TRUE(info["AccountInfo"]["PrivateEmail"].is_null());

  // With creation turned off this can succeed just by finding the account made above. It still
  // opens a session of its own, so the ticket differs while the account id is the same.
  ApiAnswer second = Login("6f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c", false);
  ASSERT_EQ(second.status, 200) << second.raw;
  EXPECT_EQ(second.body["AccountId"], id);
  EXPECT_FALSE(second.body["NewlyCreated"].get<bool>());
  EXPECT_NE(second.body["SessionTicket"], first.body["SessionTicket"]);

  ApiAnswer unknown = Login("never-seen", false);
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.body["errorName"], "AccountNotFound");

  // A custom id and an iOS device id with the same text are other devices.
  ApiAnswer custom = client_->Post(Title("/login/custom-id"),
                                   {{"CustomId", "6f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c"}, {"CreateAccount", true}});
  ApiAnswer ios = client_->Post(Title("/login/ios-device"),
                                {{"DeviceId", "6f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5c"}, {"CreateAccount", true}});
  ASSERT_EQ(custom.status, 200);
  ASSERT_EQ(ios.status, 200);
  // A set drops duplicates, so a size of 3 means that all three ids differ.
  EXPECT_EQ(std::set<std::string>({id, custom.body["AccountId"], ios.body["AccountId"]}).size(), 3u);
  EXPECT_TRUE(custom.body["PlayerInfo"].is_null());  // nothing asked for
}

// Follows one account from refused credentials to accepted ones, then tries to take its address
// and username from a second account, and last compares the answers to failed and successful
// logins.
TEST_P(ApiTest, EmailLoginsAndAccountDetailsAnswerTheCodesTheClientReads) {
  auto [ticket, id] = NewPlayer("device-1");
  ApiAnswer weak = AddCredentials(ticket, id, "ann@example.com", "short");
  EXPECT_EQ(weak.ErrorCode(), 1000);
  EXPECT_TRUE(weak.body["errorDetails"].contains("Password"));
  ApiAnswer badEmail = AddCredentials(ticket, id, "not-an-address", "long enough");
  EXPECT_EQ(badEmail.ErrorCode(), 1000);
  // The mixed case matters further down: the address must be found under any spelling but given
  // back as it was typed here.
  ASSERT_EQ(AddCredentials(ticket, id, "Ann@Example.com", "long enough").status, 200);
  // Code 1005 although the address is new: this account already has credentials, and a second set
  // is refused.
  EXPECT_EQ(AddCredentials(ticket, id, "ann2@example.com", "long enough").ErrorCode(), 1005);

  auto [otherTicket, otherId] = NewPlayer("device-2");
  // The address differs from the stored one in case alone and still counts as taken, with 409 and
  // the reason listed under Email.
  ApiAnswer taken = AddCredentials(otherTicket, otherId, "ANN@example.com", "long enough");
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.ErrorCode(), 1003);
  EXPECT_EQ(taken.body["errorDetails"]["Email"][0], "This e-mail address is already in use.");
  // The address is free this time, but the username is the first account's id, which that account
  // already uses.
  EXPECT_EQ(AddCredentials(otherTicket, id, "other@example.com", "long enough").ErrorCode(), 1004);

  // Unknown address and wrong password answer alike.
  ApiAnswer wrong = EmailLogin("ann@example.com", "not the password");
  ApiAnswer unknown = EmailLogin("nobody@example.com", "long enough");
  EXPECT_EQ(wrong.ErrorCode(), 1142);
  EXPECT_EQ(unknown.ErrorCode(), 1142);
  // The raw bodies must match to the last byte. Any difference in text or members would tell the
  // sender whether an address has an account.
  EXPECT_EQ(wrong.raw, unknown.raw);
  // Text that is not an address at all is refused as a bad parameter, not as a failed login.
  EXPECT_EQ(EmailLogin("not an address", "x").ErrorCode(), 1000);

  ApiAnswer ok = EmailLogin("ann@EXAMPLE.com", "long enough");
  ASSERT_EQ(ok.status, 200) << ok.raw;
  EXPECT_EQ(ok.body["AccountId"], id);
  // Logging in with another spelling does not change the stored one.
  EXPECT_EQ(ok.body["PlayerInfo"]["AccountInfo"]["PrivateEmail"], "Ann@Example.com");
  EXPECT_EQ(ok.body["PlayerInfo"]["AccountInfo"]["Username"], id);
  EXPECT_EQ(ok.body["PlayerInfo"]["AccountInfo"]["AndroidDeviceId"], "device-1");
  EXPECT_TRUE(ok.body["PlayerInfo"]["TitleData"].is_null());
}

// The embedded service runs in the game's process, whose locale the web view's start takes from
// the environment: addresses are still found without regard to case (tr_TR's C library keeps
// "I" in lower case), so the key an address is stored by never depends on the locale.
TEST_P(ApiTest, EmailAddressesAreFoundAlikeUnderEveryProcessLocale) {
  // Must be in place before the first address is stored and stay until the last lookup, so that
  // both the writing and the reading side run under this locale.
  testing_support::ProcessLocale turkish("tr_TR.UTF-8");
  // The locale has to be installed on the machine; without it the test fails with the reason
  // instead of passing under another locale and proving nothing.
  ASSERT_TRUE(turkish.Active()) << turkish.Missing();
  auto [ticket, id] = NewPlayer("device-1");
  // The address is chosen for its capital I's. If lower-casing followed the locale, "KIM.IVY"
  // would become "kIm.Ivy", and neither the second account's attempt nor the login below would
  // find it as "kim.ivy".
  ASSERT_EQ(AddCredentials(ticket, id, "KIM.IVY@EXAMPLE.COM", "long enough").status, 200);
  auto [otherTicket, otherId] = NewPlayer("device-2");
  EXPECT_EQ(AddCredentials(otherTicket, otherId, "kim.ivy@example.com", "long enough").ErrorCode(), 1003);
  ApiAnswer ok = EmailLogin("kim.ivy@example.com", "long enough");
  ASSERT_EQ(ok.status, 200) << ok.raw;
  EXPECT_EQ(ok.body["AccountId"], id);
}

// Each case on its own account and addresses: wrong passwords count per (account, address),
// per account and per address; only e-mail logins wait for them.
TEST_P(ApiTest, PasswordGuessingWaitsWithoutLockingTheOwnerOrOtherLoginsOut) {
  // The test's own connection comes from 127.0.0.1. Listing that as a proxy lets each step name
  // its client address, so one machine can play many clients.
  settings_.trustedProxies = {"127.0.0.1"};
  // Once an account has drawn its 3 failures, an address with 1 failure of its own has to wait,
  // while an address with none still gets its try.
  settings_.limits.failuresWhenTargeted = 1;
  Start();
  // The three device kinds use the same endpoint. They differ in whether the device has an account
  // and in CreateAccount, which is true for NewDevice alone. Wait sends nothing and moves the
  // clock.
  enum class Do { Email, NewDevice, KnownDevice, UnknownDevice, NewCustomId, Wait };
  // The members are filled by position. Device steps that expect a status other than 200 therefore
  // write a false for right just to reach it; it is read for e-mail logins alone.
  struct Step {
    const char* from;  // the client's address
    Do what;
    std::string id;    // e-mail address, device or custom id
    bool right = false;  // e-mail logins: the right password
    int status = 200;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const char* ann = "ann@example.com";
  const std::vector<Case> cases = {
      {"guesses from one address leave the owner's other address alone",
       {{"10.0.1.1", Do::Email, ann, false, 401}, {"10.0.1.1", Do::Email, ann, false, 401},
        {"10.0.1.1", Do::Email, ann, false, 401}, {"10.0.1.1", Do::Email, ann, true, 429},
        {"10.0.1.2", Do::Email, ann, true, 200}, {"10.0.1.2", Do::Email, ann, false, 401}}},
      {"the guessing address waits out its window",
       {{"10.0.2.1", Do::Email, ann, false, 401}, {"10.0.2.1", Do::Email, ann, false, 401},
        {"10.0.2.1", Do::Email, ann, false, 401}, {"10.0.2.1", Do::Email, ann, false, 429},
        {"", Do::Wait}, {"10.0.2.1", Do::Email, ann, true, 200}}},
      {"an account guessed at from many addresses: each may fail once, a clean one still logs in",
       {{"10.0.3.1", Do::Email, ann, false, 401}, {"10.0.3.2", Do::Email, ann, false, 401},
        {"10.0.3.3", Do::Email, ann, false, 401}, {"10.0.3.1", Do::Email, ann, false, 429},
        {"10.0.3.4", Do::Email, ann, false, 401}, {"10.0.3.4", Do::Email, ann, true, 429},
        {"10.0.3.5", Do::Email, ann, true, 200}}},
      {"an address that guessed at many accounts waits for e-mail logins only",
       {{"10.0.5.1", Do::Email, "x1@example.com", false, 401}, {"10.0.5.1", Do::Email, "x2@example.com", false, 401},
        {"10.0.5.1", Do::Email, "x3@example.com", false, 401}, {"10.0.5.1", Do::Email, "x4@example.com", false, 401},
        {"10.0.5.1", Do::Email, "x5@example.com", false, 401}, {"10.0.5.1", Do::Email, "x6@example.com", false, 401},
        {"10.0.5.1", Do::Email, "x7@example.com", false, 401}, {"10.0.5.1", Do::Email, "x8@example.com", false, 401},
        {"10.0.5.1", Do::Email, ann, true, 429}, {"10.0.5.1", Do::NewDevice, "new-device-5"},
        {"10.0.5.1", Do::KnownDevice, "device-1"}, {"10.0.5.1", Do::NewCustomId, "custom-5"},
        {"10.0.5.2", Do::Email, ann, true, 200}}},
      {"unknown devices from one address wait, logins that may make an account do not",
       {{"10.0.6.1", Do::UnknownDevice, "ghost-1", false, 404}, {"10.0.6.1", Do::UnknownDevice, "ghost-2", false, 404},
        {"10.0.6.1", Do::UnknownDevice, "ghost-3", false, 404}, {"10.0.6.1", Do::UnknownDevice, "ghost-4", false, 404},
        {"10.0.6.1", Do::UnknownDevice, "ghost-5", false, 404}, {"10.0.6.1", Do::UnknownDevice, "ghost-6", false, 404},
        {"10.0.6.1", Do::UnknownDevice, "ghost-7", false, 404}, {"10.0.6.1", Do::UnknownDevice, "ghost-8", false, 404},
        {"10.0.6.1", Do::KnownDevice, "device-1", false, 429}, {"10.0.6.1", Do::NewDevice, "new-device-6"},
        {"10.0.6.1", Do::NewCustomId, "custom-6"}, {"10.0.6.1", Do::Email, ann, true, 200}}},
  };
  // The account and the device must exist before the first case. The cases share them, so what
  // keeps them apart is their own client addresses and the clock jump after each.
  auto [ticket, id] = NewPlayer("device-1");
  ASSERT_EQ(AddCredentials(ticket, id, ann, "long enough").status, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      if (step.what == Do::Wait) {
        // Exactly one window length is enough: the login that follows from the same address must
        // pass.
        now_ += settings_.limits.failureWindowMs;
        continue;
      }
      // A new client for each step, so that no address set for an earlier step is carried along.
      ApiClient client(server_->BaseUrl());
      client.From(step.from);
      ApiAnswer a;
      switch (step.what) {
        case Do::Email:
          a = client.Post(Title("/login/email"), {{"Email", step.id}, {"Password", step.right ? "long enough" : "guess"}});
          break;
        case Do::NewDevice:
        case Do::KnownDevice:
        case Do::UnknownDevice:
          // A known or unknown device is sent with CreateAccount false, so an unknown one ends in
          // 404 and counts as a failure instead of becoming an account.
          a = client.Post(Title("/login/android-device"),
                          {{"DeviceId", step.id}, {"CreateAccount", step.what == Do::NewDevice}});
          break;
        case Do::NewCustomId:
          a = client.Post(Title("/login/custom-id"), {{"CustomId", step.id}, {"CreateAccount", true}});
          break;
        // Not reached, as the loop has already moved on for Wait; listed so that the switch names
        // each value of the enum.
        case Do::Wait:
          break;
      }
      EXPECT_EQ(a.status, step.status) << a.raw;
      if (step.status == 429) EXPECT_EQ(a.ErrorCode(), 1101);
    }
    // The next case starts with every window ended.
    now_ += settings_.limits.failureWindowMs;
  }
}

// Behind trusted proxies the client is the last address no trusted proxy wrote, whatever the
// client put before it and on however many lines the field comes: a fresh address of the
// client's own making per guess must not reset its count.
TEST_P(ApiTest, TheClientAddressIsTheOneTheTrustedProxiesAppended) {
  // The first entry is the address the test connects from; the second stands for another proxy
  // further out, whose own address must be skipped when it appears in the field.
  settings_.trustedProxies = {"127.0.0.1", "10.9.0.1"};
  Start();
  const char* ann = "ann@example.com";
  auto [ticket, id] = NewPlayer("device-1");
  ASSERT_EQ(AddCredentials(ticket, id, ann, "long enough").status, 200);
  // Each case wraps the client's own entry in a different layout of the forwarded field. One
  // string in the vector is one line of the field.
  struct Case {
    const char* name;
    std::function<std::vector<std::string>(const std::string& own)> lines;  // own: what the client wrote
  };
  const Case cases[] = {
      {"the client's line, then the proxy's", [](const std::string& own) {
         return std::vector<std::string>{own, "10.0.8.1"};
       }},
      {"one line of the client's entry and the proxy's", [](const std::string& own) {
         return std::vector<std::string>{own + ", 10.0.8.2"};
       }},
      {"a second trusted proxy's line after the first's", [](const std::string& own) {
         return std::vector<std::string>{own, "10.0.8.3", "10.9.0.1"};
       }},
      {"empty entries and blanks around them", [](const std::string& own) {
         return std::vector<std::string>{own + ",", " , 10.0.8.4 "};
       }},
  };
  int fresh = 0;
  auto login = [&](const std::vector<std::string>& lines, bool right) {
    ApiClient client(server_->BaseUrl());
    client.FromLines(lines);
    return client.Post(Title("/login/email"), {{"Email", ann}, {"Password", right ? "long enough" : "guess"}});
  };
  // Three wrong guesses, each under a new claimed address, must add up to one count. If the
  // claimed address were used, each guess would start a count of its own and the fourth request
  // would get through.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < settings_.limits.failuresPerAccount; ++i)
      EXPECT_EQ(login(c.lines("198.51.100." + std::to_string(++fresh)), false).status, 401);
    // Sent with the right password, so the count is the one thing that can refuse it.
    ApiAnswer refused = login(c.lines("198.51.100." + std::to_string(++fresh)), true);
    EXPECT_EQ(refused.status, 429) << refused.raw;
    // The owner, from a clean address behind the same proxies, logs in.
    EXPECT_EQ(login({"203.0.113.9", "10.0.8.99"}, true).status, 200);
    // The cases share one account, so its failures must run out before the next case starts.
    now_ += settings_.limits.failureWindowMs;
  }
}

// Every per-address limit counts an IPv6 client by its /64, in which it may take any address,
// and an IPv4 client named in its IPv4-mapped form as that IPv4 address; here behind the
// trusted proxy. Each limit on a /64 of its own: as many requests as the limit allows, each from
// another address, then one more refused; the neighbouring /64 is not.
TEST_P(ApiTest, PerAddressLimitsCountAnIpv6ClientByItsSlash64) {
  // Lets each request below name its own client address, as the connection itself comes from
  // 127.0.0.1.
  settings_.trustedProxies = {"127.0.0.1"};
  settings_.limits.accountsPerAddress = 3;
  settings_.limits.recoveriesPerAddress = 3;
  Start();
  // For a limit of 3, requests 0, 1 and 2 must answer with the allowed status and request 3 with
  // 429. The allowed status is an error in some cases, since it is the failures that are counted
  // there.
  struct Case {
    const char* name;
    int64_t limit;
    // The address of the n-th request (0: the first; `limit`: the one refused).
    std::function<std::string(int n)> from;
    std::string neighbour;  // an address counted apart
    std::function<ApiAnswer(ApiClient&, int n)> request;
    int allowed;  // the status of the allowed ones
  };
  // Adds four groups to a four-group prefix: inSubnet("2001:db8:1:1") gives
  // 2001:db8:1:1:1000:0:0:1 for request 0 and 2001:db8:1:1:1003:0:0:4 for request 3. All of them
  // share the key 2001:db8:1:1::/64. The prefix is captured by copy because the returned function
  // outlives this call.
  auto inSubnet = [](const std::string& prefix) {
    return [prefix](int n) { return prefix + ":" + std::to_string(1000 + n) + ":0:0:" + std::to_string(n + 1); };
  };
  // Counts over all cases, so each request asks for a custom id not used before and really makes a
  // new account; a repeated id would just log in again.
  int players = 0;
  auto newAccount = [&players](ApiClient& client, int) {
    return client.Post(Title("/login/custom-id"),
                       {{"CustomId", "subnet-player-" + std::to_string(++players)}, {"CreateAccount", true}});
  };
  // Each request also names another e-mail address or device. With one e-mail address, its own
  // limits of 3 failures or 2 recoveries would step in and the per-address limit would not be what
  // is measured. In the IPv4 case even requests use the plain form and odd ones the mapped form,
  // so a limit of 3 is reached only if both count as one client.
  const std::vector<Case> cases = {
      {"new accounts", 3, inSubnet("2001:db8:1:1"), "2001:db8:1:11::1", newAccount, 200},
      {"wrong passwords", settings_.limits.failuresPerAddress, inSubnet("2001:db8:1:2"), "2001:db8:1:12::1",
       [](ApiClient& client, int n) {
         return client.Post(Title("/login/email"),
                            {{"Email", "guess" + std::to_string(n) + "@example.com"}, {"Password", "guess"}});
       },
       401},
      {"unknown devices", settings_.limits.failuresPerAddress, inSubnet("2001:db8:1:3"), "2001:db8:1:13::1",
       [](ApiClient& client, int n) {
         return client.Post(Title("/login/android-device"), {{"DeviceId", "ghost-" + std::to_string(n)}});
       },
       404},
      {"recoveries", 3, inSubnet("2001:db8:1:4"), "2001:db8:1:14::1",
       [](ApiClient& client, int n) {
         return client.Post(Title("/account-recovery"), {{"Email", "nobody" + std::to_string(n) + "@example.com"},
                                                         {"EmailTemplateId", "0123456789ABCDEF"}});
       },
       404},
      {"an IPv4 client in either form", 3, [](int n) { return std::string(n % 2 ? "::ffff:" : "") + "198.51.100.77"; },
       "198.51.100.78", newAccount, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One request more than the limit allows: with a limit of 8, n runs from 0 to 8 and the last
    // one is refused.
    for (int n = 0; n <= c.limit; ++n) {
      SCOPED_TRACE("request " + std::to_string(n) + " from " + c.from(n));
      ApiClient client(server_->BaseUrl());
      client.From(c.from(n));
      ApiAnswer a = c.request(client, n);
      EXPECT_EQ(a.status, n < c.limit ? c.allowed : 429) << a.raw;
    }
    // The neighbour's address differs in the fourth group, 11 instead of 1, so it has another /64.
    // The 99 gives it a name that the loop has not used.
    ApiClient client(server_->BaseUrl());
    client.From(c.neighbour);
    EXPECT_EQ(c.request(client, 99).status, c.allowed) << "from " << c.neighbour;
  }
}

// Sends each name for the same account and compares both the answer and the stored name. A refusal
// that gives a reason must name the first character at fault.
TEST_P(ApiTest, DisplayNamesAreValidatedAndTrimmed) {
  auto [ticket, id] = NewPlayer("device-1");
  // An empty stored marks a refusal, which works because no accepted name is empty. An empty says
  // leaves the refusal's text unchecked.
  struct Case {
    std::string name;
    std::string stored;  // empty: refused with InvalidParams
    std::string says = {};  // a refusal's text holds this
  };
  // A name must have 3 to 25 characters, counted after trimming and composing. "   ab   " shrinks
  // to 2 and is refused. "Jose" with a separate accent is 5 code points and is stored as 4. Two
  // such accented e's are 4 code points but 2 characters, so they are refused, although the raw
  // text would be long enough.
  const std::vector<Case> cases = {
      {"Ann", "Ann"},
      {"  Bob  ", "Bob"},
      {"ab", ""},
      {"   ab   ", ""},
      {std::string(25, 'n'), std::string(25, 'n')},
      {std::string(26, 'n'), ""},
      {"Щука ♠ 🂡", "Щука ♠ 🂡"},
      {"שרה ☺", "שרה ☺"},
      // Decomposed letters are stored composed (NFC), and count as the characters they make.
      {"Jose\u0301", "José"},
      {"He\u0301le\u0300ne", "Hélène"},
      {"Ju\u0308rgen", "Jürgen"},
      {"\u0415\u0308лкин", "Ёлкин"},
      {"Joa\u0303o", "João"},
      {"Nguye\u0302\u0303n", "Nguyễn"},
      {"Dvor\u030Ca\u0301k", "Dvořák"},
      {"  Jose\u0301  ", "José"},
      {"e\u0301e\u0301", ""},
      {"tab\tname", ""},
      // Every Unicode white space at the ends goes: ideographic, em, no-break, next line.
      {"\u3000Ann\u3000", "Ann"},
      {"\u3000ab", ""},
      {"ab\u3000", ""},
      {"\u2003Bob\u00a0\u0085", "Bob"},
      {"Ann\u3000Lee", "Ann\u3000Lee"},
      // Control and format characters: C1, right-to-left override, zero-width space and
      // joiner, soft hyphen, byte-order mark, word joiner, an invisible tag letter.
      {"next\u0085line", "", "U+0085"},
      {"\u202e\u200bAdmin", "", "U+202E"},
      {"Ad\u200dmin", "", "U+200D"},
      {"Ad\u00admin", "", "U+00AD"},
      {"\ufeffAdmin", "", "U+FEFF"},
      {"Ad\u2060min", "", "U+2060"},
      {"Admin\U000E0041", "", "U+E0041"},
      // Line and paragraph separators, a noncharacter, an unassigned code point.
      {"line\u2028break", ""},
      {"para\u2029graph", ""},
      {"Ann\uffff", ""},
      {"Ann\u0378", ""},
      // Emoji, even those the fonts have a glyph for, and the selectors that ask for them.
      {"Ana\U0001F600x", "", "U+1F600, an emoji"},
      {"Zoë 🎲", "", "U+1F3B2, an emoji"},
      {"Ann \U0001F62E\u200d\U0001F4A8", "", "U+1F62E, an emoji"},
      {"Ann \u2764\ufe0f", "", "U+FE0F, an emoji"},
      {"Ann \U0001F1EB\U0001F1F7", "", "U+1F1EB, an emoji"},
      // Marks that composing leaves on their own: the game cannot place them.
      {"Ad\u0308\u0308min", "", "U+0308, a combining mark"},
      {"x\u0303yz", "", "U+0303, a combining mark"},
      {"\u05E9\u05B8\u05E8\u05B8\u05D4", "", "U+05B8, a combining mark"},
      // Letters that must join their neighbours are drawn loose: refused, saying why.
      {"سارة", "", "U+0633, a letter of a script whose letters join"},
      {"Sara \u062C", "", "U+062C, a letter of a script whose letters join"},
      {"\uFEB3\uFE8E\uFEAD", "", "U+FEB3, a letter of a script whose letters join"},
      // Names the game's font does not draw as visible characters: fillers, blank patterns,
      // private use, an object replacement, a null notehead, marks with nothing to sit on,
      // no-break spaces, and scripts the font has no glyph for.
      {"\u115f\u115f\u115f", "", "U+115F"},
      {"\u3164\u3164\u3164", "", "U+3164"},
      {"\uffa0\uffa0\uffa0", "", "U+FFA0"},
      {"\u2800\u2800\u2800", "", "U+2800"},
      {"\ue000\ue000\ue000", "", "U+E000"},
      {"\U000F0000\U000F0000\U000F0000", "", "U+F0000"},
      {"\ufffc\ufffc\ufffc", "", "U+FFFC"},
      {"\U0001D159\U0001D159\U0001D159", "", "U+1D159"},
      {"\u0301\u0301\u0301", "", "U+0301, a combining mark"},
      {"\u00a0\u00a0\u00a0", ""},
      {"Ann\u3164Lee", "", "U+3164"},
      {"名前です", "", "U+540D"},
  };
  for (const Case& c : cases) {
    ApiAnswer a = client_->Post("/v1/account/display-name", {{"DisplayName", c.name}}, ticket);
    if (c.stored.empty()) {
      EXPECT_EQ(a.ErrorCode(), 1000) << c.name << " " << a.raw;
      if (!c.says.empty()) {
        // The text is the first entry in the list for DisplayName. It is searched rather than
        // compared whole, so the wording around the code point may change.
        EXPECT_NE(a.body["errorDetails"]["DisplayName"][0].get<std::string>().find(c.says), std::string::npos)
            << c.name << " " << a.raw;
      }
    } else {
      EXPECT_EQ(a.status, 200) << c.name << " " << a.raw;
      EXPECT_EQ(a.body["DisplayName"], c.stored);
      // Read from the database as well, so that an answer with the trimmed or composed name cannot
      // hide a different stored one.
      EXPECT_EQ(server_->Data().FindAccount(id)->displayName, c.stored);
    }
  }
  // Just at the limit of 25 if characters are counted; a limit on bytes would refuse it, as each é
  // takes two in UTF-8.
  std::string accented;
  for (int i = 0; i < 25; ++i) accented += "é";  // 25 characters, 50 bytes
  EXPECT_EQ(client_->Post("/v1/account/display-name", {{"DisplayName", accented}}, ticket).status, 200);
  // Text that is not UTF-8 never reaches a handler.
  EXPECT_EQ(client_->PostRaw("/v1/account/display-name", "{\"DisplayName\":\"Bad \xC3\x28 name\"}",
                             "application/json", ticket).ErrorCode(), 1102);
  // In the body above, the byte C3 opens a two-byte sequence that 28 cannot continue, so the
  // request fails as unreadable JSON and the accented name stays.
  EXPECT_EQ(server_->Data().FindAccount(id)->displayName, accented);
}

TEST_P(ApiTest, LanguageIsALocaleCode) {
  auto [ticket, id] = NewPlayer("device-1");
  // Each accepted code replaces the one before, so the last in this list is what the check at the
  // end expects.
  for (const char* good : {"fr", "pt-BR", "zh-Hant-TW"})
    EXPECT_EQ(client_->Post("/v1/account/language", {{"Language", good}}, ticket).status, 200) << good;
  // In turn: capitals for the language, a whole word, a single letter, an underscore as separator,
  // and a hyphen with nothing after it.
  for (const char* bad : {"FR", "english", "f", "fr_FR", "fr-"})
    EXPECT_EQ(client_->Post("/v1/account/language", {{"Language", bad}}, ticket).ErrorCode(), 1000) << bad;
  // The last accepted code is still stored after the five refusals, so none of them wrote
  // anything.
  EXPECT_EQ(server_->Data().FindAccount(id)->language, "zh-Hant-TW");
}

// Uses two accounts in one title and a third in another title to show that the ticket alone
// decides whose data a call reads and writes.
TEST_P(ApiTest, EveryCallActsOnTheSessionsOwnAccountAndTitle) {
  auto [a, idA] = NewPlayer("device-a");
  auto [b, idB] = NewPlayer("device-b");
  // An account id in the body is not a way to reach another account.
  ASSERT_EQ(client_->Post("/v1/player-data/set",
                          {{"AccountId", idB}, {"Data", {{"LevelProgress", "from a"}}}}, a).status, 200);
  // The foreign AccountId did not make the request fail; it had no effect, and the value went to
  // the ticket's own account.
  EXPECT_EQ(PlayerValue(a, "LevelProgress"), "from a");
  EXPECT_EQ(PlayerValue(b, "LevelProgress"), "<absent>");

  ApiAnswer prizes = client_->Post("/v1/title-data/get", {{"Keys", {"PrizeDefinitions", "Missing"}}}, a);
  // A key the title does not have is left out of Data instead of coming back as null, so the whole
  // object can be compared.
  EXPECT_EQ(prizes.body["Data"], Json({{"PrizeDefinitions", kPrizes}}));
  // The same question from a session of the other title gets an empty object. The request names no
  // title, so the session must supply it.
  ApiAnswer other = client_->Post("/v1/titles/0C0C0/login/custom-id", {{"CustomId", "pc"}, {"CreateAccount", true}});
  EXPECT_EQ(client_->Post("/v1/title-data/get", {{"Keys", {"PrizeDefinitions"}}},
                          other.body["SessionTicket"].get<std::string>()).body["Data"], Json::object());

  ASSERT_EQ(client_->Post("/v1/events", {{"EventName", "game_finished"}, {"Body", {{"game_type", "VizoRevov"}}}}, a).status, 200);
  EXPECT_EQ(server_->Data().CountPlayerEvents(idA), 1);
  EXPECT_EQ(server_->Data().CountPlayerEvents(idB), 0);

  ASSERT_EQ(client_->Post("/v1/session/logout", Json::object(), a).status, 200);
  EXPECT_EQ(client_->Post("/v1/player-data/get", {{"Keys", {"LevelProgress"}}}, a).ErrorCode(), 1100);
  EXPECT_EQ(PlayerValue(b, "LevelProgress"), "<absent>");  // the other session lives on
}

// Goes from the request for a mail through the outbox to the new password, and checks that a token
// works once and within its lifetime.
TEST_P(ApiTest, RecoveryMailsGoToTheOutboxAndTheirTokenSetsANewPassword) {
  auto [ticket, id] = NewPlayer("device-1");
  ASSERT_EQ(AddCredentials(ticket, id, "ann@example.com", "old password").status, 200);
  const std::string templ = "0123456789ABCDEF";
  auto recover = [&](const std::string& email) {
    return client_->Post(Title("/account-recovery"), {{"Email", email}, {"EmailTemplateId", templ}});
  };
  // None of these three refusals uses up the allowance of 2 for ann's address, although the last
  // one names it with a bad template id: the two requests after them still succeed.
  EXPECT_EQ(recover("nobody@example.com").ErrorCode(), 1001);
  EXPECT_EQ(recover("not an address").ErrorCode(), 1000);
  EXPECT_EQ(client_->Post(Title("/account-recovery"), {{"Email", "ann@example.com"}, {"EmailTemplateId", "short"}}).ErrorCode(), 1000);
  // Written in capitals to show that both spellings share one count: this and the next request
  // make two, and the third is refused.
  ApiAnswer sent = recover("ANN@example.com");
  ASSERT_EQ(sent.status, 200) << sent.raw;
  EXPECT_EQ(recover("ann@example.com").status, 200);
  EXPECT_EQ(recover("ann@example.com").ErrorCode(), 1101);  // the third within the hour

  // Two entries, so neither the refused requests nor the one over the limit queued a mail. The
  // recipient is in lower case although the first request was typed in capitals.
  auto outbox = server_->Data().Outbox(kTitle, 10);
  ASSERT_EQ(outbox.size(), 2u);
  EXPECT_EQ(outbox[0].recipient, "ann@example.com");
  EXPECT_EQ(outbox[0].templateId, templ);
  EXPECT_EQ(outbox[0].accountId, id);
  // The payload is JSON text and has to be parsed. The token of the second mail is used first; the
  // first mail's token is kept for the expiry check at the end.
  std::string token = Json::parse(outbox[1].payload)["Token"];

  auto complete = [&](const std::string& t, const std::string& password) {
    return client_->Post(Title("/account-recovery/complete"), {{"Token", t}, {"Password", password}});
  };
  // A password that is too short is refused without using up the token, or the next call could not
  // succeed with it.
  EXPECT_EQ(complete(token, "short").ErrorCode(), 1000);
  ASSERT_EQ(complete(token, "new password").status, 200);
  EXPECT_EQ(complete(token, "another password").ErrorCode(), 1006);  // used
  EXPECT_EQ(complete(std::string(64, 'b'), "another password").ErrorCode(), 1006);
  // The old password must stop working along with the new one starting to; checking the new one
  // alone would not show that it was replaced.
  EXPECT_EQ(EmailLogin("ann@example.com", "old password").ErrorCode(), 1142);
  EXPECT_EQ(EmailLogin("ann@example.com", "new password").status, 200);
  // Sessions opened with the old password are closed.
  EXPECT_EQ(client_->Post("/v1/player-data/get", {{"Keys", {"LevelProgress"}}}, ticket).ErrorCode(), 1100);

  std::string other = Json::parse(outbox[0].payload)["Token"];
  // A jump of exactly one lifetime, so a token of that age is already refused.
  now_ += settings_.recoveryTokenLifetimeMs;
  EXPECT_EQ(complete(other, "late password").ErrorCode(), 1006);  // expired
}

// Takes the server down completely, unlike the tests that call Start() over a running one, so
// whatever is found afterwards must have come from the database.
TEST_P(ApiTest, DataSurvivesARestartOfTheServer) {
  auto [ticket, id] = NewPlayer("device-1");
  ASSERT_EQ(client_->Post("/v1/player-data/set", {{"Data", {{"LevelProgress", "kept"}}}}, ticket).status, 200);
  client_.reset();  // an idle kept-alive connection would hold the stop for its time-out
  // Stopped and destroyed before the next Start(), so that the two servers do not overlap and
  // nothing can pass from one to the other in memory.
  server_->Stop();
  server_.reset();
  Start();
  // Sessions are stored, not held in the process.
  EXPECT_EQ(PlayerValue(ticket, "LevelProgress"), "kept");
  // Creation is turned off, so the device must be found in the database; a lost account would give
  // 404 and no id.
  EXPECT_EQ(Login("device-1", false).body["AccountId"], id);
}

// Each TEST_P above runs once for each engine with a fixture of its own, so no data passes from
// one test or engine to another.
INSTANTIATE_TEST_SUITE_P(Engines, ApiTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

// Outside the fixture, because TLS is set up by settings of its own and does not depend on the
// engine; SQLite is enough. No clock is passed, so the server uses its default one.
TEST(ApiTls, ServesHttpsWithTheGivenCertificate) {
  TestDatabase db(Engine::Sqlite);
  ASSERT_TRUE(db.Ok());
  testing_support::TlsFiles tls;
  // The certificate and key are written to the database's folder, so db must stay alive as long as
  // they are needed.
  ASSERT_TRUE(testing_support::WriteSelfSignedCertificate(db.Folder(), tls));
  ServerSettings settings;
  settings.database = db.Url();
  settings.titles = {{kTitle, {}}};
  settings.tlsCertificate = tls.certificate;
  settings.tlsPrivateKey = tls.privateKey;
  std::string error;
  auto running = EmbeddedServer::Start(settings, &error);
  ASSERT_TRUE(running) << error;
  ASSERT_EQ(running->BaseUrl().substr(0, 8), "https://");

  httplib::SSLClient secure("127.0.0.1", running->Port());
  // The certificate is self-signed, so it is its own issuer and is given to the client as the
  // authority to check against. With verification on, a server showing another certificate would
  // fail the handshake, and the requests below would return no answer.
  secure.set_ca_cert_path(tls.certificate.c_str());
  secure.enable_server_certificate_verification(true);
  // Connections that never start their handshake hold no one up.
  std::vector<int> silent;
  // A hundred connections are left open without a word while the requests below are made. If the
  // server waited for each handshake in turn, the health check would run into its time-out.
  for (int i = 0; i < 100; ++i) silent.push_back(testing_support::OpenSilentConnection(running->Port(), "127.0.9.2"));
  auto answer = secure.Get("/v1/health");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->status, 200);
  // The same connection again, then headers over the limit: 431 as over plain HTTP.
  auto again = secure.Post(Title("/login/custom-id"), R"({"CustomId":"secure","CreateAccount":true})",
                           "application/json");
  ASSERT_TRUE(again) << httplib::to_string(again.error());
  EXPECT_EQ(again->status, 200);
  // One header of 9000 characters is over the limit. The client must still get a complete answer
  // with a JSON body, not a dropped connection.
  auto oversized = secure.Get("/v1/health", {{"X-Pad", std::string(9000, 'p')}});
  ASSERT_TRUE(oversized) << httplib::to_string(oversized.error());
  EXPECT_EQ(oversized->status, 431);
  EXPECT_EQ(Json::parse(oversized->body, nullptr, false).value("errorName", ""), "HeadersTooLarge");
  // Kept open until here so that the requests above ran beside them. A negative value means the
  // connection could not be opened; it fails the test and must not be closed.
  for (int fd : silent) {
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
  }

  httplib::Client plain("127.0.0.1", running->Port());
  // A plain request to a TLS port is not a handshake, so no HTTP answer can come back. The short
  // time-out bounds the wait should the server keep the connection open.
  plain.set_read_timeout(2, 0);
  EXPECT_FALSE(plain.Get("/v1/health"));

  // The certificate is still valid and just the key file is missing. Start() must return nothing
  // and name TLS in the error, rather than run without encryption.
  settings.tlsPrivateKey = db.Folder() + "/missing.pem";
  EXPECT_FALSE(EmbeddedServer::Start(settings, &error));
  EXPECT_NE(error.find("TLS"), std::string::npos);
}

}  // namespace
