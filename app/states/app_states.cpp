/*
 * Implements the app's screens as states of a director. On activation a state reports completion,
 * adjusts the shared header and hands over to the controller on its own object; it leaves by
 * naming the next state and going to it. Data passes between states through the local cache: the
 * gameplay state stores the finished session there and the results state reads it back. A finished
 * game is credited to progression, reported as an event, queued, submitted after a login attempt
 * and finally displayed. Callbacks that may arrive late hold handles or bound calls, so they do
 * nothing once their state is gone.
 */
#include "app/states/app_states.h"

#include <utility>

#include "app/home/mini_game_home_screen_controller.h"
#include "app/states/base_game_states.h"
#include "backend/entry/entry_screen_controller.h"
#include "backend/webaccount/web_account_screen.h"
#include "data/custom_events.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/widgets/post_game_celebrations.h"
#include "data/widgets/prize_widgets.h"
#include "data/widgets/prizing_screen.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/links/link_fields.h"
#include "framework/links/nq_link_collection.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/states/control_state_director.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/tutorials/tutorial_services.h"

namespace {

// Instantiating a screen binds the named links of its root's components; the components of
// these types sit deeper in the screen (the operator account sub-screen, the chest grid and
// its popup) and are bound when the state starts.
template <class... T>
void BindNestedLinks(engine::SceneObject* root) {
  (
      [&] {
        // The `true` includes inactive objects, so a popup or sub-screen that starts hidden gets
        // its links as well.
        for (T* component : root->GetComponentsInChildren<T>(true))
          NQLinkCollection::OnObjectInstantiated(component->Owner());
      }(),
      ...);
}

using NQCore::StateManager::ControlState;

// Null when no hub has been created. Callers test the result and take their offline path, so the
// states also work without one.
PersistentDataStorage* Hub() {
  return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr;
}

void Complete(const ControlState::ActivationComplete& onComplete) {
  if (onComplete) onComplete();
}

// The name has to be set first, because `GotoNextState` takes no argument and moves to whatever
// was set last.
void Request(ControlState& state, std::string_view name) {
  state.SetNextState(std::string(name));
  state.GotoNextState();
}

// The static belongs to each instantiation, so every state type gets one descriptor of its own,
// built on the first call. The name is ignored on later calls, which is why each `T` must always
// be passed the same one.
template <class T>
const engine::TypeInfo& WithHeader(const char* name) {
  static const engine::TypeInfo type = engine::TypeInfo::Build<T>(name)
                                           .template With<NQLinks::LinkFields>("_header", "Header", &T::_header)
                                           .Done();
  return type;
}

}  // namespace

// --- EntryState ------------------------------------------------------------------------------

const engine::TypeInfo& EntryState::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<EntryState>("EntryState")
          .With<NQLinks::LinkFields>("_header", "Header", &EntryState::_header)
          .With<NQLinks::LinkFields>("_loadingScreen", "LoadingScreen", &EntryState::_loadingScreen)
          .Done();
  return type;
}

// Completion is reported before the music, the account check and the screen setup, so the director
// does not wait for them. The loading cover is already hidden by then.
void EntryState::HandleStartActivate(ActivationComplete onComplete) {
  if (engine::SceneObject* cover = _loadingScreen.Get()) cover->SetActive(false);
  if (HeaderController* header = _header.Get()) header->Hide();
  Complete(onComplete);
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  const std::string menu = engine::NameOf(AudioMusicNames::jazz_relaxed_kit_demo_3);
  // Coming back to this screen while the menu track is still playing leaves it running instead of
  // starting it again from the beginning.
  if (audio.CurrentMusic() != menu) audio.PlayMusic(menu, 1, 0, 0);
  if (PersistentDataStorage* hub = Hub()) {
    const std::optional<std::string> id = hub->AccountId();
    // The flag is recomputed on every visit: it takes a non-empty account id and an activated
    // account, so an id of "" gives false. Without a hub the cached value stays as it was.
    PersistentDataStorage::LocalCache().HasConfirmedAge = id && !id->empty() && hub->AccountActivated();
  }
  // The nested account screen gets its links before `Init` starts the entry screen, which may
  // already need them.
  BindNestedLinks<WebAccountScreenController>(Owner());
  if (auto* entry = Owner()->GetComponent<EntryScreenController>()) entry->Init(true);
}

// --- AccountManagerState ---------------------------------------------------------------------

const engine::TypeInfo& AccountManagerState::StaticType() {
  return WithHeader<AccountManagerState>("AccountManagerState");
}

void AccountManagerState::HandleStartActivate(ActivationComplete onComplete) {
  if (HeaderController* header = _header.Get()) header->Hide();
  Complete(onComplete);
  BindNestedLinks<WebAccountScreenController>(Owner());
  // The same controller also serves `EntryState`, which passes true. This argument is the only
  // thing that tells it which of the two states it was started for.
  if (auto* entry = Owner()->GetComponent<EntryScreenController>()) entry->Init(false);
}

// --- MiniGameHomeState -----------------------------------------------------------------------

const engine::TypeInfo& MiniGameHomeState::StaticType() {
  return WithHeader<MiniGameHomeState>("MiniGameHomeState");
}

void MiniGameHomeState::HandleStartActivate(ActivationComplete onComplete) {
  Complete(onComplete);
  if (HeaderController* header = _header.Get()) {
    header->Show();
    // The header is shared by the states, so a back button and handler left by the statistics or
    // prize screen have to be cleared here.
    header->SetBackButton(false, {});
  }
  if (auto* home = Owner()->GetComponent<MiniGameHomeScreenController>())
    home->Init(PersistentDataStorage::LocalCache().CurrentGame(), this);
  PlayKeptCelebrations();
}

// Shows what was earned in a session that ended without the results screen. `RecordKeptSession`
// kept those celebrations, and they wait until the home screen is next activated.
void MiniGameHomeState::PlayKeptCelebrations() {
  if (!PostGameCelebrationsHandler::HasKeptCelebrations()) return;
  auto* handler = engine::TemplateRegistry::Of(world()).Instantiate<PostGameCelebrationsHandler>(
      kPostGameCelebrationsTemplate, Owner());
  if (!handler) {
    // With no handler to play them, the kept celebrations are dropped, so they do not come up
    // again on every later visit.
    PostGameCelebrationsHandler::ForgetKeptCelebrations();
    return;
  }
  handler->TakeKeptCelebrations();
  // The overlay is a child of the home screen and may be destroyed with it before the celebrations
  // finish. The handle then yields null and the callback has nothing left to destroy.
  engine::Handle<engine::SceneObject> overlay(handler->Owner());
  handler->Activate([overlay] {
    if (engine::SceneObject* o = overlay.Get()) o->world().Destroy(o);
  });
}

// --- MiniGameStatsState ----------------------------------------------------------------------

const engine::TypeInfo& MiniGameStatsState::StaticType() {
  return WithHeader<MiniGameStatsState>("MiniGameStatsState");
}

void MiniGameStatsState::HandleStartActivate(ActivationComplete onComplete) {
  Complete(onComplete);
  // The header outlives this state and keeps the callback, so the callback holds a handle instead
  // of `this`. A press after the state is gone does nothing.
  engine::Handle<MiniGameStatsState> self(this);
  if (HeaderController* header = _header.Get()) {
    header->Show();
    header->SetBackButton(true, [self] {
      if (MiniGameStatsState* state = self.Get()) state->OnBackButton();
    });
  }
  LocalCache& cache = PersistentDataStorage::LocalCache();
  // The screen is found through its interface, so the state does not depend on the concrete
  // controller. It receives the current game and the statistics state stored in the cache.
  if (auto* screen = Owner()->GetComponent<IMiniGameStatsScreen>())
    screen->Initialize(cache.CurrentGame(), this, cache.CurrentStatsState);
}

void MiniGameStatsState::OnBackButton() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Click));
  Request(*this, "MiniGameHomeState");
}

// --- PrizingState ----------------------------------------------------------------------------

const engine::TypeInfo& PrizingState::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<PrizingState>("PrizingState")
          .With<NQLinks::LinkFields>("_header", "Header", &PrizingState::_header)
          .With<NQLinks::LinkFields>("_spinner", "UI_LoadSpinner", &PrizingState::_spinner)
          .Done();
  return type;
}

void PrizingState::HandleStartActivate(ActivationComplete onComplete) {
  Complete(onComplete);
  engine::Handle<PrizingState> self(this);
  if (HeaderController* header = _header.Get())
    header->SetBackButton(true, [self] {
      if (PrizingState* state = self.Get()) state->OnBackButton();
    });
  // Must be stored before any data is loaded: `InitializeScreen` reaches the controller only
  // through this handle and can run within this same call.
  _screenController = engine::Handle<PrizingScreenController>(Owner()->GetComponent<PrizingScreenController>());
  BindNestedLinks<PrizingGridView, ChestRewardPopup>(Owner());
  // Other builds have no prize data to fetch, so the screen is set up with null at once and
  // neither the spinner nor the back end is involved.
  if (LocalCache::BuildType != BuildType::RealPrizing) {
    InitializeScreen(nullptr);
    return;
  }
  LoadPrizeData();
  const LocalCache& cache = PersistentDataStorage::LocalCache();
  // Missing progression data counts as not confirmed, so in that case the popup is shown rather
  // than skipped.
  const bool confirmed = cache.Progression && cache.Progression->HasConfimedSpainRMPopup;
  if (LocalCache::PrizingType == PrizingType::Spain && !confirmed &&
      !TutorialServices::Provider()->TutorialInProgress() && !_spainRMPopupPrefab.empty())
    NQCore::NQGoHelpers::InstantiateGo(world(), _spainRMPopupPrefab, Owner());
}

// Gets the prize data by one of three routes: from the cache, from the back end when logged in, or
// by a silent login that calls this method again. Success, failure and a missing hub all finish in
// `InitializeScreen`, which is what stops the spinner started here.
void PrizingState::LoadPrizeData() {
  if (LoadingSpinnerController* spinner = _spinner.Get()) spinner->EnableSpinner(0.5f, 0.1f);
  PersistentDataStorage* hub = Hub();
  if (!hub) {
    InitializeScreen(nullptr);
    return;
  }
  engine::Handle<PrizingState> self(this);
  if (hub->IsLoggedIn()) {
    LocalCache& cache = PersistentDataStorage::LocalCache();
    if (cache.PrizingData) {
      InitializeScreen(cache.PrizingData);
      return;
    }
    hub->GetPrizingData(
        [self](std::shared_ptr<PrizingData> data) {
          // The cache is filled before the handle is checked, so data that arrives after the
          // player has left still serves the next visit. A null result counts as no data there and
          // is requested again.
          PersistentDataStorage::LocalCache().PrizingData = data;
          if (PrizingState* state = self.Get()) state->InitializeScreen(data);
        },
        [self](const std::string&) {
          if (PrizingState* state = self.Get()) state->InitializeScreen(nullptr);
        });
    return;
  }
  hub->LoginOrCreateAccountSilent(
      [self] {
        if (PrizingState* state = self.Get()) state->LoadPrizeData();
      },
      [self](const std::string&) {
        if (PrizingState* state = self.Get()) state->InitializeScreen(nullptr);
      });
}

// Null `data` means there are no prizes to show, whether because of the build, a missing hub or a
// failed request. The spinner is stopped even if the screen controller is gone.
void PrizingState::InitializeScreen(const std::shared_ptr<PrizingData>& data) {
  if (PrizingScreenController* screen = _screenController.Get()) screen->Initialize(data);
  if (LoadingSpinnerController* spinner = _spinner.Get()) spinner->DisableSpinner();
}

void PrizingState::OnBackButton() { Request(*this, "MiniGameHomeState"); }

// --- MiniGameGameplayState -------------------------------------------------------------------

const engine::TypeInfo& MiniGameGameplayState::StaticType() {
  return WithHeader<MiniGameGameplayState>("MiniGameGameplayState");
}

void MiniGameGameplayState::HandleStartActivate(ActivationComplete onComplete) {
  LocalCache& cache = PersistentDataStorage::LocalCache();
  // The override is written to the cache, not just used here, because the results state later
  // reads the current game from there. It must happen before `game` is read below.
  if (_gameOverride != MiniGames::GameType::none) cache.SetCurrentGame(_gameOverride);
  Complete(onComplete);
  if (HeaderController* header = _header.Get()) header->Hide();
  const MiniGames::GameType game = cache.CurrentGame();
  CustomEvents::Parameters body = CustomEvents::GameStarted::Body(game);
  CustomEvents::SendCustomEvent(std::string(CustomEvents::GameStarted::Key), body);
  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
  SequencedContainer* container = _prefabContainer.Get();
  if (!data || !container) return;
  engine::SceneObject* screen = container->InstantiateElement(data->GameScreen);
  if (!screen) return;
  // The new screen's links are bound before its initializer runs, as the game may use them from
  // its first step.
  NQLinkCollection::OnObjectInstantiated(screen);
  _gameScreen = engine::Handle<engine::SceneObject>(screen);
  auto* initializer = screen->GetComponent<MiniGameInitializer>();
  if (!initializer) return;
  // Set before `Initialize`, so the handler is in place from the start of the game. It captures
  // nothing, which lets it run after this state has been destroyed.
  initializer->sessionKept = [](std::shared_ptr<GameLogBase> log) { RecordKeptSession(std::move(log)); };
  engine::Handle<MiniGameGameplayState> self(this);
  initializer->Initialize([self](std::shared_ptr<GameLogBase> log) {
    if (MiniGameGameplayState* state = self.Get()) state->SessionComplete(std::move(log));
  });
}

void MiniGameGameplayState::SessionComplete(std::shared_ptr<GameLogBase> log) {
  // The session is stored before the change of state, since the results state reads it from the
  // cache as soon as it is activated.
  PersistentDataStorage::LocalCache().LastSession = std::move(log);
  Request(*this, kResultsState);
}

void MiniGameGameplayState::RecordKeptSession(std::shared_ptr<GameLogBase> log) {
  // The results road without its screen: nothing here may reach back to the state, which the
  // player may be leaving.
  const ResultsRoadServices& services = MiniGameResultsState::Services;
  LocalCache& cache = PersistentDataStorage::LocalCache();
  cache.LastSession = log;
  const MiniGames::GameType game = cache.CurrentGame();
  // Progression is credited inside the callback so that the level-ups and challenges it triggers
  // are caught and kept for the home screen. The returned summary then fills the two flags of the
  // finished-game event.
  const PostGameCelebrationsHandler::Earned earned = PostGameCelebrationsHandler::KeepCelebrationsOf([&] {
    if (services.gameCompleted) services.gameCompleted(log);
  });
  // Read after progression has been credited, so the event carries the level reached with this
  // game, not the one before it. Without the service it is 0.
  const int32_t level = services.currentLevel ? services.currentLevel(game) : 0;
  if (services.sendEvent)
    services.sendEvent(std::string(CustomEvents::GameFinished::Key),
                       CustomEvents::GameFinished::Body(game, level, earned.level.has_value(),
                                                        earned.challenge.has_value()));
  // The log is queued before any login or submission is tried, so a failure there does not cost
  // the player the session.
  if (log && services.queueLog) services.queueLog(log->Serialize());
  // Captures nothing and looks the services up again when called, because the login may answer
  // long after this function has returned.
  auto submit = [] {
    const ResultsRoadServices& later = MiniGameResultsState::Services;
    if (later.submit) later.submit([](int) {}, [] {});
  };
  if ((services.isLoggedIn && services.isLoggedIn()) || !services.loginSilent) {
    submit();
    return;
  }
  // Submission is attempted whether the login succeeds or fails, so both answers lead to the same
  // call.
  services.loginSilent(submit, [submit](const std::string&) { submit(); });
}

void MiniGameGameplayState::HandleDeactivated() {
  ControlState::HandleDeactivated();
  if (SequencedContainer* container = _prefabContainer.Get()) container->Reset();
}

// --- MiniGameResultsState --------------------------------------------------------------------

ResultsRoadServices ResultsRoadServices::App() {
  // Connects each step of the results road to the live managers. Where a manager is missing, the
  // step still answers: login and submission report failure and a delayed call runs at once. The
  // road therefore goes on to the display instead of waiting for a callback that never comes.
  ResultsRoadServices s;
  s.gameCompleted = [](const std::shared_ptr<GameLogBase>& log) {
    if (ProgressionManager::Exists()) ProgressionManager::Instance()->GameCompleted(log);
  };
  s.currentLevel = [](MiniGames::GameType game) -> int32_t {
    const LocalCache& cache = PersistentDataStorage::LocalCache();
    return cache.Progression ? cache.Progression->CurrentLevelCount(game) : 0;
  };
  s.sendEvent = [](const std::string& key, const CustomEvents::Parameters& body) {
    // A local copy is made because the parameters arrive as a const reference, while the event
    // call is given a modifiable object.
    CustomEvents::Parameters parameters = body;
    CustomEvents::SendCustomEvent(key, parameters);
  };
  s.queueLog = [](std::string log) {
    if (PersistentDataStorage* hub = Hub()) hub->AddPendingGameLog(std::move(log));
  };
  s.isLoggedIn = [] {
    PersistentDataStorage* hub = Hub();
    return hub && hub->IsLoggedIn();
  };
  s.loginSilent = [](Callback onSuccess, std::function<void(const std::string&)> onFailure) {
    if (PersistentDataStorage* hub = Hub()) {
      hub->LoginOrCreateAccountSilent(std::move(onSuccess), std::move(onFailure));
    } else if (onFailure) {
      onFailure("No data hub");
    }
  };
  s.submit = [](std::function<void(int)> onSuccess, Callback onFail) {
    if (PersistentDataStorage* hub = Hub()) {
      hub->SubmitPendingData(std::move(onSuccess), std::move(onFail));
    } else if (onFail) {
      onFail();
    }
  };
  s.invokeLater = [](float seconds, Callback call) {
    if (NQInvoker* invoker = NQInvoker::Instance()) {
      invoker->AddForInvokeLater(seconds, std::move(call));
    } else if (call) {
      call();
    }
  };
  return s;
}

void MiniGameResultsState::HandleStartActivate(ActivationComplete onComplete) {
  Complete(onComplete);
  _resultsScreenController = Owner()->GetComponent<IResultsScreen>();
  // A game started from the offline screen leads back there: without a session the player
  // has no home screen to go to.
  NQCore::StateManager::ControlStateDirector* director = StateDirector();
  auto* screen = Owner()->GetComponent<MiniGameResultsScreenController>();
  if (director && screen) {
    const std::string& from = director->PreviousStateName();
    // For example, arriving from "VizoRevovGameState" makes the home button lead to
    // "OfflineAppHomeState". After any other previous state the controller keeps its own default.
    if (from == engine::NameOf(States::StateId::VizoRevovGameState) ||
        from == engine::NameOf(States::StateId::ZudorovodIvizGameState))
      screen->_homeState = engine::NameOf(States::StateId::OfflineAppHomeState);
  }
  // Has to come before `gameCompleted`: the progression events raised by that call set the
  // level-up, challenge and high-score flags, and the finished-game event below already reads two
  // of them.
  Subscribe();
  const ResultsRoadServices& services = Services;
  const LocalCache& cache = PersistentDataStorage::LocalCache();
  // A copy of the shared pointer, so the log stays alive through this method even if the cached
  // session is replaced by one of the calls.
  const std::shared_ptr<GameLogBase> log = cache.LastSession;
  const MiniGames::GameType game = cache.CurrentGame();
  if (services.gameCompleted) services.gameCompleted(log);
  const int32_t level = services.currentLevel ? services.currentLevel(game) : 0;
  if (services.sendEvent)
    services.sendEvent(std::string(CustomEvents::GameFinished::Key),
                       CustomEvents::GameFinished::Body(game, level, _isLevelup, _challengeCompleted));
  if (log && services.queueLog) services.queueLog(log->Serialize());
  // The screen is initialized before anything is submitted, because without services, or with ones
  // that answer at once, `DisplayContent` can be called before this method returns.
  if (_resultsScreenController) _resultsScreenController->Init(this);
  if (services.isLoggedIn && services.isLoggedIn()) {
    Submit();
    return;
  }
  // Bound to this state, so a login that answers after the state has been destroyed does not
  // submit or display anything. A failed login uses the same call as a successful one.
  auto next = engine::BindTo(this, [this] { Submit(); });
  if (services.loginSilent) {
    services.loginSilent(next, [next](const std::string&) mutable { next(); });
  } else {
    Submit();
  }
}

void MiniGameResultsState::Subscribe() {
  // The guard keeps a repeated activation from adding the handlers twice. If there is no manager
  // yet, nothing is marked, so a later activation can still subscribe.
  if (_subscribed || !ProgressionManager::Exists()) return;
  ProgressionManager* manager = ProgressionManager::Instance();
  _scoreToken = manager->OnPostGameScoreUpdate.AddBound(
      this, [this](MiniGames::GameType, int32_t, bool isHighScore) { _isHighscore = isHighScore; });
  _challengeToken = manager->OnAchievementCompleted.AddBound(
      this, [this](MiniGames::GameType, std::string) { _challengeCompleted = true; });
  _levelToken = manager->OnLevelUp.AddBound(this, [this](MiniGames::GameType, int32_t) { _isLevelup = true; });
  _subscribed = true;
}

// Sends the pending data and then shows the result in every case: after `kDisplayDelay` on
// success, at once on failure, and directly when there is no submit service.
void MiniGameResultsState::Submit() {
  const ResultsRoadServices& services = Services;
  if (!services.submit) {
    Display();
    return;
  }
  auto display = engine::BindTo(this, [this] { Display(); });
  services.submit(
      [display](int) {
        const ResultsRoadServices& later = Services;
        if (later.invokeLater) {
          later.invokeLater(kDisplayDelay, display);
        } else {
          // The captured `display` is const inside this lambda, so it is copied into a local that
          // can be called.
          auto now = display;
          now();
        }
      },
      display);
}

void MiniGameResultsState::Display() {
  const std::shared_ptr<GameLogBase>& log = PersistentDataStorage::LocalCache().LastSession;
  // Without a stored session the screen still appears, with a score of 0.
  const float score = log ? static_cast<float>(log->TotalScore()) : 0.0f;
  if (_resultsScreenController) _resultsScreenController->DisplayContent(score, _isHighscore);
}

void MiniGameResultsState::OnDestroyed() {
  // The manager may be destroyed before this state, for instance when the app closes, so its
  // existence is checked again before the three handlers are removed by their tokens.
  if (_subscribed && ProgressionManager::Exists()) {
    ProgressionManager* manager = ProgressionManager::Instance();
    manager->OnPostGameScoreUpdate.Remove(_scoreToken);
    manager->OnAchievementCompleted.Remove(_challengeToken);
    manager->OnLevelUp.Remove(_levelToken);
  }
  _subscribed = false;
  ControlState::OnDestroyed();
}

// Called from `RegisterAppContent` before any scene is built. A new state defined here has to be
// added to this list, while the results screen registers its types through its own function.
void RegisterAppStateTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  types.Register<EntryState>();
  types.Register<AccountManagerState>();
  types.Register<MiniGameHomeState>();
  types.Register<MiniGameStatsState>();
  types.Register<PrizingState>();
  types.Register<MiniGameGameplayState>();
  RegisterResultsScreenTypes();
}
