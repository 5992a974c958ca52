// The stand-in card-room operator (its pages and API) and what the game asks of it: logins and
// links by an operator session, the operator account check and prize claims. On SQLite and on
// PostgreSQL.

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "server/embedded_server.h"
#include "support/api_client.h"
#include "support/test_database.h"

using server::EmbeddedServer;
using server::ServerSettings;
using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::TestDatabase;

namespace {

// Runs the operator site and the game API in one embedded server and checks that they agree on who
// is signed in, linked and allowed to claim prizes. The fixture's SetUp starts the server on a
// test database, with two clients: one for raw HTTP, where cookies and headers matter, and one for
// the game's JSON calls. A test usually joins an operator user, carries the returned session as
// cookies to the site or as JSON members to the game API, and links it to a device account's
// ticket. Settings take effect at Start, so a test that changes them starts the server again.
// Server time comes from the fixture's own clock, which a test can move forward.
constexpr const char* kTitle = "9F2C4";
// A claim's index counts from zero into PrizeAssignments: slots 0 and 2 offer t5 and slot 1 offers
// t10, so index 3 lies past the end. The claim test depends on this order.
constexpr const char* kCatalogue =
    R"({"Definitions":[{"Id":"t5","Name":"Ticket 5 €"},{"Id":"t10","Name":"Ticket 10 €"}],)"
    R"("PrizeAssignments":["t5","t10","t5"]})";

// An operator session as the page hands it over.
struct OperatorSession {
  // The first three values prove the session and travel with requests; username and email are only
  // read back by the tests. A default-built session has all five empty, which is what Join returns
  // on failure.
  std::string token, signature, webId, username, email;
  // The cookie names are the same as the members SessionOf reads from an answer, so a session can
  // be sent back just as it was received.
  std::string Cookie() const { return "KQTK=" + token + "; KQSG=" + signature + "; WBID=" + webId; }
  // The game API takes the same three values as JSON members rather than cookies. Callers add
  // their own members to the returned object.
  Json Members() const { return {{"Token", token}, {"Signature", signature}, {"WebId", webId}}; }
};

// GoogleTest builds a new fixture for each test and engine, so clock, settings and clients are not
// carried from one test to the next.
class OperatorTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_.Ok()) << test_.Error();
    settings_.database = test_.Url();
    settings_.titles = {{kTitle, {{"PrizeDefinitions", kCatalogue}}}};
    settings_.passwordCost = server::PasswordCost::Minimal();
    // Three failures is the figure the login tests count on: three wrong passwords from one
    // address, and the fourth attempt is answered 429.
    settings_.limits.failuresPerAccount = 3;
    Start();
  }
  // Reads settings_ as it stands now, so changes must be made before the call. The database URL
  // stays the same across restarts. Both clients are rebuilt because they are bound to the base
  // URL of the server just started. The ASSERT lines end only this helper, not the test that
  // called it.
  void Start() {
    std::string error;
    // The server asks this callback for the time, so adding to now_ ends time windows without
    // waiting. It captures the fixture, which must therefore outlive the server.
    server_ = EmbeddedServer::Start(settings_, &error, [this] { return now_.load(); });
    ASSERT_TRUE(server_) << error;
    client_ = std::make_unique<ApiClient>(server_->BaseUrl());
    raw_ = std::make_unique<httplib::Client>(server_->BaseUrl());
  }

  httplib::Result Page(const std::string& path, const std::string& cookie = "") {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return raw_->Get(path.c_str(), headers);
  }
  // The path is relative to the operator API, for example "join". With an empty cookie no Cookie
  // header is sent at all, which is how the tests act as a visitor without a session.
  httplib::Result OperatorPost(const std::string& path, const Json& body, const std::string& cookie = "") {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return raw_->Post(("/operator/api/" + path).c_str(), headers, body.dump(), "application/json");
  }
  // Takes the session from the answer's body, not from its Set-Cookie headers. The body must be a
  // JSON object; a member it lacks becomes an empty string.
  static OperatorSession SessionOf(const httplib::Result& answer) {
    Json body = Json::parse(answer->body, nullptr, false);
    return {body.value("KQTK", ""), body.value("KQSG", ""), body.value("WBID", ""), body.value("username", ""),
            body.value("email", "")};
  }
  // Signs up a user with the password "correct horse", which the later login steps count as the
  // right one. It uses EXPECT because ASSERT cannot be used in a function that returns a value;
  // after a failure the caller gets an empty session and the test goes on.
  OperatorSession Join(const std::string& username, const std::string& email,
                       const std::string& birthDate = "1990-05-17") {
    auto r = OperatorPost("join", {{"Username", username},
                                   {"Email", email},
                                   {"Password", "correct horse"},
                                   {"BirthDate", birthDate},
                                   {"Market", "fr"}});
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
    return r && r->status == 200 ? SessionOf(r) : OperatorSession{};
  }
  // A device account's ticket.
  std::string NewPlayer(const std::string& device) {
    ApiAnswer a = client_->Post(std::string("/v1/titles/") + kTitle + "/login/custom-id",
                                {{"CustomId", device}, {"CreateAccount", true}});
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body.value("SessionTicket", "");
  }
  // Asks for the account details along with the login, so that a test can see in PlayerInfo which
  // game account the session led to.
  ApiAnswer OperatorLogin(const OperatorSession& s) {
    Json body = s.Members();
    body["InfoRequest"] = {{"AccountInfo", true}};
    return client_->Post(std::string("/v1/titles/") + kTitle + "/login/operator", body);
  }
  // The ticket says which game account is meant and the session members say which operator user,
  // so a test can pair any two and see which pairs are refused.
  ApiAnswer Link(const std::string& ticket, const OperatorSession& s) {
    return client_->Post("/v1/account/link-operator", s.Members(), ticket);
  }
  // The scripts' results ({"Result": ..., "Logs": [...]} unwrapped; the error answer as it is).
  ApiAnswer Script(const std::string& name, const Json& parameter, const std::string& ticket) {
    ApiAnswer a = client_->Post("/v1/scripts/" + name, {{"Parameter", parameter}}, ticket);
    // Only a successful answer is unwrapped. An error keeps its own shape, so ErrorCode() and
    // errorDetails can still be read from it.
    if (a.status == 200 && a.body.is_object() && a.body.contains("Result")) a.body = a.body["Result"];
    return a;
  }
  // The script gets the account from the ticket and the operator session from its parameter. The
  // two may belong to different people, and the account check test does exactly that.
  ApiAnswer UserInfo(const std::string& ticket, const OperatorSession& s) {
    Json parameter = s.Members();
    parameter["IpAddress"] = "203.0.113.7";
    return Script("GetVardelUserInfo", parameter, ticket);
  }
  // Sends both the slot and the prize expected there, so a claim can be refused when the two do
  // not match the catalogue.
  ApiAnswer Claim(const std::string& ticket, const OperatorSession& s, int index, const std::string& id) {
    Json parameter = s.Members();
    parameter["IpAddress"] = "203.0.113.7";
    parameter["PrizeIndex"] = index;
    parameter["PrizeId"] = id;
    return Script("ClaimPrizeRequest", parameter, ticket);
  }
  // Needs a live session, since the form is filed under the user of the cookies. The birth date
  // given is the one Join signs up with by default.
  void CompleteRealMoneyForm(const OperatorSession& s) {
    auto r = OperatorPost("rmf",
                          {{"FirstName", "Jeanne"}, {"LastName", "Martin"}, {"BirthDate", "1990-05-17"},
                           {"Address", "12 rue des Lilas"}, {"City", "Lyon"}, {"PostalCode", "69003"},
                           {"Country", "FR"}, {"IdNumber", "AB123456"}},
                          s.Cookie());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
  }

  // Members are destroyed in reverse order, so the clients and the server go before the clock and
  // the database that the server uses. Keep server_ declared after now_ and test_.
  TestDatabase test_{GetParam()};
  ServerSettings settings_;
  // Atomic because the server reads it from its own threads while the test thread may be moving
  // it.
  std::atomic<int64_t> now_{server::SystemClockMs()};
  std::unique_ptr<EmbeddedServer> server_;
  std::unique_ptr<ApiClient> client_;
  std::unique_ptr<httplib::Client> raw_;
};

}  // namespace

TEST_P(OperatorTest, ThePagesCarryWhatTheWebViewLooksFor) {
  // The doubled slash leaves the locale segment empty; the French market page then comes in
  // French.
  auto page = Page("/operator/fr//?source=40817263");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
  for (const char* needle : {"id=\"rgAccount\"", "class=\"userInfo\"", "oneThird", "responsive.css",
                             "data-lang=\"fr\"", "data-source=\"40817263\"", "data-market=\"fr\""})
    EXPECT_NE(page->body.find(needle), std::string::npos) << needle;
  // The maintenance form must be absent here, as its presence is what marks the closed site at the
  // end of this test.
  EXPECT_EQ(page->body.find("serverDownForm"), std::string::npos);
  // The locale segment, else the LANG cookie, picks the language; a source that is not a plain
  // code is not shown back.
  EXPECT_NE(Page("/operator/fr/en/?source=1")->body.find("data-lang=\"en\""), std::string::npos);
  EXPECT_NE(Page("/operator/int/", "LANG=es")->body.find("data-lang=\"es\""), std::string::npos);
  // The source decodes to a quote and a bracket followed by a script tag, which would end the
  // data-source attribute if written out as it is. The page is still served, with the attribute
  // left empty.
  auto hostile = Page("/operator/fr/?source=%22%3E%3Cscript%3Ealert(1)%3C/script%3E");
  EXPECT_EQ(hostile->body.find("<script>alert"), std::string::npos);
  EXPECT_NE(hostile->body.find("data-source=\"\""), std::string::npos);
  EXPECT_EQ(Page("/operator/xx/")->status, 404);

  auto cashier = Page("/operator/cashier/fr?lang=de");
  EXPECT_NE(cashier->body.find("container-fluid"), std::string::npos);
  EXPECT_NE(cashier->body.find("cashier module rmf"), std::string::npos);
  EXPECT_NE(cashier->body.find("data-lang=\"de\""), std::string::npos);
  auto script = Page("/operator/static/tulve.js");
  EXPECT_NE(script->get_header_value("Content-Type").find("javascript"), std::string::npos);
  for (const char* needle : {"logInRequest", "openCreateAccountRequest", "openRmfRequest", "logOutRequest",
                             "'loggedIn'", "'loginError'", "'loggedOut'", "loginForm", "accountForm",
                             "dobForm", "eulaForm", "forgotPasswordForm", "sessionInfoForm", "cashierid",
                             "qmtulveusernamepopup", "tulve-modal", "modal-backdrop in", "btn previous"})
    EXPECT_NE(script->body.find(needle), std::string::npos) << needle;

  // Maintenance is a start-up setting, so the running server is stopped and a new one started on
  // the same database.
  settings_.operatorSite.maintenance = true;
  server_.reset();
  Start();
  EXPECT_NE(Page("/operator/fr/")->body.find("id=\"serverDownForm\""), std::string::npos);
}

TEST_P(OperatorTest, JoiningLoggingInAndOutKeepsOneSessionOfThreeCookies) {
  auto joined = OperatorPost("join", {{"Username", "Jeanne_M"}, {"Email", "jeanne@example.fr"},
                                      {"Password", "correct horse"}, {"BirthDate", "1990-05-17"}});
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->status, 200) << joined->body;
  std::vector<std::string> cookies;
  for (const auto& [name, value] : joined->headers)
    if (name == "Set-Cookie") cookies.push_back(value);
  ASSERT_EQ(cookies.size(), 3u);
  for (const std::string& c : cookies) EXPECT_NE(c.find("HttpOnly"), std::string::npos) << c;
  OperatorSession s = SessionOf(joined);
  // The token and the web id have fixed lengths, 64 and 16 characters.
  EXPECT_EQ(s.token.size(), 64u);
  EXPECT_EQ(s.webId.size(), 16u);
  EXPECT_EQ(s.username, "Jeanne_M");

  Json info = Json::parse(Page("/operator/api/session", s.Cookie())->body);
  EXPECT_TRUE(info["signedIn"].get<bool>());
  // Joining signs the user in but does not open real-money play; that takes the separate form.
  EXPECT_FALSE(info["rmOkay"].get<bool>());
  // A signature that does not belong to the token is no session.
  OperatorSession forged = s;
  // Only the signature changes, so the refusal can come from nothing else: token and web id are
  // still the real ones.
  forged.signature = std::string(64, 'c');
  EXPECT_FALSE(Json::parse(Page("/operator/api/session", forged.Cookie())->body)["signedIn"].get<bool>());

  struct Refused {
    const char* label;
    Json body;
    int status;
    const char* member;
  };
  // Each row breaks one rule and keeps the other members valid, so the member named in
  // errorDetails can be checked. A clash with an existing user answers 409, an invalid value 400.
  // The name "Young" and its address recur, which would clash if a refused sign-up left a user
  // behind.
  const Refused refused[] = {
      {"taken name, other letter case", {{"Username", "jeanne_m"}, {"Email", "x@example.fr"}, {"Password", "long enough"}, {"BirthDate", "1990-01-01"}}, 409, "Username"},
      {"taken address", {{"Username", "Other"}, {"Email", "JEANNE@example.fr"}, {"Password", "long enough"}, {"BirthDate", "1990-01-01"}}, 409, "Email"},
      {"under 18", {{"Username", "Young"}, {"Email", "y@example.fr"}, {"Password", "long enough"}, {"BirthDate", "2099-01-01"}}, 400, "BirthDate"},
      {"no such day", {{"Username", "Young"}, {"Email", "y@example.fr"}, {"Password", "long enough"}, {"BirthDate", "1990-02-30"}}, 400, "BirthDate"},
      {"short password", {{"Username", "Young"}, {"Email", "y@example.fr"}, {"Password", "short"}, {"BirthDate", "1990-01-01"}}, 400, "Password"},
      {"bad name", {{"Username", "a b"}, {"Email", "y@example.fr"}, {"Password", "long enough"}, {"BirthDate", "1990-01-01"}}, 400, "Username"},
  };
  for (const Refused& r : refused) {
    auto a = OperatorPost("join", r.body);
    ASSERT_TRUE(a) << r.label;
    EXPECT_EQ(a->status, r.status) << r.label << ": " << a->body;
    EXPECT_TRUE(Json::parse(a->body)["errorDetails"].contains(r.member)) << r.label << ": " << a->body;
  }

  auto wrong = OperatorPost("login", {{"Username", "Jeanne_M"}, {"Password", "wrong horse"}});
  EXPECT_EQ(wrong->status, 401);
  // Names are matched without regard to letter case at login too, in line with the refused
  // "jeanne_m" above.
  auto login = OperatorPost("login", {{"Username", "JEANNE_m"}, {"Password", "correct horse"}});
  ASSERT_EQ(login->status, 200) << login->body;
  OperatorSession second = SessionOf(login);
  // Each login makes a new token, while the web id belongs to the user and stays the same. Other
  // tests compare web ids to tell whether two sessions are of one user.
  EXPECT_NE(second.token, s.token);
  EXPECT_EQ(second.webId, s.webId);

  // Logging out ends only the session whose cookies were sent; the second login of the same user
  // stays signed in.
  auto out = OperatorPost("logout", Json::object(), s.Cookie());
  ASSERT_EQ(out->status, 200);
  EXPECT_FALSE(Json::parse(Page("/operator/api/session", s.Cookie())->body)["signedIn"].get<bool>());
  EXPECT_TRUE(Json::parse(Page("/operator/api/session", second.Cookie())->body)["signedIn"].get<bool>());
  // Logging out without a session still answers: the player is out.
  EXPECT_EQ(OperatorPost("logout", Json::object())->status, 200);

  // Failed logins are limited per operator user, the right password too.
  for (int i = 0; i < 3; ++i) OperatorPost("login", {{"Username", "Jeanne_M"}, {"Password", "nope nope"}});
  // These attempts all come from one address, so the owner has to wait as well. The next test
  // shows the same user getting in from another address.
  EXPECT_EQ(OperatorPost("login", {{"Username", "Jeanne_M"}, {"Password", "correct horse"}})->status, 429);
}

// The operator site's logins wait as the game's e-mail logins do: per address, per (user,
// address), fewer guesses per address while a user is guessed at from many; the owner's right
// password from a clean address always logs in.
TEST_P(OperatorTest, PasswordGuessingWaitsWithoutLockingTheOwnerOut) {
  // The test connects over loopback, so loopback must count as a trusted proxy for the server to
  // take X-Forwarded-For as the caller's address. Otherwise all steps would share one address and
  // the cases could not differ.
  settings_.trustedProxies = {"127.0.0.1"};
  settings_.limits.failuresWhenTargeted = 1;
  settings_.limits.failuresPerAddress = 8;
  Start();
  Join("Jeanne_M", "jeanne@example.fr");
  struct Step {
    const char* from;
    const char* user;
    bool right;
    int status;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const char* j = "Jeanne_M";
  // In the first case three failures use up the allowance of one user at one address, so even the
  // right password gets 429 there. In the second, three addresses fail once each and the user
  // counts as targeted: the allowance drops to one, so the fourth address gets 401 and then 429,
  // while a fifth without failures logs in. In the third, eight different names fail once each,
  // which no per-user limit catches, but together they reach the eight allowed per address.
  // Unknown names answer 401, just as a wrong password does.
  const Case cases[] = {
      {"guesses from one address leave the owner's other address alone",
       {{"10.1.1.1", j, false, 401}, {"10.1.1.1", j, false, 401}, {"10.1.1.1", j, false, 401},
        {"10.1.1.1", j, true, 429}, {"10.1.1.2", j, true, 200}}},
      {"a user guessed at from many addresses: each may fail once, a clean one still logs in",
       {{"10.1.3.1", j, false, 401}, {"10.1.3.2", j, false, 401}, {"10.1.3.3", j, false, 401},
        {"10.1.3.1", j, false, 429}, {"10.1.3.4", j, false, 401}, {"10.1.3.4", j, true, 429},
        {"10.1.3.5", j, true, 200}}},
      {"an address that guessed at many names waits; the owner elsewhere does not",
       {{"10.1.5.1", "x1", false, 401}, {"10.1.5.1", "x2", false, 401}, {"10.1.5.1", "x3", false, 401},
        {"10.1.5.1", "x4", false, 401}, {"10.1.5.1", "x5", false, 401}, {"10.1.5.1", "x6", false, 401},
        {"10.1.5.1", "x7", false, 401}, {"10.1.5.1", "x8", false, 401}, {"10.1.5.1", j, true, 429},
        {"10.1.5.2", j, true, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      httplib::Client client(server_->BaseUrl());
      auto a = client.Post("/operator/api/login", {{"X-Forwarded-For", step.from}},
                           Json{{"Username", step.user}, {"Password", step.right ? "correct horse" : "nope nope"}}.dump(),
                           "application/json");
      ASSERT_TRUE(a);
      EXPECT_EQ(a->status, step.status) << a->body;
    }
    now_ += settings_.limits.failureWindowMs;  // the next case starts with every window ended
  }
}

// The form does not ask for the birth date again (the sign-up's stands); one it is given is
// checked all the same.
TEST_P(OperatorTest, TheRealMoneyFormNeedsASessionAndValidDetails) {
  OperatorSession s = Join("Marc", "marc@example.fr");
  Json details = {
      {"FirstName", "Marc"},   {"LastName", "Durand"},  {"Address", "3 place Bellecour"},
      {"City", "Lyon"},        {"PostalCode", "69002"}, {"Country", "FR"},
      {"IdNumber", "XK-99812"}};
  // The details are valid, so the 401 is owed to the missing session alone.
  EXPECT_EQ(OperatorPost("rmf", details)->status, 401);
  Json bad = details;
  // Three members are spoiled at once to show that one answer reports all the faults, not just the
  // first.
  bad["Country"] = "france";
  bad["PostalCode"] = "<b>";
  bad["BirthDate"] = "2099-01-01";
  auto refused = OperatorPost("rmf", bad, s.Cookie());
  EXPECT_EQ(refused->status, 400);
  Json faults = Json::parse(refused->body)["errorDetails"];
  EXPECT_TRUE(faults.contains("Country"));
  EXPECT_TRUE(faults.contains("PostalCode"));
  EXPECT_TRUE(faults.contains("BirthDate"));
  // A refused form leaves the user as before; the same session then succeeds with the good
  // details.
  EXPECT_FALSE(Json::parse(Page("/operator/api/session", s.Cookie())->body)["rmOkay"].get<bool>());
  EXPECT_EQ(OperatorPost("rmf", details, s.Cookie())->status, 200);
  EXPECT_TRUE(Json::parse(Page("/operator/api/session", s.Cookie())->body)["rmOkay"].get<bool>());
}

TEST_P(OperatorTest, AGameAccountLinksToAnOperatorUserOnceAndLogsInByItsSession) {
  OperatorSession jeanne = Join("Jeanne", "jeanne@example.fr");
  OperatorSession paul = Join("Paul", "paul@example.fr");

  // No account is linked yet: the client makes the link on its device account.
  EXPECT_EQ(OperatorLogin(jeanne).ErrorCode(), 1001);
  // Jeanne's token and signature with Paul's web id: the three values must belong together. Code
  // 1111 means no valid session, while 1001 above means a valid session with no game account
  // linked to it.
  OperatorSession forged = jeanne;
  forged.webId = paul.webId;
  EXPECT_EQ(OperatorLogin(forged).ErrorCode(), 1111);

  std::string device = NewPlayer("device-one");
  ApiAnswer linked = Link(device, jeanne);
  ASSERT_EQ(linked.status, 200) << linked.raw;
  // Linking gives the game account the operator user's name and e-mail address.
  EXPECT_EQ(linked.body["DisplayName"], "Jeanne");
  EXPECT_EQ(linked.body["Email"], "jeanne@example.fr");
  EXPECT_EQ(Link(device, jeanne).status, 200);  // again: nothing changes

  std::string other = NewPlayer("device-two");
  // The link is one to one in both directions. Code 1112 says the operator user already has
  // another game account, 1113 that the game account already has another operator user.
  EXPECT_EQ(Link(other, jeanne).ErrorCode(), 1112);
  EXPECT_EQ(Link(device, paul).ErrorCode(), 1113);
  // Jeanne is already linked elsewhere, yet the answer is 1111 and not 1112: the session is judged
  // before the link.
  EXPECT_EQ(Link(other, forged).ErrorCode(), 1111);

  // On another device the same operator user finds the same account.
  ApiAnswer again = OperatorLogin(jeanne);
  ASSERT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["PlayerInfo"]["AccountInfo"]["TitleDisplayName"], "Jeanne");
  // The login carried no ticket or device, so the custom id shows that the account was found
  // through the operator user.
  EXPECT_EQ(again.body["PlayerInfo"]["AccountInfo"]["CustomId"], "device-one");

  // A logged-out operator session logs nobody in.
  OperatorPost("logout", Json::object(), jeanne.Cookie());
  // The link itself still stands, so 1111 rather than 1001 shows that the ended session is the
  // reason.
  EXPECT_EQ(OperatorLogin(jeanne).ErrorCode(), 1111);
}

TEST_P(OperatorTest, TheAccountCheckAndClaimsTrustOnlyTheLinkedOperatorUser) {
  OperatorSession jeanne = Join("Jeanne", "jeanne@example.fr");
  OperatorSession paul = Join("Paul", "paul@example.fr");
  std::string ticket = NewPlayer("device-one");
  ASSERT_EQ(Link(ticket, jeanne).status, 200);

  auto info = [&](const OperatorSession& s) {
    ApiAnswer a = UserInfo(ticket, s);
    EXPECT_EQ(a.status, 200) << a.raw;
    // Both defaults are true so that a missing member cannot pass for a refusal.
    return std::pair<bool, bool>{a.body.value("signedIn", true), a.body.value("rmOkay", true)};
  };
  EXPECT_EQ(info(paul), (std::pair<bool, bool>{false, false}));  // valid, but not this account's
  EXPECT_EQ(info(jeanne), (std::pair<bool, bool>{true, false}));

  auto claim = [&](const OperatorSession& s, int index, const std::string& id) {
    ApiAnswer a = Claim(ticket, s, index, id);
    EXPECT_EQ(a.status, 200) << a.raw;
    // The defaults are a failed claim with code -1, a code no expectation below uses, so a missing
    // member shows up as a mismatch.
    return std::tuple<bool, bool, int>{a.body.value("signedIn", false), a.body.value("prizeOkay", false),
                                       a.body.value("errorCode", -1)};
  };
  // A session of the wrong user gives code 0 with signedIn false, so the code alone does not mean
  // a grant; prizeOkay does.
  EXPECT_EQ(claim(paul, 0, "t5"), (std::tuple<bool, bool, int>{false, false, 0}));
  // The right user without the real-money form gets code 1. After the form below, the same user
  // can be granted a prize.
  EXPECT_EQ(claim(jeanne, 0, "t5"), (std::tuple<bool, bool, int>{true, false, 1}));
  CompleteRealMoneyForm(jeanne);
  EXPECT_EQ(info(jeanne), (std::pair<bool, bool>{true, true}));

  // The app wrote its own copy of the claims before: the granted claim joins it.
  ASSERT_EQ(client_->Post("/v1/player-data/set", {{"Data", {{"ClaimedPrizes", R"(["","","t5"])"}}}}, ticket).status,
            200);
  // Index 3 is past the three slots of the catalogue. It gets the same code as a prize that the
  // slot does not offer.
  EXPECT_EQ(claim(jeanne, 3, "t5"), (std::tuple<bool, bool, int>{true, false, 11000}));
  EXPECT_EQ(claim(jeanne, 1, "t5"), (std::tuple<bool, bool, int>{true, false, 11000}));  // slot offers t10
  EXPECT_EQ(claim(jeanne, 1, "t10"), (std::tuple<bool, bool, int>{true, true, 0}));
  EXPECT_EQ(claim(jeanne, 1, "t10"), (std::tuple<bool, bool, int>{true, true, 0}));  // asked again: still granted
  ApiAnswer stored = client_->Post("/v1/player-data/get", {{"Keys", {"ClaimedPrizes"}}}, ticket);
  // The grant for slot 1 filled only its own entry and kept the app's slot 2. The two refused
  // claims and the repeated one left no further trace.
  EXPECT_EQ(stored.body["Data"]["ClaimedPrizes"], R"(["","t10","t5"])");

  // A claim without its slot is a fault; cookies the page mangled are no session.
  ApiAnswer malformed = Script("ClaimPrizeRequest", {{"PrizeIndex", "1"}, {"PrizeId", "t10"}}, ticket);
  EXPECT_EQ(malformed.ErrorCode(), 1000);
  EXPECT_TRUE(malformed.body["errorDetails"].contains("Parameter.PrizeIndex")) << malformed.raw;
  OperatorSession mangled = jeanne;
  mangled.token = "not a token";
  mangled.webId = "";
  // An unusable session is an ordinary answer with status 200 and signedIn false, not an error.
  EXPECT_EQ(info(mangled), (std::pair<bool, bool>{false, false}));

  OperatorPost("logout", Json::object(), jeanne.Cookie());
  EXPECT_EQ(info(jeanne), (std::pair<bool, bool>{false, false}));
}

TEST_P(OperatorTest, DebugSessionsExistOnlyWhereTheSettingsAllowThem) {
  auto refused = OperatorPost("debug-session", {{"Username", "qa_tester"}, {"Email", "qa@players.invalid"}});
  // The default settings leave debug sessions off, and the refusal must not set a cookie either.
  EXPECT_GE(refused->status, 400);  // no such endpoint
  EXPECT_FALSE(refused->has_header("Set-Cookie"));
  settings_.operatorSite.debugSessions = true;
  server_.reset();
  Start();
  auto made = OperatorPost("debug-session", {{"Username", "qa_tester"}, {"Email", "qa@players.invalid"}});
  ASSERT_EQ(made->status, 200) << made->body;
  OperatorSession s = SessionOf(made);
  EXPECT_EQ(s.username, "qa_tester");
  // The same user next time; it has no password to log in with.
  EXPECT_EQ(SessionOf(OperatorPost("debug-session", {{"Username", "QA_tester"}, {"Email", "qa@players.invalid"}})).webId,
            s.webId);
  EXPECT_EQ(OperatorPost("login", {{"Username", "qa_tester"}, {"Password", "anything at all"}})->status, 401);
}

// Without this the TEST_P bodies above would not run at all. Each runs once per engine, and the
// last argument supplies the names of the variants.
INSTANTIATE_TEST_SUITE_P(Engines, OperatorTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());
