#pragma once
// The transition dispatcher: runs a state's transition through the provider that serves its
// type, and tells the state machine whether a transition is running.
//
// - NQInitialize: becomes `Instance()` and the framework's transition dispatcher
//   (NQCore::StateManager::TransitionDispatch); maps each type that a provider component on its
//   own object serves to that provider, in component order (a later provider replaces an
//   earlier one for the same type); not running.
// - `RunTransition(transition, callback)`:
//   - no provider for the type: logs "Provider not found for transition: <type name>" and
//     completes at once (the callback runs within the call); `TransitionActive` keeps its value;
//   - otherwise `TransitionActive` becomes true and the provider runs it; when it answers, the
//     caller's callback runs first (`TransitionActive` still true), then the dispatcher's own
//     completion sets `TransitionActive` false. So a transition started from inside that
//     callback runs with `TransitionActive` false once the callback has returned.
// - A provider that does not answer within the transition's duration plus `_answerTimeout`
//   seconds of game time (counted from the frame after the call, whether or not the
//   dispatcher's object is active) is given up on: "Transition timed out: <type name>" is logged
//   and the transition completes as if it had answered. A late answer is then ignored: every
//   run completes at most once.
// - A provider that cancels its running transition when it starts another
//   (`CancelsRunningTransition`, the sequence provider) takes the earlier run with it: that run
//   is dropped without its callback and never times out, and `TransitionActive` stays true for
//   the new run.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/boot/bootstrappable.h"
#include "framework/states/screen_flow_services.h"
#include "ui/transitions/state_transition.h"

class ITransitionProvider {
 public:
  using Completion = std::function<void(StateTransition*)>;
  virtual ~ITransitionProvider() = default;
  virtual std::vector<StateTransition::TransitionType> GetTypes() const = 0;
  // Runs the transition and calls `completionCallback` with `transitionData` when it has run.
  virtual void RunTransition(StateTransition* transitionData, Completion completionCallback) = 0;
  // True when a new run stops the running one, whose callback then never comes.
  virtual bool CancelsRunningTransition() const { return false; }
};

class TransitionManager : public engine::Component,
                          public IBootstrappable,
                          public NQCore::StateManager::ITransitionDispatcher {
 public:
  using Callback = std::function<void(StateTransition*)>;

  // Seconds a provider may take beyond the transition's duration.
  float _answerTimeout = 2.0f;

  static TransitionManager* Instance() { return instance_.Get(); }

  void NQInitialize() override;
  void RunTransition(StateTransition* transitionData, Callback callback);
  bool TransitionActive() const override { return _transitionActive; }

  // The state machine's entry (screen_flow_services.h).
  void RunTransition(NQCore::StateManager::IStateTransition& transition,
                     std::function<void()> onComplete) override;

  // The provider serving `type`, or null.
  ITransitionProvider* ProviderFor(StateTransition::TransitionType type) const;
  size_t PendingCount() const { return _pending.size(); }

 protected:
  void OnDestroyed() override;

 private:
  struct Pending {
    int ticket;
    engine::Handle<ITransitionProvider> provider;
    StateTransition::TransitionType type;
    engine::Handle<StateTransition> data;
    Callback callback;
    float elapsed;
    float limit;
  };
  // Removes the run and gives its callback; false when it already completed.
  bool Take(int ticket, Callback* callback);
  // Forgets the runs of `provider` still waiting; their callbacks never run.
  void DropRunsOf(ITransitionProvider* provider);
  void OnTransitionComplete() { _transitionActive = false; }
  void Watch();

  static inline engine::Handle<TransitionManager> instance_;
  std::map<StateTransition::TransitionType, engine::Handle<ITransitionProvider>> _providerMapping;
  bool _transitionActive = false;
  std::vector<Pending> _pending;
  int _nextTicket = 0;
  bool _watching = false;
};
