#pragma once
// The web-view account over the scripted web platform and the fake back end: a data hub, the
// popups and string tables (HubFixture), a spinner, the web background, a WebViewAccount, and a
// scripted operator page that answers the injected scripts the way the stand-in operator's
// pages do.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/webaccount/web_background.h"
#include "backend/webaccount/web_view_account.h"
#include "backend/webaccount/web_view_scripts.h"
#include "data/hub_fixture.h"
#include "data/local_cache.h"
#include "engine/net/url.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/webview/scripted_web_platform.h"
#include "ui/header/loading_screens.h"

namespace testing_support {

// The operator's page as the injected scripts see it.
struct ScriptedOperatorPage {
  bool maintenance = false;
  bool signedIn = false;         // a login request answers "loggedIn" at once
  std::string logoutAnswer = "loggedOut";  // "loggedOut", "loginError" or "" (no answer)
  std::string cashierUrl = "https://op.test/operator/cashier/fr";
  std::vector<std::string> dialogScripts;

  // Installs the page's answers on a view made by the platform.
  void Serve(engine::ScriptedWebView& page) {
    page.OnScript = [this](engine::ScriptedWebView& p, const std::string& s) {
      namespace S = WebViewScripts;
      const bool cashier = p.LastLoad().find("/cashier/") != std::string::npos;
      if (s == S::TulveReadyProbe) {
        if (maintenance) p.Post("serverDown");
        else if (!cashier) p.Post("tulveReady");
      } else if (s == S::RmfReadyProbe) {
        if (cashier) p.Post("rmfReady");
      } else if (s == S::Restyle) {
        return engine::ScriptResult{true, "true"};
      } else if (s == S::OpenRequest(true) || s == S::OpenRequest(false)) {
        if (signedIn) p.Post(LoggedIn());
        else p.Post(s == S::OpenRequest(true) ? "enter_loginForm" : "enter_accountForm");
      } else if (s == S::LoadRealMoneyForm) {
        p.Post("enter_cashierid?src=" + engine::net::UrlEncode(cashierUrl));
      } else if (s == S::PostFinishedLoginProcess) {
        p.Post("finished_loginProcess");
      } else if (s == S::LogOutRequest) {
        if (!logoutAnswer.empty()) p.Post(logoutAnswer);
      } else if (s.find("qmtulveusernamepopup") != std::string::npos || s.find("oneThird") != std::string::npos) {
        dialogScripts.push_back(s);
      }
      return engine::ScriptResult{true, "null"};
    };
  }
  static std::string LoggedIn(const std::string& user = "Jeanne") {
    return "loggedIn?username=" + user + "&email=" + user + "%40example.fr&KQTK=" + std::string(64, 'a') +
           "&KQSG=" + std::string(64, 'b') + "&WBID=0123456789ABCDEF&fl=1";
  }
};

struct WebAccountFixture : HubFixture {
  engine::ScriptedWebPlatform& web = engine::ScriptedWebPlatform::Install(world);
  ScriptedOperatorPage operatorPage;
  LoadingSpinnerController* spinner = nullptr;
  WebBackgroundHelper* background = nullptr;
  engine::Button* backArrow = nullptr;
  WebViewAccount* account = nullptr;
  std::vector<std::string> events;  // what the opening's callbacks reported

  WebAccountFixture() {
    MakeHub();
    backend.webUrl = "https://op.test/operator/fr//?source=40817263";
    backend.operatorUserName = "Jeanne";
    PersistentDataStorage::LocalCache().ExternalIpAddress = "203.0.113.7";
    spinner = world.CreateObject("Spinner")->AddComponent<LoadingSpinnerController>();
    spinner->Owner()->SetActive(false);
    engine::SceneObject* bg = world.CreateObject("WebBackground");
    background = bg->AddComponent<WebBackgroundHelper>();
    engine::SceneObject* image = world.CreateObject("Dim", bg);
    background->_background = engine::Handle<engine::Image>(image->AddComponent<engine::Image>());
    engine::SceneObject* arrow = world.CreateObject("BackArrow", bg);
    backArrow = arrow->AddComponent<engine::Button>();
    background->_backArrow = engine::Handle<engine::Button>(backArrow);
    account = world.CreateObject("WebViewAccount")->AddComponent<WebViewAccount>();
    account->_loadingSpinner = engine::Handle<LoadingSpinnerController>(spinner);
    account->_webBackground = engine::Handle<WebBackgroundHelper>(background);
    background->_webViewAccount = engine::Handle<WebViewAccount>(account);
    background->SetActive(false);
    web.OnNewView = [this](engine::ScriptedWebView& page) { operatorPage.Serve(page); };
    pump.Frames(1);
  }

  engine::ScriptedWebView& Page() { return *web.LastView(); }
  // Opens the page; the opening's callbacks note what they report.
  void Open(bool login) {
    account->ShowWebView(
        backend.webUrl, login, [this] { events.push_back("success"); },
        [this](bool joining) { events.push_back(std::string("cancel ") + (joining ? "join" : "login")); },
        [this](const std::string& message, PrizingErrorCodes code) {
          events.push_back("error " + std::to_string(static_cast<int>(code)) + " " + message);
        });
  }
  // The page is ready, restyled and shown, its dialog requested.
  void OpenToDialog(bool login) {
    Open(login);
    Wait(2.0f);
  }
  // How many times the page ran exactly this script.
  int Runs(const std::string& script) { return static_cast<int>(std::count(Page().scripts.begin(), Page().scripts.end(), script)); }
  bool SpinnerShows() const { return spinner->Owner()->ActiveSelf(); }
  bool OneButtonPopupShows() const { return onePopup->IsOpen(); }
  void PressOneButtonPopup() {
    Wait(0.3f);
    onePopup->_button->GetComponent<engine::Button>()->Press();
    Wait(0.3f);
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& [name, body] : backend.playerEvents) names.push_back(name);
    return names;
  }
};

}  // namespace testing_support
