#pragma once
// The one door between the app and the back-end service. Only the data hub
// (`PersistentDataStorage`) calls it; the back-end connection implements it and hands itself to
// the hub during boot (`SetBackEnd`).
//
// Contract of every operation with callbacks:
// - It answers later, never inside the call, on the main thread (during the frame pump), and
//   through exactly one of its callbacks: one success or one failure, time-outs included. A
//   throwing or failing success callback never triggers the failure callback.
// - A callback passed empty is skipped.
// - Answers arriving after the implementation is destroyed are dropped. Callers that may be
//   destroyed first bind their callbacks to themselves (engine::BindTo) so a late answer does
//   nothing.
// - Failure texts are for logs and error labels; callers never parse them.
//
// Connection state: NotConnected at start (even when an identity was restored from the last
// run), after LogoutAccount, after ResetConnectionState and after a SubmitGameResult whose
// request failed; AttemptingToConnect while a device login is pending; Connected after a
// successful device or e-mail login; ConnectionFailed after a failed device login.
//
// Identity (account id, user name, e-mail) and the environment are stored by the
// implementation and survive restarts until LogoutAccount.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/account_records.h"
#include "data/prizing_error_codes.h"
#include "engine/core/object.h"
#include "engine/data/enum_table.h"
#include "engine/data/ordered_map.h"
#include "ui/minigames/mini_games.h"

class MinigameDataBase;
class PrizingData;

enum class DataBackendConnectionState : int32_t {
  NotConnected = 0,
  Connected = 1,
  AttemptingToConnect = 2,
  ConnectionFailed = 3,
};
ENGINE_ENUM(DataBackendConnectionState, "DataBackendConnectionState", NotConnected, Connected,
            AttemptingToConnect, ConnectionFailed)

enum class DatabackendEnvironment : int32_t { Development = 0, QA = 1, Production = 2 };
ENGINE_ENUM(DatabackendEnvironment, "DatabackendEnvironment", Development, QA, Production)

// Title-data keys; the member's name is the key.
enum class TitleDataKeys : int32_t { PrizeDefinitions = 0 };
ENGINE_ENUM(TitleDataKeys, "TitleDataKeys", PrizeDefinitions)

// Names the contract fixes on the back end's side.
namespace BackendNames {
// Player data.
inline constexpr std::string_view LevelProgress = "LevelProgress";        // progression JSON
inline constexpr std::string_view TutorialProgress = "TutorialProgress";  // {"<GameType>": n}
inline constexpr std::string_view ClaimedPrizes = "ClaimedPrizes";        // JSON string array
inline constexpr std::string_view ShareInfoWithQuellmark =
    "ShareInfoWithQuellmark";  // "True"/"False"
// Title data.
inline constexpr std::string_view PrizeDefinitions = "PrizeDefinitions";
// Server scripts and their parameters.
inline constexpr std::string_view OnMinigameComplete = "OnMinigameComplete";  // array of logs
inline constexpr std::string_view GetStats = "GetStats";                      // {"GameType"}
inline constexpr std::string_view GetVardelUserInfo = "GetVardelUserInfo";
// {"IpAddress", "Token", "Signature", "WebId"}
inline constexpr std::string_view ClaimPrizeRequest = "ClaimPrizeRequest";
// {"PrizeIndex", "PrizeId", "IpAddress", "Token", "Signature", "WebId"}
inline constexpr std::string_view SkipDays = "SkipDays";  // {"DaysToSkip"} (debug)
// Logged by GetInitialAccountState when the stored tutorial progress does not read.
inline constexpr std::string_view InvalidTutorialDataWarning =
    "Invalid tutorial data saved on cloud. Resetting.";
}  // namespace BackendNames

class IDataBackend {
 public:
  using SuccessCallback = std::function<void()>;
  using FailureCallback = std::function<void(const std::string& message)>;
  using AccountIdCallback = std::function<void(const std::string& accountId)>;
  using EmailLoginFailureCallback =
      std::function<void(const std::string& message, bool missingAccount)>;
  using CodeFailureCallback = std::function<void(int code)>;
  using LeaderboardCallback = std::function<void(const LeaderboardResultData&)>;
  // The catalogue merged with the claimed slots; null when the catalogue cannot be read.
  using PrizingDataCallback = std::function<void(std::shared_ptr<PrizingData>)>;
  using UserInfoCallback = std::function<void(const UserInfoResponse&)>;
  using PrizingFailureCallback = std::function<void(PrizingErrorCodes)>;
  using TextCallback = std::function<void(const std::string&)>;
  using InitialStateCallback = std::function<void(const InitialAccountState&)>;
  using TutorialCounts = engine::OrderedMap<MiniGames::GameType, int32_t>;

  virtual ~IDataBackend() = default;

  // 0. Later requests use `environment`; the choice survives restarts; the stored device login
  //    is forgotten so the next login starts fresh.
  virtual void SetBackendEnvironment(DatabackendEnvironment environment) = 0;
  // 1.
  virtual DatabackendEnvironment GetBackendEnvironment() = 0;
  // 2. Absent when signed out.
  virtual std::optional<std::string> GetAccountId() = 0;
  // 3. The display name; empty for an anonymous device account.
  virtual std::string GetUserName() = 0;
  // 4. The e-mail address of a named account.
  virtual std::string GetUserEmailAddress() = 0;
  // 5. The title-data value received at login under the key's name; empty when there is none.
  virtual std::string GetTitleDataByKey(TitleDataKeys key) = 0;
  // 6. The operator account page address for the build's market, with the current locale code
  //    (left out when its upper case equals the market's description) and the local cache's
  //    install attribution code (a configured default when that is blank).
  virtual std::string GetWebURL() = 0;
  // 7. Device login that creates the device account on first use: success sets the identity
  //    and Connected; failure sets ConnectionFailed and gives "<error name> <message>".
  virtual void CreateAccountOrLogin(SuccessCallback onSuccess, FailureCallback onFailure) = 0;
  // 8. Success: that account's identity, Connected, the e-mail remembered. Failure:
  //    missingAccount is true when no account exists for the e-mail; the text is the error's
  //    first detail message, else its message.
  virtual void LoginWithEmail(std::string email, std::string password, AccountIdCallback onSuccess,
                              EmailLoginFailureCallback onFailure) = 0;
  // 9. The account-recovery e-mail; failure carries the answer's error code, -1 when none.
  virtual void SendAccountRecoveryEmail(std::string emailAddress, SuccessCallback onSuccess,
                                        CodeFailureCallback onFailure) = 0;
  // 10. One request to "OnMinigameComplete" with the whole batch (each entry one serialized
  //     game log); success means the whole batch was accepted. A failed request also sets
  //     NotConnected.
  virtual void SubmitGameResult(std::vector<std::string> submissions, SuccessCallback onSuccess,
                                FailureCallback onFailure) = 0;
  // 11. The statistic's leaderboard from the first place, at most that many entries.
  virtual void RetrieveTopRecords(std::string statisticName, int32_t numRecordsToRetrieve,
                                  LeaderboardCallback onSuccess, FailureCallback onFailure) = 0;
  // 12. At most maxRecords entries around the signed-in player.
  virtual void RetrieveProximalRecords(std::string statisticName, LeaderboardCallback onSuccess,
                                       FailureCallback onFailure, int32_t maxRecords) = 0;
  // 13.
  virtual DataBackendConnectionState GetConnectionState() = 0;
  // 14. NotConnected.
  virtual void ResetConnectionState() = 0;
  // 15. The account profile's language; failure gives the back end's message.
  virtual void SetBackendLanguage(std::string localeCode, SuccessCallback onSuccess,
                                  FailureCallback onFailure) = 0;
  // 16. At once: account id, user name, e-mail and the stored device login are forgotten (also
  //     from the stored preferences); NotConnected.
  virtual void LogoutAccount() = 0;
  // 17. Turns the anonymous device account into a named one (see the connection for the
  //     steps); a display name the back end rejects fails with the localized
  //     "valid_length_username".
  virtual void AddAccountDetails(std::string userName, std::string email, std::string password,
                                 SuccessCallback onSuccess, FailureCallback errorCallBack) = 0;
  // 18. Player data "ShareInfoWithQuellmark"; no answer.
  virtual void SetEmailPreferences(bool shareInfoWithQuellmark) = 0;
  // 19. Runs "GetStats" for the component's game and hands the result text to its
  //     StatsFromServer before onSuccess (nothing is handed to a component destroyed
  //     meanwhile); a failure (an answer the record cannot read too) leaves its statistics
  //     unchanged. A request that did not get through also sets NotConnected.
  virtual void GetStatsData(engine::Handle<MinigameDataBase> currentStats,
                            SuccessCallback onSuccess, FailureCallback onFailure) = 0;
  // 20. Reads "ClaimedPrizes" and "PrizeDefinitions" together and answers when both returned.
  virtual void GetPrizingData(PrizingDataCallback onSuccess, FailureCallback onFailure) = 0;
  // 21. Runs "GetVardelUserInfo"; any failure or unreadable answer gives
  //     BackendGetUserInfoError.
  virtual void GetVardelUserInfo(std::string ipAddress, std::string token, std::string signature,
                                 std::string webId, UserInfoCallback onSuccess,
                                 PrizingFailureCallback onFailure) = 0;
  // 22. Runs "ClaimPrizeRequest"; the script's result text goes to onSuccess; a script error, a
  //     missing result or a failed request gives BackendClaimPrizeError.
  virtual void ClaimPrizeRequest(int32_t prizeIndex, std::string prizeId, std::string ipAddress,
                                 std::string token, std::string signature, std::string webId,
                                 TextCallback onSuccess, PrizingFailureCallback onFailure) = 0;
  // 23. Player data "ClaimedPrizes" := prizeJson.
  virtual void SetClaimedPrizes(std::string prizeJson, SuccessCallback onSuccess,
                                FailureCallback onFailure) = 0;
  // 24. Player data "TutorialProgress" := the map as JSON (keys are GameType names).
  virtual void SetTutorialProgress(TutorialCounts progress, SuccessCallback onSuccess,
                                   FailureCallback onFailure) = 0;
  // 25. Player data "LevelProgress" := the text.
  virtual void SaveProgression(std::string progressionJson, SuccessCallback onSuccess,
                               FailureCallback onFailure) = 0;
  // 26. Reads "LevelProgress" and "TutorialProgress": ProgressJson holds the first when
  //     present; tutorialCount the second when present and valid (an invalid text logs
  //     BackendNames::InvalidTutorialDataWarning and leaves it absent).
  virtual void GetInitialAccountState(InitialStateCallback onSuccess,
                                      FailureCallback onFailure) = 0;
  // 27. Debug: runs "SkipDays" with the number of days.
  virtual void SkipDays(int32_t days, SuccessCallback onSuccess, FailureCallback onFailure) = 0;
  // 28. Records a player event (an analytics event) for the signed-in account: its name and its
  //     body, a compact JSON object of parameter names and values (texts and numbers), sent as
  //     it is. A back end that keeps no player events answers a failure, in the next frame.
  virtual void WritePlayerEvent(std::string eventName, std::string bodyJson,
                                SuccessCallback onSuccess, FailureCallback onFailure);
};
