#pragma once
// The app-wide data hub: one scene object for the whole run, registered as a singleton when it
// is created. It owns the local cache, holds the back end, keeps the device's settings and
// first-run flags in the preferences, sets the player's data up after login, signs the player
// out, and is the only caller of the back end: every request of the app goes through one of its
// guarded operations.
//
// Creation (before any NQInitialize of its scene): register; a new local cache with the build's
// fixed choices (Debug on exactly in builds with the developer tools); the pending game logs
// read from "OfflineGameLogs.json"; the
// language: the stored one when the app has started before and the player chose one, else the
// last one chosen on this install (kept through sign-outs), else the device's (not stored).
//
// Preferences (integers; booleans as 1 and 0; defaults when absent): "hasPlayed" 0, "language"
// 0 (English), "AccountActivated" 0, "backendLanguageSet" 0, "tutorialsActive" 1, "musicOn" 1,
// "sfxOn" 1, "seen_title_screen" 0, "opened_prize" 0, "installLanguage" (the last language
// chosen on this install; written with "language", never deleted). A stored value other than 0 reads as
// true, except "AccountActivated" and the two first-time flags, true only when 1. Every write is
// saved at once, so nothing is lost when the process ends. Sign-out deletes
// "backendLanguageSet", "language" and "opened_prize".
//
// Login and sign-out:
// - `LoginOrCreateAccount`: the device login; on failure the two-button popup
//   "play_offline_message" ("offline_retry" tries again, "offline_play_offline" goes on offline
//   as if it had succeeded).
// - `Init`: the data set-up after a login, or offline when the device login failed. When the
//   back end's initial state cannot be read, the two-button popup
//   "generic_server_failure_message": "offline_retry" runs Init again, "offline_play_offline"
//   drops the connection and sets up from the local data, so the player is never stuck there.
// - Data set-up, in order: tutorial progress, progression (the progression manager, from the
//   back end's copy or none), the held game logs of this account rejoin the pending ones, the
//   pending data is submitted, cached analytics events are sent, the profile language is pushed
//   when not yet accepted, `OnAccountLogin`, then the caller's onSuccess.
// - `Logout`, in order: a running game-log submission ends (its caller is told it failed; a
//   late answer is ignored); this account's pending game logs are held for it (they go out
//   only when it signs in again, never under another account; logs of no account go with the
//   next one); the offline log file is emptied; the back end forgets the account; the
//   three preferences above and the local progression, tutorial-progress and claimed-prize
//   files are deleted; the web view's cookies are cleared; the local cache is cleared;
//   "AccountActivated" 0; `OnAccountLogout`.
//
// Game-log queue: the local cache's `PendingGameLogs`, oldest first, mirrored line by line in
// "OfflineGameLogs.json" (offline_game_logs.h). `AddPendingGameLog` queues a finished game's log
// and writes the file at once, so a crash before it is sent loses nothing. `SubmitPendingData`
// saves progression (uploading it when online and connected), writes the file, and then, when
// online and connected, sends the logs in batches of at most 40, one request at a time, from a
// routine on the hub that survives screen changes:
// - between the start of one batch and the next at least 0.55 s pass, 11 s after every tenth
//   batch of a run; a batch is removed from the list and the file only once the back end
//   accepted it;
// - a run answers its latest caller once: onSuccess with the number of logs the back end really
//   accepted in that run, or onFail when a batch is refused, fails or gets no answer within
//   30 s (a late answer is then ignored: the logs are resent later with the same keys). The
//   unaccepted logs stay at the head of the list and in the file;
// - a call during a run only replaces the callbacks; one that comes while the run is ending
//   after a refused batch keeps that run going (it resends), so two runs never overlap;
// - not online or not connected: onFail at once; nothing pending: onSuccess(0) at once;
// - when the back end refuses a batch (it answered, unlike a failed request), the next batch is
//   half as large, down to one log (an accepted batch doubles it again, up to 40); a log
//   refused twice on its own is set aside in "RejectedGameLogs.json" so that it cannot hold up
//   the logs behind it.
//
// Guarded operations (the rest of the app's requests): each checks "reachable" (the internet
// is reachable) or "logged in" (`IsLoggedIn`) first and answers at once when that fails, with
// the fixed texts "No Internet Detected", "No network detected", "Network Not Reachable", "Not
// Online", "Not Logged In" or a PrizingErrorCodes value; otherwise it forwards to the back end,
// whose answer reaches the caller's callbacks. The prize claim and the operator account check
// then need, in this order, the public IP address (FailedToResolveClientIp) and the operator
// cookies "KQTK", "KQSG", "WBID" (NotLoggedInToVardel; a present empty cookie counts).
//
// Everything runs on the main thread; the hub's own handlers of late answers are bound to it
// and do nothing once it is destroyed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_backend.h"
#include "data/local_cache.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "framework/core/nq_provider.h"
#include "framework/core/nq_singleton.h"
#include "ui/localization/supported_locales.h"
#include "ui/settings/sound_preferences.h"
#include "ui/tutorials/tutorial_player_data.h"

class MinigameDataBase;

// What the hub calls in parts of the player data that live elsewhere (the web view). Their
// owners set them when they start; one that is not set is skipped with a logged warning.
struct PlayerDataServices {
  // The embedded web view: clears its cookie store.
  std::function<void()> ClearWebCookies;
};

// It stores the in-game settings popup's sound switches and keeps the tutorials' progress: when
// created it becomes the `SoundPreferences` provider (ui/settings/sound_preferences.h) and the
// `TutorialPlayerData` provider (ui/tutorials/tutorial_player_data.h). The data set-up hands the
// back end's tutorial progress to the tutorial director (skipped with a warning when there is
// none), and sign-out deletes the local copy ("TutorialProgress.json").
class PersistentDataStorage : public NQSingleton<PersistentDataStorage>,
                              public ISoundPreferences,
                              public ITutorialPlayerData {
 public:
  using GameType = MiniGames::GameType;
  using Callback = std::function<void()>;
  using TextCallback = std::function<void(const std::string&)>;
  using TutorialCounts = IDataBackend::TutorialCounts;

  enum class RecordGrouping : int32_t { Top = 0, Proximal = 1 };

  static constexpr std::string_view GenericServerFailureKey = "generic_server_failure_message";
  static constexpr std::string_view PlayOfflineMessageKey = "play_offline_message";
  static constexpr std::string_view OfflineRetryKey = "offline_retry";
  static constexpr std::string_view OfflinePlayOfflineKey = "offline_play_offline";
  static constexpr std::string_view AccountGuestKey = "account_guest";

  static constexpr std::string_view HasPlayedKey = "hasPlayed";
  static constexpr std::string_view CurrentLanguageKey = "language";
  static constexpr std::string_view InstallLanguageKey = "installLanguage";
  static constexpr std::string_view AccountActivatedKey = "AccountActivated";
  static constexpr std::string_view BackendLanguageSetKey = "backendLanguageSet";
  static constexpr std::string_view TutorialsActiveKey = "tutorialsActive";
  static constexpr std::string_view MusicOnKey = "musicOn";
  static constexpr std::string_view SfxOnKey = "sfxOn";
  static constexpr std::string_view SeenTitleScreenKey = "seen_title_screen";
  static constexpr std::string_view HasOpenedPrizeKey = "opened_prize";

  static constexpr float MusicOnVolume = 0.8f;

  // The game-log queue.
  static constexpr int GameLogBatchAmount = 40;
  static constexpr int MaxBatches = 10;  // every tenth batch is followed by the long wait
  static constexpr float BatchWaitTime = 0.55f;
  static constexpr float ResubmissionWaitTime = 11.0f;
  static constexpr float BatchTimeout = 30.0f;  // no answer by then: the batch failed

  // Guard failure texts.
  static constexpr std::string_view NoInternetDetected = "No Internet Detected";
  static constexpr std::string_view NoNetworkDetected = "No network detected";
  static constexpr std::string_view NetworkNotReachable = "Network Not Reachable";
  static constexpr std::string_view NotOnline = "Not Online";
  static constexpr std::string_view NotLoggedIn = "Not Logged In";

  // The one local cache: made when the hub is created (a default one before that, so readers
  // never find none); sign-out clears it but keeps the same object.
  static ::LocalCache& LocalCache();
  // "<persistent data folder>/OfflineGameLogs.json".
  static std::string OfflineGameLogsPath();

  engine::Event<> OnAccountLogin;
  engine::Event<> OnAccountLogout;
  PlayerDataServices Services;

  // --- identity and state (read from the back end at the moment of the call)
  std::optional<std::string> AccountId();
  // The back end's user name, or the guest name of the account id when that is empty.
  std::string UserName();
  // The localized "account_guest" followed by the first 8 characters of the id (all of a
  // shorter one); the text alone for an empty or absent id.
  static std::string GuestUserName(const std::optional<std::string>& id);
  std::string UserEmailAddress();
  bool PersonalizedAccount();
  bool AccountActivated() const;
  // An account id, the back end Connected, and the internet reachable.
  bool IsLoggedIn();

  // --- language and switches
  // The device's language when it is one of the app's, else English.
  SupportedLocales GetDefaultLanguage() const;
  SupportedLocales GetSelectedLanguage() const;
  bool HasSelectedLanguage() const;
  // Stores the choice; the caller switches the displayed language.
  void SelectLanguage(SupportedLocales locale);
  bool TutorialsActive() const override;
  void ToggleTutorialsActive();
  bool IsMusicOn() const;
  void ToggleMusicOn() override;
  bool IsSfxOn() const;
  void ToggleSfxOn() override;
  // Music category volume 0.8 or 0; the effects mute on only when "sfxOn" is stored as off.
  void InitializeAudioPreferences();
  // True once per install.
  bool IsFirstTimeTitleScreen();
  // True once per install and again after each sign-out.
  bool IsFirstTimeOpeningChest();

  // --- login and sign-out
  // The back-end connection hands itself over during boot. A component is held weakly; until
  // one is set (or after it is destroyed) a null back end answers: not connected, no account,
  // every request failing.
  void SetBackEnd(IDataBackend* backendProvider);
  IDataBackend& BackEnd() const;
  void LoginOrCreateAccount(Callback onSuccess);
  void Init(Callback onSuccess);
  void Logout();

  // --- the game-log queue
  // Queues a finished game's serialized log (a JSON object; anything else is set aside with an
  // error) with a key of its own, and writes the offline log file.
  void AddPendingGameLog(std::string serializedLog);
  void SubmitPendingData(std::function<void(int)> onSuccess = {}, Callback onFail = {});
  // A submission run is going.
  bool IsSubmitting() const { return submission_.routine.IsRunning(); }

  // --- guarded back-end operations
  void LoginOrCreateAccountSilent(Callback onSuccess, TextCallback onFailure = {});
  void LoginWithEmail(std::string email, std::string password,
                      IDataBackend::AccountIdCallback onSuccess,
                      IDataBackend::EmailLoginFailureCallback onFailure = {});
  void AddAccountDetails(std::string userName, std::string email, std::string password,
                         Callback onSuccess, TextCallback onFailure);
  // The operator web account's session logs in to, or is linked to, the back-end account (the
  // back end confirms it with the operator). Not reachable: onFailure("No network detected").
  void LoginWithOperatorSession(std::string token, std::string signature, std::string webId,
                                IDataBackend::AccountIdCallback onSuccess,
                                IDataBackend::EmailLoginFailureCallback onFailure = {});
  void LinkOperatorAccount(std::string token, std::string signature, std::string webId,
                           Callback onSuccess, TextCallback onFailure = {});
  void SetEmailPreferences(bool shareInfoWithQuellmark);
  void SendPasswordResetEmail(std::string email, Callback onSuccess,
                              IDataBackend::CodeFailureCallback onFailure);
  void SetBackendLanguage(std::string localeCode, Callback onSuccess = {},
                          TextCallback onFailure = {});
  void RetrieveRecords(std::string statisticName, RecordGrouping grouping,
                       IDataBackend::LeaderboardCallback onSuccess, TextCallback onFailure,
                       int32_t maxRecords);
  // Unreachable: NotConnected and "Network Not Reachable". Otherwise the back end's answer; the
  // back end itself becomes NotConnected when its request did not get through.
  void GetStatsData(engine::Handle<MinigameDataBase> minigameData, Callback onSuccess,
                    TextCallback onFailure);
  void GetPrizingData(IDataBackend::PrizingDataCallback onSuccess, TextCallback onFailure);
  void SetTutorialProgress(TutorialCounts progress, Callback onSuccess,
                           TextCallback onFailure) override;
  void SaveProgression(std::string progressJson, Callback onSuccess, TextCallback onFailure);
  void SaveClaimedPrizes(std::string prizeJson, Callback onSuccess, TextCallback onFailure);
  void GetVardelUserInfo(IDataBackend::UserInfoCallback onSuccess,
                         IDataBackend::PrizingFailureCallback onFailure = {});
  void ClaimPrizeRequest(int32_t prizeIndex, std::string prizeId, TextCallback onSuccess,
                         IDataBackend::PrizingFailureCallback onFailure = {});
  void SkipDays(int32_t days, Callback onSuccess, TextCallback onFailure);
  void SetBackendEnvironment(DatabackendEnvironment environment);
  DatabackendEnvironment GetBackendEnvironment();
  std::string GetTitleDataByKey(TitleDataKeys key);
  std::string GetWebURL();
  // --- the tutorials' player data (tutorial_player_data.h)
  TutorialProgress& TutorialProgressMap() override { return *LocalCache().TutorialProgress; }
  void MakeGameCurrent(GameType game) override { LocalCache().SetCurrentGame(game); }
  std::optional<TutorialProgress> ReadTutorialProgressFile() override;
  bool WriteTutorialProgressFile(const TutorialProgress& progress) override;
  void DeleteTutorialProgressFile() override;
  void SendTutorialSkippedEvent(const std::string& tutorialType, int32_t progression) override;

  // A player event, as it is: the analytics events check the login themselves.
  void WritePlayerEvent(std::string eventName, std::string bodyJson, Callback onSuccess,
                        TextCallback onFailure);

 protected:
  void OnCreated() override;
  void OnStart() override;

 private:
  using Key = std::string_view;
  // The text of `key` in the current locale (the key itself without a localization manager).
  static std::string Localized(std::string_view key);
  bool ReadFlag(Key key, int defaultValue) const;
  void Write(Key key, int value);
  void Toggle(Key key, int defaultValue);
  bool FirstTime(Key key);

  void LoadPendingGameLogs();
  void InitializeLanguage();
  void ShowLanguage(SupportedLocales locale);
  void InitRequest(Callback onSuccess);
  void SetUpData(const std::optional<InitialAccountState>& state, const Callback& onSuccess);
  void RestoreHeldGameLogs();
  void HoldPendingGameLogs();
  void ShowLoginFailurePopup(Callback onSuccess);
  void ShowInitFailurePopup(Callback onSuccess);
  // The IP lookup and cookie steps of the two operator-account requests; `send` gets the
  // address and the three cookies.
  void WithOperatorSession(
      IDataBackend::PrizingFailureCallback onFailure,
      std::function<void(const std::string& ip, const std::string& token,
                         const std::string& signature, const std::string& webId)>
          send);

  // The submission run and the batch in flight.
  enum class BatchState { None, Waiting, Accepted, Failed };
  struct Submission {
    engine::RoutineHandle routine;
    std::function<void(int)> onSuccess;
    Callback onFail;
    bool rejoined = false;  // a caller came while the run was ending after a failed batch
    int accepted = 0;       // logs the back end accepted in this run
    uint64_t batchId = 0;
    BatchState state = BatchState::None;
    std::vector<std::string> keys;
    float sentAt = 0;
  };
  engine::Routine SubmitGameLogs();
  void OnBatchAccepted(uint64_t batchId);
  // `refused`: the back end answered and refused the batch (the request itself went through).
  void OnBatchFailed(uint64_t batchId, const std::string& message, bool refused);
  // The back end refused the batch outright: smaller batches next, then set the log aside.
  void NarrowAfterRefusal();
  void EndSubmission(const std::string& reason);
  float Now() const;

  Submission submission_;
  uint64_t nextBatchId_ = 0;
  int batchLimit_ = GameLogBatchAmount;
  std::string refusedKey_;  // a log refused on its own once

  NQCore::detail::ProviderSlot<IDataBackend> backend_;
  std::optional<SupportedLocales> pendingLanguage_;  // until a localization manager exists
};
