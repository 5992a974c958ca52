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
//   `MiniGameHomeScreenController::Init` with the current game.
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
//   and "MiniGameResultsState" is requested; while the app has no results screen, the log is
//   queued with the pending game logs (sent when connected) and the player goes back where the
//   game was started from. `_gameOverride` (set for the offline screen's game states) makes its
//   game current first. Left: the game screen is destroyed at once with the state.
//
// Their link fields (`_header`, `_loadingScreen`, `_spinner`) are declared in their type
// descriptors (register them at start-up).

#include <memory>
#include <string>
#include <string_view>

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
  // Where the player goes back to while the app has no results screen.
  std::string _returnState = "MiniGameHomeState";
  static const engine::TypeInfo& StaticType();

  engine::SceneObject* GameScreen() const { return _gameScreen.Get(); }

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;
  void HandleDeactivated() override;

 private:
  void SessionComplete(std::shared_ptr<GameLogBase> log);
  engine::Handle<engine::SceneObject> _gameScreen;
};

// Registers the link fields of the state classes.
void RegisterAppStateTypes();
