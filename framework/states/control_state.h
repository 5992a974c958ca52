#pragma once
// Screen states of the control-state machine (control_state_director.h).
//
// `IControlState` is what the director drives; `ControlState` is the component on the root of a
// screen template that implements it:
// - created or booted (NQInitialize): inactive; NQInitialize then runs HandleNQInitialize.
// - `Init(director, name)`: stores both; initialises the incoming transition when there is one.
// - `Activate(done)`: enables the component; when already active nothing else happens (`done` is
//   not called); otherwise time in state 0, active, then HandleStartActivate(done) — the base
//   calls `done` at once.
// - `Deactivate()`: when active: inactive, then HandleDeactivated — the base disables the
//   component and destroys the whole screen (its object, at the end of the frame).
// - `StartTransitionOut` / `StartTranstitionIn`: with no transition object the step finishes at
//   once, otherwise the transition runs through the dispatcher (screen_flow_services.h) and the
//   step finishes when it completes. Finishing, either way: HandleTransitionInComplete, then the
//   callback with this state. If the state has been destroyed meanwhile, only the callback runs,
//   with null.
// - While active, every frame adds the frame's time to `TimeInState()` (-1 before the first
//   activation).
// - `GotoNextState` asks the director to change to `NextState()`; `SetNextState` sets that name.
// State names are the app's state value names ("MiniGameHomeState").
// Subclasses that override OnCreated or OnFrame call the base.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/boot/bootstrappable.h"
#include "framework/states/screen_flow_services.h"

namespace NQCore::StateManager {

class ControlStateDirector;

class IControlState {
 public:
  using ActivationComplete = std::function<void()>;
  using TransitionComplete = std::function<void(IControlState*)>;

  virtual ~IControlState() = default;
  virtual const std::string& StateName() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool RestartActive() const = 0;
  virtual void SetRestartActive(bool restartActive) = 0;
  virtual const std::string& NextState() const = 0;
  virtual void GotoNextState() = 0;
  virtual void SetNextState(const std::string& stateName) = 0;
  virtual void Init(ControlStateDirector* stateDirector, const std::string& name) = 0;
  virtual void Activate(ActivationComplete activationComplete) = 0;
  virtual void Deactivate() = 0;
  virtual void StartTransitionOut(TransitionComplete onTransitionComplete) = 0;
  virtual void StartTranstitionIn(TransitionComplete onTransitionComplete) = 0;
};

class ControlState : public engine::Component, public IControlState, public IBootstrappable {
 public:
  // Template data; either transition may be empty.
  engine::Handle<IStateTransition> _transitionIn;
  engine::Handle<IStateTransition> _transitionOut;
  std::string _stateId;  // the state's value name as the template gives it

  const std::string& StateId() const { return _stateId; }
  float TimeInState() const { return _timeInState; }
  ControlStateDirector* StateDirector() const { return _stateDirector.Get(); }

  const std::string& StateName() const override { return _stateName; }
  bool IsActive() const override { return _isActive; }
  bool RestartActive() const override { return _restartActive; }
  void SetRestartActive(bool restartActive) override { _restartActive = restartActive; }
  const std::string& NextState() const override { return _nextState; }
  void GotoNextState() override;
  void SetNextState(const std::string& stateName) override { _nextState = stateName; }
  void Init(ControlStateDirector* stateDirector, const std::string& name) override;
  void Activate(ActivationComplete onActivated) override;
  void Deactivate() override;
  void StartTransitionOut(TransitionComplete onTransitionComplete) override;
  void StartTranstitionIn(TransitionComplete onTransitionComplete) override;

  // Runs only when the state is part of a booted tree; screens made by the director are not.
  void NQInitialize() final;

 protected:
  virtual void HandleNQInitialize() {}
  // The base calls `onComplete` at once (when given).
  virtual void HandleStartActivate(ActivationComplete onComplete);
  virtual void HandleTransitionInComplete() {}
  // The base disables this component and destroys the state's screen.
  virtual void HandleDeactivated();

  void OnCreated() override { _isActive = false; }
  void OnFrame() override;

 private:
  void RunTransition(const engine::Handle<IStateTransition>& transition,
                     TransitionComplete onTransitionComplete);
  void FinishTransition(const TransitionComplete& onTransitionComplete);

  bool _isActive = false;
  engine::Handle<ControlStateDirector> _stateDirector;
  float _timeInState = -1;
  std::string _stateName;
  bool _restartActive = false;
  std::string _nextState;
};

}  // namespace NQCore::StateManager
