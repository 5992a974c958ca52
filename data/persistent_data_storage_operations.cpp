// The hub's guarded back-end operations (see persistent_data_storage.h).

#include <string>
#include <utility>

#include "data/ip_grabber.h"
#include "data/persistent_data_storage.h"
#include "engine/core/bind.h"
#include "engine/net/reachability.h"
#include "engine/scene/preferences.h"
#include "framework/zj_debug.h"
#include "ui/localization/localization_manager.h"
#include "ui/popups/generic_popups.h"

namespace {

// Asks about the network alone; whether the player is logged in is a separate question, which
// IsLoggedIn answers.
bool Reachable() {
  return engine::net::IsInternetReachable();
}

// Skips an empty callback, so the methods below can take callbacks as optional and answer on any
// early return without a check of their own.
template <class F, class... A>
void Answer(const F& callback, A&&... args) {
  if (callback) callback(std::forward<A>(args)...);
}

}  // namespace

// Without a network the failure is answered before this call returns, so a caller must be ready
// for onFailure to run inside it. Otherwise both callbacks are handed over and the answer is left
// to the back end.
void PersistentDataStorage::LoginOrCreateAccountSilent(Callback onSuccess, TextCallback onFailure) {
  if (!Reachable()) {
    Answer(onFailure, std::string(NoInternetDetected));
    return;
  }
  BackEnd().CreateAccountOrLogin(std::move(onSuccess), std::move(onFailure));
}

// The text for a missing network differs by method: the silent login answers NoInternetDetected,
// this one NoNetworkDetected, and GetStatsData and SkipDays NetworkNotReachable. Code that
// compares the message has to use the one that belongs to its call.
void PersistentDataStorage::LoginWithEmail(std::string email, std::string password,
                                           IDataBackend::AccountIdCallback onSuccess,
                                           IDataBackend::EmailLoginFailureCallback onFailure) {
  if (!Reachable()) {
    Answer(onFailure, std::string(NoNetworkDetected), false);
    return;
  }
  BackEnd().LoginWithEmail(std::move(email), std::move(password), std::move(onSuccess),
                           std::move(onFailure));
}

// With a network the arguments are moved straight into the request. Without one a popup lets the
// player choose, and the lambdas copy the arguments. That works because the moves happen only in
// the branch that returns, so the strings and callbacks are still whole further down.
void PersistentDataStorage::AddAccountDetails(std::string userName, std::string email,
                                              std::string password, Callback onSuccess,
                                              TextCallback onFailure) {
  if (Reachable()) {
    BackEnd().AddAccountDetails(std::move(userName), std::move(email), std::move(password),
                                std::move(onSuccess), std::move(onFailure));
    return;
  }
  // Retry sends the request as it is; going on offline answers the caller with the failure so
  // a screen waiting on it (a spinner) is released.
  auto retry = engine::BindTo(this, [this, userName, email, password, onSuccess, onFailure] {
    // Does not check the network again: on a second attempt the outcome comes from the back end's
    // own callbacks, and the popup is not shown twice. The captures are passed as copies, since
    // they are const inside this lambda.
    BackEnd().AddAccountDetails(userName, email, password, onSuccess, onFailure);
  });
  // Serves two paths: the popup's play-offline choice, and the case below where no popup could be
  // created.
  auto offline = [onFailure] { Answer(onFailure, std::string(NoNetworkDetected)); };
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  // With no popup there is nobody to choose, so the caller gets the failure at once instead of
  // waiting for a button that is not there.
  if (!popup) {
    offline();
    return;
  }
  // Labels and handlers are given in the same order, retry first and playing offline second;
  // swapping only one pair would put the wrong action behind a button.
  popup->Init(Localized(PlayOfflineMessageKey), Localized(OfflineRetryKey),
              Localized(OfflinePlayOfflineKey), retry, offline, {});
}

// There is no callback here, so without a network the call simply ends and the caller is told
// nothing.
void PersistentDataStorage::SetEmailPreferences(bool shareInfoWithQuellmark) {
  if (Reachable()) BackEnd().SetEmailPreferences(shareInfoWithQuellmark);
}

void PersistentDataStorage::SendPasswordResetEmail(std::string email, Callback onSuccess,
                                                   IDataBackend::CodeFailureCallback onFailure) {
  // The leading :: names the global LocalCache type, which holds BuildType, and not the hub's
  // member function of the same name.
  if (!Reachable() || ::LocalCache::BuildType != BuildType::F2P) return;
  BackEnd().SendAccountRecoveryEmail(std::move(email), std::move(onSuccess), std::move(onFailure));
}

// Each outcome is written to the preferences before the caller is answered, so a callback that
// reads the stored flag already sees the new value.
void PersistentDataStorage::SetBackendLanguage(std::string localeCode, Callback onSuccess,
                                               TextCallback onFailure) {
  // Stores 1 when the back end took the language and 0 when it did not, and saves right away. It
  // captures nothing, so both callbacks below can hold a copy.
  auto store = [](int accepted) {
    engine::Preferences::Default().SetInt(BackendLanguageSetKey, accepted);
    engine::Preferences::Default().Save();
  };
  if (!IsLoggedIn()) {
    // Clears an earlier success too: a 1 left from a previous call becomes 0 when this one is made
    // without a login.
    store(0);
    Answer(onFailure, std::string(NotLoggedIn));
    return;
  }
  BackEnd().SetBackendLanguage(std::move(localeCode),
                               engine::BindTo(this,
                                              [store, onSuccess] {
                                                store(1);
                                                Answer(onSuccess);
                                              }),
                               engine::BindTo(this, [store, onFailure](const std::string& message) {
                                 store(0);
                                 Answer(onFailure, message);
                               }));
}

// The limit sits in a different place in the two back-end calls, second for the top records and
// last for the proximal ones. Neither the network nor the login is checked here.
void PersistentDataStorage::RetrieveRecords(std::string statisticName, RecordGrouping grouping,
                                            IDataBackend::LeaderboardCallback onSuccess,
                                            TextCallback onFailure, int32_t maxRecords) {
  switch (grouping) {
    case RecordGrouping::Top:
      BackEnd().RetrieveTopRecords(std::move(statisticName), maxRecords, std::move(onSuccess),
                                   std::move(onFailure));
      return;
    case RecordGrouping::Proximal:
      BackEnd().RetrieveProximalRecords(std::move(statisticName), std::move(onSuccess),
                                        std::move(onFailure), maxRecords);
      return;
  }
  // Reached only by a value other than the two cases above, such as an enumerator added later or a
  // number cast to the type, because both cases return.
  ZJDebug::LogError("RetrieveRecords: unknown grouping " +
                    std::to_string(static_cast<int32_t>(grouping)));
}

void PersistentDataStorage::GetStatsData(engine::Handle<MinigameDataBase> minigameData,
                                         Callback onSuccess, TextCallback onFailure) {
  if (!Reachable()) {
    // The connection state is reset before the answer, so onFailure already finds it reset.
    // Swapping the two lines would show the callback the old state.
    BackEnd().ResetConnectionState();
    Answer(onFailure, std::string(NetworkNotReachable));
    return;
  }
  // A failure leaves the connection state to the back end: it drops the session when the call
  // itself failed, not when the service answered (a refused or unreadable answer).
  BackEnd().GetStatsData(std::move(minigameData), std::move(onSuccess), std::move(onFailure));
}

// Guarded by the login and not by the network check, and answered with NotOnline when there is
// none.
void PersistentDataStorage::GetPrizingData(IDataBackend::PrizingDataCallback onSuccess,
                                           TextCallback onFailure) {
  if (!IsLoggedIn()) {
    Answer(onFailure, std::string(NotOnline));
    return;
  }
  BackEnd().GetPrizingData(std::move(onSuccess), std::move(onFailure));
}

// Without a login these keep their data local; the callers save again later.
void PersistentDataStorage::SetTutorialProgress(TutorialCounts progress, Callback onSuccess,
                                                TextCallback onFailure) {
  // Neither callback runs without a login, here and in the two saves below, so a caller must not
  // hold up a screen until one of them arrives.
  if (IsLoggedIn())
    BackEnd().SetTutorialProgress(std::move(progress), std::move(onSuccess), std::move(onFailure));
}

void PersistentDataStorage::SaveProgression(std::string progressJson, Callback onSuccess,
                                            TextCallback onFailure) {
  if (IsLoggedIn())
    BackEnd().SaveProgression(std::move(progressJson), std::move(onSuccess), std::move(onFailure));
}

void PersistentDataStorage::SaveClaimedPrizes(std::string prizeJson, Callback onSuccess,
                                              TextCallback onFailure) {
  if (IsLoggedIn())
    BackEnd().SetClaimedPrizes(std::move(prizeJson), std::move(onSuccess), std::move(onFailure));
}

// Collects the four values an operator request needs, then passes them to send. The external
// address comes first, and the cookies are read inside its callback, so they are the ones present
// when the address arrives. A missing address and a missing cookie are answered with different
// codes, and send does not run in either case. Its four parameters are all strings, in the order
// address, token, signature, web id, so the compiler would not notice two of them swapped.
void PersistentDataStorage::WithOperatorSession(
    IDataBackend::PrizingFailureCallback onFailure,
    std::function<void(const std::string&, const std::string&, const std::string&,
                       const std::string&)>
        send) {
  IpGrabber::GetExternalIpAddress(
      engine::BindTo(this,
                     [onFailure, send](const std::string& ip) {
                       ZJDebug::Log("Got Ip: " + ip);
                       const auto& cookies = *LocalCache().Cookies;
                       const std::string* token = cookies.Find("KQTK");
                       const std::string* signature = cookies.Find("KQSG");
                       const std::string* webId = cookies.Find("WBID");
                       // All three cookies are needed: with KQTK and KQSG present but WBID absent,
                       // the answer is still the not-logged-in code. The check must stay ahead of
                       // send, which dereferences the pointers.
                       if (!token || !signature || !webId) {
                         Answer(onFailure, PrizingErrorCodes::NotLoggedInToVardel);
                         return;
                       }
                       send(ip, *token, *signature, *webId);
                     }),
      engine::BindTo(
          this, [onFailure] { Answer(onFailure, PrizingErrorCodes::FailedToResolveClientIp); }));
}

// Two logins are needed, and each has its own error code: the back end's is checked here, the
// operator's by the cookies in WithOperatorSession.
void PersistentDataStorage::GetVardelUserInfo(IDataBackend::UserInfoCallback onSuccess,
                                              IDataBackend::PrizingFailureCallback onFailure) {
  if (!IsLoggedIn()) {
    Answer(onFailure, PrizingErrorCodes::NotLoggedInToBackend);
    return;
  }
  // onFailure is copied to both stages because either can fail. The request is made only once the
  // session stage has succeeded, so that stage does not also report a failure.
  WithOperatorSession(
      onFailure, engine::BindTo(this, [this, onSuccess, onFailure](
                                          const std::string& ip, const std::string& token,
                                          const std::string& signature, const std::string& webId) {
        BackEnd().GetVardelUserInfo(ip, token, signature, webId, onSuccess, onFailure);
      }));
}

void PersistentDataStorage::ClaimPrizeRequest(int32_t prizeIndex, std::string prizeId,
                                              TextCallback onSuccess,
                                              IDataBackend::PrizingFailureCallback onFailure) {
  if (!IsLoggedIn()) {
    Answer(onFailure, PrizingErrorCodes::NotLoggedInToBackend);
    return;
  }
  // The prize's index and id are captured by value, because the request is made from the address
  // callback, which may run after this function has returned and its parameters are gone.
  WithOperatorSession(
      onFailure, engine::BindTo(this, [this, prizeIndex, prizeId, onSuccess, onFailure](
                                          const std::string& ip, const std::string& token,
                                          const std::string& signature, const std::string& webId) {
        BackEnd().ClaimPrizeRequest(prizeIndex, prizeId, ip, token, signature, webId, onSuccess,
                                    onFailure);
      }));
}

void PersistentDataStorage::SkipDays(int32_t days, Callback onSuccess, TextCallback onFailure) {
  if (!Reachable()) {
    // Same order as in GetStatsData: reset the state first, then answer.
    BackEnd().ResetConnectionState();
    Answer(onFailure, std::string(NetworkNotReachable));
    return;
  }
  BackEnd().SkipDays(days, std::move(onSuccess), std::move(onFailure));
}

// This method, the getters below and WritePlayerEvent pass straight through without a network or
// login check, so whatever happens in those cases is up to the back end.
void PersistentDataStorage::SetBackendEnvironment(DatabackendEnvironment environment) {
  BackEnd().SetBackendEnvironment(environment);
}

DatabackendEnvironment PersistentDataStorage::GetBackendEnvironment() {
  return BackEnd().GetBackendEnvironment();
}

std::string PersistentDataStorage::GetTitleDataByKey(TitleDataKeys key) {
  return BackEnd().GetTitleDataByKey(key);
}

std::string PersistentDataStorage::GetWebURL() {
  return BackEnd().GetWebURL();
}

void PersistentDataStorage::WritePlayerEvent(std::string eventName, std::string bodyJson,
                                             Callback onSuccess, TextCallback onFailure) {
  BackEnd().WritePlayerEvent(std::move(eventName), std::move(bodyJson), std::move(onSuccess),
                             std::move(onFailure));
}
