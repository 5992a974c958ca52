/*
 * Checks the player's operator account as a chain of asynchronous steps. `CheckUserInfo` asks the
 * data hub, `SuccessfulResponse` sorts the answer, and `UserInfoFailure` either opens an operator
 * page or ends the run. A login leads back to the full check, while the form leads to a shorter
 * one of its own. The steps share one pair of stored callbacks, and each ending moves its callback
 * out before calling it, so a run reports at most once.
 */
#include "backend/webaccount/prizing_authentication.h"

#include "backend/webaccount/web_view_account.h"
#include "data/custom_events.h"
#include "data/persistent_data_storage.h"
#include "engine/core/scene_object.h"
#include "framework/zj_debug.h"

namespace {
PersistentDataStorage* Hub() { return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr; }
}  // namespace

// Captures a weak pointer to the flag beside `fn`, so a late answer finds the flag gone or false
// and is dropped. `live` keeps the flag in existence during the call even if `fn` destroys this
// object. The return type is deduced, so this definition must stay above its uses.
template <class F>
auto PrizingAuthentication::Guarded(F fn) {
  std::weak_ptr<bool> alive = alive_;
  return [alive, fn = std::move(fn)](auto&&... args) {
    if (auto live = alive.lock(); live && *live) fn(std::forward<decltype(args)>(args)...);
  };
}

PrizingAuthentication::PrizingAuthentication(WebViewAccount* account) : _webAccountScreen(account) {}

// Covers the case where a running callback still holds the flag: the weak pointer would lock, but
// the value is false.
PrizingAuthentication::~PrizingAuthentication() { *alive_ = false; }

void PrizingAuthentication::AuthenticateWithServer(Action onSuccess, FailureCallback onFailure) {
  _onSuccess = std::move(onSuccess);
  _onFailure = std::move(onFailure);
  CheckUserInfo();
}

void PrizingAuthentication::CheckUserInfo() {
  PersistentDataStorage* hub = Hub();
  if (!hub) {
    OnFailure("No data hub", PrizingErrorCodes::NotLoggedInToBackend);
    return;
  }
  hub->GetVardelUserInfo(Guarded([this](const UserInfoResponse& r) { SuccessfulResponse(r); }),
                         Guarded([this](PrizingErrorCodes code) { UserInfoFailure(code); }));
}

void PrizingAuthentication::SuccessfulResponse(const UserInfoResponse& response) {
  ZJDebug::Log(std::string("Response for UserInfo : signed in: ") + (response.signedIn ? "True" : "False") +
               " rmok: " + (response.rmOkay ? "True" : "False"));
  // Both flags are needed: an answer with the form done but the player not signed in still goes to
  // the login page.
  if (response.signedIn && response.rmOkay)
    Succeed();
  else if (response.signedIn)
    UserInfoFailure(PrizingErrorCodes::RMOkayFormNotComplete);
  else
    UserInfoFailure(PrizingErrorCodes::NotLoggedInToVardel);
}

void PrizingAuthentication::UserInfoFailure(PrizingErrorCodes code) {
  WebViewAccount* account = _webAccountScreen.Get();
  PersistentDataStorage* hub = Hub();
  // These are the two codes the player can put right on an operator page; the others end the run,
  // as does a missing web view or hub.
  bool webPages = code == PrizingErrorCodes::RMOkayFormNotComplete || code == PrizingErrorCodes::NotLoggedInToVardel;
  if (!webPages || !account || !hub) {
    OnFailure("User Info Failure: " + std::string(engine::NameOf(code)), code);
    return;
  }
  std::string url = hub->GetWebURL();
  account->Owner()->SetActive(true);
  auto onError = Guarded([this](const std::string& text, PrizingErrorCodes error) { OnFailure(text, error); });
  if (code == PrizingErrorCodes::RMOkayFormNotComplete) {
    account->ShowRealMoneyForm(url, Guarded([this] { RealMoneyComplete(); }), onError);
    return;
  }
  // The second argument picks the dialog, true for login and false for join, as with `!join` in
  // `WebAccountScreenController::Open`.
  account->ShowWebView(url, hub->PersonalizedAccount(), Guarded([this] { SuccessfulWebLogin(); }),
                       Guarded([this](bool joining) { ExitAuthentication(joining); }), onError);
}

// Repeating the whole check means that a player who logs in without the form done is taken on to
// the form.
void PrizingAuthentication::SuccessfulWebLogin() { CheckUserInfo(); }

void PrizingAuthentication::RealMoneyComplete() {
  PersistentDataStorage* hub = Hub();
  if (!hub) {
    OnFailure("Failed to verify RMF", PrizingErrorCodes::NeedToCompleteRealMoneyForm);
    return;
  }
  // Does not go back through `UserInfoFailure`, which would open the form again for a player who
  // left it unfinished.
  hub->GetVardelUserInfo(Guarded([this](const UserInfoResponse& r) { RealMoneyVerify(r); }),
                         Guarded([this](PrizingErrorCodes) {
                           OnFailure("Failed to verify RMF", PrizingErrorCodes::NeedToCompleteRealMoneyForm);
                         }));
}

void PrizingAuthentication::RealMoneyVerify(const UserInfoResponse& response) {
  if (response.rmOkay)
    Succeed();
  else
    OnFailure("RMF not completed", PrizingErrorCodes::NeedToCompleteRealMoneyForm);
}

void PrizingAuthentication::ExitAuthentication(bool) {
  PersistentDataStorage* hub = Hub();
  // The hub decides the code, not the flag passed in; without a hub it is the create-account
  // warning.
  PrizingErrorCodes code = hub && hub->PersonalizedAccount() ? PrizingErrorCodes::NeedToLoginToAccountWarning
                                                             : PrizingErrorCodes::NeedToCreateAccountWarning;
  // Both members are emptied before the call, so the callback may start a new
  // `AuthenticateWithServer` without its fresh callbacks being wiped.
  if (FailureCallback onFailure = std::exchange(_onFailure, {})) {
    _onSuccess = {};
    onFailure(code);
  }
}

void PrizingAuthentication::Succeed() {
  _onFailure = {};
  // The callback runs from a local and no member is touched after it.
  if (Action onSuccess = std::exchange(_onSuccess, {})) onSuccess();
}

void PrizingAuthentication::OnFailure(const std::string& text, PrizingErrorCodes code) {
  ZJDebug::Log(text);
  auto body = CustomEvents::PrizingError::Body(code);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::PrizingError::Key), body);
  // The page goes before the callback runs, so the caller's reaction is not covered by it.
  if (WebViewAccount* account = _webAccountScreen.Get()) account->Hide();
  _onSuccess = {};
  if (FailureCallback onFailure = std::exchange(_onFailure, {})) onFailure(code);
}

void PrizingAuthentication::LogoutWithServer(Action onFinished, Action onFailure) {
  WebViewAccount* account = _webAccountScreen.Get();
  if (!account) {
    if (onFailure) onFailure();
    return;
  }
  account->LogOutTulve(std::move(onFinished), std::move(onFailure));
}

void PrizingAuthentication::InstallFactory() {
  PrizeAuthentications::SetFactory([](engine::SceneObject* screen) -> std::unique_ptr<IPrizeAuthentication> {
    if (!screen) return nullptr;
    WebViewAccount* account = screen->GetComponent<WebViewAccount>();
    // The screen itself is searched before its children; with no web view on either, the caller
    // gets null.
    if (!account) account = screen->GetComponentInChildren<WebViewAccount>(true);
    return account ? std::make_unique<PrizingAuthentication>(account) : nullptr;
  });
}
