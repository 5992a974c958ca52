/*
 * Lets callers use the back-end interface when there is no server behind it. Members without
 * callbacks are answered here with constants or do nothing, and requests with callbacks are
 * defined in the .cpp file, where they end in their failure callback. The class has no data
 * members, so calls may come in any order and none changes what a later one returns.
 */
#pragma once
// The back end in force while none is set: not connected, no account, and every request
// failing with "No back end" (one answer, at the next frame of the current world; none without
// a world). Getters answer empty values.

#include "data/data_backend.h"

// Success callbacks are left unnamed in the signatures because no method here calls them.
class NullDataBackend : public IDataBackend {
 public:
  // Given to the failure callbacks that take a text; the others get a code.
  static constexpr const char* kMessage = "No back end";

  void SetBackendEnvironment(DatabackendEnvironment) override {}
  DatabackendEnvironment GetBackendEnvironment() override {
    // Stays Development whatever was passed to SetBackendEnvironment.
    return DatabackendEnvironment::Development;
  }
  // No value, not an empty text, is how the absence of an account is told here.
  std::optional<std::string> GetAccountId() override { return std::nullopt; }
  std::string GetUserName() override { return {}; }
  std::string GetUserEmailAddress() override { return {}; }
  std::string GetTitleDataByKey(TitleDataKeys) override { return {}; }
  std::string GetWebURL() override { return {}; }
  void CreateAccountOrLogin(SuccessCallback, FailureCallback onFailure) override;
  void LoginWithEmail(std::string, std::string, AccountIdCallback,
                      EmailLoginFailureCallback onFailure) override;
  void SendAccountRecoveryEmail(std::string, SuccessCallback,
                                CodeFailureCallback onFailure) override;
  // The logs arrive by value and are dropped, so a caller that wants to send them again must keep
  // its own copy.
  void SubmitGameResult(std::vector<std::string>, SuccessCallback,
                        FailureCallback onFailure) override;
  void RetrieveTopRecords(std::string, int32_t, LeaderboardCallback,
                          FailureCallback onFailure) override;
  void RetrieveProximalRecords(std::string, LeaderboardCallback, FailureCallback onFailure,
                               int32_t) override;
  DataBackendConnectionState GetConnectionState() override {
    // Does not change after a login attempt or ResetConnectionState, so code that waits for a
    // connection needs another way to stop.
    return DataBackendConnectionState::NotConnected;
  }
  void ResetConnectionState() override {}
  void SetBackendLanguage(std::string, SuccessCallback, FailureCallback onFailure) override;
  void LogoutAccount() override {}
  void AddAccountDetails(std::string, std::string, std::string, SuccessCallback,
                         FailureCallback errorCallBack) override;
  // There is no callback and nothing is logged, so the caller gets no sign that the choice was not
  // stored.
  void SetEmailPreferences(bool) override {}
  // The component passed in is not touched, so its Stats keep what they held.
  void GetStatsData(engine::Handle<MinigameDataBase>, SuccessCallback,
                    FailureCallback onFailure) override;
  void GetPrizingData(PrizingDataCallback, FailureCallback onFailure) override;
  void GetVardelUserInfo(std::string, std::string, std::string, std::string, UserInfoCallback,
                         PrizingFailureCallback onFailure) override;
  void ClaimPrizeRequest(int32_t, std::string, std::string, std::string, std::string, std::string,
                         TextCallback, PrizingFailureCallback onFailure) override;
  void SetClaimedPrizes(std::string, SuccessCallback, FailureCallback onFailure) override;
  void SetTutorialProgress(TutorialCounts, SuccessCallback, FailureCallback onFailure) override;
  void SaveProgression(std::string, SuccessCallback, FailureCallback onFailure) override;
  void GetInitialAccountState(InitialStateCallback, FailureCallback onFailure) override;
  void SkipDays(int32_t, SuccessCallback, FailureCallback onFailure) override;
  void WritePlayerEvent(std::string, std::string, SuccessCallback,
                        FailureCallback onFailure) override;
};
