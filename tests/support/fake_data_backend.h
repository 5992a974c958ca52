#pragma once
// A scriptable, in-process back end for tests of the data layer and the screens above it.
//
// It keeps a small server state of its own (identity, connection state, player data, title
// data, accepted game-log batches) and answers like the real connection: every call with
// callbacks answers later, on the main thread, at the start of a world frame, through exactly
// one callback; the identity and connection state change as the contract says (a device login
// is AttemptingToConnect until it answers, Connected on success, ConnectionFailed on failure; a
// failed game-log request makes it NotConnected; LogoutAccount forgets the identity).
//
// Scripting, per operation:
//   FakeDataBackend backend(world);
//   backend.Script(BackendOp::CreateAccountOrLogin, FakeAnswer::Failure("service down"));
//   backend.Script(BackendOp::SaveProgression, FakeAnswer::Success().After(2.0f));
//   backend.Script(BackendOp::GetInitialAccountState, FakeAnswer::Lost());
//   backend.SetDefault(BackendOp::SubmitGameResult, FakeAnswer::Failure("script error"));
// A call takes the oldest answer scripted for its operation, else the operation's default
// (success after one frame unless set). `After(s)` delays the answer until the first frame
// whose unscaled time is `s` seconds past the call (0: the next frame). A lost answer never
// comes. Answers due in the same frame arrive in call order. Destroying the fake drops every
// answer still pending.
//
// Every call is recorded (`Calls()`, `CallCount(op)`), with its arguments as texts in declared
// order (callbacks left out; a component handle as its game name, or "<gone>") and the unscaled
// world time it was made at.
//
// Success payloads come from the answer when it carries one, else from the fake's state:
// GetInitialAccountState reads the stored "LevelProgress" and "TutorialProgress"; the device
// login gives `deviceAccountId`; an e-mail login gives `emailAccountId`; an operator login gives
// `operatorAccountId`; an operator link sets the user name to `operatorUserName`.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/account_records.h"
#include "data/data_backend.h"
#include "data/prizing_error_codes.h"
#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"

namespace testing_support {

// The operations of IDataBackend, numbered as declared.
enum class BackendOp : int32_t {
  SetBackendEnvironment = 0,
  GetBackendEnvironment = 1,
  GetAccountId = 2,
  GetUserName = 3,
  GetUserEmailAddress = 4,
  GetTitleDataByKey = 5,
  GetWebURL = 6,
  CreateAccountOrLogin = 7,
  LoginWithEmail = 8,
  SendAccountRecoveryEmail = 9,
  SubmitGameResult = 10,
  RetrieveTopRecords = 11,
  RetrieveProximalRecords = 12,
  GetConnectionState = 13,
  ResetConnectionState = 14,
  SetBackendLanguage = 15,
  LogoutAccount = 16,
  AddAccountDetails = 17,
  SetEmailPreferences = 18,
  GetStatsData = 19,
  GetPrizingData = 20,
  GetVardelUserInfo = 21,
  ClaimPrizeRequest = 22,
  SetClaimedPrizes = 23,
  SetTutorialProgress = 24,
  SaveProgression = 25,
  GetInitialAccountState = 26,
  SkipDays = 27,
  WritePlayerEvent = 28,
  LoginWithOperatorSession = 29,
  LinkOperatorAccount = 30,
};
ENGINE_ENUM(BackendOp, "BackendOp", SetBackendEnvironment, GetBackendEnvironment, GetAccountId,
            GetUserName, GetUserEmailAddress, GetTitleDataByKey, GetWebURL, CreateAccountOrLogin,
            LoginWithEmail, SendAccountRecoveryEmail, SubmitGameResult, RetrieveTopRecords,
            RetrieveProximalRecords, GetConnectionState, ResetConnectionState, SetBackendLanguage,
            LogoutAccount, AddAccountDetails, SetEmailPreferences, GetStatsData, GetPrizingData,
            GetVardelUserInfo, ClaimPrizeRequest, SetClaimedPrizes, SetTutorialProgress,
            SaveProgression, GetInitialAccountState, SkipDays, WritePlayerEvent,
            LoginWithOperatorSession, LinkOperatorAccount)

struct FakeAnswer {
  enum class Kind { Succeed, Fail, Lose };
  Kind kind = Kind::Succeed;
  float delay = 0;  // seconds after the call (unscaled world time)

  // Failure details.
  std::string message = "fake failure";
  bool missingAccount = false;                    // LoginWithEmail
  int code = -1;                                  // SendAccountRecoveryEmail
  std::optional<PrizingErrorCodes> prizingError;  // default: 4 for the user info, 5 for a claim
  bool requestFailed = true;  // SubmitGameResult: the request itself failed (NotConnected)

  // Success payloads (absent: taken from the fake's state or a neutral default).
  std::optional<std::string> text;  // LoginWithEmail: the account id; ClaimPrizeRequest: result
  std::optional<LeaderboardResultData> leaderboard;
  std::optional<UserInfoResponse> userInfo;  // default {signedIn, rmOkay, 0}
  std::optional<InitialAccountState> initialState;
  std::shared_ptr<PrizingData> prizingData;  // may stay null (catalogue unreadable)
  std::optional<std::string> statsJson;      // GetStatsData: handed to StatsFromServer

  static FakeAnswer Success() { return {}; }
  static FakeAnswer Failure(std::string message = "fake failure") {
    FakeAnswer a;
    a.kind = Kind::Fail;
    a.message = std::move(message);
    return a;
  }
  static FakeAnswer Lost() {
    FakeAnswer a;
    a.kind = Kind::Lose;
    return a;
  }
  FakeAnswer& After(float seconds) {
    delay = seconds;
    return *this;
  }
  FakeAnswer& WithText(std::string t) {
    text = std::move(t);
    return *this;
  }
  FakeAnswer& WithCode(int c) {
    code = c;
    return *this;
  }
  FakeAnswer& WithPrizingError(PrizingErrorCodes e) {
    prizingError = e;
    return *this;
  }
  FakeAnswer& WithMissingAccount() {
    missingAccount = true;
    return *this;
  }
  FakeAnswer& AsScriptError() {
    requestFailed = false;
    return *this;
  }
};

struct FakeCall {
  BackendOp op;
  std::vector<std::string> args;
  float time = 0;  // unscaled world time of the call
};

class FakeDataBackend : public IDataBackend {
 public:
  explicit FakeDataBackend(engine::World& world);
  ~FakeDataBackend() override;
  FakeDataBackend(const FakeDataBackend&) = delete;
  FakeDataBackend& operator=(const FakeDataBackend&) = delete;

  // --- scripting
  void Script(BackendOp op, FakeAnswer answer);
  void SetDefault(BackendOp op, FakeAnswer answer);
  // Answers scheduled and not yet delivered (lost ones excluded).
  size_t PendingAnswers() const { return pending_.size(); }

  // --- what was asked
  const std::vector<FakeCall>& Calls() const { return calls_; }
  int CallCount(BackendOp op) const;
  // Calls of the operations that reach the service (the getters and local state changes left
  // out), in order.
  std::vector<BackendOp> Requests() const;
  const FakeCall* LastCall(BackendOp op) const;
  void ClearCalls() { calls_.clear(); }

  // --- the fake service's state (tests may set it directly)
  std::optional<std::string> accountId;
  std::string userName;
  std::string email;
  DataBackendConnectionState state = DataBackendConnectionState::NotConnected;
  DatabackendEnvironment environment = DatabackendEnvironment::Development;
  std::string deviceAccountId = "0123456789ABCDEF";
  std::string emailAccountId = "FEDCBA9876543210";
  std::string operatorAccountId = "0A0B0C0D0E0F0102";
  std::string operatorUserName = "Vardel player";
  std::string webUrl = "https://operator.invalid/account";
  std::map<std::string, std::string> titleData;
  std::map<std::string, std::string> playerData;
  std::string profileLanguage;
  std::vector<std::vector<std::string>> acceptedBatches;
  // Player events the fake accepted: {name, body JSON}.
  std::vector<std::pair<std::string, std::string>> playerEvents;
  // Answers a game-log batch by its content when it gives an answer (a service that refuses
  // some logs); otherwise the scripted or default answer applies.
  std::function<std::optional<FakeAnswer>(const std::vector<std::string>& batch)> judgeGameResults;
  // Puts the fake in the signed-in state at once: identity set and Connected.
  void SignIn(std::string id = "0123456789ABCDEF", std::string name = {});

  // --- IDataBackend
  void SetBackendEnvironment(DatabackendEnvironment environment) override;
  DatabackendEnvironment GetBackendEnvironment() override;
  std::optional<std::string> GetAccountId() override;
  std::string GetUserName() override;
  std::string GetUserEmailAddress() override;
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
  DataBackendConnectionState GetConnectionState() override;
  void ResetConnectionState() override;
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

 private:
  struct Pending {
    float due;
    uint64_t order;
    std::function<void()> deliver;
  };
  void Record(BackendOp op, std::vector<std::string> args = {});
  FakeAnswer Take(BackendOp op);
  // Schedules `answer` (nothing for a lost one): `onSucceed` or `onFail` runs when it is due.
  void Answer(const FakeAnswer& answer, std::function<void()> onSucceed,
              std::function<void()> onFail);
  void DeliverDue();

  engine::World& world_;
  engine::EventToken frameToken_ = 0;
  std::map<BackendOp, std::vector<FakeAnswer>> scripted_;
  std::map<BackendOp, FakeAnswer> defaults_;
  std::vector<FakeCall> calls_;
  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace testing_support
