#pragma once
// The app's screen states (each on the root of its screen template, with the screen controller
// it hands over to). All but the gameplay state follow the same shape: when active they set up
// the header and the music, call the director's completion, and initialise their screen.
//
// - `EntryState`: the boot loading screen (link "LoadingScreen") is switched off, the header
//   hidden, the completion called, the menu music jazz_relaxed_kit_demo_3 started unless it is
//   the current music, the local cache's `HasConfirmedAge` = false without an account id, else
//   the stored activation flag; then `EntryScreenController::Init(true)`.
// - `AccountManagerState`: header hidden, completion, `EntryScreenController::Init(false)`.
// - `MiniGameHomeState`: completion, header shown with the prizes button (no back button),
//   `MiniGameHomeScreenController::Init` with the current game; kept celebrations play over it.
// - `MiniGameStatsState`: completion, header shown with the back button (`OnBackButton`:
//   NQ_Larkmoor_Menu_Click, then "MiniGameHomeState"), the statistics screen's `Initialize`
//   with the current game, this state and the local cache's tab.
// - `PrizingState`: completion, the header's back button (visibility untouched); the free build
//   builds the screen without prize data; the real-prize build loads it (`LoadPrizeData`: the
//   spinner at scale 0.5, 0.1 up; logged in: the cached data or the hub's `GetPrizingData`,
//   cached on success; not logged in: a silent login, then again; any failure builds the screen
//   without data) and shows the Spanish market's notice while it is not confirmed and no
//   tutorial runs. `InitializeScreen` builds the screen, then hides the spinner.
// - `MiniGameGameplayState`: completion; header hidden; "game_started"; the current game's
//   screen goes into the game container and its initializer starts the game (without one the
//   state stays with no game running). The finished log becomes the local cache's last session
//   and "MiniGameResultsState" is requested. A session the game keeps (its `sessionKept`: played
//   again at once, or left from the settings once ended) goes through the results road's
//   recording steps without a screen, its celebrations kept for the next results or home
//   screen. `_gameOverride` (set for the offline screen's game
//   states) makes its game current first. Left: the game screen is destroyed at once with the
//   state.
// - `MiniGameResultsState`: completion (the header stays hidden), then the results road at once,
//   in this order: the progression update (`GameCompleted`, whose events set the state's
//   high-score, level-up and challenge flags before it returns), "game_finished" (the level read
//   after the update), the log queued with the pending game logs, the results screen's `Init`,
//   a silent login when not logged in (its success and failure both go on), the pending data
//   submitted, and the score shown (`DisplayContent`) 2.0 s after a successful submission or at
//   once after a failed one. Answers that arrive after the state is gone do nothing. The steps
//   that leave the state go through `ResultsRoadServices` (the app's by default).
//
// Their link fields (`_header`, `_loadingScreen`, `_spinner`) are declared in their type
// descriptors (register them at start-up).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/results/results_screen.h"
#include "data/custom_events.h"
#include "data/stats_state.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "framework/states/control_state.h"
#include "ui/header/header_controller.h"
#include "ui/header/loading_screens.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_container.h"

class PrizingData;
class PrizingScreenController;

// The statistics screen, as its state drives it.
class IMiniGameStatsScreen {
 public:
  virtual ~IMiniGameStatsScreen() = default;
  virtual void Initialize(MiniGames::GameType game, NQCore::StateManager::ControlState* state,
                          StatsState tab) = 0;
};

class EntryState : public NQCore::StateManager::ControlState {
 public:
  engine::Handle<HeaderController> _header;             // link "Header"
  engine::Handle<engine::SceneObject> _loadingScreen;   // link "LoadingScreen"
  static const engine::TypeInfo& StaticType();

 protected:
  void HandleNQInitialize() override {}
  void HandleStartActivate(ActivationComplete onComplete) override;
};

class AccountManagerState : public NQCore::StateManager::ControlState {
 public:
  engine::Handle<HeaderController> _header;  // link "Header"
  static const engine::TypeInfo& StaticType();

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;
};

class MiniGameHomeState : public NQCore::StateManager::ControlState {
 public:
  engine::Handle<HeaderController> _header;  // link "Header"
  static const engine::TypeInfo& StaticType();

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;

 private:
  // The celebrations of games left without their results screen, over the home screen.
  void PlayKeptCelebrations();
};

class MiniGameStatsState : public NQCore::StateManager::ControlState {
 public:
  engine::Handle<HeaderController> _header;  // link "Header"
  static const engine::TypeInfo& StaticType();
  void OnBackButton();

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;
};

class PrizingState : public NQCore::StateManager::ControlState {
 public:
  engine::Handle<HeaderController> _header;            // link "Header"
  engine::Handle<LoadingSpinnerController> _spinner;   // link "UI_LoadSpinner"
  std::string _spainRMPopupPrefab;                     // template path
  static const engine::TypeInfo& StaticType();

  void LoadPrizeData();
  void InitializeScreen(const std::shared_ptr<PrizingData>& data);
  void OnRetryButton() { LoadPrizeData(); }
  void OnBackButton();

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;

 private:
  engine::Handle<PrizingScreenController> _screenController;
};

class MiniGameGameplayState : public NQCore::StateManager::ControlState {
 public:
  static constexpr std::string_view kResultsState = "MiniGameResultsState";

  engine::Handle<HeaderController> _header;  // link "Header"
  engine::Handle<SequencedContainer> _prefabContainer;
  MiniGames::GameType _gameOverride = MiniGames::GameType::none;
  static const engine::TypeInfo& StaticType();

  engine::SceneObject* GameScreen() const { return _gameScreen.Get(); }

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;
  void HandleDeactivated() override;

 private:
  void SessionComplete(std::shared_ptr<GameLogBase> log);
  // A finished session the player left without the results screen: the results road's
  // progression update (its celebrations kept), "game_finished", the queued log, a silent login
  // when needed and the submission, without a screen.
  static void RecordKeptSession(std::shared_ptr<GameLogBase> log);
  engine::Handle<engine::SceneObject> _gameScreen;
};

// What the results road calls outside its state, one member per step. `App()` goes to the
// progression manager, the analytics events, the data hub and the delayed-call invoker.
struct ResultsRoadServices {
  using Callback = std::function<void()>;
  std::function<void(const std::shared_ptr<GameLogBase>&)> gameCompleted;
  std::function<int32_t(MiniGames::GameType)> currentLevel;  // the level index after the update
  std::function<void(const std::string& key, const CustomEvents::Parameters& body)> sendEvent;
  std::function<void(std::string serializedLog)> queueLog;
  std::function<bool()> isLoggedIn;
  std::function<void(Callback onSuccess, std::function<void(const std::string&)> onFailure)> loginSilent;
  std::function<void(std::function<void(int)> onSuccess, Callback onFail)> submit;
  std::function<void(float seconds, Callback call)> invokeLater;

  static ResultsRoadServices App();
};

class MiniGameResultsState : public NQCore::StateManager::ControlState {
 public:
  static constexpr float kDisplayDelay = 2.0f;  // after a successful submission
  // The road's services; tests replace them.
  static inline ResultsRoadServices Services = ResultsRoadServices::App();

  bool IsHighscore() const { return _isHighscore; }
  bool IsLevelup() const { return _isLevelup; }
  bool ChallengeCompleted() const { return _challengeCompleted; }

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;
  void OnDestroyed() override;

 private:
  void Subscribe();
  void Submit();
  void Display();

  IResultsScreen* _resultsScreenController = nullptr;  // on the state's own object
  bool _isHighscore = false, _isLevelup = false, _challengeCompleted = false;
  engine::EventToken _scoreToken = 0, _levelToken = 0, _challengeToken = 0;
  bool _subscribed = false;
};

// Registers the link fields of the state classes.
void RegisterAppStateTypes();
