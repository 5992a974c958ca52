#pragma once
// The control-state machine: the app's screens are states, changed by name.
//
// The director holds a table from state name to screen template (`AppStates` lists, built in
// NQInitialize, in list order). A change is always a request by name: `SetNextState(name)` on
// the current state, then `GotoNextState()` (or `RequestState(name)`, which does both). One
// change runs:
//   request → input blocked → outgoing transition → outgoing state deactivated, its screen
//   destroyed → (0.1 s on the invoker when the outgoing state's RestartActive is set) → new
//   screen instantiated under the object root, its state Init → Activate with the state's own
//   preparation → OnStateChanged(name) → incoming transition → input unblocked.
// With no current state the target is the start state and input is not blocked first (the end
// still unblocks it).
//
// Requests that change nothing:
// - while the transition dispatcher reports a running transition: dropped silently, not queued;
// - during the 0.1 s gap of a restart: logged and ignored (the state being left is gone);
// - the current state's own name while its RestartActive is false;
// - a name missing from the table: the engine log gets the error
//   "<name> is missing from available states" and then the table listing
//   ("Control States [<count>] = \n" followed by "- <name>\n" per entry, in table order);
//   the current state stays active and input is not blocked.
// A duplicate state id in the lists is an engine error; the first entry is kept and the table
// build goes on. With `_verbose` the listing is written when the table is built.
//
// A change that was overtaken by a later accepted request (possible while a state's activation
// or its incoming transition is still running, when the dispatcher no longer reports a running
// transition) is abandoned at its next step: its late completions neither announce nor unblock.
//
// Scene states: a state that lives in the scene instead of a table template (such as a
// BaseControlState) joins with `AddSceneState`; a request for its name, where the table has
// none, runs the same change without instantiating: the state is Init and activated in place,
// and deactivating it leaves its object to the state.
//
// `CurrentState()` and `PreviousState()` are weak: a left ControlState's screen is destroyed, so
// `PreviousState()` reads null from the end of that frame on.
//
// Blocking and transitions go through screen_flow_services.h; the restart delay through
// NQInvoker (at once, with a logged error, when there is none).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/ordered_map.h"
#include "framework/boot/bootstrappable.h"
#include "framework/states/control_state.h"

namespace NQCore::StateManager {

struct StateInfo {
  std::string StateId;       // the state's value name; the table key
  std::string ScreenPrefab;  // template path; the template's root carries a ControlState
};

// One list of states (an asset in the original editor data).
struct AppStates {
  std::vector<StateInfo> Data;
  std::string nameOfEnum;  // editor use only
};

class ControlStateDirector : public engine::Component, public IBootstrappable {
 public:
  static constexpr std::string_view kNoState = "None";
  static constexpr float kRestartDelay = 0.1f;

  // Template or scene data.
  std::string _startState{kNoState};  // a state name; "None" or empty: no start state
  engine::Handle<engine::SceneObject> _instantiatedObjectRoot;
  std::vector<AppStates> _availableStates;
  bool _verbose = false;

  // Raised with the new state's name once its activation has called back, before its incoming
  // transition.
  engine::Event<const std::string&> OnStateChanged;

  // Builds the state table.
  void NQInitialize() override;

  // Goes to the start state unless it is None.
  void ActivateStartState();
  // Changes to the current state's NextState (see the header comment).
  void GotoNextState();
  // Leaves the current state and makes it anew after the restart delay; nothing without one.
  void RestartState();
  // SetNextState(stateName) then GotoNextState on the current state; with no current state
  // (before the start, or during a restart's gap) the request is logged and ignored.
  void RequestState(const std::string& stateName);

  const StateInfo* GetState(const std::string& stateName) const;
  // Adds a state that lives in the scene, requested by its StateName (see the header comment).
  void AddSceneState(IControlState& state);
  // Whether the state is in the table and its screen template is registered (a request for a
  // state whose screen is not built yet shows nothing).
  bool HasScreen(const std::string& stateName) const;
  // Makes the state component of that entry's template (its inspection copy) the current state;
  // nothing is instantiated or activated. An id missing from the table changes nothing.
  void OverrideCurrentState(const std::string& stateId);

  IControlState* CurrentState() const { return _currentState.Get(); }
  IControlState* PreviousState() const { return _previousState.Get(); }
  const std::string& CurrentStateName() const { return _currentStateName; }
  const std::string& PreviousStateName() const { return _previousStateName; }
  // True from a restart's deactivation until its new screen is made.
  bool RestartPending() const { return _restartPending; }
  // The state names in table order.
  std::vector<std::string> StateNames() const;
  // "Control States [<count>] = \n- <name>\n..." as written to the engine log.
  std::string StateListing() const;

 protected:
  bool IsVerbose() const { return _verbose; }

 private:
  void ContinueAfterTransitionOut(int change, const StateInfo& target);
  void InstantiateAndActivate(int change, const StateInfo& target);
  ControlState* InstantiateState(const StateInfo& target);
  void ActivateState(int change, IControlState* state);
  IControlState* SceneState(const std::string& stateName) const;
  void OnActivated(int change, engine::Handle<IControlState> state);
  void OnTransitionInComplete(int change);
  bool IsCurrentChange(int change) const { return change == _changeSerial; }

  engine::OrderedMap<std::string, StateInfo> _stateDict;
  std::vector<engine::Handle<IControlState>> _sceneStates;
  engine::Handle<IControlState> _currentState;
  engine::Handle<IControlState> _previousState;
  std::string _currentStateName;
  std::string _previousStateName;
  int _changeSerial = 0;
  bool _restartPending = false;
};

}  // namespace NQCore::StateManager
