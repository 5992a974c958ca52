/*
 * Moves the app from one screen state to another. A change runs from GotoNextState through the
 * outgoing transition, deactivation, making or finding the target, activation and the incoming
 * transition. Steps continue in callbacks that may come later, so a change carries a serial
 * number, and a step whose serial is no longer current stops. Those callbacks hold a handle to the
 * director and do nothing once it is gone. NQInitialize fills the table that requests look up, so
 * it has to run before the start state is activated.
 */
#include "framework/states/control_state_director.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

namespace NQCore::StateManager {

namespace {
bool IsNoState(const std::string& name) {
  return name.empty() || name == ControlStateDirector::kNoState;
}
}  // namespace

void ControlStateDirector::NQInitialize() {
  // Emptied first so that a second boot rebuilds the table instead of reporting its ids as
  // duplicates.
  _stateDict.clear();
  for (const AppStates& states : _availableStates) {
    for (const StateInfo& info : states.Data) {
      // With ids A, B, A the table holds A and B; the second A is logged and its template is not
      // used.
      if (_stateDict.Contains(info.StateId)) {
        engine::log::Error(engine::Format(
            "Duplicate state id {0} in available states; the first entry is kept", info.StateId));
        continue;
      }
      _stateDict.Set(info.StateId, info);
    }
  }
  if (_verbose) engine::log::Info(StateListing());
}

std::vector<std::string> ControlStateDirector::StateNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _stateDict) names.push_back(entry.first);
  return names;
}

std::string ControlStateDirector::StateListing() const {
  std::string lines;
  for (const auto& entry : _stateDict) lines += engine::Format("- {0}\n", entry.first);
  return engine::Format("Control States [{0}] = \n{1}", static_cast<int>(_stateDict.size()), lines);
}

const StateInfo* ControlStateDirector::GetState(const std::string& stateName) const {
  return _stateDict.Find(stateName);
}

// A state known only through AddSceneState has no table entry, so this returns false for it.
bool ControlStateDirector::HasScreen(const std::string& stateName) const {
  const StateInfo* info = GetState(stateName);
  return info && engine::TemplateRegistry::Of(world()).Contains(info->ScreenPrefab);
}

void ControlStateDirector::ActivateStartState() {
  // GotoNextState falls back to `_startState` only while there is no current state; with one, this
  // call moves to that state's next state instead.
  if (!IsNoState(_startState)) GotoNextState();
}

void ControlStateDirector::GotoNextState() {
  if (TransitionDispatch::Provider()->TransitionActive()) return;  // dropped, not queued
  if (_restartPending) {
    // The state being left is gone; its screen comes back when the delay ends.
    ZJDebug::LogWarning("State request ignored: a restart of " + _currentStateName + " is pending");
    return;
  }
  IControlState* current = _currentState.Get();
  const std::string targetName = current ? current->NextState() : _startState;
  const StateInfo* found = GetState(targetName);
  // A scene state needs no table entry, so a local one with an empty template name stands for it.
  // The table is asked first and wins when both know the name.
  const StateInfo sceneTarget{targetName, {}};
  if (!found && SceneState(targetName)) found = &sceneTarget;
  if (!found) {
    engine::log::Error(targetName + " is missing from available states");
    engine::log::Info(StateListing());
    return;
  }
  // Copied because `found` may point at the local above, and the transition callback can run after
  // this method has returned.
  StateInfo target = *found;
  engine::Handle<ControlStateDirector> self(this);

  if (current) {
    // With "Home" current and "Home" requested, this returns before the serial or the input
    // blocking changes; only a restart passes.
    if (current->StateName() == target.StateId && !current->RestartActive()) return;
    // A new serial makes callbacks of earlier changes stale: once 5 is issued, a late callback
    // carrying 4 is turned away.
    const int change = ++_changeSerial;
    _previousState = _currentState;
    _previousStateName = current->StateName();
    // Must come before the transition starts. Without a transition object the whole change can
    // finish inside the next call, and blocking afterwards would undo its EnableInput.
    InputBlocking::Provider()->DisableInput();
    current->StartTransitionOut([self, change, target](IControlState*) {
      if (ControlStateDirector* director = self.Get())
        director->ContinueAfterTransitionOut(change, target);
    });
    return;
  }

  const int change = ++_changeSerial;
  InstantiateAndActivate(change, target);
}

void ControlStateDirector::ContinueAfterTransitionOut(int change, const StateInfo& target) {
  if (!IsCurrentChange(change)) return;
  IControlState* leaving = _currentState.Get();
  // Read before Deactivate, which may destroy the state that holds the flag.
  const bool restart = leaving && leaving->RestartActive();
  if (leaving) leaving->Deactivate();
  if (!restart) {
    InstantiateAndActivate(change, target);
    return;
  }
  // Until `makeAnew` clears this, GotoNextState, RestartState and RequestState refuse new
  // requests, so none can overtake the restart.
  _restartPending = true;
  engine::Handle<ControlStateDirector> self(this);
  auto makeAnew = [self, change, target] {
    if (ControlStateDirector* director = self.Get()) {
      director->_restartPending = false;
      director->InstantiateAndActivate(change, target);
    }
  };
  if (NQInvoker* invoker = NQInvoker::Instance()) {
    invoker->AddForInvokeLater(kRestartDelay, std::move(makeAnew));
  } else {
    ZJDebug::LogError("No NQInvoker: the restarted state is made at once");
    // Running it here also clears `_restartPending`, which would otherwise block later requests
    // for good.
    makeAnew();
  }
}

void ControlStateDirector::InstantiateAndActivate(int change, const StateInfo& target) {
  if (!IsCurrentChange(change)) return;
  // The table is checked first, as in GotoNextState, so both steps settle on the same source for a
  // name.
  if (IControlState* scene = GetState(target.StateId) ? nullptr : SceneState(target.StateId)) {
    scene->Init(this, target.StateId);
    // A scene state survives its restart, so a flag left set would turn the next request for the
    // same state into another restart.
    scene->SetRestartActive(false);
    ActivateState(change, scene);
    return;
  }
  ControlState* state = InstantiateState(target);
  if (!state) {
    // Nothing to show; do not leave the app behind the blocker.
    InputBlocking::Provider()->EnableInput();
    return;
  }
  state->SetRestartActive(false);
  ActivateState(change, state);
}

ControlState* ControlStateDirector::InstantiateState(const StateInfo& target) {
  engine::SceneObject* root =
      NQGoHelpers::InstantiateGo(world(), target.ScreenPrefab, _instantiatedObjectRoot.Get());
  if (!root) {
    engine::log::Error("State " + target.StateId + ": no screen from template " +
                       target.ScreenPrefab);
    return nullptr;
  }
  ControlState* state = root->GetComponent<ControlState>();
  if (!state) {
    engine::log::Error("State " + target.StateId + ": the root of template " + target.ScreenPrefab +
                       " has no ControlState");
    // Without this the screen would stay in the scene with no state to deactivate it.
    world().Destroy(root);
    return nullptr;
  }
  // Init comes before activation because it sets the name that ActivateState reads back.
  state->Init(this, target.StateId);
  return state;
}

void ControlStateDirector::AddSceneState(IControlState& state) {
  _sceneStates.emplace_back(&state);
}

IControlState* ControlStateDirector::SceneState(const std::string& stateName) const {
  // Handles to destroyed states stay in the list and are skipped; among live states with the same
  // name the first added wins.
  for (const engine::Handle<IControlState>& handle : _sceneStates)
    if (IControlState* state = handle.Get(); state && state->StateName() == stateName) return state;
  return nullptr;
}

void ControlStateDirector::ActivateState(int change, IControlState* state) {
  // Set before Activate, which may call back at once; OnActivated gives up when the activated
  // state is not the current one.
  _currentState = engine::Handle<IControlState>(state);
  _currentStateName = state->StateName();
  engine::Handle<ControlStateDirector> self(this);
  engine::Handle<IControlState> activated(state);
  state->Activate([self, change, activated] {
    if (ControlStateDirector* director = self.Get()) director->OnActivated(change, activated);
  });
}

void ControlStateDirector::OnActivated(int change, engine::Handle<IControlState> activated) {
  if (!IsCurrentChange(change)) return;  // a later request took over
  // The serial alone is not enough: OverrideCurrentState replaces the current state without
  // starting a new change.
  if (!activated.Get() || !(_currentState == activated)) return;
  if (OnStateChanged.HasSubscribers()) {
    const std::string name = _currentStateName;  // a subscriber may start another change
    OnStateChanged.Invoke(name);
    if (!IsCurrentChange(change)) return;
  }
  IControlState* state = activated.Get();
  // Resolved again, since a subscriber may have destroyed the state without requesting another.
  if (!state) return;
  engine::Handle<ControlStateDirector> self(this);
  state->StartTranstitionIn([self, change](IControlState*) {
    if (ControlStateDirector* director = self.Get()) director->OnTransitionInComplete(change);
  });
}

void ControlStateDirector::OnTransitionInComplete(int change) {
  if (!IsCurrentChange(change)) return;  // the later change unblocks when it is done
  InputBlocking::Provider()->EnableInput();
}

void ControlStateDirector::RestartState() {
  if (_restartPending) {
    ZJDebug::LogWarning("RestartState ignored: a restart of " + _currentStateName + " is pending");
    return;
  }
  IControlState* current = _currentState.Get();
  if (!current) return;
  // The flag does two jobs: it lets a request for the same name past the check in GotoNextState,
  // and it makes ContinueAfterTransitionOut wait for the delay before making the screen anew.
  current->SetRestartActive(true);
  current->SetNextState(_currentStateName);
  GotoNextState();
}

void ControlStateDirector::RequestState(const std::string& stateName) {
  if (_restartPending) {
    ZJDebug::LogWarning("State request for " + stateName + " ignored: a restart of " +
                        _currentStateName + " is pending");
    return;
  }
  IControlState* current = _currentState.Get();
  if (!current) {
    ZJDebug::LogWarning("State request for " + stateName + " ignored: no current state");
    return;
  }
  // The name is stored on the state before the director decides, so it remains the next state even
  // when the request is dropped because a transition is running.
  current->SetNextState(stateName);
  current->GotoNextState();
}

// Swaps only the current state handle: no transition, activation or notification runs, and the
// recorded state name stays. An unknown id, or a copy without a ControlState, changes nothing.
void ControlStateDirector::OverrideCurrentState(const std::string& stateId) {
  const StateInfo* info = GetState(stateId);
  if (!info) return;
  engine::SceneObject* copy =
      engine::TemplateRegistry::Of(world()).InspectionCopy(info->ScreenPrefab);
  if (ControlState* state = copy ? copy->GetComponent<ControlState>() : nullptr)
    _currentState = engine::Handle<IControlState>(state);
}

}  // namespace NQCore::StateManager
