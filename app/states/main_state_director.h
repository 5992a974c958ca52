#pragma once
// The app's director of screen states (framework/states/control_state_director.h), in the main
// scene, reached through the named link "MainStateDirector".
//
// - NQInitialize builds the state table, then asks the delayed-call invoker to run
//   ActivateStartState 1.0 s later (at once, with a logged error, when there is no invoker).
// - `StartApp` runs ActivateStartState at once (bound by scene data; no code calls it).
// - The start state is a `BaseGameStates` value; None shows no screen.
// - `StateTemplatePath` is where each state's screen template is registered
//   ("Screens/States/<state name>"); `AppStateTable` lists every state but None with its path.
// - A state whose template is not registered yet (a screen of a later part of the app) stays in
//   the table; `HasScreen` tells callers whether a request for it can show anything.

#include <optional>
#include <string>
#include <string_view>

#include "app/states/base_game_states.h"
#include "framework/states/control_state_director.h"

class MainStateDirector : public NQCore::StateManager::ControlStateDirector {
 public:
  static constexpr std::string_view kLinkName = "MainStateDirector";
  static constexpr float kStartDelay = 1.0f;

  void NQInitialize() override;
  void StartApp() { ActivateStartState(); }

  void SetStartState(BaseGameStates state) { _startState = engine::NameOf(state); }
  // The start state; None also for a name that is no BaseGameStates value.
  BaseGameStates StartState() const;

  // SetNextState then GotoNextState on the current state (see RequestState of the base).
  void RequestState(BaseGameStates state) {
    ControlStateDirector::RequestState(engine::NameOf(state));
  }
  using ControlStateDirector::RequestState;

  // The current state as a value; nullopt when there is none or its name is no value.
  std::optional<BaseGameStates> CurrentGameState() const;
  bool HasScreen(BaseGameStates state) const { return ControlStateDirector::HasScreen(engine::NameOf(state)); }
  using ControlStateDirector::HasScreen;
};

std::string StateTemplatePath(BaseGameStates state);
std::string StateTemplatePath(States::StateId state);
NQCore::StateManager::AppStates AppStateTable();
// The rows of the older names that the app serves: the offline screen ("OfflineAppHomeState")
// and the two games it starts ("VizoRevovGameState", "ZudorovodIvizGameState"). A request for
// any other older name is missing from the table.
NQCore::StateManager::AppStates OfflineStateTable();
