/*
 * Decides whether a tab's content, the offline message or the join panel fills the screen, and
 * moves between tabs. `Initialize` sets up what needs no answer from the hub; control then runs
 * through callbacks to `Submit`, `WaitThenFetch` and `Fetch`. The outcomes of the fetch store
 * `_dataAvailabilty` first and then call `ShowScreen`, which reads it. `_currentIndex` is the tab
 * asked for, `_prevIndex` the one last shown (-1 before the first), and `_statsState` catches up
 * with `_currentIndex` in `ShowScreen`. `Initialize` has to come first, because it sizes the list
 * of tabs.
 */
#include "app/statsscreen/mini_game_stats_screen.h"

#include "app/leaderboards/leaderboard_sub_screen.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/widgets/achievement_popup.h"
#include "data/widgets/progress_widgets.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/scene/templates.h"
#include "framework/links/link_fields.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/localization/localizer.h"

namespace {

void Play(AudioSFXNames sound) { engine::AudioToolkit::Instance().Play(engine::NameOf(sound)); }

PersistentDataStorage* Hub() {
  return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr;
}

}  // namespace

// Built once, on the first call. In each entry the first string is the field's own name and the
// second the link that fills it, so a renamed link has to change here too.
const engine::TypeInfo& MiniGameStatsScreenController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<MiniGameStatsScreenController>("MiniGameStatsScreenController")
          .With<NQLinks::LinkFields>("_mainStateDirector", "MainStateDirector",
                                     &MiniGameStatsScreenController::_mainStateDirector)
          .With<NQLinks::LinkFields>("_loadingSpinner", "UI_LoadSpinner",
                                     &MiniGameStatsScreenController::_loadingSpinner)
          .With<NQLinks::LinkFields>("_popupCanvas", "PopupOverlayCanvas",
                                     &MiniGameStatsScreenController::_popupCanvas)
          .Done();
  return type;
}

// Exactly one flag is set for each named availability, so content, message and join panel exclude
// one another. The tab matters only for `NoDota`.
MiniGameStatsScreenController::Shown MiniGameStatsScreenController::Shows(
    DataAvailabilty availability, StatsState tab) {
  const bool leaderboards = tab == StatsState::Leaderboards;
  switch (availability) {
    case DataAvailabilty::NoDota:
      return leaderboards ? Shown{true, false, false} : Shown{false, true, false};
    case DataAvailabilty::Offline:
      return {false, true, false};
    case DataAvailabilty::DataAvailable:
      return {true, false, false};
    case DataAvailabilty::F2PPendingAccount:
      return {false, false, true};
  }
  return {};
}

// Null when the value is past the end of the list, as with every tab before `Initialize`, or when
// that tab has not been made yet.
StatsScreenSubScreen* MiniGameStatsScreenController::Tab(StatsState tab) const {
  const size_t i = static_cast<size_t>(tab);
  return i < _miniGameStatObjects.size() ? _miniGameStatObjects[i].Get() : nullptr;
}

bool MiniGameStatsScreenController::Ready() const {
  if (_prevIndex < 0 || _pageChangeInProgress) return false;
  if (!Shows(_dataAvailabilty, _statsState).content) return true;
  const StatsScreenSubScreen* tab = Tab(_statsState);
  return tab && tab->IsReady();
}

void MiniGameStatsScreenController::Initialize(MiniGames::GameType gameType,
                                               NQCore::StateManager::ControlState* currentState,
                                               StatsState statsState) {
  PlayGameOrTutorialButtonController::Initialize(gameType);
  _statsState = statsState;
  _state = currentState;
  // The game shown is the cache's current one, the same that `Fetch` looks up; `gameType` goes
  // only to the base class. The cache must therefore name the right game before this call.
  _minigameData = MiniGames::GetMiniGameData(PersistentDataStorage::LocalCache().CurrentGame());
  // One empty slot per tab template: slots and templates share an index, and `ShowScreen` fills a
  // slot when its tab is first needed.
  _miniGameStatObjects.assign(_miniGameStatsPrefabs.size(), {});

  if (_minigameData) {
    std::string level = "?";
    float fill = 0;
    if (ProgressionManager::Exists())
      ProgressionManager::Instance()->GetCurrentProgression(_minigameData->MiniGame, level, fill);
    if (SequencedContainer* progress = _progressContainer.Get())
      if (engine::SceneObject* shape = progress->InstantiateElement(_minigameData->SmallShapePrefab)) {
        if (auto* fillShape = shape->GetComponent<ProgressFillController>())
          fillShape->Init(fill, level, _minigameData->Color);
        if (auto* opener = shape->GetComponent<AchievementPopupOpener>())
          opener->Init(_minigameData->MiniGame);
      }
    if (engine::Label* title = _titleText.Get())
      title->SetText(LocalizationManager::TextOf(_minigameData->DisplayNameTitleKey));
    for (const auto& graphic : _colorGraphics)
      if (engine::Graphic* g = graphic.Get()) g->SetColor(_minigameData->Color);
  }
  // A game whose info popup is not part of the build shows no info button.
  if (engine::RectTransform* info = _titleInfoButton.Get())
    info->Owner()->SetActive(_minigameData &&
                             engine::TemplateRegistry::Of(world()).Contains(_minigameData->InfoPrefab));
  _currentIndex = static_cast<int>(statsState);
  ShowSpinner(true);

  // The hub is asked last, because its answer can lead on to `ShowScreen`, which needs the game
  // data, the tab slots and the current index set above.
  PersistentDataStorage* hub = Hub();
  if (!hub) {
    GoOffline();
    return;
  }
  if (hub->IsLoggedIn()) {
    Submit();
    return;
  }
  hub->LoginOrCreateAccountSilent(engine::BindTo(this, [this] { Submit(); }),
                                  engine::BindTo(this, [this](const std::string&) { GoOffline(); }));
}

void MiniGameStatsScreenController::Submit() {
  PersistentDataStorage* hub = Hub();
  if (!hub) {
    GoOffline();
    return;
  }
  hub->SubmitPendingData(engine::BindTo(this,
                                        [this](int submitted) {
                                          // Stopping the earlier routine keeps at most one wait
                                          // alive, so a second answer restarts the wait instead of
                                          // adding another.
                                          StopRoutine(_waitRoutine);
                                          _waitRoutine = StartRoutine(WaitThenFetch(submitted));
                                        }),
                         engine::BindTo(this, [this] { GoOffline(); }));
}

engine::Routine MiniGameStatsScreenController::WaitThenFetch(int submitted) {
  // The back end takes a moment to count logs it just accepted into the statistics.
  if (submitted > 0) co_await engine::WaitSeconds{kSubmittedWait};
  // A tab pressed before anything has been shown goes straight to `ShowScreen`, which puts it in
  // `_statsState`. Reading the index from there keeps that choice instead of going back to the
  // opening tab.
  _currentIndex = static_cast<int>(_statsState);
  Fetch();
}

// Sets no text: `ShowScreen` turns the message on without a key, so it keeps the wording it was
// built with or last given. The availability is stored before that call, which chooses by it.
void MiniGameStatsScreenController::GoOffline() {
  ShowSpinner(false);
  _dataAvailabilty = DataAvailabilty::Offline;
  _currentIndex = static_cast<int>(_statsState);
  ShowScreen();
}

void MiniGameStatsScreenController::Fetch() {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  ShowSpinner(true);
  ShowOffline(false);
  if (engine::SceneObject* join = _joinButton.Get()) join->SetActive(false);
  LocalCache& cache = PersistentDataStorage::LocalCache();
  auto it = cache.MinigameData.find(cache.CurrentGame());
  MinigameDataBase* data = it == cache.MinigameData.end() ? nullptr : it->second.Get();
  if (!data) return;  // a game the app has no statistics for: the spinner stays
  PersistentDataStorage* hub = Hub();
  if (hub && hub->IsLoggedIn() && data->StatsEnabled) {
    if (LocalCache::BuildType == BuildType::RealPrizing || hub->PersonalizedAccount()) {
      // The callback holds a handle, not the raw pointer, because the data may be gone when the
      // answer comes. A null from `Get` then counts as no games played.
      engine::Handle<MinigameDataBase> handle(data);
      hub->GetStatsData(
          handle,
          engine::BindTo(this,
                         [this, handle] {
                           ShowSpinner(false);
                           MinigameDataBase* fetched = handle.Get();
                           const bool played = fetched && fetched->Stats &&
                                               fetched->Stats->GetAllTimeNumberGamesPlayed() > 0;
                           if (played) {
                             _dataAvailabilty = DataAvailabilty::DataAvailable;
                             ShowOffline(false);
                           } else {
                             _dataAvailabilty = DataAvailabilty::NoDota;
                             // The key matters even though `ShowScreen` decides the visibility
                             // again right after. On the leaderboards tab the message is hidden
                             // there, but its wording stays for a later move to tab 0 or 1.
                             ShowOffline(true, "stats_noDataAvailable");
                           }
                           ShowScreen();
                         }),
          engine::BindTo(this, [this](const std::string&) {
            _dataAvailabilty = DataAvailabilty::Offline;
            ShowSpinner(false);
            ShowOffline(true, "stats_offline");
            ShowScreen();
          }));
      return;
    }
    _dataAvailabilty = DataAvailabilty::F2PPendingAccount;
    ShowSpinner(false);
    if (engine::SceneObject* join = _joinButton.Get()) join->SetActive(true);
    ShowScreen();
    return;
  }
  _dataAvailabilty = DataAvailabilty::Offline;
  ShowSpinner(false);
  ShowOffline(true, "stats_offline");
  ShowScreen();
}

void MiniGameStatsScreenController::ShowScreen() {
  _pageChangeInProgress = false;
  _prevIndex = _currentIndex;
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Click);
  const size_t index = static_cast<size_t>(_currentIndex);
  PersistentDataStorage* hub = Hub();
  SequencedContainer* container = _miniGameStatsContainer.Get();
  // Makes a tab only once. The slot is tested last, after the bounds check that makes indexing it
  // valid. If creation gives null, the slot stays empty and the next `ShowScreen` tries again.
  if (hub && hub->IsLoggedIn() && container && index < _miniGameStatObjects.size() &&
      !_miniGameStatObjects[index]) {
    auto* tab = container->InstantiateElement<StatsScreenSubScreen>(_miniGameStatsPrefabs[index]);
    _miniGameStatObjects[index] = tab;
    if (auto* leaderboards = dynamic_cast<LeaderboardSubScreen*>(tab))
      leaderboards->OnLeaderboardLoadFailure = engine::BindTo(this, [this] { OnLeaderboardFailure(); });
  }
  for (size_t i = 0; i < _statButtons.size(); ++i)
    if (engine::Image* button = _statButtons[i].Get())
      button->SetColor(static_cast<int>(i) == _currentIndex && _minigameData ? _minigameData->Color
                                                                             : _inactiveColor);
  _statsState = static_cast<StatsState>(_currentIndex);

  const Shown shown = Shows(_dataAvailabilty, _statsState);
  if (container) container->Owner()->SetActive(shown.content);
  ShowOffline(shown.offlineMessage);
  if (engine::SceneObject* join = _joinButton.Get()) join->SetActive(shown.joinButton);
  if (shown.content) {
    if (StatsScreenSubScreen* tab = Tab(_statsState)) tab->ShowScreen();
  } else {
    // Hiding the container alone is not enough: each tab keeps its own active flag, and one left
    // on would come back together with the container.
    for (const auto& tab : _miniGameStatObjects)
      if (StatsScreenSubScreen* t = tab.Get()) t->Owner()->SetActive(false);
  }
}

// The request is recorded before the guards, so a press during a running switch still counts. On
// tab 0, pressing 1 starts the hide; pressing 2 before it ends only sets `_currentIndex` to 2, and
// the pending `ShowScreen` then shows tab 2, not tab 1.
void MiniGameStatsScreenController::OnStatButton(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _miniGameStatsPrefabs.size()) return;
  _currentIndex = index;
  if (_pageChangeInProgress || index == _prevIndex) return;
  _pageChangeInProgress = true;
  StatsScreenSubScreen* previous =
      _prevIndex >= 0 ? Tab(static_cast<StatsState>(_prevIndex)) : nullptr;
  if (!previous) {
    ShowScreen();
    return;
  }
  previous->HideScreen(engine::BindTo(this, [this] { ShowScreen(); }));
}

// Does not go through `ShowScreen`, so the tab index and button colours stay and no click is
// played. The stored `Offline` outlasts this tab: another tab shows the offline message too, as a
// press does not fetch again.
void MiniGameStatsScreenController::OnLeaderboardFailure() {
  _dataAvailabilty = DataAvailabilty::Offline;
  ShowSpinner(false);
  ShowOffline(true, "stats_offline");
  if (SequencedContainer* container = _miniGameStatsContainer.Get())
    container->Owner()->SetActive(false);
}

void MiniGameStatsScreenController::OnCreateAccount() {
  if (NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get())
    director->RequestState(engine::NameOf(BaseGameStates::AccountManagerState));
}

void MiniGameStatsScreenController::OnInfoButton() {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  if (InfoPopupController* popup = _infoPopup.Get()) {
    engine::SceneObject* o = popup->Owner();
    o->SetActive(!o->ActiveSelf());
    return;
  }
  engine::RectTransform* canvas = _popupCanvas.Get();
  if (!_minigameData || !canvas) return;
  auto* popup = engine::TemplateRegistry::Of(world()).Instantiate<InfoPopupController>(
      _minigameData->InfoPrefab, canvas->Owner());
  if (!popup) return;
  _infoPopup = popup;
  engine::RectTransform* button = _titleInfoButton.Get();
  popup->Initialize(_titleRoot.Get(), button ? button->AnchoredPosition() : engine::Vector2{});
}

// The popup is placed under the overlay canvas, not under this screen, so it would outlive the
// screen if it were not destroyed here.
void MiniGameStatsScreenController::OnDestroyed() {
  if (InfoPopupController* popup = _infoPopup.Get()) world().Destroy(popup->Owner());
}

void MiniGameStatsScreenController::ShowOffline(bool show, std::string_view key) {
  engine::SceneObject* message = _offlineMessage.Get();
  if (!message) return;
  message->SetActive(show);
  if (!key.empty())
    if (auto* text = message->GetComponentInChildren<Localizer>(true)) text->SetTextWithKey(key);
}

void MiniGameStatsScreenController::ShowSpinner(bool show) {
  LoadingSpinnerController* spinner = _loadingSpinner.Get();
  if (!spinner) return;
  if (show)
    spinner->EnableSpinner(0.5f, 0.0f);
  else
    spinner->DisableSpinner();
}
