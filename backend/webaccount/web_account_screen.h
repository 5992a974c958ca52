#pragma once
// The real-prize build's account sub-screen of the entry screen: joining or logging in with the
// operator's web account (WebViewAccount), then on into the app.
//
// - `ShowJoin` / `ShowLogin`: shown; with the debug fake login on, the entry screen's back
//   arrow and the fake-login panel instead of a web view; otherwise both hidden and the
//   operator's page opens (the data hub's GetWebURL), asking for its join or login dialog.
// - Join done: "vardel_account_attempt" (account_created "True"), then the host plays.
// - Login done: the operator page is logged out first (clearing the session cookies), then the
//   host plays; when that logout fails the player still goes on, since the back-end login has
//   succeeded (the cookie cache is emptied all the same).
// - Cancel: from the join dialog "vardel_account_attempt" ("False"); then the host's back.
// - A failure: its text in the host's message box (the code is not shown).
// - `Hide`: hidden, and the web view goes.
//
// Debug builds only: `ToggleFakeLogin` (one switch for the run) and `FakedCreateAccount`, which
// signs in as the operator user typed in the panel without the web page: the stand-in operator
// gives a session for that user (where its settings allow), and the back end logs in by it, or
// links it to the device account when no account has it yet.

#include <functional>
#include <string>

#include "backend/entry/sign_in_flow_base.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/type_info.h"
#include "engine/core/scene_object.h"
#include "engine/ui/input_field.h"
#include "ui/header/loading_screens.h"

class WebViewAccount;

class WebAccountScreenController : public SignInFlowBase, public IWebAccountPages {
 public:
  // What the entry screen does for its sub-screens.
  struct Host {
    std::function<void()> Play;
    std::function<void()> BackButtonPressed;
    std::function<void(const std::string&)> SetErrorMessage;
    std::function<void()> ShowLoadingSpinner;
    std::function<void()> ShowBackArrow;
    std::function<void()> HideBackArrow;
  };

  engine::Handle<LoadingSpinnerController> _loadingSpinner;
  engine::Handle<engine::InputField> _fakeVardelId;
  engine::Handle<engine::SceneObject> _fakeLogin;
  engine::Handle<WebViewAccount> _webViewAccount;
  // The debug fake login's e-mail domain (the back-end settings' FakeLoginEmailDomain).
  std::string _fakeEmailDomain = "players.trainer.invalid";

  static const engine::TypeInfo& StaticType();

  // Keeps the host and hides the sub-screen.
  void Init(Host host);
  // The entry screen as the host.
  void Init(EntryScreenController* host) override;
  void Show() override;
  void ShowJoin() override;
  void ShowLogin() override;
  void Hide() override;

  void OnRegisterSuccess();
  void OnLoginSuccess();
  void OnCancel(bool join);
  void OnErrorMessage(const std::string& error);
  static void VardelAccountAnalytics(bool accountCreated);

  static void ToggleFakeLogin();
  static bool UsingFakeLogin() { return _useFakeLogin; }
  void FakedCreateAccount();

 protected:
  void OnCreated() override;

 private:
  void Open(bool join);
  void LoginAccount();
  void AddAccount();
  void Call(const std::function<void()>& action) const {
    if (action) action();
  }

  Host _host;
  std::string _userId;
  std::string _token, _signature, _webId;  // the fake login's operator session
  static inline bool _useFakeLogin = false;
};
