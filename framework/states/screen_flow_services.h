#pragma once
// What the control-state machine needs of the UI layer, as narrow interfaces.
//
// The state machine (framework) runs screen transitions and blocks input during a change, but
// the transition dispatcher and the input blocker are UI components (ui/transitions,
// ui/input) and the framework must not depend on the UI layer. So:
// - a screen state holds its transitions as `IStateTransition` handles (the UI's
//   `StateTransition` components implement it);
// - it runs them through `TransitionDispatch::Provider()`, an `ITransitionDispatcher`
//   (the UI's `TransitionManager` registers itself there when it initialises);
// - the director blocks and unblocks input through `InputBlocking::Provider()`, an
//   `IInputBlocking` (the UI's `InputBlocker` registers itself when it is created).
// Until something registers (and again once the registered component is destroyed) the null
// objects are in force: no transition is ever running, a transition completes at once (with a
// logged warning), and input blocking does nothing.

#include <functional>

#include "framework/core/nq_provider.h"

namespace NQCore::StateManager {

// A screen state's transition as the state machine sees it. Implemented by components only
// (states hold it through weak handles).
class IStateTransition {
 public:
  virtual ~IStateTransition() = default;
  // Puts the transition's visuals at their start.
  virtual void Initialize() = 0;
};

class ITransitionDispatcher {
 public:
  virtual ~ITransitionDispatcher() = default;
  // True while a transition runs; the director drops state requests meanwhile.
  virtual bool TransitionActive() const = 0;
  // Runs `transition` and calls `onComplete` exactly once when it has run (or has been given
  // up on).
  virtual void RunTransition(IStateTransition& transition, std::function<void()> onComplete) = 0;
};

class NullTransitionDispatcher : public ITransitionDispatcher {
 public:
  bool TransitionActive() const override { return false; }
  // Completes at once.
  void RunTransition(IStateTransition& transition, std::function<void()> onComplete) override;
};

class IInputBlocking {
 public:
  virtual ~IInputBlocking() = default;
  // Swallows every touch until EnableInput. Calls are not counted.
  virtual void DisableInput() = 0;
  virtual void EnableInput() = 0;
};

class NullInputBlocking : public IInputBlocking {
 public:
  void DisableInput() override {}
  void EnableInput() override {}
};

class TransitionDispatch
    : public NQStaticProvider<TransitionDispatch, ITransitionDispatcher, NullTransitionDispatcher> {
};

// Runs a state's transition through the dispatcher, or finishes at once when there is none;
// `finish` then gets the state, or null when the state was destroyed meanwhile.
template <class S>
void RunStateTransition(S* state, IStateTransition* transition, std::function<void(S*)> finish) {
  if (!transition) {
    finish(state);
    return;
  }
  engine::Handle<S> self(state);
  TransitionDispatch::Provider()->RunTransition(
      *transition, [self, finish = std::move(finish)] { finish(self.Get()); });
}
class InputBlocking : public NQStaticProvider<InputBlocking, IInputBlocking, NullInputBlocking> {};

}  // namespace NQCore::StateManager
