/*
 * Runs a screen state that stays in its scene and switches linked groups of objects as it is
 * entered and left. Entering goes through Activate, StartTranstitionIn and FinishIncoming, where
 * the timed sequence starts; leaving goes through StartTransitionOut and Deactivate. `_isActive`
 * guards both ends, so a repeated call does not switch the groups again. NQInitialize comes first,
 * since it resolves the default next state and the sequence.
 */
#include "framework/states/base_control_state.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "framework/states/control_state_director.h"

namespace NQCore::StateManager {

void BaseControlState::NQInitialize() {
  _isActive = false;
  engine::SceneObject* next = _defaultNextStateRef.LinkedGO();
  // The component is looked up once, here; a link changed later has no effect on NextState until
  // the next boot.
  _defaultNextState = engine::Handle<IControlState>(next ? next->GetComponent<IControlState>() : nullptr);
  if (!_timedEventSequence.Get())
    _timedEventSequence = engine::Handle<TimedEventSequence>(
        Owner()->GetOrAddComponent<TimedEventSequence>());
  HandleNQInitialize();
}

void BaseControlState::Init(ControlStateDirector* stateDirector, const std::string&) {
  _stateDirector = engine::Handle<ControlStateDirector>(stateDirector);
}

const std::string& BaseControlState::NextState() const {
  IControlState* next = _nextStateOverride.Get();
  if (!next) next = _defaultNextState.Get();
  // The name is kept in a mutable member so that the returned reference stays valid even with no
  // next state. The next call overwrites it, so a caller that needs the name for longer must copy
  // it.
  _nextStateName = next ? next->StateName() : std::string();
  return _nextStateName;
}

void BaseControlState::GotoNextState() {
  if (ControlStateDirector* director = _stateDirector.Get()) director->GotoNextState();
}

void BaseControlState::Activate(ActivationComplete onActivated) {
  SetEnabled(true);
  if (_isActive) return;
  _timeInState = 0;
  _isActive = true;
  _autoActivated.SetActive(true);
  _autoActivateAndDeactivate.SetActive(true);
  HandleStartActivate(std::move(onActivated));
}

void BaseControlState::HandleStartActivate(ActivationComplete onComplete) {
  if (onComplete) onComplete();
}

void BaseControlState::Deactivate() {
  if (!_isActive) return;
  // Cleared before the links and the hook run, so a Deactivate call made from inside them returns
  // at once.
  _isActive = false;
  if (TimedEventSequence* sequence = _timedEventSequence.Get()) sequence->StopSequence(true);
  _autoDeactivated.SetActive(false);
  _autoActivateAndDeactivate.SetActive(false);
  HandleDeactivated();
}

void BaseControlState::HandleDeactivated() { SetEnabled(false); }

void BaseControlState::OnFrame() {
  if (_isActive) _timeInState += time().DeltaTime();
}

void BaseControlState::StartTransitionOut(TransitionComplete onTransitionComplete) {
  RunTransition(_transitionOut, false, std::move(onTransitionComplete));
}

void BaseControlState::StartTranstitionIn(TransitionComplete onTransitionComplete) {
  RunTransition(_transitionIn, true, std::move(onTransitionComplete));
}

void BaseControlState::RunTransition(const engine::Handle<IStateTransition>& transition,
                                     bool incoming, TransitionComplete onTransitionComplete) {
  // The lambda takes the state as an argument instead of capturing `this`, so it touches no
  // destroyed state when the transition ends late.
  RunStateTransition<BaseControlState>(
      this, transition.Get(),
      [incoming, done = std::move(onTransitionComplete)](BaseControlState* state) {
        if (!state) {
          if (done) done(nullptr);  // the state is gone; the caller still hears of the end
        } else if (incoming) {
          state->FinishIncoming(done);
        } else if (done) {
          done(state);
        }
      });
}

void BaseControlState::FinishIncoming(const TransitionComplete& onTransitionComplete) {
  if (TimedEventSequence* sequence = _timedEventSequence.Get()) sequence->StartSequence();
  HandleTransitionInComplete();
  if (onTransitionComplete) onTransitionComplete(this);
  if (TimedEventSequence* sequence = _timedEventSequence.Get()) sequence->StartSequence();
}

}  // namespace NQCore::StateManager
