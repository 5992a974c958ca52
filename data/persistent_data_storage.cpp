/*
 * Runs the player's data from start to sign-out: it loads the cache, queued logs and language,
 * logs in, sets up the data and clears it again. LoginOrCreateAccount and Init are separate steps,
 * each with a popup offering a retry or a way on offline. Init's routes that complete meet in
 * SetUpData, which gets an empty state when there is no back-end copy. The pending game logs live
 * in the one LocalCache and are mirrored in a file, so holding or restoring them changes both.
 * Logout must hold them while the account id can still be read.
 */
#include "data/persistent_data_storage.h"

#include "data/prizing_data.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "data/custom_events.h"
#include "data/null_data_backend.h"
#include "data/offline_game_logs.h"
#include "data/player_files.h"
#include "data/prizing_data.h"
#include "data/progression_manager.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/net/reachability.h"
#include "engine/scene/preferences.h"
#include "engine/text/system_language.h"
#include "framework/zj_debug.h"
#include "ui/localization/localization_manager.h"
#include "ui/popups/generic_popups.h"
#include "ui/tutorials/tutorial_state_director.h"

namespace {

// A function-local static, so the slot exists from its first use, whatever order other static
// objects are built in. It may be empty; LocalCache() fills it on demand.
std::unique_ptr<LocalCache>& CacheSlot() {
  static std::unique_ptr<LocalCache> cache;
  return cache;
}

engine::Preferences& Prefs() {
  return engine::Preferences::Default();
}

void Skipped(const char* what) {
  ZJDebug::LogWarning(std::string("PersistentDataStorage: nothing is set up to ") + what);
}

}  // namespace

LocalCache& PersistentDataStorage::LocalCache() {
  // OnCreated puts a new object in the slot and destroys any made here earlier, so a reference
  // taken before the hub's creation must not be kept past it.
  auto& slot = CacheSlot();
  if (!slot) slot = std::make_unique<::LocalCache>();
  return *slot;
}

std::string PersistentDataStorage::OfflineGameLogsPath() {
  return PlayerFiles::PathOf(PlayerFiles::OfflineGameLogsFile);
}

std::string PersistentDataStorage::Localized(std::string_view key) {
  if (LocalizationManager::Exists()) return LocalizationManager::Instance()->GetString(key);
  return std::string(key);
}

// --- creation ------------------------------------------------------------------------------

void PersistentDataStorage::OnCreated() {
  SetUpInstance();
  SoundPreferences::SetProvider(this);
  TutorialPlayerData::SetProvider(this);
  // The build type and market were fixed from the command line before anything started.
  CacheSlot() = std::make_unique<::LocalCache>();
  ::LocalCache::Debug = TRAINER_DEBUG_TOOLS != 0;
  // Must follow the replacement of the cache above: the logs are stored in the cache, and would be
  // lost with the old one if loaded first.
  LoadPendingGameLogs();
  InitializeLanguage();
}

void PersistentDataStorage::OnStart() {
  // The localization manager may have been created after the hub.
  if (pendingLanguage_) ShowLanguage(*pendingLanguage_);
}

void PersistentDataStorage::LoadPendingGameLogs() {
  const std::string path = OfflineGameLogsPath();
  OfflineGameLogs::ReadResult read = OfflineGameLogs::Read(path);
  *LocalCache().PendingGameLogs = read.logs;
  // The unreadable file is kept aside; the readable logs go back under the real name.
  if (read.keptAside) OfflineGameLogs::Write(path, read.logs);
}

void PersistentDataStorage::InitializeLanguage() {
  // Read before the flag is written further down; otherwise the first run would already count as a
  // later one. On a first run a stored "language" is passed over, but a stored install language is
  // still used.
  const bool hasPlayed = ReadFlag(HasPlayedKey, 0);
  SupportedLocales locale = GetDefaultLanguage();
  if (hasPlayed && HasSelectedLanguage()) {
    locale = GetSelectedLanguage();
    // Installs from before the install's language was kept learn it from the choice.
    if (!Prefs().HasKey(InstallLanguageKey)) Write(InstallLanguageKey, static_cast<int>(locale));
  } else if (Prefs().HasKey(InstallLanguageKey)) {
    // Signed out: the language screen starts at the install's last choice.
    locale = static_cast<SupportedLocales>(Prefs().GetInt(InstallLanguageKey, 0));
  }
  if (!hasPlayed) Write(HasPlayedKey, 1);
  ShowLanguage(locale);
}

void PersistentDataStorage::ShowLanguage(SupportedLocales locale) {
  // OnStart passes the value held in pendingLanguage_ itself. The parameter is a copy, so clearing
  // the member here does not touch it; taking it by reference would break that. If there is still
  // no manager, the language is simply stored again.
  pendingLanguage_.reset();
  if (!LocalizationManager::Exists()) {
    pendingLanguage_ = locale;
    return;
  }
  LocalizationManager::Instance()->SetLanguage(locale);
}

// --- preferences ---------------------------------------------------------------------------

bool PersistentDataStorage::ReadFlag(Key key, int defaultValue) const {
  return Prefs().GetInt(key, defaultValue) != 0;
}

void PersistentDataStorage::Write(Key key, int value) {
  Prefs().SetInt(key, value);
  Prefs().Save();
}

void PersistentDataStorage::Toggle(Key key, int defaultValue) {
  // The default decides what the first toggle does: with default 1 an absent key reads as on, so 0
  // is stored.
  Write(key, ReadFlag(key, defaultValue) ? 0 : 1);
}

bool PersistentDataStorage::FirstTime(Key key) {
  // Asking uses up the answer: the first call stores 1 and every later one gets false until the
  // key is deleted. Call it only when the first-time content is really about to be shown.
  if (Prefs().GetInt(key, 0) == 1) return false;
  Write(key, 1);
  return true;
}

SupportedLocales PersistentDataStorage::GetDefaultLanguage() const {
  const std::string system = engine::SystemLanguageName();
  // Unknown is left out so that a system language reported under that name falls through to
  // English instead of being returned as a match.
  std::vector<const engine::EnumEntry*> members;
  for (const engine::EnumEntry& e : engine::EnumTableOf<SupportedLocales>().Entries())
    if (e.value != static_cast<int64_t>(SupportedLocales::Unknown)) members.push_back(&e);
  std::stable_sort(members.begin(), members.end(),
                   [](const auto* a, const auto* b) { return a->value < b->value; });
  for (const engine::EnumEntry* e : members)
    if (e->name == system) return static_cast<SupportedLocales>(e->value);
  return SupportedLocales::English;
}

SupportedLocales PersistentDataStorage::GetSelectedLanguage() const {
  // An absent key gives the same 0 as a stored value of 0, so use HasSelectedLanguage to tell a
  // real choice from none.
  return static_cast<SupportedLocales>(Prefs().GetInt(CurrentLanguageKey, 0));
}

bool PersistentDataStorage::HasSelectedLanguage() const {
  return Prefs().HasKey(CurrentLanguageKey);
}

void PersistentDataStorage::SelectLanguage(SupportedLocales locale) {
  // Set without saving, because the Write that follows saves the preferences and stores both keys
  // together. The second key outlives sign-out, which deletes only "language".
  Prefs().SetInt(InstallLanguageKey, static_cast<int>(locale));
  Write(CurrentLanguageKey, static_cast<int>(locale));
}

bool PersistentDataStorage::TutorialsActive() const {
  return ReadFlag(TutorialsActiveKey, 1);
}
void PersistentDataStorage::ToggleTutorialsActive() {
  Toggle(TutorialsActiveKey, 1);
}
bool PersistentDataStorage::IsMusicOn() const {
  return ReadFlag(MusicOnKey, 1);
}
void PersistentDataStorage::ToggleMusicOn() {
  Toggle(MusicOnKey, 1);
}
bool PersistentDataStorage::IsSfxOn() const {
  return ReadFlag(SfxOnKey, 1);
}
void PersistentDataStorage::ToggleSfxOn() {
  Toggle(SfxOnKey, 1);
}

void PersistentDataStorage::InitializeAudioPreferences() {
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  // The two switches work differently: music is turned off through its category's volume, effects
  // through the mute. The toggles above only store the setting; this is what applies it to the
  // audio.
  audio.SetCategoryVolume(engine::AudioToolkit::kMusicCategory, IsMusicOn() ? MusicOnVolume : 0.0f);
  audio.SetMuted(Prefs().HasKey(SfxOnKey) && !IsSfxOn());
}

bool PersistentDataStorage::IsFirstTimeTitleScreen() {
  return FirstTime(SeenTitleScreenKey);
}
bool PersistentDataStorage::IsFirstTimeOpeningChest() {
  return FirstTime(HasOpenedPrizeKey);
}

bool PersistentDataStorage::AccountActivated() const {
  return Prefs().GetInt(AccountActivatedKey, 0) == 1;
}

// --- identity ------------------------------------------------------------------------------

void PersistentDataStorage::SetBackEnd(IDataBackend* backendProvider) {
  backend_.Set(backendProvider);
}

IDataBackend& PersistentDataStorage::BackEnd() const {
  static NullDataBackend none;
  IDataBackend* b = backend_.Get();
  return b ? *b : none;
}

std::optional<std::string> PersistentDataStorage::AccountId() {
  return BackEnd().GetAccountId();
}

std::string PersistentDataStorage::GuestUserName(const std::optional<std::string>& id) {
  std::string name = Localized(AccountGuestKey);
  if (id) name += id->substr(0, 8);
  return name;
}

std::string PersistentDataStorage::UserName() {
  std::string name = BackEnd().GetUserName();
  return name.empty() ? GuestUserName(AccountId()) : name;
}

std::string PersistentDataStorage::UserEmailAddress() {
  return BackEnd().GetUserEmailAddress();
}

bool PersistentDataStorage::PersonalizedAccount() {
  // Asks the back end directly, since UserName() replaces an empty name with the guest name and
  // would hide the difference.
  return !BackEnd().GetUserName().empty();
}

bool PersistentDataStorage::IsLoggedIn() {
  return AccountId().has_value() &&
         BackEnd().GetConnectionState() == DataBackendConnectionState::Connected &&
         engine::net::IsInternetReachable();
}

// --- login ---------------------------------------------------------------------------------

void PersistentDataStorage::LoginOrCreateAccount(Callback onSuccess) {
  BackEnd().CreateAccountOrLogin(
      engine::BindTo(this,
                     [onSuccess] {
                       if (onSuccess) onSuccess();
                     }),
      engine::BindTo(this, [this, onSuccess](const std::string& message) {
        ZJDebug::LogWarning("Login failed: " + message);
        ShowLoginFailurePopup(onSuccess);
      }));
}

void PersistentDataStorage::ShowLoginFailurePopup(Callback onSuccess) {
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  if (!popup) {
    // No popup to ask with: go on offline rather than leave the player waiting.
    if (onSuccess) onSuccess();
    return;
  }
  // Retry is bound to the hub because it calls back into it. The offline choice uses nothing but
  // the captured onSuccess, so it needs no binding.
  popup->Init(Localized(PlayOfflineMessageKey), Localized(OfflineRetryKey),
              Localized(OfflinePlayOfflineKey),
              engine::BindTo(this, [this, onSuccess] { LoginOrCreateAccount(onSuccess); }),
              [onSuccess] {
                if (onSuccess) onSuccess();
              },
              {});
}

void PersistentDataStorage::Init(Callback onSuccess) {
  Write(AccountActivatedKey, 1);
  // After a failed connection there is no point in asking for the account's state, so set-up runs
  // at once with none. In any other connection state the request is made and its answer decides.
  if (BackEnd().GetConnectionState() == DataBackendConnectionState::ConnectionFailed) {
    SetUpData(std::nullopt, onSuccess);
    return;
  }
  InitRequest(std::move(onSuccess));
}

void PersistentDataStorage::InitRequest(Callback onSuccess) {
  BackEnd().GetInitialAccountState(
      engine::BindTo(this, [this, onSuccess](
                               const InitialAccountState& state) { SetUpData(state, onSuccess); }),
      engine::BindTo(this, [this, onSuccess](const std::string& message) {
        ZJDebug::LogWarning("Reading the account's data failed: " + message);
        ShowInitFailurePopup(onSuccess);
      }));
}

void PersistentDataStorage::ShowInitFailurePopup(Callback onSuccess) {
  // Offline way out: without the connection nothing is uploaded over the back end's copy
  // until the next login sets the data up again.
  auto playOffline = engine::BindTo(this, [this, onSuccess] {
    BackEnd().ResetConnectionState();
    SetUpData(std::nullopt, onSuccess);
  });
  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  // Without a popup the same handler runs directly, so this route drops the connection just as the
  // button does. Retry goes through Init rather than InitRequest, so the connection state is
  // checked afresh.
  if (!popup) {
    playOffline();
    return;
  }
  popup->Init(Localized(GenericServerFailureKey), Localized(OfflineRetryKey),
              Localized(OfflinePlayOfflineKey),
              engine::BindTo(this, [this, onSuccess] { Init(onSuccess); }), playOffline, {});
}

void PersistentDataStorage::SetUpData(const std::optional<InitialAccountState>& state,
                                      const Callback& onSuccess) {
  if (TutorialStateDirector::Exists())
    TutorialStateDirector::Instance()->InitializeProgress(state ? state->tutorialCount : std::nullopt);
  else
    Skipped("initialise tutorial progress");
  if (ProgressionManager::Exists())
    ProgressionManager::Instance()->InitializeProgression(state ? state->ProgressJson
                                                                : std::nullopt);
  else
    Skipped("initialise progression");
  // Restoring comes before submitting, so that logs held from an earlier sign-out are already in
  // the queue when it is sent.
  RestoreHeldGameLogs();
  SubmitPendingData();
  CustomEvents::SendCachedEvents();
  // Logout deletes this flag, so the language is pushed again for the next account. Without a
  // localization manager "en" is sent.
  if (Prefs().GetInt(BackendLanguageSetKey, 0) == 0) {
    std::string code = LocalizationManager::Exists()
                           ? LocalizationManager::Instance()->GetCurrentLocaleString()
                           : std::string("en");
    SetBackendLanguage(std::move(code));
  }
  // Offline set-up reaches this point too, so listeners must not take the event as proof of a
  // connection.
  OnAccountLogin.Invoke();
  if (onSuccess) onSuccess();
}

// --- pending game logs across accounts -----------------------------------------------------

void PersistentDataStorage::HoldPendingGameLogs() {
  // Read while the back end still knows the account; after LogoutAccount the logs could no longer
  // be matched to it. No account gives the empty id, which has a held file of its own.
  const std::string id = AccountId().value_or("");
  std::vector<std::string>& pending = *LocalCache().PendingGameLogs;
  if (pending.empty()) return;
  if (OfflineGameLogs::Hold(id, pending)) {
    ZJDebug::Log("Holding " + std::to_string(pending.size()) + " game logs for their account");
  } else {
    ZJDebug::LogWarning("Dropping " + std::to_string(pending.size()) +
                        " game logs of the signed-out account: they could not be held for it");
  }
  // Cleared even when holding failed: logs left here would be sent under the next account that
  // signs in. The empty list is then written, so that a restart does not load them again.
  pending.clear();
  OfflineGameLogs::Write(OfflineGameLogsPath(), pending);
}

void PersistentDataStorage::RestoreHeldGameLogs() {
  const std::optional<std::string> id = AccountId();
  // Without an account id nothing is restored, and logs played without an account stay in their
  // file until someone signs in.
  if (!id || id->empty()) return;
  // This account's own logs first, then those played without an account.
  std::vector<std::string> held = OfflineGameLogs::ReadHeld(*id);
  std::vector<std::string> unowned = OfflineGameLogs::ReadHeld("");
  if (held.empty() && unowned.empty()) return;
  held.insert(held.end(), unowned.begin(), unowned.end());
  std::vector<std::string>& pending = *LocalCache().PendingGameLogs;
  // Put in front, because the queue runs oldest first: held [A], unowned [U] and pending [P]
  // become [A, U, P].
  pending.insert(pending.begin(), held.begin(), held.end());
  // The held files are deleted only after the queue file contains their logs. If that write fails
  // they stay on disk, so a crash at any point here leaves at least one copy.
  if (!OfflineGameLogs::Write(OfflineGameLogsPath(), pending)) return;
  OfflineGameLogs::ForgetHeld(*id);
  OfflineGameLogs::ForgetHeld("");
}

// --- sign-out ------------------------------------------------------------------------------

void PersistentDataStorage::Logout() {
  // The run has to end before the next call empties the list it is sending from.
  EndSubmission("signed out");
  HoldPendingGameLogs();
  BackEnd().LogoutAccount();
  // "installLanguage" is not among these, so InitializeLanguage can still offer the last choice
  // after a sign-out. "seen_title_screen" stays as well, as it belongs to the install and not to
  // the account.
  for (std::string_view key : {BackendLanguageSetKey, CurrentLanguageKey, HasOpenedPrizeKey})
    Prefs().DeleteKey(key);
  Prefs().Save();
  ProgressionManager::DeleteLocalProgression();
  TutorialStateDirector::DeleteLocalTutorialProgression();
  PrizingData::DeleteLocalPrizes();
  if (Services.ClearWebCookies)
    Services.ClearWebCookies();
  else
    Skipped("clear the web view's cookies");
  LocalCache().ClearCache();
  Write(AccountActivatedKey, 0);
  // Raised last, so that listeners find the account, local files and cache already cleared.
  OnAccountLogout.Invoke();
}
