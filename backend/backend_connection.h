#pragma once
// The back-end connection: the one implementation of IDataBackend, talking to our service over
// HTTP (BackendTransport; endpoints in docs/server.md). A component of the boot scene that lives
// for the app's run.
//
// - Boot (`NQInitialize`): hands itself to the data hub (PersistentDataStorage), restores the title from "backendEnv"
//   (or selects the production title of the build) and the identity from "backendid",
//   "username" and "useremailaddress". The connection state starts NotConnected in every run.
// - The title of each environment, the service's address, the recovery templates and the
//   operator page addresses are settings (BackendSettings); the app holds no key of the service.
// - The session ticket of the last login lives in memory only; an answer that the ticket is no
//   longer valid (the service's NotAuthenticated) makes the state NotConnected, so the data hub
//   logs in again.
// - Every operation with callbacks answers on the main thread in a later frame, through exactly
//   one callback; the answer is read completely before a callback runs. Answers arriving after
//   the component is destroyed are dropped.
// - A device login asked for while one is running joins it and gets its answer: two first
//   logins at once would otherwise make two accounts, and the player's games would go to the
//   one the connection does not keep.
// - Server scripts ("OnMinigameComplete", "GetStats", "SkipDays", "GetVardelUserInfo",
//   "ClaimPrizeRequest") and leaderboards: backend_connection_scripts.cpp. A call that did not
//   get through (no answer, time-out, the ticket no longer valid, the service failing) is told
//   apart from one the service refused: only the first makes game-log submission and
//   statistics NotConnected, so that a refused batch or statistics request leaves the session.
// - The prize data reads the claims and the catalogue together and answers once both came.
// - The operator web account: a login by an operator session ("login/operator") and the link
//   of an operator session to the signed-in account ("account/link-operator"); the back end
//   confirms the session with the operator.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend_settings.h"
#include "backend/backend_transport.h"
#include "data/data_backend.h"
#include "engine/core/component.h"
#include "engine/data/ordered_map.h"
#include "framework/boot/bootstrappable.h"

class BackendConnection : public engine::Component, public IBootstrappable, public IDataBackend {
 public:
  // Preference keys and back-end names (stored formats).
  static constexpr std::string_view BackendEnvironmentKey = "backendEnv";
  static constexpr std::string_view DeviceIdKey = "deviceId";
  static constexpr std::string_view DeviceTypeKey = "deviceType";
  static constexpr std::string_view BackendIdKey = "backendid";
  static constexpr std::string_view UserNameKey = "username";
  static constexpr std::string_view UserEmailAddressKey = "useremailaddress";
  static constexpr std::string_view LevelProgressKey = BackendNames::LevelProgress;
  static constexpr std::string_view TutorialProgressKey = BackendNames::TutorialProgress;
  static constexpr std::string_view ClaimedPrizesKey = BackendNames::ClaimedPrizes;
  static constexpr std::string_view ShareInfoWithQuellmarkKey = BackendNames::ShareInfoWithQuellmark;
  static constexpr std::string_view PrizeDefinitionsKey = BackendNames::PrizeDefinitions;

  // Device types of the silent login.
  static constexpr std::string_view DeviceTypePC = "PC";  // a custom id
  static constexpr std::string_view DeviceTypeAndroid = "Android";
  static constexpr std::string_view DeviceTypeIOS = "IOS";

  BackendConnection();
  ~BackendConnection() override;

  // Settings in force (the shipped ones unless replaced before boot). Replacing them does not
  // change the title already selected.
  void UseSettings(BackendSettings settings);
  const BackendSettings& Settings() const { return settings_; }
  // The service's address: the embedded service's or a remote one.
  void SetServiceUrl(std::string url);
  const std::string& ServiceUrl() const { return Transport().ServiceUrl(); }
  const std::string& TitleId() const { return titleId_; }

  void NQInitialize() override;

  // IDataBackend.
  void SetBackendEnvironment(DatabackendEnvironment environment) override;
  DatabackendEnvironment GetBackendEnvironment() override;
  std::optional<std::string> GetAccountId() override { return _backendId; }
  std::string GetUserName() override { return _userName; }
  std::string GetUserEmailAddress() override { return _userEmailAddress; }
  std::string GetTitleDataByKey(TitleDataKeys key) override;
  std::string GetWebURL() override;
  void CreateAccountOrLogin(SuccessCallback onSuccess, FailureCallback onFailure) override;
  void LoginWithEmail(std::string email, std::string password, AccountIdCallback onSuccess,
                      EmailLoginFailureCallback onFailure) override;
  void SendAccountRecoveryEmail(std::string emailAddress, SuccessCallback onSuccess,
                                CodeFailureCallback onFailure) override;
  void SubmitGameResult(std::vector<std::string> submissions, SuccessCallback onSuccess,
                        FailureCallback onFailure) override;
  void RetrieveTopRecords(std::string statisticName, int32_t numRecordsToRetrieve,
                          LeaderboardCallback onSuccess, FailureCallback onFailure) override;
  void RetrieveProximalRecords(std::string statisticName, LeaderboardCallback onSuccess,
                               FailureCallback onFailure, int32_t maxRecords) override;
  DataBackendConnectionState GetConnectionState() override { return _connectionState; }
  void ResetConnectionState() override { _connectionState = DataBackendConnectionState::NotConnected; }
  void SetBackendLanguage(std::string localeCode, SuccessCallback onSuccess,
                          FailureCallback onFailure) override;
  void LogoutAccount() override;
  void AddAccountDetails(std::string userName, std::string email, std::string password,
                         SuccessCallback onSuccess, FailureCallback errorCallBack) override;
  void SetEmailPreferences(bool shareInfoWithQuellmark) override;
  void GetStatsData(engine::Handle<MinigameDataBase> currentStats, SuccessCallback onSuccess,
                    FailureCallback onFailure) override;
  void GetPrizingData(PrizingDataCallback onSuccess, FailureCallback onFailure) override;
  void GetVardelUserInfo(std::string ipAddress, std::string token, std::string signature,
                         std::string webId, UserInfoCallback onSuccess,
                         PrizingFailureCallback onFailure) override;
  void ClaimPrizeRequest(int32_t prizeIndex, std::string prizeId, std::string ipAddress,
                         std::string token, std::string signature, std::string webId,
                         TextCallback onSuccess, PrizingFailureCallback onFailure) override;
  void SetClaimedPrizes(std::string prizeJson, SuccessCallback onSuccess,
                        FailureCallback onFailure) override;
  void SetTutorialProgress(TutorialCounts progress, SuccessCallback onSuccess,
                           FailureCallback onFailure) override;
  void SaveProgression(std::string progressionJson, SuccessCallback onSuccess,
                       FailureCallback onFailure) override;
  void GetInitialAccountState(InitialStateCallback onSuccess, FailureCallback onFailure) override;
  void SkipDays(int32_t days, SuccessCallback onSuccess, FailureCallback onFailure) override;
  void WritePlayerEvent(std::string eventName, std::string bodyJson, SuccessCallback onSuccess,
                        FailureCallback onFailure) override;
  void LoginWithOperatorSession(std::string token, std::string signature, std::string webId,
                                AccountIdCallback onSuccess, EmailLoginFailureCallback onFailure) override;
  void LinkOperatorAccount(std::string token, std::string signature, std::string webId,
                           SuccessCallback onSuccess, FailureCallback onFailure) override;

  // The device model sent with a device login ("Linux x86_64" on this platform).
  static std::string DeviceModel();
  // What the account screens show for a failed request: the current string table's text for
  // the error's code (for invalid parameters, for the first member at fault; for an answer
  // that never came, by its kind), else `serviceText` (the service's own words) for a code the
  // game does not know, or when no string table is loaded.
  static std::string AccountErrorText(const BackendError& error, const std::string& serviceText);
  static std::string AccountErrorText(const BackendError& error) {
    return AccountErrorText(error, error.FirstDetailOrMessage());
  }

 protected:
  void OnDestroyed() override;

 private:
  BackendTransport& Transport() const;
  void Send(BackendCall call, std::function<void(const BackendAnswer&)> done);
  // A login answer: title data, identity and Connected.
  void OnLoginSuccess(const engine::Json& answer);
  void OnLoginFailed(const BackendError& error, const FailureCallback& onFailure);
  void DeviceLogin(const std::string& deviceType, const std::string& id, bool createAccount,
                   SuccessCallback onSuccess, FailureCallback onFailure);
  void UpdateDisplayName(const std::string& userName, SuccessCallback onSuccess,
                         FailureCallback onFailure);
  void StoreDeviceIdentity(const std::string& deviceType, const std::string& id);
  void TakeDeviceIdentity(const engine::Json& loginAnswer);
  void SetTitleId(const std::string& titleId);
  void SetPlayerData(std::string_view key, std::string value, SuccessCallback onSuccess,
                     FailureCallback onFailure);
  // True when the call did not get through (see the header comment).
  static bool IsRequestFailure(const BackendError& error);
  // Runs a server script with its parameter; `done` gets the answer and its result (null when
  // there is none), after the script's log lines are logged.
  void RunScript(std::string_view name, engine::Json parameter, bool idempotent,
                 std::function<void(const BackendAnswer&, const engine::Json& result)> done);
  void RetrieveLeaderboard(std::string_view path, const std::string& statisticName, int32_t maxRecords,
                           LeaderboardCallback onSuccess, FailureCallback onFailure);
  // One request of the operator account check; asked again (5 s later, twice at most) while it
  // answers errorCode 1.
  void AskUserInfo(engine::Json parameter, int retry, UserInfoCallback onSuccess,
                   PrizingFailureCallback onFailure);
  // Answers "NotAvailable" in the next frame through `fail`.
  void NotAvailable(std::string_view operation, std::function<void(const std::string&)> fail);

  DataBackendConnectionState _connectionState = DataBackendConnectionState::NotConnected;
  // Callers of a device login that another device login was already running for: they get its
  // answer (two at once would make two new accounts).
  struct LoginWaiter {
    SuccessCallback onSuccess;
    FailureCallback onFailure;
  };
  bool _deviceLoginRunning = false;
  std::vector<LoginWaiter> _deviceLoginWaiters;
  std::optional<std::string> _backendId;
  std::string _userName;
  std::string _userEmailAddress;
  engine::OrderedMap<std::string, std::string> _titleData;
  std::array<std::string, 4> _webURLs;
  std::string _defaultAffiliateCode;

  BackendSettings settings_;
  std::string titleId_;
  mutable std::unique_ptr<BackendTransport> transport_;
};
