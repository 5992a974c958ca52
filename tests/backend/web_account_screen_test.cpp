// The web account sub-screen of the entry screen: join and login through the web view, cancel,
// errors, and the debug fake login.

#include "backend/webaccount/web_account_screen.h"

#include <gtest/gtest.h>

#include "backend/web_account_fixture.h"
#include "engine/ui/input_field.h"
#include "backend/wait_for.h"
#include "support/loopback_http_server.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::LoopbackHttpServer;
using testing_support::ScriptedOperatorPage;
using testing_support::WebAccountFixture;

namespace {

// Runs the web account screen against the fixture's scripted web view and back end. The
// constructor builds the screen's objects, sets its handles and gives it a host whose callbacks
// add words to one list, so a single comparison checks which callbacks came and in what order.
// Tests open the join or login page, let time pass with Wait, post what the page would say, and
// then read the host's list, the scripts run and the player events sent. The debug test replaces
// the page with a local HTTP server.
struct WebAccountScreenTest : WebAccountFixture {
  WebAccountScreenController* screen = nullptr;
  engine::SceneObject* fakePanel = nullptr;
  engine::InputField* fakeId = nullptr;
  std::vector<std::string> host;

  WebAccountScreenTest() {
    engine::SceneObject* root = world.CreateObject("WebAccountScreen");
    fakePanel = world.CreateObject("FakeLogin", root);
    fakeId = world.CreateObject("FakeId", fakePanel)->AddComponent<engine::InputField>();
    screen = root->AddComponent<WebAccountScreenController>();
    screen->_fakeLogin = engine::Handle<engine::SceneObject>(fakePanel);
    screen->_fakeVardelId = engine::Handle<engine::InputField>(fakeId);
    screen->_webViewAccount = engine::Handle<WebViewAccount>(account);
    pump.Frames(1);
    WebAccountScreenController::Host h;
    h.Play = [this] { host.push_back("play"); };
    h.BackButtonPressed = [this] { host.push_back("back"); };
    h.SetErrorMessage = [this](const std::string& m) { host.push_back("error: " + m); };
    h.ShowLoadingSpinner = [this] { host.push_back("spinner"); };
    h.ShowBackArrow = [this] { host.push_back("arrow on"); };
    h.HideBackArrow = [this] { host.push_back("arrow off"); };
    screen->Init(h);
  }
  // The fake login switch is static and outlives the fixture. It can only be toggled, so it is
  // flipped just when on; an unconditional toggle would turn it on for the next test.
  ~WebAccountScreenTest() override {
    if (WebAccountScreenController::UsingFakeLogin()) WebAccountScreenController::ToggleFakeLogin();
  }
  // Picks out the attempt events in the order they were sent. Other player events are skipped, so
  // they can't disturb the counts.
  std::vector<std::string> Attempts() const {
    std::vector<std::string> bodies;
    for (const auto& [name, body] : backend.playerEvents)
      if (name == "vardel_account_attempt") bodies.push_back(body);
    return bodies;
  }
};

}  // namespace

TEST_F(WebAccountScreenTest, AJoinEndsInPlayAfterTheAttemptEvent) {
  backend.SignIn();
  screen->ShowJoin();
  EXPECT_TRUE(screen->Owner()->ActiveSelf());
  EXPECT_FALSE(fakePanel->ActiveSelf());
  // The dialog is requested only after the page is ready, restyled and faded in, so a shorter wait
  // would find no request yet.
  Wait(2.0f);
  EXPECT_EQ(Runs(WebViewScripts::OpenRequest(false)), 1);
  Page().Post(ScriptedOperatorPage::LoggedIn());
  Wait(0.5f);
  EXPECT_EQ(host, (std::vector<std::string>{"arrow off", "play"}));
  ASSERT_EQ(Attempts().size(), 1u);
  EXPECT_NE(Attempts()[0].find("\"account_created\":\"True\""), std::string::npos);
}

TEST_F(WebAccountScreenTest, ALoginLogsThePageOutBeforePlayingEvenWhenThatFails) {
  // Both answers must give the same result. Each pass expects one request, so the counts belong to
  // the current opening and not to the whole test.
  for (const char* answer : {"loggedOut", "loginError"}) {
    host.clear();
    operatorPage.logoutAnswer = answer;
    screen->ShowLogin();
    Wait(2.0f);
    EXPECT_EQ(Runs(WebViewScripts::OpenRequest(true)), 1);
    Page().Post(ScriptedOperatorPage::LoggedIn());
    Wait(0.5f);
    EXPECT_EQ(Runs(WebViewScripts::LogOutRequest), 1) << answer;
    EXPECT_EQ(host, (std::vector<std::string>{"arrow off", "play"})) << answer;
    // The web account keeps this cookie after a failed logout, so with "loginError" a later step
    // has to remove it.
    EXPECT_EQ(PersistentDataStorage::LocalCache().Cookies->Find("KQTK"), nullptr) << answer;
  }
  EXPECT_TRUE(Attempts().empty());
}

TEST_F(WebAccountScreenTest, CancellingSendsTheAttemptOnlyFromTheJoinDialog) {
  backend.SignIn();  // events reach the back end at once
  screen->ShowLogin();
  Wait(2.0f);
  Page().RequestClose();
  Wait(0.1f);
  // The list keeps growing through this test, so only its last entry is compared.
  EXPECT_EQ(host.back(), "back");
  EXPECT_TRUE(Attempts().empty());

  screen->ShowJoin();
  Wait(2.0f);
  Page().RequestClose();
  Wait(0.1f);
  EXPECT_EQ(host.back(), "back");
  // Exactly one event in total also shows that the cancelled login above added none.
  ASSERT_EQ(Attempts().size(), 1u);
  EXPECT_NE(Attempts()[0].find("\"account_created\":\"False\""), std::string::npos);

  // An error goes to the host's message box.
  screen->ShowLogin();
  // The page fails right after opening, while still loading. The host gets the text followed by
  // the code: "Could not connect" and -2.
  Page().FailPage(-2, "Could not connect");
  Wait(0.1f);
  EXPECT_EQ(host.back(), "error: Could not connect -2");
  screen->Hide();
  EXPECT_FALSE(Page().Live());
  EXPECT_FALSE(screen->Owner()->ActiveSelf());
}

#if TRAINER_DEBUG_TOOLS
TEST_F(WebAccountScreenTest, TheFakeLoginUsesADebugOperatorSessionAndNoWebView) {
  std::vector<std::string> asked;
  // The server handles requests on its own thread, so the list it shares with the test needs a
  // lock.
  std::mutex lock;
  LoopbackHttpServer operatorSite([&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard guard(lock);
    asked.push_back(req.path + " " + req.body);
    res.set_content(R"({"KQTK":")" + std::string(64, 'c') + R"(","KQSG":")" + std::string(64, 'd') +
                        R"(","WBID":"00000000000000AA"})",
                    "application/json");
  });
  // The language part and the query of this address must not reach the debug request, which goes
  // to /operator/api/debug-session.
  backend.webUrl = operatorSite.Url("/operator/fr//?source=1");
  WebAccountScreenController::ToggleFakeLogin();
  screen->ShowJoin();
  EXPECT_TRUE(fakePanel->ActiveSelf());
  EXPECT_TRUE(web.Views().empty());
  EXPECT_EQ(host, (std::vector<std::string>{"arrow on"}));

  // A user the back end does not know is linked to the device account.
  backend.Script(BackendOp::LoginWithOperatorSession, FakeAnswer::Failure("none").WithMissingAccount());
  fakeId->SetText("qa_tester");
  screen->FakedCreateAccount();
  // The request travels over a real socket, so the test steps until "play" is heard, for at most
  // five seconds, instead of waiting a fixed time.
  ASSERT_TRUE(testing_support::StepUntil(world, [&] { return !host.empty() && host.back() == "play"; }, 5.0));
  {
    std::lock_guard guard(lock);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], R"(/operator/api/debug-session {"Username":"qa_tester","Email":"qa_tester@players.trainer.invalid"})");
  }
  EXPECT_EQ(backend.LastCall(BackendOp::LinkOperatorAccount)->args[2], "00000000000000AA");
  // Nobody is signed in here, so the device account has to be logged in once before the operator
  // user can be linked to it.
  EXPECT_EQ(backend.CallCount(BackendOp::CreateAccountOrLogin), 1);
  EXPECT_TRUE(web.Views().empty());
}
#endif
