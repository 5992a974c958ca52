#pragma once
// Before a prize chest is claimed: is the player signed in to the operator's web account with
// the real-money form done? `PrizingAuthentication` asks the back end (through the data hub's
// `GetVardelUserInfo`, which needs the back-end login, the public IP address and the operator
// session cookies) and walks the player through the operator's pages where needed.
//
// `AuthenticateWithServer(onSuccess, onFailure)`, ending in exactly one of them:
// - signed in with the form done: onSuccess;
// - signed in without the form: the real-money form opens; when the player has left it the
//   check runs again: done: onSuccess; not done, or the check failed: 8 (NeedToCompleteRealMoneyForm);
// - not signed in, or no session cookies: the operator's login page opens (its join page for an
//   anonymous account); after a login the whole check runs again;
// - the player leaves the pages: 6 for a personalised account, 7 for an anonymous one (no
//   analytics: the player chose it);
// - any other failure (codes 2, 3, 4 and the web view's 10 to 16): the analytics event
//   "prizing_error" with the code, the web view hidden, onFailure(code).
// Each call replaces the callbacks. Answers after the object is gone are dropped.
//
// `LogoutWithServer(onFinished, onFailure)`: the operator page's logout (WebViewAccount); no
// web account: onFailure at once.

#include <functional>
#include <memory>
#include <string>

#include "data/account_records.h"
#include "data/prize_authentication.h"
#include "data/prizing_error_codes.h"
#include "engine/core/object.h"

class WebViewAccount;

class PrizingAuthentication : public IPrizeAuthentication {
 public:
  using Action = std::function<void()>;
  using FailureCallback = std::function<void(PrizingErrorCodes)>;
  using UserInfoResponse = ::UserInfoResponse;

  explicit PrizingAuthentication(WebViewAccount* account);
  ~PrizingAuthentication() override;
  PrizingAuthentication(const PrizingAuthentication&) = delete;
  PrizingAuthentication& operator=(const PrizingAuthentication&) = delete;

  void AuthenticateWithServer(Action onSuccess, FailureCallback onFailure) override;
  void LogoutWithServer(Action onFinished, Action onFailure) override;
  // Makes the prize grid's authentications from now on: one for the WebViewAccount on (or
  // under) the web-account screen it is given.
  static void InstallFactory();

 private:
  void CheckUserInfo();
  void SuccessfulResponse(const UserInfoResponse& response);
  void UserInfoFailure(PrizingErrorCodes code);
  void SuccessfulWebLogin();
  void RealMoneyComplete();
  void RealMoneyVerify(const UserInfoResponse& response);
  void ExitAuthentication(bool joiningAccount);
  void OnFailure(const std::string& text, PrizingErrorCodes code);
  void Succeed();
  // A callback that runs `fn` only while this object lives.
  template <class F>
  auto Guarded(F fn);

  engine::Handle<WebViewAccount> _webAccountScreen;
  Action _onSuccess;
  FailureCallback _onFailure;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
