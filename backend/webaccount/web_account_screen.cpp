#include "backend/webaccount/web_account_screen.h"

#include "backend/entry/entry_screen_controller.h"
#include "backend/webaccount/web_view_account.h"
#include "data/custom_events.h"
#include "data/persistent_data_storage.h"
#include "engine/core/bind.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/net/http_client.h"
#include "engine/net/url.h"
#include "framework/zj_debug.h"

namespace {
PersistentDataStorage* Hub() { return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr; }
}  // namespace

void WebAccountScreenController::OnCreated() {
  // The panel starts hidden; `Open` shows it when the fake login is on.
  if (engine::SceneObject* panel = _fakeLogin.Get()) panel->SetActive(false);
}

void WebAccountScreenController::Init(Host host) {
  _host = std::move(host);
  Hide();
}

// Adapts the entry screen to the `Host` form and passes it to the other `Init`. `Hide` runs twice
// on the way, once from the base `Init` and once from that overload.
void WebAccountScreenController::Init(EntryScreenController* host) {
  SignInFlowBase::Init(host);
  engine::Handle<EntryScreenController> entry(host);
  // The closures hold a handle, not the raw pointer, so a call made after the entry screen has
  // gone does nothing.
  auto forward = [entry](void (EntryScreenController::*method)()) {
    return [entry, method] {
      if (EntryScreenController* e = entry.Get()) (e->*method)();
    };
  };
  Host calls;
  calls.Play = forward(&EntryScreenController::Play);
  calls.BackButtonPressed = forward(&EntryScreenController::BackButtonPressed);
  calls.ShowLoadingSpinner = forward(&EntryScreenController::ShowLoadingSpinner);
  calls.ShowBackArrow = forward(&EntryScreenController::ShowBackArrow);
  calls.HideBackArrow = forward(&EntryScreenController::HideBackArrow);
  // Written out because `forward` fits only methods without arguments.
  calls.SetErrorMessage = [entry](const std::string& text) {
    if (EntryScreenController* e = entry.Get()) e->SetErrorMessage(text);
  };
  Init(std::move(calls));
}

void WebAccountScreenController::Show() { Owner()->SetActive(true); }

void WebAccountScreenController::ShowJoin() { Open(true); }
void WebAccountScreenController::ShowLogin() { Open(false); }

void WebAccountScreenController::Open(bool join) {
  Show();
  // The debug path stops here, so the web view is not opened; `FakedCreateAccount` carries on from
  // the panel's button.
  if (_useFakeLogin) {
    Call(_host.ShowBackArrow);
    if (engine::SceneObject* panel = _fakeLogin.Get()) panel->SetActive(true);
    return;
  }
  Call(_host.HideBackArrow);
  if (engine::SceneObject* panel = _fakeLogin.Get()) panel->SetActive(false);
  WebViewAccount* account = _webViewAccount.Get();
  PersistentDataStorage* hub = Hub();
  if (!account || !hub) {
    OnErrorMessage("The operator's account page cannot be shown");
    return;
  }
  // The success callback brings no value, so `join` is captured to tell a registration from a
  // login. The error code is dropped and only its text goes on.
  account->ShowWebView(
      hub->GetWebURL(), !join,
      engine::BindTo(this, [this, join] { join ? OnRegisterSuccess() : OnLoginSuccess(); }),
      engine::BindTo(this, [this](bool joining) { OnCancel(joining); }),
      engine::BindTo(this, [this](const std::string& error, PrizingErrorCodes) { OnErrorMessage(error); }));
}

// `Init` calls this too, so the web view's handle may still be empty.
void WebAccountScreenController::Hide() {
  Owner()->SetActive(false);
  if (WebViewAccount* account = _webViewAccount.Get()) account->Hide();
}

void WebAccountScreenController::OnRegisterSuccess() {
  VardelAccountAnalytics(true);
  Call(_host.Play);
}

void WebAccountScreenController::OnLoginSuccess() {
  WebViewAccount* account = _webViewAccount.Get();
  if (!account) {
    Call(_host.Play);
    return;
  }
  // `Play` is called from the two callbacks, not after this line, so the player moves on once the
  // logout has answered.
  account->LogOutTulve(engine::BindTo(this, [this] { Call(_host.Play); }), engine::BindTo(this, [this] {
                         // Signed in to the back end all the same.
                         PersistentDataStorage::LocalCache().Cookies->clear();
                         Call(_host.Play);
                       }));
}

// `join` is what the web view reports on closing, not the value given to `Open`.
void WebAccountScreenController::OnCancel(bool join) {
  if (join) VardelAccountAnalytics(false);
  Call(_host.BackButtonPressed);
}

void WebAccountScreenController::OnErrorMessage(const std::string& error) {
  if (_host.SetErrorMessage) _host.SetErrorMessage(error);
}

void WebAccountScreenController::VardelAccountAnalytics(bool accountCreated) {
  auto body = CustomEvents::VardelAccountAttempt::Body(accountCreated);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::VardelAccountAttempt::Key), body);
}

// --- the debug fake login

void WebAccountScreenController::ToggleFakeLogin() {
#if TRAINER_DEBUG_TOOLS
  // One static switch for all instances, read at the next `Open`; a page already open does not
  // change.
  _useFakeLogin = !_useFakeLogin;
#endif
}

void WebAccountScreenController::FakedCreateAccount() {
#if TRAINER_DEBUG_TOOLS
  engine::InputField* field = _fakeVardelId.Get();
  std::string id = field ? field->Text() : std::string();
  PersistentDataStorage* hub = Hub();
  // Nothing typed or no hub: returns before the spinner is shown.
  if (id.empty() || !hub) return;
  _userId = id;
  Call(_host.ShowLoadingSpinner);
  // The stand-in operator's session for the typed user, at the operator's own address.
  auto page = engine::net::ParseUrl(hub->GetWebURL());
  if (!page) {
    OnErrorMessage("The operator's address is not set");
    return;
  }
  engine::net::HttpRequest request;
  request.method = "POST";
  // Keeps the scheme, host and port of the web address and replaces the rest. A port of 0 is left
  // out, while 8443 adds ":8443".
  request.url = page->scheme + "://" + page->host + (page->port ? ":" + std::to_string(page->port) : "") +
                "/operator/api/debug-session";
  // Typing p1 sends p1 as the user name and, as the e-mail, p1 followed by @ and
  // `_fakeEmailDomain`.
  request.body = engine::Json{{"Username", id}, {"Email", id + "@" + _fakeEmailDomain}}.dump();
  engine::net::HttpClient::Of(world()).Send(request, engine::BindTo(this, [this](const engine::net::HttpResponse& r) {
    engine::Json answer;
    // The body is parsed only for a successful reply. A reply that was refused or cannot be read
    // gets the fixed text; a request that never completed shows its own error.
    if (!r.Ok() || !engine::json::Parse(r.body, answer) || !answer.is_object()) {
      OnErrorMessage(r.Completed() ? "The operator refused the fake login" : r.error);
      return;
    }
    // An absent key gives an empty string, and the login is tried all the same.
    _token = answer.value("KQTK", "");
    _signature = answer.value("KQSG", "");
    _webId = answer.value("WBID", "");
    LoginAccount();
  }));
#endif
}

void WebAccountScreenController::LoginAccount() {
  Call(_host.ShowLoadingSpinner);
  Hub()->LoginWithOperatorSession(_token, _signature, _webId,
                                  engine::BindTo(this, [this](const std::string&) { Call(_host.Play); }),
                                  engine::BindTo(this, [this](const std::string& message, bool missingAccount) {
                                    // A missing account is not treated as an error here: the
                                    // session is then linked to an account by `AddAccount`.
                                    if (missingAccount)
                                      AddAccount();
                                    else
                                      OnErrorMessage(message);
                                  }));
}

void WebAccountScreenController::AddAccount() {
  Call(_host.ShowLoadingSpinner);
  PersistentDataStorage* hub = Hub();
  // Kept as a closure because linking needs a back-end login: it runs at once when there is one,
  // otherwise after the silent login succeeds.
  auto link = engine::BindTo(this, [this] {
    Hub()->LinkOperatorAccount(_token, _signature, _webId, engine::BindTo(this, [this] { Call(_host.Play); }),
                               engine::BindTo(this, [this](const std::string& message) { OnErrorMessage(message); }));
  });
  if (hub->IsLoggedIn()) {
    link();
    return;
  }
  hub->LoginOrCreateAccountSilent(link, engine::BindTo(this, [this](const std::string& message) { OnErrorMessage(message); }));
}
