// The operator web account over the scripted web platform: the page protocol (opening, probes,
// messages, dialogs, the maintenance notice, back, pause), the back-end account of an operator
// login, the real-money form, the loading states' time-outs and the page's logout.

#include <gtest/gtest.h>

#include "backend/web_account_fixture.h"
#include "engine/net/url.h"
#include "engine/ui/input.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::ScriptedOperatorPage;
using testing_support::WebAccountFixture;

namespace S = WebViewScripts;

namespace {

struct WebViewAccountTest : WebAccountFixture {
  std::string Cookie(const std::string& name) const {
    const std::string* value = PersistentDataStorage::LocalCache().Cookies->Find(name);
    return value ? *value : "<absent>";
  }
};

}  // namespace

TEST_F(WebViewAccountTest, OpeningSetsTheCookiesThenShowsThePageAndAsksForItsDialog) {
  PersistentDataStorage::LocalCache().Cookies->Set("KQTK", "stale");
  Open(true);
  EXPECT_EQ(Cookie("KQTK"), "<absent>");
  EXPECT_TRUE(background->IsActive());
  EXPECT_TRUE(SpinnerShows());
  EXPECT_EQ(account->CurrentTimerErrorCode(), PrizingErrorCodes::TulvePageTimeout);
  engine::ScriptedWebView& page = Page();
  ASSERT_EQ(page.loads.size(), 1u);
  EXPECT_EQ(page.loads[0], backend.webUrl);
  ASSERT_EQ(page.cookies.size(), 2u);
  EXPECT_EQ(page.cookies[0].second, "geoip_country=FR");
  EXPECT_EQ(page.cookies[1].second, "LANG=en");
  EXPECT_EQ(page.background, engine::Color(0, 0, 0, 0.1f));
  EXPECT_FALSE(page.visible);  // hidden until ready

  // Ready, then a second later restyled and shown with the request after the fade.
  Wait(0.5f);
  EXPECT_EQ(Runs(S::TulveReadyProbe), 1);  // run at once, and ready
  EXPECT_EQ(Runs(S::Restyle), 0);
  Wait(1.2f);
  EXPECT_EQ(Runs(S::Restyle), 1);
  EXPECT_EQ(Runs(S::SetupModalObserver), 1);
  EXPECT_EQ(Runs(S::ListenForWindowEvents), 1);
  EXPECT_EQ(Runs(S::TulveReadyProbe), 1);
  EXPECT_TRUE(page.visible);
  Wait(0.5f);
  EXPECT_EQ(Runs(S::OpenRequest(true)), 1);
  // The login dialog turns the spinner off and gets the dialog script; an anonymous account's
  // name is not filled in.
  EXPECT_FALSE(SpinnerShows());
  ASSERT_EQ(operatorPage.dialogScripts.size(), 1u);
  EXPECT_EQ(operatorPage.dialogScripts[0].find("qmtulveusernamepopup"), std::string::npos);
  EXPECT_FALSE(account->NewAccount());
  EXPECT_TRUE(events.empty());
}

// Only the operator's pages post: those of the origin of the page address the account opens
// (the service that serves it, on whatever port it started) and the configured origins.
TEST_F(WebViewAccountTest, OnlyTheOperatorsOriginsPost) {
  account->_allowedOrigins = {"https://cashier.op.test"};
  struct Case {
    const char* page;
    const char* poster;
    bool accepted;
  };
  const char* remote = "https://op.test/operator/fr//?source=40817263";
  const char* embedded = "http://127.0.0.1:5123/operator/de/?source=40817263";
  const Case cases[] = {
      {remote, "https://op.test", true},
      {remote, "https://cashier.op.test", true},
      {remote, "http://op.test", false},
      {remote, "https://op.test:8443", false},
      {remote, "https://evil.test", false},
      {remote, "null", false},
      {embedded, "http://127.0.0.1:5123", true},
      {embedded, "http://127.0.0.1:5124", false},
      {embedded, "https://127.0.0.1:5123", false},
      {embedded, "http://localhost:5123", false},
      {embedded, "https://op.test", false},  // an earlier opening's origin is not kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " posted from " + c.poster);
    backend.webUrl = c.page;
    events.clear();
    OpenToDialog(true);
    ASSERT_EQ(Runs(S::OpenRequest(true)), 1) << "the page's own probes post";
    const int logins = backend.CallCount(BackendOp::LoginWithOperatorSession);
    Page().PostFrom(c.poster, ScriptedOperatorPage::LoggedIn());
    Wait(0.2f);
    EXPECT_EQ(backend.CallCount(BackendOp::LoginWithOperatorSession) - logins, c.accepted ? 1 : 0);
    EXPECT_EQ(events, c.accepted ? std::vector<std::string>{"success"} : std::vector<std::string>{});
    account->Hide();
  }
}

TEST_F(WebViewAccountTest, ThePersonalisedNameGoesIntoTheDialogAsAnEscapedLiteral) {
  backend.SignIn("0123456789ABCDEF", "O'Neil</script>");
  OpenToDialog(true);
  ASSERT_EQ(operatorPage.dialogScripts.size(), 1u);
  EXPECT_NE(operatorPage.dialogScripts[0].find("name.value = 'O\\'Neil\\x3C/script\\x3E';"), std::string::npos)
      << operatorPage.dialogScripts[0];
  EXPECT_NE(operatorPage.dialogScripts[0].find("readOnly = true"), std::string::npos);
  // The join dialog marks a new account; a login dialog after it does not.
  Page().Post("enter_accountForm");
  Wait(0.1f);
  EXPECT_TRUE(account->NewAccount());
  Page().Post("enter_loginForm");
  Wait(0.1f);
  EXPECT_FALSE(account->NewAccount());
}

TEST_F(WebViewAccountTest, ALoginLogsTheBackEndInByTheOperatorSessionAndExits) {
  OpenToDialog(true);
  Page().Post("submit_loginForm");
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Page().Post(ScriptedOperatorPage::LoggedIn());  // the page raised it twice
  Wait(0.2f);
  EXPECT_EQ(Runs(S::HideBody), 1);  // body hidden at the submit
  ASSERT_EQ(backend.CallCount(BackendOp::LoginWithOperatorSession), 1);
  EXPECT_EQ(backend.LastCall(BackendOp::LoginWithOperatorSession)->args,
            (std::vector<std::string>{std::string(64, 'a'), std::string(64, 'b'), "0123456789ABCDEF"}));
  EXPECT_EQ(backend.CallCount(BackendOp::LoginWithEmail), 0);
  EXPECT_EQ(Cookie("KQTK"), std::string(64, 'a'));
  EXPECT_EQ(Cookie("WBID"), "0123456789ABCDEF");
  EXPECT_EQ(Cookie("XIID"), "");
  EXPECT_EQ(Cookie("username"), "Jeanne");
  EXPECT_EQ(events, (std::vector<std::string>{"success"}));
  EXPECT_EQ(Runs(S::ClearForExit), 1);
  EXPECT_FALSE(Page().visible);
  EXPECT_FALSE(background->IsActive());
  // The spinner stays for the caller's next step, but the finished wait never times out.
  EXPECT_TRUE(SpinnerShows());
  Wait(40.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"success"}));
}

// A sign-up the page refuses at once (the terms not accepted): the page shows its body again
// before the game's hiding at the submit arrives, so the game shows it again after that.
TEST_F(WebViewAccountTest, ARefusedSubmitShowsThePageAgainAfterHidingIt) {
  OpenToDialog(false);
  for (const char* form : {"submit_eulaForm", "submit_loginForm"}) {
    SCOPED_TRACE(form);
    Page().scripts.clear();
    Page().Post(form);
    Page().Post("loginError");
    Wait(0.1f);
    std::vector<std::string> body;
    for (const std::string& script : Page().scripts)
      if (script == S::HideBody || script == S::ShowBody) body.push_back(script == S::HideBody ? "hide" : "show");
    EXPECT_EQ(body, (std::vector<std::string>{"hide", "show"}));
  }
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Page().Live());
}

TEST_F(WebViewAccountTest, AnOperatorUserWithoutAnAccountIsLinkedToTheDeviceAccount) {
  backend.Script(BackendOp::LoginWithOperatorSession, FakeAnswer::Failure("No account").WithMissingAccount());
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  // Not logged in: the silent login first, then the link.
  EXPECT_EQ(backend.Requests(), (std::vector<BackendOp>{BackendOp::LoginWithOperatorSession,
                                                        BackendOp::CreateAccountOrLogin,
                                                        BackendOp::LinkOperatorAccount,
                                                        BackendOp::WritePlayerEvent}));
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"created_vardel_account"}));
  EXPECT_EQ(events, (std::vector<std::string>{"success"}));
  EXPECT_EQ(backend.userName, "Jeanne");
}

TEST_F(WebViewAccountTest, AnActivatedGuestMeetingAnOperatorAccountLinksItAndAFailureCancels) {
  env.Prefs().SetInt(PersistentDataStorage::AccountActivatedKey, 1);
  backend.SignIn();
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  EXPECT_EQ(backend.CallCount(BackendOp::LoginWithOperatorSession), 0);
  EXPECT_EQ(backend.CallCount(BackendOp::LinkOperatorAccount), 1);
  EXPECT_EQ(Cookie("KQSG"), std::string(64, 'b'));
  EXPECT_EQ(events, (std::vector<std::string>{"success"}));

  events.clear();
  backend.userName.clear();
  backend.Script(BackendOp::LinkOperatorAccount, FakeAnswer::Failure("linked elsewhere"));
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"cancel login"}));
  EXPECT_FALSE(SpinnerShows());
  EXPECT_EQ(Cookie("KQTK"), "<absent>");
}

TEST_F(WebViewAccountTest, APersonalisedAccountMustMeetItsOwnOperatorUserExactly) {
  backend.SignIn("0123456789ABCDEF", "jeanne");
  OpenToDialog(false);  // the join dialog
  Page().Post(ScriptedOperatorPage::LoggedIn("Jeanne"));
  Wait(0.1f);
  ASSERT_TRUE(OneButtonPopupShows());
  EXPECT_NE(onePopup->_text->Text().find("jeanne"), std::string::npos);
  EXPECT_EQ(backend.CallCount(BackendOp::LoginWithOperatorSession), 0);
  EXPECT_TRUE(events.empty());
  PressOneButtonPopup();
  EXPECT_EQ(events, (std::vector<std::string>{"cancel join"}));
}

TEST_F(WebViewAccountTest, ABackEndLoginFailureIsReportedWithCodeTen) {
  backend.Script(BackendOp::LoginWithOperatorSession, FakeAnswer::Failure("The operator session is not valid"));
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"error 10 The operator session is not valid"}));
}

TEST_F(WebViewAccountTest, MaintenanceShowsE9AndItsButtonCancels) {
  operatorPage.maintenance = true;
  Open(true);
  Wait(0.3f);
  ASSERT_TRUE(OneButtonPopupShows());
  EXPECT_NE(onePopup->_text->Text().find("\nE9"), std::string::npos);
  Wait(3.0f);
  EXPECT_EQ(Runs(S::Restyle), 0);  // nothing restyled under the notice
  PressOneButtonPopup();
  EXPECT_EQ(events, (std::vector<std::string>{"cancel login"}));
  EXPECT_FALSE(Page().visible);
  EXPECT_FALSE(background->IsActive());
  EXPECT_FALSE(SpinnerShows());
}

TEST_F(WebViewAccountTest, APageErrorReportsCodeTenAndTheLoadingGoesOn) {
  Open(true);
  Page().FailPage(-2, "Could not connect");
  Wait(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"error 10 Could not connect -2"}));
  EXPECT_FALSE(background->IsActive());
}

TEST_F(WebViewAccountTest, ALoadingStateWithoutACallTimesOutOnceAfterThirtySeconds) {
  Open(true);
  operatorPage.maintenance = false;
  Page().OnScript = nullptr;  // a page that never gets ready
  Wait(29.0f);
  Page().StartPage(backend.webUrl);  // a new page restarts the count
  Wait(29.0f);
  EXPECT_TRUE(events.empty());
  Wait(1.2f);
  EXPECT_EQ(events, (std::vector<std::string>{"error 11 Error loading timed out"}));
  EXPECT_FALSE(Page().Live());
  Wait(40.0f);
  EXPECT_EQ(events.size(), 1u);
}

// Every way out of the real-money form reloads the account page, keeps the window and goes on
// (the caller checks the form with the back end): the game's back arrow, the page window's close
// request (its bar's arrow, its Escape key), the game window's Escape key, the page saying the
// details are saved, and the page's own link back into the game.
struct LeavingTheRealMoneyForm : WebViewAccountTest, ::testing::WithParamInterface<const char*> {
  void Leave(std::string_view way) {
    if (way == "BackArrow") backArrow->Press();
    if (way == "PageWindowClose") Page().RequestClose();
    if (way == "GameWindowEscape") engine::InputState::Of(world).KeyDown(engine::KeyCode::Escape);
    if (way == "Saved") Page().Post("rmfSaved");
    if (way == "PageLinkBack") Page().Post("backToGame");
  }
};

TEST_P(LeavingTheRealMoneyForm, ReloadsTheAccountPageAndGoesOn) {
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  int closed = 0;
  account->ShowRealMoneyForm(backend.webUrl, [&] { ++closed; }, {});
  Wait(0.2f);
  EXPECT_TRUE(account->RealMoneyFormActive());
  EXPECT_EQ(Page().LastLoad(), operatorPage.cashierUrl);
  EXPECT_EQ(account->CurrentTimerErrorCode(), PrizingErrorCodes::RealMoneyFormTimeout);
  Wait(2.0f);
  EXPECT_EQ(Runs(S::RmfPage), 1);
  EXPECT_EQ(Runs(S::SetupRmfObserver), 1);
  EXPECT_FALSE(SpinnerShows());
  EXPECT_TRUE(Page().visible);

  Leave(GetParam());
  Wait(0.1f);
  engine::InputState::Of(world).KeyUp(engine::KeyCode::Escape);
  EXPECT_EQ(Page().LastLoad(), backend.webUrl);
  EXPECT_FALSE(Page().visible);
  EXPECT_FALSE(backArrow->Owner()->ActiveSelf());
  EXPECT_EQ(account->CurrentTimerErrorCode(), PrizingErrorCodes::RealMoneyFormCompletedTimeout);
  EXPECT_EQ(closed, 0);
  Wait(2.0f);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(account->RealMoneyFormActive());
  EXPECT_EQ(Runs(S::ListenForLogoutEvents), 1);  // the logout listeners again
  EXPECT_TRUE(Page().Live());
  EXPECT_EQ(events, (std::vector<std::string>{"success"}));  // the login's, nothing since

  // Back outside the form: the view goes and the opening is cancelled.
  Page().RequestClose();
  Wait(0.1f);
  EXPECT_FALSE(Page().Live());
  EXPECT_EQ(events.back(), "cancel login");
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheRealMoneyForm,
                         ::testing::Values("BackArrow", "PageWindowClose", "GameWindowEscape",
                                           "Saved", "PageLinkBack"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(WebViewAccountTest, SavedOrLinkBackOutsideTheRealMoneyFormChangeNothing) {
  OpenToDialog(true);
  Page().Post("rmfSaved");
  Page().Post("backToGame");
  Wait(0.2f);
  EXPECT_TRUE(Page().Live());
  EXPECT_TRUE(Page().visible);
  EXPECT_EQ(Page().loads.size(), 1u);
  EXPECT_TRUE(events.empty());
}

TEST_F(WebViewAccountTest, TheRealMoneyFormWithoutAWebViewNeedsALoginAndACancelStillAnswers) {
  int closed = 0;
  std::vector<std::string> errors;
  account->ShowRealMoneyForm(backend.webUrl, [&] { ++closed; },
                             [&](const std::string& m, PrizingErrorCodes) { errors.push_back(m); });
  Wait(2.0f);
  EXPECT_EQ(Runs(S::OpenRequest(true)), 1);
  Page().RequestClose();
  Wait(0.1f);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(WebViewAccountTest, PausingWhileLoadingCancelsWithTheJoinFlag) {
  Open(false);
  Wait(2.0f);
  Page().Post("enter_accountForm");
  Page().Post("submit_accountForm");
  Wait(0.1f);
  world.SetPaused(true);  // the spinner is off in the dialog: nothing happens
  world.SetPaused(false);
  EXPECT_TRUE(events.empty());
  spinner->EnableSpinner(0.5f, 0.05f);
  world.SetPaused(true);
  Wait(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"cancel join"}));
  EXPECT_FALSE(Page().Live());
  EXPECT_FALSE(SpinnerShows());
  world.SetPaused(false);
}

TEST_F(WebViewAccountTest, TheForgotPasswordDialogClosedCancelsTheOpening) {
  OpenToDialog(true);
  Page().Post("enter_forgotPasswordForm");
  Wait(0.1f);
  EXPECT_NE(operatorPage.dialogScripts.back().find("getElementsByTagName('h2')"), std::string::npos);
  Page().Post("exit_forgotPasswordForm");
  Wait(0.1f);
  EXPECT_EQ(events, (std::vector<std::string>{"cancel login"}));
  EXPECT_FALSE(Page().Live());
}

TEST_F(WebViewAccountTest, TheLogoutEndsInExactlyOneOfItsCallbacks) {
  std::vector<std::string> outcomes;
  auto logout = [&] {
    account->LogOutTulve([&] { outcomes.push_back("out"); }, [&] { outcomes.push_back("failed"); });
  };
  // No web view: the failure at once.
  logout();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));

  // "loggedOut": the cookie cache is emptied.
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  ASSERT_EQ(Cookie("KQTK"), std::string(64, 'a'));
  logout();
  EXPECT_EQ(account->CurrentTimerErrorCode(), PrizingErrorCodes::TulveLogoutTimeout);
  Wait(0.2f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"failed", "out"}));
  EXPECT_EQ(Cookie("KQTK"), "<absent>");
  EXPECT_FALSE(account->View());

  // "loginError": the failure.
  outcomes.clear();
  operatorPage.logoutAnswer = "loginError";
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  logout();
  Wait(0.2f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
  EXPECT_EQ(Cookie("KQTK"), std::string(64, 'a'));
}

TEST_F(WebViewAccountTest, AnUnansweredLogoutIsSentTwiceAndFailsAfterOneMinuteOnlyThroughItsOwnCallback) {
  operatorPage.logoutAnswer = "";
  OpenToDialog(true);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.3f);
  events.clear();
  std::vector<std::string> outcomes;
  engine::ScriptedWebView& page = Page();
  account->LogOutTulve([&] { outcomes.push_back("out"); }, [&] { outcomes.push_back("failed"); });
  Wait(29.5f);
  EXPECT_EQ(Runs(S::LogOutRequest), 1);
  Wait(1.0f);
  EXPECT_EQ(Runs(S::LogOutRequest), 2);
  EXPECT_TRUE(outcomes.empty());
  Wait(30.0f);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
  EXPECT_TRUE(events.empty());  // the earlier opening's callbacks are not called
  EXPECT_FALSE(page.Live());
}
