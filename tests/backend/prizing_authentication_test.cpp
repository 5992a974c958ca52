// Prize-claim authentication: the operator account check, the pages it leads through, and the
// codes it ends with; the install attribution that the page address carries.

#include "backend/webaccount/prizing_authentication.h"

#include <gtest/gtest.h>

#include "backend/affiliate_marketing_manager.h"
#include "backend/web_account_fixture.h"
#include "data/ip_grabber.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::ScriptedOperatorPage;
using testing_support::WebAccountFixture;

namespace {

// Runs PrizingAuthentication on the fixture's web account with a signed-in back end. A test
// scripts the answers to the account check, plays the operator page by posting messages or closing
// it, and compares the outcomes.
struct PrizingAuthenticationTest : WebAccountFixture {
  // Destroyed before the base fixture, and so before the account it works on.
  std::unique_ptr<PrizingAuthentication> auth;
  std::vector<std::string> outcomes;

  PrizingAuthenticationTest() {
    backend.SignIn();
    auth = std::make_unique<PrizingAuthentication>(account);
  }
  // Success is noted as "ok" and a failure as its number in text, such as "6". Comparing the whole
  // vector also catches a second callback.
  void Authenticate() {
    auth->AuthenticateWithServer([this] { outcomes.push_back("ok"); },
                                 [this](PrizingErrorCodes code) { outcomes.push_back(std::to_string(static_cast<int>(code))); });
  }
  // The same three values that the scripted page's LoggedIn message carries. Without them the
  // account check is not requested and the login page opens instead.
  void GiveCookies() {
    auto& cookies = *PersistentDataStorage::LocalCache().Cookies;
    cookies.Set("KQTK", std::string(64, 'a'));
    cookies.Set("KQSG", std::string(64, 'b'));
    cookies.Set("WBID", "0123456789ABCDEF");
  }
  // With rmOkay false a signed-in account is still led to the real-money form.
  static FakeAnswer Info(bool signedIn, bool rmOkay) {
    FakeAnswer a;
    a.userInfo = UserInfoResponse{signedIn, rmOkay, 0};
    return a;
  }
  // Gives the bodies of the prizing_error events in the order they were recorded; an empty result
  // means no error reached analytics.
  std::vector<std::string> ErrorEvents() const {
    std::vector<std::string> codes;
    for (const auto& [name, body] : backend.playerEvents)
      if (name == "prizing_error") codes.push_back(body);
    return codes;
  }
};

}  // namespace

TEST_F(PrizingAuthenticationTest, ASignedInSessionWithTheFormDoneSucceedsWithoutAPage) {
  GiveCookies();
  backend.Script(BackendOp::GetVardelUserInfo, Info(true, true));
  Authenticate();
  Wait(0.1f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok"}));
  EXPECT_TRUE(web.Views().empty());
  // The public address from the fixture comes first, then the KQTK, KQSG and WBID cookies in that
  // order.
  EXPECT_EQ(backend.LastCall(BackendOp::GetVardelUserInfo)->args,
            (std::vector<std::string>{"203.0.113.7", std::string(64, 'a'), std::string(64, 'b'), "0123456789ABCDEF"}));
  // Nothing to log out of: the failure at once.
  bool failed = false;
  // The failure callback runs before the call returns, which is why no frames are stepped before
  // the check.
  auth->LogoutWithServer([] { ADD_FAILURE(); }, [&] { failed = true; });
  EXPECT_TRUE(failed);
}

TEST_F(PrizingAuthenticationTest, WithoutCookiesTheLoginPageOpensAndTheCheckRunsAgainAfterIt) {
  Authenticate();
  Wait(0.1f);
  EXPECT_EQ(backend.CallCount(BackendOp::GetVardelUserInfo), 0);  // no cookies: no request
  ASSERT_EQ(web.Views().size(), 1u);
  EXPECT_TRUE(account->Owner()->ActiveSelf());
  // Time for the page to report ready, be restyled and be shown; its dialog is requested only
  // after that.
  Wait(2.0f);
  // An anonymous account gets the join dialog.
  EXPECT_EQ(Runs(WebViewScripts::OpenRequest(false)), 1);
  backend.Script(BackendOp::GetVardelUserInfo, Info(true, true));
  // The message brings the cookies that were missing, so the check can now be sent. It is the only
  // one, hence the count of 1 below.
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.5f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(backend.CallCount(BackendOp::GetVardelUserInfo), 1);
  EXPECT_TRUE(ErrorEvents().empty());
}

TEST_F(PrizingAuthenticationTest, LeavingThePagesGivesSixOrSevenWithoutAnalytics) {
  // The stored user name picks the dialog: "Jeanne" leads to the login request and code 6, an
  // empty name to the join request and code 7.
  for (bool personalised : {true, false}) {
    outcomes.clear();
    backend.userName = personalised ? "Jeanne" : "";
    Authenticate();
    Wait(0.1f);
    Wait(2.0f);
    EXPECT_EQ(Runs(WebViewScripts::OpenRequest(personalised)), 1);
    Page().RequestClose();
    Wait(0.1f);
    EXPECT_EQ(outcomes, (std::vector<std::string>{personalised ? "6" : "7"}));
  }
  // Checked after the loop, so it covers both ways of leaving.
  EXPECT_TRUE(ErrorEvents().empty());
}

TEST_F(PrizingAuthenticationTest, TheRealMoneyFormStillNotDoneGivesEightWithAnalytics) {
  GiveCookies();
  // Signed in, but with the form not done: the cookies alone do not avoid the page here.
  backend.Script(BackendOp::GetVardelUserInfo, Info(true, false));
  Authenticate();
  Wait(0.1f);
  Wait(2.0f);
  // The login leads on to the form: the scripted page answers the form request with the cashier
  // address and reports ready once that address is loaded.
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.5f);
  ASSERT_TRUE(account->RealMoneyFormActive());
  Wait(2.0f);
  // Must be in place before the page closes, because leaving the form makes the check run again.
  // The form is still not done, which gives 8.
  backend.Script(BackendOp::GetVardelUserInfo, Info(true, false));
  Page().RequestClose();  // back out of the form
  Wait(2.5f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"8"}));
  ASSERT_EQ(ErrorEvents().size(), 1u);
  // The code is written into the event's JSON as a string, not as a number.
  EXPECT_NE(ErrorEvents()[0].find("\"error_code\":\"8\""), std::string::npos) << ErrorEvents()[0];
  EXPECT_FALSE(account->View());
}

TEST_F(PrizingAuthenticationTest, TheCheckFailingAfterTheFormGivesEightNotFour) {
  GiveCookies();
  backend.Script(BackendOp::GetVardelUserInfo, Info(true, false));
  Authenticate();
  Wait(0.1f);
  Wait(2.0f);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(2.5f);
  // The same failure gives 4 when no page has been opened; once the form was shown it counts as
  // the form not being done.
  backend.Script(BackendOp::GetVardelUserInfo, FakeAnswer::Failure());
  Page().RequestClose();
  Wait(2.5f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"8"}));
}

TEST_F(PrizingAuthenticationTest, ChecksThatFailBeforeAnyPageEndWithTheirCode) {
  struct Case {
    const char* label;
    std::function<void(PrizingAuthenticationTest&)> arrange;
    std::string code;
  };
  const Case cases[] = {
      {"not logged in", [](PrizingAuthenticationTest& t) { t.backend.state = DataBackendConnectionState::NotConnected; }, "3"},
      {"no public address",
       [](PrizingAuthenticationTest& t) {
         // The fixture stores an address, so it has to be removed before the check can end for
         // lack of one.
         PersistentDataStorage::LocalCache().ExternalIpAddress.reset();
         IpGrabber::SetSettings(IpGrabber::Settings{{}, 1.0f});
       },
       "2"},
      {"the check failed", [](PrizingAuthenticationTest& t) { t.backend.Script(BackendOp::GetVardelUserInfo, FakeAnswer::Failure()); }, "4"},
  };
  for (const Case& c : cases) {
    // Undoes what the case before changed, such as the NotConnected state or the removed address.
    // All of it must come before arrange, or it would wipe out the new case's set-up.
    backend.SignIn();
    PersistentDataStorage::LocalCache().ExternalIpAddress = "203.0.113.7";
    IpGrabber::SetSettings(std::nullopt);
    GiveCookies();
    outcomes.clear();
    backend.playerEvents.clear();
    c.arrange(*this);
    Authenticate();
    Wait(0.2f);
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.code})) << c.label;
    EXPECT_TRUE(web.Views().empty()) << c.label;
  }
}

TEST_F(PrizingAuthenticationTest, TheAttributionCodeIsThePageAddressesSource) {
  auto* manager = world.CreateObject("Affiliate")->AddComponent<AffiliateMarketingManager>();
  manager->NQInitialize();
  auto& cache = PersistentDataStorage::LocalCache();
  EXPECT_FALSE(cache.InstallationAttributionCode);
  manager->HandleAttributedInstall(AttributionConversionData("AFF-2291"));
  EXPECT_EQ(cache.InstallationAttributionCode, "AFF-2291");
  // The 7 under af_sub4 is not text, so it is refused, and the stored AFF-2291 is removed rather
  // than kept.
  manager->HandleAttributedInstall(engine::Json{{"af_sub4", 7}, {"media_source", "x"}});
  EXPECT_FALSE(cache.InstallationAttributionCode);  // a number is no code
  // Stores a code first, so the empty result below proves that data without a code clears it.
  manager->HandleAttributedInstall(AttributionConversionData("second"));
  manager->HandleAttributedInstall(engine::Json{{"campaign", "c"}});
  EXPECT_FALSE(cache.InstallationAttributionCode);

  struct Case {
    std::vector<std::string> args;
    const char* environment;
    std::optional<std::string> code;
    std::vector<std::string> rest;
  };
  // The argument wins over the environment: AB-1 is taken although ENV is set, and ENV counts only
  // when no argument is given. The option and its value are taken out of the remaining arguments
  // in both spellings. An empty value on either side means no code and is not an error.
  const Case cases[] = {
      {{"--headless", "--attribution", "40817263"}, nullptr, "40817263", {"--headless"}},
      {{"--attribution=AB-1", "--frames", "3"}, "ENV", "AB-1", {"--frames", "3"}},
      {{"--frames", "3"}, "ENV", "ENV", {"--frames", "3"}},
      {{"--attribution="}, nullptr, std::nullopt, {}},
      {{}, "", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    AttributionArguments parsed = ParseAttributionArguments(c.args, c.environment);
    EXPECT_EQ(parsed.code, c.code);
    EXPECT_EQ(parsed.rest, c.rest);
    EXPECT_TRUE(parsed.errors.empty());
  }
  // An option that follows is not taken as the value, so --headless leaves the code missing and
  // gives one error.
  EXPECT_EQ(ParseAttributionArguments({"--attribution", "--headless"}, nullptr).errors.size(), 1u);
}
