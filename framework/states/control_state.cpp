/*
 * Takes a screen through its life: Init, Activate, the incoming transition, the outgoing
 * transition, Deactivate. Both transitions share one runner and one finishing step. The base
 * Deactivate ends by destroying the screen's object, so a state serves for one visit unless a
 * subclass overrides HandleDeactivated.
 */
#include "framework/states/control_state.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/states/control_state_director.h"

namespace NQCore::StateManager {

void ControlState::NQInitialize() {
  _isActive = false;
  HandleNQInitialize();
}

void ControlState::Init(ControlStateDirector* stateDirector, const std::string& name) {
  _stateDirector = engine::Handle<ControlStateDirector>(stateDirector);
  _stateName = name;
  if (IStateTransition* in = _transitionIn.Get()) in->Initialize();
}

void ControlState::Activate(ActivationComplete onActivated) {
  SetEnabled(true);
  if (_isActive) return;
  _timeInState = 0;
  _isActive = true;
  HandleStartActivate(std::move(onActivated));
}

void ControlState::HandleStartActivate(ActivationComplete onComplete) {
  if (onComplete) onComplete();
}

void ControlState::Deactivate() {
  // The guard makes the hook run once per activation, so a second call does not ask for the
  // screen's destruction again.
  if (!_isActive) return;
  _isActive = false;
  HandleDeactivated();
}

void ControlState::HandleDeactivated() {
  SetEnabled(false);
  world().Destroy(Owner());
}

void ControlState::OnFrame() {
  // Frames of 0.02 and 0.03 after Activate give 0.05; the total then stands still once the state
  // is inactive.
  if (_isActive) _timeInState += time().DeltaTime();
}

void ControlState::GotoNextState() {
  // The director works from its own current state, so the target is that state's NextState, even
  // if this object is not the current one.
  if (ControlStateDirector* director = _stateDirector.Get()) director->GotoNextState();
}

void ControlState::StartTransitionOut(TransitionComplete onTransitionComplete) {
  RunTransition(_transitionOut, std::move(onTransitionComplete));
}

void ControlState::StartTranstitionIn(TransitionComplete onTransitionComplete) {
  RunTransition(_transitionIn, std::move(onTransitionComplete));
}

void ControlState::RunTransition(const engine::Handle<IStateTransition>& transition,
                                 TransitionComplete onTransitionComplete) {
  RunStateTransition<ControlState>(
      this, transition.Get(), [done = std::move(onTransitionComplete)](ControlState* state) {
        if (state) {
          state->FinishTransition(done);
        } else if (done) {
          done(nullptr);  // the caller still hears of the end; the state is gone
        }
      });
}

void ControlState::FinishTransition(const TransitionComplete& onTransitionComplete) {
  // The hook runs before the callback because the callback may go on to deactivate this state and
  // destroy its screen.
  HandleTransitionInComplete();
  if (onTransitionComplete) onTransitionComplete(this);
}

}  // namespace NQCore::StateManager
