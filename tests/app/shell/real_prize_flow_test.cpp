// The real-prize build end to end with the real web view (WebKitGTK on the X display; label
// "webview", run under Xvfb by scripts/test), against the back-end service and its stand-in
// operator in the test's process: joining the operator from the entry screen, the home screen,
// a completed challenge's chest on the prizes screen, the real-money form the claim asks for
// (saving it goes on with the claim), the claim, the chest popup and the operator page's
// logout; and a frame of another origin in the operator's page, which cannot post as the
// operator. Screenshots of the operator's join page, its birth-date dialog, its real-money form,
// the prize grid and the chest popup (screenshots/ in the
// test's build folder).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/service/embedded_service.h"
#include "app_driver.h"
#include "backend/webaccount/web_view_account.h"
#include "data/ip_grabber.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/widgets/prize_widgets.h"
#include "engine/core/log.h"
#include "engine/net/url.h"
#include "engine/scene/temp_folder.h"
#include "engine/webview/web_view.h"
#include "framework/links/nq_link_collection.h"
#include "support/log_count.h"
#include "support/loopback_http_server.h"

namespace {

using testing_support::AppDriver;

struct RealPrizeFlow : ::testing::Test {
  TempFolder folder;
  std::unique_ptr<EmbeddedService> service;
  // The public address lookup, on this machine.
  testing_support::LoopbackHttpServer publicAddress{
      [](const httplib::Request&, httplib::Response& res) { res.set_content("203.0.113.7\n", "text/plain"); }};
  std::unique_ptr<AppDriver> app;

  RealPrizeFlow() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    service = EmbeddedService::Start(BackendSettings::Load(), folder.path());
    LocalCache::ApplyBuildVariant(BuildVariant{BuildType::RealPrizing, PrizingType::France});
    IpGrabber::SetSettings(IpGrabber::Settings{{publicAddress.Url("/ip")}, 5.0f});
  }
  ~RealPrizeFlow() override {
    app.reset();
    IpGrabber::SetSettings(std::nullopt);
    if (service) service->Stop();
    engine::SetResourceRoot("");
  }

  WebViewAccount* Account() {
    NQLinkCollection* links = NQLinkCollection::Instance();
    return links ? links->GetLinkedComponent<WebViewAccount>(std::string(WebViewAccount::kLinkName)) : nullptr;
  }
  engine::WebView* View() {
    WebViewAccount* account = Account();
    return account ? account->View() : nullptr;
  }
  // Runs a script in the page and waits for its value (JSON text; empty when it failed).
  std::string Evaluate(const std::string& script) {
    engine::WebView* view = View();
    if (!view) return {};
    auto result = std::make_shared<std::optional<engine::ScriptResult>>();
    view->EvaluateJavaScript(script, [result](const engine::ScriptResult& r) { *result = r; });
    if (!app->Until([&] { return result->has_value(); }, 20)) return {};
    return (*result)->ok ? (*result)->value : std::string();
  }
  // Waits until the page's expression is true.
  bool PageShows(const std::string& condition, double seconds = 30) {
    return app->Until([&] { return Evaluate("!!(" + condition + ")") == "true"; }, seconds);
  }
  // Fills the named inputs of a page form (the values are plain test texts) and submits it.
  void Submit(const std::string& form, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string script = "(function(){var f=document.forms['" + form + "'];";
    for (const auto& [name, value] : values) script += "f.elements['" + name + "'].value='" + value + "';";
    script += "f.querySelector('button[type=submit]').click();return true;})()";
    EXPECT_EQ(Evaluate(script), "true") << form;
  }
  bool SnapshotPage(const std::string& name) {
    std::filesystem::create_directories("screenshots");
    auto written = std::make_shared<std::optional<bool>>();
    View()->Snapshot("screenshots/" + name, [written](bool ok) { *written = ok; });
    return app->Until([&] { return written->has_value(); }, 20) && **written;
  }
  std::string PopupText() {
    engine::SceneObject* popup = app->Find("GenericOneButtonPopup");
    engine::SceneObject* message = popup ? app->Find("Message", popup) : nullptr;
    engine::Label* label = message ? message->GetComponent<engine::Label>() : nullptr;
    return label ? label->Text() : std::string("(none)");
  }
  PrizingGridView* Grid() {
    std::vector<PrizingGridView*> grids = app->world().FindAll<PrizingGridView>(false);
    return grids.empty() ? nullptr : grids.front();
  }
};

TEST_F(RealPrizeFlow, JoinTheOperatorCompleteTheRealMoneyFormClaimAChestAndLogOut) {
  ASSERT_TRUE(service);
  folder.Put("TutorialProgress.json", testing_support::kTutorialsDone);
  app = std::make_unique<AppDriver>(folder.path(), service->Url());
  ASSERT_TRUE(app->WaitForState("EntryState"));
  ASSERT_TRUE(app->Tap("ConfirmButton"));  // the language
  ASSERT_TRUE(app->WaitForState("EntryState"));

  // Joining: the operator's page in the web view, its three dialogs.
  ASSERT_TRUE(app->Tap("JoinButton"));
  app->Seconds(0.3f);
  ASSERT_TRUE(app->Tap("Yes", app->Find("ConfirmAgeContent")));
  ASSERT_TRUE(Account()) << "the web account in the main scene";
  ASSERT_TRUE(app->Find("WebAccountScreen")) << "the operator account sub-screen";
  ASSERT_TRUE(app->Until([&] { return View() != nullptr; }));
  ASSERT_TRUE(PageShows("document.forms.accountForm")) << "the join dialog";
  ASSERT_TRUE(app->Until([&] { return View()->IsShowing(); }, 10));
  ASSERT_TRUE(SnapshotPage("webview-operator-join.png"));
  Submit("accountForm", {{"username", "Jeanne"}, {"email", "jeanne@example.fr"}, {"password", "correct horse"}});
  ASSERT_TRUE(PageShows("document.forms.dobForm"));
  // The birth date starts empty: three boxes with the parts' placeholders, no date picker.
  EXPECT_EQ(
      Evaluate(
          "(function(){var f=document.forms.dobForm;return ['Day','Month','Year'].map(function(p){"
          "var i=f.elements['birthDate'+p];return i.type+':'+i.value+':'+i.placeholder;}).join(' "
          "');})()"),
      "\"text::DD text::MM text::YYYY\"");
  EXPECT_EQ(Evaluate("document.querySelectorAll('input[type=date]').length"), "0");
  app->Seconds(1.6f);  // the dialog script shows the body
  ASSERT_TRUE(SnapshotPage("webview-operator-dob.png"));
  Submit("dobForm", {{"birthDateDay", "17"}, {"birthDateMonth", "5"}, {"birthDateYear", "1990"}});
  ASSERT_TRUE(PageShows("document.forms.eulaForm"));
  EXPECT_EQ(Evaluate("(function(){document.forms.eulaForm.elements.accept.checked=true;"
                     "document.forms.eulaForm.querySelector('button[type=submit]').click();return true;})()"),
            "true");
  // The back end links the operator user to the device account; the game goes on.
  ASSERT_TRUE(app->WaitForState("MiniGameHomeState", 60));
  PersistentDataStorage* hub = PersistentDataStorage::Instance();
  EXPECT_TRUE(hub->IsLoggedIn());
  EXPECT_EQ(hub->UserName(), "Jeanne");
  EXPECT_FALSE(View() && View()->IsShowing());

  // The first challenge done: its chest unlocks.
  ProgressionManager* progression = ProgressionManager::Instance();
  const auto challenges = progression->GetAllChallenges();
  ASSERT_FALSE(challenges.empty());
  auto& statuses = PersistentDataStorage::LocalCache().Progression->ChallengeStatuses;
  auto it = std::find_if(statuses.begin(), statuses.end(), [&](const auto& s) { return s.Id == challenges.front()->Id; });
  if (it != statuses.end())
    it->Completed = true;
  else
    statuses.push_back({challenges.front()->Id, true});
  ASSERT_TRUE(app->Tap("PrizesButton"));
  ASSERT_TRUE(app->WaitForState("PrizingState"));
  ASSERT_TRUE(app->Until([&] { return Grid() && Grid()->Initialized(); }));
  app->Seconds(1.0f);
  app->Shoot("real-prize-grid.png");
  EXPECT_TRUE(Grid()->_webAccountScreen.Get()) << "linked to the web account";
  EXPECT_TRUE(Grid()->_webBackground.Get()) << "linked to the web background";
  EXPECT_TRUE(Grid()->_spinner.Get()) << "linked to the spinner";
  PrizingGridElement* chest = Grid()->Elements().at(0).Get();
  ASSERT_EQ(chest->State(), PrizingGridElement::PrizingStates::Chest);

  // The claim: the intro, then the check finds the real-money form undone and opens it.
  ASSERT_TRUE(app->Tap("ChestButton", chest->Owner()));
  app->Seconds(0.4f);
  ASSERT_TRUE(app->Tap("Button1", app->Find("GenericOneButtonPopup")));  // the first chest's intro
  const bool formOpens = app->Until([&] { return Account()->RealMoneyFormActive(); }, 30);
  if (!formOpens) app->Shoot("real-prize-no-form.png");
  ASSERT_TRUE(formOpens) << "the form opens; the popup says: " << PopupText();
  ASSERT_TRUE(PageShows("document.forms.rmfForm"));
  ASSERT_TRUE(app->Until([&] { return View()->IsShowing(); }, 10));
  ASSERT_TRUE(SnapshotPage("webview-operator-rmf.png"));
  // The birth date given at sign-up is not asked again.
  EXPECT_EQ(Evaluate("document.forms.rmfForm.querySelectorAll('[name^=birthDate]').length"), "0");
  Submit("rmfForm", {{"firstName", "Jeanne"},
                     {"lastName", "Martin"},
                     {"address", "12 rue des Lilas"},
                     {"city", "Lyon"},
                     {"postalCode", "69003"},
                     {"idNumber", "AB123456"}});
  // Saved: the form is left by itself, the check runs again, the claim goes out, the page logs
  // out.
  ASSERT_TRUE(app->Until([&] { return app->Find("ChestRewardPopup") && app->Find("Root", app->Find("ChestRewardPopup")); }, 60))
      << "the chest popup";
  app->Seconds(1.5f);
  app->Shoot("real-prize-chest-popup.png");
  EXPECT_FALSE(View() && View()->IsShowing()) << "the page logged out and went";
  EXPECT_TRUE(PersistentDataStorage::LocalCache().Cookies->empty()) << "the operator session is gone";

  // Opening the chest turns the element Opened; the claim is in the local file.
  ChestRewardPopup* popup = Grid()->_chestRewardPopup.Get();
  ASSERT_TRUE(popup && popup->IsOpen());
  EXPECT_TRUE(popup->ContinueEnabled()) << "entered";
  EXPECT_FALSE(app->InputBlocked());
  ASSERT_TRUE(app->Tap("ContinueButton", app->Find("ChestRewardPopup")));
  ASSERT_TRUE(app->Until([&] { return chest->State() == PrizingGridElement::PrizingStates::Opened; }, 10));
  app->Seconds(1.0f);
  app->Shoot("real-prize-chest-open.png");
  ASSERT_TRUE(app->Tap("ContinueButton", app->Find("ChestRewardPopup")));
  app->Seconds(1.5f);
  std::shared_ptr<PrizingData> prizes = PersistentDataStorage::LocalCache().PrizingData;
  ASSERT_TRUE(prizes);
  const int slot = challenges.front()->PrizeIndex;
  ASSERT_GE(slot, 0);
  EXPECT_FALSE(prizes->ClaimedPrizes.at(static_cast<size_t>(slot)).empty());
}

// A page of another origin in a frame of the operator's page, which the page's own script does
// not know about, tries every way to post as the operator: the maintenance notice and the
// real-money form at its own address. Nothing comes of it; the operator page's own posts still
// arrive.
TEST_F(RealPrizeFlow, AFrameOfAnotherOriginInTheOperatorsPageCannotPostAsTheOperator) {
  ASSERT_TRUE(service);
  testing_support::LoopbackHttpServer hostile{[](const httplib::Request& req, httplib::Response& res) {
    const std::string self = "http://127.0.0.1:" + std::to_string(req.local_port);
    res.set_content("<!doctype html><html><body><script>"
                    "var cashier = 'enter_cashierid?src=' + encodeURIComponent('" + self + "/cashier');"
                    "fetch('webview://serverDown').catch(function () {});"
                    "new Image().src = 'webview://serverDown';"
                    "var inner = document.createElement('iframe'); inner.src = 'webview://' + cashier;"
                    "document.body.appendChild(inner);"
                    "setTimeout(function () { location.href = 'webview://' + cashier; }, 50);"
                    "</script></body></html>",
                    "text/html; charset=utf-8");
  }};
  folder.Put("TutorialProgress.json", testing_support::kTutorialsDone);
  app = std::make_unique<AppDriver>(folder.path(), service->Url());
  ASSERT_TRUE(app->WaitForState("EntryState"));
  ASSERT_TRUE(app->Tap("ConfirmButton"));
  ASSERT_TRUE(app->WaitForState("EntryState"));
  ASSERT_TRUE(app->Tap("JoinButton"));
  app->Seconds(0.3f);
  ASSERT_TRUE(app->Tap("Yes", app->Find("ConfirmAgeContent")));
  ASSERT_TRUE(app->Until([&] { return View() != nullptr; }));
  ASSERT_TRUE(PageShows("document.forms.accountForm")) << "the join dialog";
  const std::string operatorPage = View()->Url();

  engine::LogCapture log;
  auto dropped = [&](std::string_view why) {
    return testing_support::CountLogged(log, engine::LogLevel::Warning, why);
  };
  const std::string hostileOrigin = "a page of " + engine::net::OriginOf(hostile.Url())->Text() + " was dropped";
  // Set apart from the page's dialogs, with no id: the page's script does not report it.
  EXPECT_EQ(Evaluate("(function(){var f=document.createElement('iframe');f.src='" + hostile.Url("/frame") +
                     "';document.documentElement.appendChild(f);return true;})()"),
            "true");
  auto allDropped = [&] { return dropped(hostileOrigin) == 1 && dropped("from an unknown frame was dropped") == 3; };
  auto taken = [&] { return app->Find("GenericOneButtonPopup") || Account()->RealMoneyFormActive(); };
  app->Until([&] { return allDropped() || taken(); }, 30);
  app->Seconds(0.5f);
  EXPECT_FALSE(app->Find("GenericOneButtonPopup")) << "the maintenance notice: " << PopupText();
  EXPECT_FALSE(Account()->RealMoneyFormActive()) << "the real-money form";
  EXPECT_TRUE(allDropped()) << "the frame's fetch, image, frame and navigation were not all dropped";
  EXPECT_EQ(View()->Url(), operatorPage);
  EXPECT_EQ(hostile.Hits(), 1) << "only the frame was loaded, never its cashier";
  ASSERT_FALSE(taken());

  // The operator page's own post arrives: the maintenance notice.
  Evaluate("webview.post('serverDown'); true");
  ASSERT_TRUE(app->Until([&] { return app->Find("GenericOneButtonPopup") != nullptr; }, 10));
  EXPECT_NE(PopupText().find("E9"), std::string::npos) << PopupText();
}

}  // namespace
