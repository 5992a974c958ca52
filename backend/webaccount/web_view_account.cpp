/*
 * Drives the operator's account page in an embedded web view by injecting scripts and reacting to
 * the messages that come back. An opening makes the view, probes until the page is ready, then
 * restyles and shows it; later messages lead to the back-end login or link, the real-money form or
 * a logout. The waits share one loading state, so SetLoading replaces the former wait's code, call
 * and timeout handler, and OnFrame runs its clock. Hide destroys the view and stops the page
 * probes, whereas a finished login only hides it, so that a later logout or form can reuse the
 * page.
 */
#include "backend/webaccount/web_view_account.h"

#include "backend/webaccount/web_background.h"
#include "backend/webaccount/web_view_scripts.h"
#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/core/bind.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/input.h"
#include "engine/webview/web_view.h"
#include "framework/zj_debug.h"
#include "ui/helpers/extension_methods.h"
#include "ui/localization/localization_manager.h"
#include "ui/popups/generic_popups.h"

namespace {

// Null when no storage exists, which OnCreated, the dialog messages and OnLoggedIn check.
// LoginAccount, AddAccount, LinkThenFinish and the analytics event use the result unchecked, as
// they run only after OnLoggedIn has found a hub.
PersistentDataStorage* Hub() { return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr; }

std::string Localized(std::string_view key, std::initializer_list<engine::FormatArg> args = {}) {
  return LocalizationManager::TextOf(key, args);
}

std::string ErrorText(PrizingErrorCodes code) {
  return Localized("server_error_vardel") + "\nE" + std::to_string(static_cast<int32_t>(code));
}

}  // namespace

void RegisterWebViewTemplate(engine::TemplateRegistry& registry) {
  registry.Register(kWebViewTemplate, [](engine::World& world, engine::SceneObject* parent) {
    engine::SceneObject* root = world.CreateObject("WebView", parent);
    root->AddComponent<engine::WebView>();
    return root;
  });
}

// --- set-up and teardown

void WebViewAccount::OnCreated() {
  if (_webViewTemplate.empty()) _webViewTemplate = kWebViewTemplate;
  engine::TemplateRegistry& registry = engine::TemplateRegistry::Of(world());
  if (!registry.Contains(_webViewTemplate)) RegisterWebViewTemplate(registry);
  // The cookie store is one for the whole app; sign-out empties it.
  if (PersistentDataStorage* hub = Hub(); hub && !hub->Services.ClearWebCookies) {
    engine::World* w = &world();
    // Captures the world and not this component, because the function is stored in the hub and can
    // be called after this object is destroyed.
    hub->Services.ClearWebCookies = [w] { engine::WebViews::Of(*w).ClearCookies(); };
  }
}

void WebViewAccount::OnDestroyed() {
  if (engine::WebView* view = _webView.Get()) {
    world().Destroy(view->Owner());
    SetBackground(false);
  }
  _webView = {};
}

// Acts only on entering pause while the view exists and the spinner shows; a page already in use
// stays open. Hide comes before the callback, so a new opening started from there is not torn
// down.
void WebViewAccount::OnPauseChanged(bool paused) {
  if (!paused || !_webView || !_loadingSpinner || !_loadingSpinner->IsShowing()) return;
  Hide();
  SpinnerOff();
  if (_onCancel) _onCancel(_newAccount);
}

void WebViewAccount::SpinnerOff() {
  if (LoadingSpinnerController* spinner = _loadingSpinner.Get()) spinner->DisableSpinner();
}

void WebViewAccount::SetBackground(bool active) {
  if (WebBackgroundHelper* background = _webBackground.Get()) background->SetActive(active);
}

void WebViewAccount::SetArrow(bool active) {
  if (WebBackgroundHelper* background = _webBackground.Get()) background->SetArrow(active);
}

// Without a view the script is dropped and `done` is never called, so a chain of scripts simply
// ends there.
void WebViewAccount::Run(const std::string& script, std::function<void(const engine::ScriptResult&)> done) {
  if (engine::WebView* view = _webView.Get()) view->EvaluateJavaScript(script, std::move(done));
}

// --- opening

void WebViewAccount::ShowWebView(std::string url, bool defaultToLogin, Action onSuccess,
                                 CancelLoginOrJoin onCancel, ErrorCallback onErrorMessage) {
  _url = std::move(url);
  _defaultToLogin = defaultToLogin;
  _onLoginSuccess = std::move(onSuccess);
  _onCancel = std::move(onCancel);
  _onErrorMessage = std::move(onErrorMessage);
  // Cleared for each opening: a leftover _rmfActive would send OnTulveReady down the form's return
  // path, a leftover _serverDown would end the probe at once, and a leftover _loggedIn would
  // discard the new login.
  _serverDown = _newAccount = _rmfActive = _loggedIn = false;
  SetBackground(true);

  if (engine::WebView* old = _webView.Get()) world().DestroyImmediate(old->Owner());
  engine::SceneObject* made = engine::TemplateRegistry::Of(world()).Instantiate(_webViewTemplate, Owner());
  engine::WebView* view = made ? made->GetComponent<engine::WebView>() : nullptr;
  if (!view) {
    ZJDebug::LogError("Web view template " + _webViewTemplate + " has no WebView");
    SetBackground(false);
    if (_onErrorMessage) _onErrorMessage("The web view cannot be made", PrizingErrorCodes::UnknownError);
    return;
  }
  _webView = engine::Handle<engine::WebView>(view);
  PersistentDataStorage::LocalCache().Cookies->clear();
  std::string locale = LocalizationManager::Exists() ? LocalizationManager::Instance()->GetCurrentLocaleString() : "en";
  // The operator's page posts from its own origin (the address the app opens, wherever the
  // service that serves it listens), and the configured ones.
  std::vector<std::string> origins = _allowedOrigins;
  origins.push_back(_url);
  view->SetAllowedMessageOrigins(origins);
  view->SetCookie(_url, "geoip_country=" + std::string(engine::DescriptionOf(LocalCache::PrizingType)));
  view->SetCookie(_url, "LANG=" + locale);
  view->SetBackgroundColor(engine::Color(0, 0, 0, 0.1f));
  view->OnPageFinished.AddBound(this, [](const std::string& finishedUrl, int status) {
    ZJDebug::Log("Web view loading finished for: " + finishedUrl + " " + std::to_string(status));
  });
  view->OnMessageReceived.AddBound(this, [this](const engine::WebViewMessage& m) { OnWebViewMessage(m); });
  // Zeroes the clock only: _retryAttempt stays, so page starts within a wait do not earn another
  // resend.
  view->OnPageStarted.AddBound(this, [this](const std::string&) { _timeoutTimer = 0; });
  engine::ObjectId self = Id();
  // The view may ask this after the account object is gone, hence the check by id. True allows the
  // close; false, which OnBackButton returns from the real-money form, refuses it.
  view->OnShouldClose = [this, self] { return engine::Object::IsLive(self) ? OnBackButton() : true; };
  view->OnPageErrorReceived.AddBound(this, [this](int code, const std::string& message) {
    SetBackground(false);
    if (_onErrorMessage) _onErrorMessage(message + " " + std::to_string(code), PrizingErrorCodes::UnknownError);
  });
  StopRoutine(_tulveProbe);
  _tulveProbe = StartRoutine(WaitForTulveReady());
  SetLoading(PrizingErrorCodes::TulvePageTimeout, {});
  view->Load(_url);
}

// Example: probes go out at about 0, 0.5 and 1.0 s; a "tulveReady" arriving at 0.7 s is noticed at
// 1.0 s, and OnTulveReady runs at about 2.0 s, after the extra kReadyWait. The loop has no time
// limit of its own: Hide stops it, also when the loading state runs out.
engine::Routine WebViewAccount::WaitForTulveReady() {
  _tulveReady = false;
  ZJDebug::Log("Waiting For Tulve Ready");
  while (!_tulveReady && !_serverDown) {
    Run(WebViewScripts::TulveReadyProbe);
    co_await engine::WaitSeconds{kProbeInterval};
  }
  // A maintenance page has no account element to restyle: the popup's button cancels.
  if (!_tulveReady) co_return;
  co_await engine::WaitSeconds{kReadyWait};
  OnTulveReady();
}

// Keeps the same pace as the account probe and is stopped by Hide too. _rmfReady is cleared first
// because the answer from an earlier form would otherwise skip the wait.
engine::Routine WebViewAccount::WaitForRmfReady() {
  _rmfReady = false;
  while (!_rmfReady) {
    if (_serverDown) co_return;
    Run(WebViewScripts::RmfReadyProbe);
    co_await engine::WaitSeconds{kProbeInterval};
  }
  co_await engine::WaitSeconds{kReadyWait};
  OnRmfReady();
}

void WebViewAccount::OnTulveReady() {
  // Still set, this marks the reload that OnBackButton started to leave the form. The view then
  // stays hidden and no dialog is requested: the logout listener is injected again, as the reload
  // dropped the former page's scripts, and the form's caller is told that it closed.
  if (_rmfActive) {
    ZJDebug::Log("Tulve ready after rmf form");
    _rmfActive = false;
    Run(WebViewScripts::ListenForLogoutEvents);
    if (_onRealMoneyClosed) _onRealMoneyClosed();
    return;
  }
  // The callbacks keep the order: restyle, show, then ask for the dialog once the fade is done.
  // The view is looked up again inside because it may have been destroyed while the script ran.
  Run(WebViewScripts::Restyle, engine::BindTo(this, [this](const engine::ScriptResult&) {
        std::string request = WebViewScripts::OpenRequest(_defaultToLogin);
        SetBackground(true);
        engine::WebView* view = _webView.Get();
        if (!view) return;
        bool showing = view->Show(true, kShowFade, engine::BindTo(this, [this, request] { Run(request); }));
        if (!showing) Run(request);
      }));
  Run(WebViewScripts::SetupModalObserver);
  Run(WebViewScripts::ListenForWindowEvents);
}

// --- the loading state

void WebViewAccount::SetLoading(PrizingErrorCodes timeoutError, Action currentCall, ErrorCallback onTimeout) {
  if (LoadingSpinnerController* spinner = _loadingSpinner.Get()) spinner->EnableSpinner(0.5f, 0.05f);
  _timeoutTimer = 0;
  _timing = true;
  _currentTimerErrorCode = timeoutError;
  _retryAttempt = 0;
  _currentNetworkCall = std::move(currentCall);
  _onTimeout = std::move(onTimeout);
  if (_currentNetworkCall) _currentNetworkCall();
}

// With _maxRetries at 2, the first timeout raises _retryAttempt to 1 and repeats the call with the
// clock at 0; the second raises it to 2 and returns false. A call that is never answered thus
// fails after about 60 s of counted time.
bool WebViewAccount::RetryCurrentCall() {
  if (!_currentNetworkCall) return false;
  _retryAttempt += 1;
  if (_retryAttempt >= _maxRetries) return false;
  ZJDebug::Log("Retrying Current Network Call");
  _timeoutTimer = 0;
  _currentNetworkCall();
  return true;
}

void WebViewAccount::OnFrame() {
  // The game window's back key while the page shows (the page's window has the keys otherwise).
  if (engine::WebView* view = _webView.Get();
      view && view->IsShowing() &&
      engine::InputState::Of(world()).GetKeyDown(engine::KeyCode::Escape))
    OnBackButton();
  // The Escape branch above may have destroyed the view, so the handle is tested again. A hidden
  // spinner freezes the clock without resetting it.
  if (!_timing || !_webView || !_loadingSpinner || !_loadingSpinner->IsShowing()) return;
  _timeoutTimer += time().DeltaTime();
  if (_timeoutTimer < _loadTimeout) return;
  ZJDebug::Log("Timeout: " + std::string(engine::NameOf(_currentTimerErrorCode)));
  if (RetryCurrentCall()) return;
  _timing = false;
  // Code and handler are taken out before any callback runs, since a callback may start another
  // wait and overwrite both. A wait with its own handler, such as the logout, does not reach the
  // opening's error callback.
  PrizingErrorCodes code = _currentTimerErrorCode;
  ErrorCallback onTimeout = std::exchange(_onTimeout, {});
  Hide();
  if (onTimeout)
    onTimeout(kTimedOutMessage, code);
  else if (_onErrorMessage)
    _onErrorMessage(kTimedOutMessage, code);
}

// A second call finds no view and only repeats the stops. The background is touched only when
// there was a view, and the spinner is left to the callers.
void WebViewAccount::Hide() {
  ZJDebug::Log("Webview Hide");
  _timing = false;
  StopRoutine(_tulveProbe);
  StopRoutine(_rmfProbe);
  if (engine::WebView* view = _webView.Get()) {
    SetBackground(false);
    view->Hide();
    world().DestroyImmediate(view->Owner());
  }
  _webView = {};
}

void WebViewAccount::Cancel() {
  if (_onCancel) _onCancel(_newAccount);
}

// Leaving the form keeps _rmfActive set until the account page is ready again, which is how
// OnTulveReady tells a return from an opening. Another press in the meantime restarts the probe
// and the load. Outside the form the view is destroyed first, and then the cancel callback gets
// _newAccount.
bool WebViewAccount::OnBackButton() {
  ZJDebug::Log("Webview Back Button");
  if (_rmfActive) {
    StopRoutine(_tulveProbe);
    _tulveProbe = StartRoutine(WaitForTulveReady());
    SetLoading(PrizingErrorCodes::RealMoneyFormCompletedTimeout, {});
    SetArrow(false);
    if (engine::WebView* view = _webView.Get()) {
      view->Hide();
      view->Load(_url);
    }
    return false;
  }
  Hide();
  Cancel();
  return true;
}

void WebViewAccount::DebugShowScreen() { Run(WebViewScripts::ShowBody); }

// --- messages

void WebViewAccount::OnWebViewMessage(const engine::WebViewMessage& message) {
  const std::string& path = message.path;
  // The path alone: the arguments of "loggedIn" are the operator session.
  ZJDebug::Log("On WebViewMessage: " + path);
  if (path == "tulveReady") {
    _tulveReady = true;
  } else if (path == "rmfReady") {
    _rmfReady = true;
  } else if (path == "serverDown") {
    _serverDown = true;
    ShowServerDownPopup();
  } else if (path == "enter_loginForm" || path == "enter_accountForm" || path == "enter_forgotPasswordForm") {
    SpinnerOff();
    // Assigned for all three dialogs, so going from join back to login clears it; OnLoggedIn and
    // Cancel read it later.
    _newAccount = path == "enter_accountForm";
    std::string userName;
    if (PersistentDataStorage* hub = Hub(); hub && hub->PersonalizedAccount()) userName = hub->UserName();
    Run(WebViewScripts::DialogScript(userName, path == "enter_forgotPasswordForm"));
  } else if (path == "enter_dobForm" || path == "enter_eulaForm" || path == "enter_pinForm") {
    SpinnerOff();
    Run(WebViewScripts::ShowBody);
  } else if (path == "submit_loginForm" || path == "submit_eulaForm") {
    Run(WebViewScripts::HideBody);
  } else if (path == "exit_forgotPasswordForm") {
    Hide();
    if (_onCancel) _onCancel(false);
  } else if (path == "enter_cashierid") {
    // From here on back, "rmfSaved" and "backToGame" return to the account page instead of
    // cancelling the opening.
    _rmfActive = true;
    SetLoading(PrizingErrorCodes::RealMoneyFormTimeout, {});
    StopRoutine(_rmfProbe);
    _rmfProbe = StartRoutine(WaitForRmfReady());
    if (engine::WebView* view = _webView.Get()) view->Load(message.Argument("src").value_or(""));
  } else if (path == "rmfSaved" || path == "backToGame") {
    // Saved, or the page's own link back: the form is left as by back, and the claim goes on.
    if (_rmfActive) OnBackButton();
  } else if (path == "loggedIn") {
    OnLoggedIn(message);
  } else if (path == "finished_loginProcess") {
    // The opening succeeded: its wait is over, though the spinner stays for the caller's next
    // step.
    _timing = false;
    if (engine::WebView* view = _webView.Get()) view->Hide();
    SetBackground(false);
    if (_onLoginSuccess) _onLoginSuccess();
  } else if (path == "loginError") {
    // During a logout this is the failing answer: _logoutSuccess is still false from LogOutTulve,
    // so WaitForTulveLogout reports a failure. Outside a logout the flag has no effect, as
    // LogOutTulve clears it before waiting.
    _logoutReady = true;
    // The page shows its body again itself, but a refusal quicker than this message's way here
    // comes before the body was hidden at the submit: shown again after that, in order.
    Run(WebViewScripts::ShowBody);
  } else if (path == "loggedOut") {
    _logoutReady = true;
    _logoutSuccess = true;
  }
}

void WebViewAccount::ShowServerDownPopup() {
  GenericOneButtonPopup* popup = GenericOneButtonPopup::Create();
  auto cancel = engine::BindTo(this, [this] {
    SpinnerOff();
    if (engine::WebView* view = _webView.Get()) view->Hide();
    SetBackground(false);
    Cancel();
  });
  if (!popup) {
    cancel();
    return;
  }
  popup->Init(ErrorText(PrizingErrorCodes::TulveDown), Localized("tutorial_ok"), cancel, {});
}

// --- login and the back-end account

void WebViewAccount::OnLoggedIn(const engine::WebViewMessage& message) {
  // The flag is set before any back-end call and cleared only by the next ShowWebView, so a
  // repeated message cannot start a second login or link.
  if (_loggedIn) {
    ZJDebug::Log("Ignoring duplicate loggedIn event");
    return;
  }
  _loggedIn = true;
  PersistentDataStorage* hub = Hub();
  if (!hub) {
    if (_onErrorMessage) _onErrorMessage("No data hub", PrizingErrorCodes::UnknownError);
    return;
  }
  std::string operatorName = message.Argument("username").value_or("");
  // A device account personalised as "userA" that meets the operator login "userB" stops here,
  // before the session or its cookies are kept.
  if (hub->PersonalizedAccount() && operatorName != hub->UserName()) {
    SpinnerOff();
    if (engine::WebView* view = _webView.Get()) view->Hide();
    SetBackground(false);
    auto cancel = engine::BindTo(this, [this] { Cancel(); });
    if (GenericOneButtonPopup* popup = GenericOneButtonPopup::Create())
      popup->Init(Localized("vardel_id_does_not_match", {hub->UserName()}), Localized("tutorial_ok"), cancel, {});
    else
      cancel();
    return;
  }
  // Has to come before both branches: LoginAccount and LinkThenFinish read the session from the
  // fields, not from the message.
  KeepOperatorSession(message);
  // Example: the login dialog used on an activated account that is not personalised makes all
  // three tests false and goes on to AddAccount; a single true one takes the back-end login.
  if (_newAccount || !hub->AccountActivated() || hub->PersonalizedAccount()) {
    StoreCookies(message);
    LoginAccount();
    return;
  }
  // An activated anonymous device account meets an existing operator account.
  AddAccount(engine::BindTo(this,
                            [this, message] {
                              StoreCookies(message);
                              ClearForExit();
                            }),
             engine::BindTo(this, [this](const std::string&, PrizingErrorCodes) {
               SpinnerOff();
               if (engine::WebView* view = _webView.Get()) view->Hide();
               SetBackground(false);
               if (_onCancel) _onCancel(false);
             }));
}

void WebViewAccount::KeepOperatorSession(const engine::WebViewMessage& message) {
  std::string userName = message.Argument("username").value_or("");
  if (userName.empty()) return;
  _userId = userName;
  _operatorToken = message.Argument("KQTK").value_or("");
  _operatorSignature = message.Argument("KQSG").value_or("");
  _operatorWebId = message.Argument("WBID").value_or("");
}

void WebViewAccount::StoreCookies(const engine::WebViewMessage& message) {
  auto& cookies = *PersistentDataStorage::LocalCache().Cookies;
  for (const char* name : {"KQTK", "KQSG", "WBID", "XIID", "fl", "username"})
    cookies.Set(name, message.Argument(name).value_or(""));
}

void WebViewAccount::LoginAccount() {
  SetLoading(PrizingErrorCodes::LoginBackendAccountTimeout, {});
  PersistentDataStorage* hub = Hub();
  hub->LoginWithOperatorSession(
      _operatorToken, _operatorSignature, _operatorWebId,
      engine::BindTo(this, [this](const std::string&) { ClearForExit(); }),
      engine::BindTo(this, [this](const std::string& message, bool missingAccount) {
        if (missingAccount) {
          AddAccount(engine::BindTo(this, [this] { ClearForExit(); }),
                     engine::BindTo(this, [this](const std::string& text, PrizingErrorCodes code) {
                       if (_onErrorMessage) _onErrorMessage(text, code);
                     }));
          return;
        }
        if (_onErrorMessage) _onErrorMessage(message, PrizingErrorCodes::UnknownError);
      }));
}

void WebViewAccount::AddAccount(Action onSuccess, ErrorCallback onError) {
  SetLoading(PrizingErrorCodes::CreateBackendAccountTimeout, {});
  PersistentDataStorage* hub = Hub();
  if (hub->IsLoggedIn()) {
    LinkThenFinish(std::move(onSuccess), std::move(onError));
    return;
  }
  hub->LoginOrCreateAccountSilent(
      engine::BindTo(this,
                     [this] {
                       LinkThenFinish(engine::BindTo(this, [this] { ClearForExit(); }),
                                      engine::BindTo(this, [this](const std::string& text, PrizingErrorCodes code) {
                                        if (_onErrorMessage) _onErrorMessage(text, code);
                                      }));
                     }),
      engine::BindTo(this, [this](const std::string& text) {
        if (_onErrorMessage) _onErrorMessage(text, PrizingErrorCodes::UnknownError);
      }));
}

void WebViewAccount::LinkThenFinish(Action onSuccess, ErrorCallback onError) {
  Hub()->LinkOperatorAccount(_operatorToken, _operatorSignature, _operatorWebId,
                             engine::BindTo(this,
                                            [this, onSuccess] {
                                              // Sent before onSuccess, which can lead on to
                                              // leaving the page; a failed link sends no event.
                                              AnalyticsCreateVardelAccountEvent();
                                              if (onSuccess) onSuccess();
                                            }),
                             engine::BindTo(this, [onError](const std::string& text) {
                               if (onError) onError(text, PrizingErrorCodes::UnknownError);
                             }));
}

void WebViewAccount::AnalyticsCreateVardelAccountEvent() {
  ZJDebug::Log("AnalyticsCreateVardelAccountEvent Called");
  PersistentDataStorage* hub = Hub();
  SupportedLocales language = hub->HasSelectedLanguage() ? hub->GetSelectedLanguage() : hub->GetDefaultLanguage();
  auto& progression = *PersistentDataStorage::LocalCache().Progression;
  auto body = CustomEvents::CreatedVardelAccount::Body(language, LocalCache::PrizingType, progression.TotalGamesCompleted);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::CreatedVardelAccount::Key), body);
}

// The second script runs from the first one's result, so the page is cleared before it posts
// "finished_loginProcess". That message, not this method, ends the opening by calling
// _onLoginSuccess.
void WebViewAccount::ClearForExit() {
  Run(WebViewScripts::ClearForExit,
      engine::BindTo(this, [this](const engine::ScriptResult&) { Run(WebViewScripts::PostFinishedLoginProcess); }));
}

// --- the real-money form

void WebViewAccount::ShowRealMoneyForm(std::string url, Action onSuccess, ErrorCallback onError) {
  SetBackground(true);
  _onRealMoneyClosed = onSuccess;
  if (_webView) {
    OnLoadRealMoneyForm();
    return;
  }
  ZJDebug::Log("Need webview for real money form");
  // Without a view the player logs in first, and the finished login leads on to the form.
  // Cancelling that login calls onSuccess, so the caller hears that the form is over in this case
  // too.
  ShowWebView(std::move(url), true, engine::BindTo(this, [this] { OnLoadRealMoneyForm(); }),
              [onSuccess](bool) {
                if (onSuccess) onSuccess();
              },
              std::move(onError));
}

void WebViewAccount::OnLoadRealMoneyForm() {
  ZJDebug::Log("Show real money form");
  // Turned on again because "finished_loginProcess" switches the background off just before this
  // runs on the way through ShowWebView.
  Run(WebViewScripts::LoadRealMoneyForm, engine::BindTo(this, [this](const engine::ScriptResult&) { SetBackground(true); }));
}

void WebViewAccount::OnRmfReady() {
  Run(WebViewScripts::SetupRmfObserver);
  Run(WebViewScripts::RmfPage);
  // Also halts the timeout clock, which OnFrame advances only while the spinner shows, so the
  // player can take any time over the form.
  SpinnerOff();
  SetBackground(true);
  if (engine::WebView* view = _webView.Get()) view->Show(true, kShowFade);
}

// --- logout

void WebViewAccount::LogOutTulve(Action onSuccess, Action onFailure) {
  _logoutReady = false;
  _logoutSuccess = false;
  // A logout still waiting is over: its callbacks never run now.
  const uint64_t logout = ++_logout;
  // Example: with _logout at 4, this request becomes number 5, and a timeout handler or wait still
  // holding 4 finds a mismatch and does nothing.
  StopRoutine(_logoutWait);
  if (!_webView) {
    ZJDebug::Log("WebView Null! Can't Log out");
    if (onFailure) onFailure();
    return;
  }
  _onLogoutSuccess = std::move(onSuccess);
  _onLogoutFailure = std::move(onFailure);
  SetLoading(
      PrizingErrorCodes::TulveLogoutTimeout,
      engine::BindTo(this,
                     [this] {
                       ZJDebug::Log("Tulve sending logout request");
                       Run(WebViewScripts::LogOutRequest);
                     }),
      engine::BindTo(this, [this, logout](const std::string&, PrizingErrorCodes) { FinishLogout(logout, false); }));
  _logoutWait = StartRoutine(WaitForTulveLogout(logout));
}

engine::Routine WebViewAccount::WaitForTulveLogout(uint64_t logout) {
  // Ends with the page's answer, or when the logout ended otherwise (its time ran out).
  co_await engine::WaitUntil{[this, logout] { return _logoutReady || logout != _logout; }};
  // The timeout has already finished this logout, or a later one has replaced it; hiding now could
  // destroy a view that belongs to another flow.
  if (logout != _logout) co_return;
  Hide();
  FinishLogout(logout, _logoutSuccess);
}

void WebViewAccount::FinishLogout(uint64_t logout, bool success) {
  if (logout != _logout) return;
  ++_logout;  // answered: nothing later reaches these callbacks
  // Both are moved out before either is called, so a callback that starts another logout can store
  // its own pair without losing it here.
  Action onSuccess = std::exchange(_onLogoutSuccess, {});
  Action onFailure = std::exchange(_onLogoutFailure, {});
  if (success) {
    PersistentDataStorage::LocalCache().Cookies->clear();
    if (onSuccess) onSuccess();
    ZJDebug::Log("Tulve Logout Success!");
  } else {
    if (onFailure) onFailure();
    ZJDebug::Log("Tulve Logout Fail!");
  }
}
