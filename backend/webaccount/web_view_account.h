#pragma once
// The operator's web account in the embedded web view: `WebViewAccount` opens the operator's
// account page, reshapes it with injected scripts, learns what happens on it from the messages
// the scripts post ("webview://<path>?<arguments>", accepted only from the operator's origins:
// the origin of the page address it opens and `_allowedOrigins`),
// and runs the flows built on it: log in or join, the back-end account of the operator user,
// the real-money form, and the page's logout.
//
// Opening (`ShowWebView`): the callbacks replace the last opening's; the background comes on;
// a web view is made from its template under this object; the cookie cache is emptied; the
// cookies "geoip_country=<market>" and "LANG=<locale>" are set for the page; its background is
// black at alpha 0.1; the readiness probe runs every 0.5 s; the loading state starts (code
// TulvePageTimeout) and the page loads. The view shows (0.25 s fade) once the account element
// was found, restyled, and the page asked for its login or join dialog.
//
// Messages: "tulveReady", "rmfReady", "serverDown" (the maintenance popup E9, whose button
// cancels), "enter_loginForm"/"enter_accountForm"/"enter_forgotPasswordForm" (spinner off, the
// dialog script; the join dialog marks a new account), "enter_dobForm"/"enter_eulaForm"/
// "enter_pinForm" (spinner off, body shown), "submit_loginForm"/"submit_eulaForm" (body
// hidden), "exit_forgotPasswordForm" (cancel), "enter_cashierid" (the cashier page loads in
// the view), "rmfSaved"/"backToGame" (the real-money form saved, or its page's link back: the
// form is left as by back), "loggedIn" (below), "finished_loginProcess" (view hidden, background
// off, the opening succeeds), "loginError" (the body shown again: a login or sign-up the page
// refused at once came before the body was hidden at its submit) and "loggedOut" (with
// "loginError", the logout's answer). Every message is logged by its path only. Others are
// ignored.
//
// "loggedIn", once per opening: a personalised account whose user name differs from the
// operator's shows "vardel_id_does_not_match" and cancels; otherwise the operator session of
// the message (its cookies) is kept and:
// - for a new account, a not yet activated account or a personalised one: the back end logs in
//   by the operator session (loading code LoginBackendAccountTimeout); when no account is
//   linked to the operator user yet, the session is linked to the device account (logging in
//   silently first when needed; code CreateBackendAccountTimeout);
// - for an activated anonymous account: the session is linked to it; a failure cancels.
// The back end confirms the session with the operator: no password is made up in the app.
// Then every dialog is left and the page posts "finished_loginProcess".
//
// Loading state (`SetLoading`): the spinner shows and a 30-s count runs while it shows; when
// it runs out the state's call (if any) is made once more, else the view is hidden and the
// opening's error callback gets "Error loading timed out" with the state's code. A page start
// restarts the count. The count stops when an opening has succeeded ("finished_loginProcess")
// and when the view is hidden, so a finished wait never times out later.
//
// Logout (`LogOutTulve`): ends in exactly one of its callbacks: "loggedOut" (the view hidden,
// the cookie cache emptied, onSuccess), "loginError" (the view hidden, onFailure), or its
// loading state running out after one resent request (onFailure; the opening's callbacks are
// not called). No web view: onFailure at once. A later answer of the page never reaches the
// callbacks of a logout that has ended.
//
// Back (`OnBackButton`, also the web view's close request and the game window's Escape key while
// the page shows): in the real-money form it reloads
// the account page (code RealMoneyFormCompletedTimeout) and refuses to close; otherwise the view
// goes and the opening is cancelled. Pausing the app while the spinner shows cancels too.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/prizing_error_codes.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/data/type_info.h"
#include "engine/scene/templates.h"
#include "engine/webview/web_view.h"
#include "ui/header/loading_screens.h"

class WebBackgroundHelper;

class WebViewAccount : public engine::Component {
 public:
  using Action = std::function<void()>;
  using CancelLoginOrJoin = std::function<void(bool newAccount)>;
  using ErrorCallback = std::function<void(const std::string& message, PrizingErrorCodes code)>;

  static constexpr std::string_view kLinkName = "WebViewAccount";
  static constexpr float _loadTimeout = 30.0f;
  static constexpr float kProbeInterval = 0.5f;
  static constexpr float kReadyWait = 1.0f;
  static constexpr float kShowFade = 0.25f;
  static constexpr const char* kTimedOutMessage = "Error loading timed out";

  engine::Handle<LoadingSpinnerController> _loadingSpinner;
  engine::Handle<WebBackgroundHelper> _webBackground;
  // The template the web view is made from (a WebView on its root).
  std::string _webViewTemplate;
  // Origins besides the opened page's own whose pages may post messages ("https://host[:port]").
  std::vector<std::string> _allowedOrigins;

  // Declares the spinner's link field (web_account_templates.cpp).
  static const engine::TypeInfo& StaticType();

  void ShowWebView(std::string url, bool defaultToLogin, Action onSuccess, CancelLoginOrJoin onCancel,
                   ErrorCallback onErrorMessage);
  void ShowRealMoneyForm(std::string url, Action onSuccess, ErrorCallback onError);
  void LogOutTulve(Action onSuccess, Action onFailure);
  void Hide();
  bool OnBackButton();
  void DebugShowScreen();

  // What tests and the debug tools look at.
  engine::WebView* View() const { return _webView.Get(); }
  bool NewAccount() const { return _newAccount; }
  bool RealMoneyFormActive() const { return _rmfActive; }
  const std::string& Url() const { return _url; }
  float TimeoutTimer() const { return _timeoutTimer; }
  PrizingErrorCodes CurrentTimerErrorCode() const { return _currentTimerErrorCode; }

 protected:
  void OnCreated() override;
  void OnFrame() override;
  void OnPauseChanged(bool paused) override;
  void OnDestroyed() override;

 private:
  void SetLoading(PrizingErrorCodes timeoutError, Action currentCall,
                  ErrorCallback onTimeout = {});
  bool RetryCurrentCall();
  void OnWebViewMessage(const engine::WebViewMessage& message);
  void Run(const std::string& script, std::function<void(const engine::ScriptResult&)> done = {});
  engine::Routine WaitForTulveReady();
  engine::Routine WaitForRmfReady();
  engine::Routine WaitForTulveLogout(uint64_t logout);
  void OnTulveReady();
  void OnLoadRealMoneyForm();
  void OnRmfReady();
  void OnLoggedIn(const engine::WebViewMessage& message);
  void KeepOperatorSession(const engine::WebViewMessage& message);
  void StoreCookies(const engine::WebViewMessage& message);
  void LoginAccount();
  void AddAccount(Action onSuccess, ErrorCallback onError);
  void LinkThenFinish(Action onSuccess, ErrorCallback onError);
  void AnalyticsCreateVardelAccountEvent();
  void ClearForExit();
  void ShowServerDownPopup();
  void SpinnerOff();
  void SetBackground(bool active);
  void SetArrow(bool active);
  void Cancel();
  void FinishLogout(uint64_t logout, bool success);

  // The operator session of the last "loggedIn" (its user name and cookies).
  std::string _userId;
  std::string _operatorToken;
  std::string _operatorSignature;
  std::string _operatorWebId;
  std::string _url;
  engine::Handle<engine::WebView> _webView;
  bool _defaultToLogin = false;
  bool _tulveReady = false;
  bool _rmfReady = false;
  bool _serverDown = false;
  bool _newAccount = false;
  bool _rmfActive = false;
  bool _loggedIn = false;
  bool _logoutReady = false;
  bool _logoutSuccess = false;
  float _timeoutTimer = 0;
  bool _timing = false;  // a loading state's count runs
  PrizingErrorCodes _currentTimerErrorCode = PrizingErrorCodes::TulvePageTimeout;
  int _retryAttempt = 0;
  int _maxRetries = 2;
  Action _currentNetworkCall;
  ErrorCallback _onTimeout;
  Action _onLoginSuccess;
  Action _onRealMoneyClosed;
  CancelLoginOrJoin _onCancel;
  ErrorCallback _onErrorMessage;
  // The running logout: its number (a later one replaces it) and callbacks.
  uint64_t _logout = 0;
  Action _onLogoutSuccess;
  Action _onLogoutFailure;
  engine::RoutineHandle _tulveProbe, _rmfProbe, _logoutWait;
};

// The template of the web view ("Prefabs/WebView": an object with a WebView), registered once.
inline constexpr const char* kWebViewTemplate = "Prefabs/WebView";
void RegisterWebViewTemplate(engine::TemplateRegistry& registry);
