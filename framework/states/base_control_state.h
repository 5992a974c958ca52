#pragma once
// The link-driven screen state: a second IControlState (control_state.h) that lives in its
// scene, is booted with it, and on activation and deactivation switches groups of scene objects
// named by link lists. After its incoming transition it runs a TimedEventSequence.
//
// - NQInitialize: inactive; the default next state is the IControlState on the object that
//   `_defaultNextStateRef` names (none when the link or the component is missing); without a
//   sequence it takes the one on its own object, adding one when there is none; then
//   HandleNQInitialize.
// - Activate(done): enables the component; when already active nothing else (`done` is not
//   called). Otherwise time in state 0, active, `_autoActivated` then
//   `_autoActivateAndDeactivate` switched on, then HandleStartActivate(done) (base: calls it).
// - Deactivate: when active: inactive, the sequence stopped and disabled, `_autoDeactivated`
//   then `_autoActivateAndDeactivate` switched off, then HandleDeactivated (base: disables this
//   component; the objects stay in the scene).
// - Incoming transition finished (at once without one): StartSequence,
//   HandleTransitionInComplete, the callback with this state, StartSequence again (so the
//   sequence runs from 0 even if the callback stopped it). The outgoing transition finishes with
//   the callback alone.
// - NextState: the override's name when one is set, else the default next state's name, else
//   empty; SetNextState has no effect. `Init` keeps the director; the name comes from
//   `_stateName`.
// - While active, every frame adds the frame's time to TimeInState (-1 before the first
//   activation).

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/boot/bootstrappable.h"
#include "framework/links/nq_link.h"
#include "framework/states/control_state.h"
#include "framework/states/screen_flow_services.h"
#include "framework/states/timed_event_sequence.h"

namespace NQCore::StateManager {

class BaseControlState : public engine::Component, public IControlState, public IBootstrappable {
 public:
  // Scene data.
  std::string _stateName;
  bool _restartActive = false;
  NQLinksList _autoActivated;
  NQLinksList _autoDeactivated;
  NQLinksList _autoActivateAndDeactivate;
  NQLinks::NQLink _defaultNextStateRef;
  engine::Handle<TimedEventSequence> _timedEventSequence;
  engine::Handle<IStateTransition> _transitionIn;
  engine::Handle<IStateTransition> _transitionOut;

  void SetStateName(std::string name) { _stateName = std::move(name); }
  float TimeInState() const { return _timeInState; }
  IControlState* DefaultNextState() const { return _defaultNextState.Get(); }
  void SetNextStateOverride(IControlState* state) {
    _nextStateOverride = engine::Handle<IControlState>(state);
  }
  TimedEventSequence* Sequence() const { return _timedEventSequence.Get(); }
  ControlStateDirector* StateDirector() const { return _stateDirector.Get(); }

  const std::string& StateName() const override { return _stateName; }
  bool IsActive() const override { return _isActive; }
  bool RestartActive() const override { return _restartActive; }
  void SetRestartActive(bool restartActive) override { _restartActive = restartActive; }
  const std::string& NextState() const override;
  void GotoNextState() override;
  void SetNextState(const std::string&) override {}
  void Init(ControlStateDirector* stateDirector, const std::string& name) override;
  void Activate(ActivationComplete onActivated) override;
  void Deactivate() override;
  void StartTransitionOut(TransitionComplete onTransitionComplete) override;
  void StartTranstitionIn(TransitionComplete onTransitionComplete) override;

  void NQInitialize() final;

 protected:
  virtual void HandleNQInitialize() {}
  virtual void HandleStartActivate(ActivationComplete onComplete);
  virtual void HandleTransitionInComplete() {}
  virtual void HandleDeactivated();

  void OnCreated() override { _isActive = false; }
  void OnFrame() override;

 private:
  void RunTransition(const engine::Handle<IStateTransition>& transition, bool incoming,
                     TransitionComplete onTransitionComplete);
  void FinishIncoming(const TransitionComplete& onTransitionComplete);

  bool _isActive = false;
  engine::Handle<IControlState> _defaultNextState;
  engine::Handle<IControlState> _nextStateOverride;
  engine::Handle<ControlStateDirector> _stateDirector;
  float _timeInState = -1;
  mutable std::string _nextStateName;
};

}  // namespace NQCore::StateManager
