/*
 * Hands each transition to the provider mapped to its type and keeps a ticketed entry in
 * `_pending` until the provider answers, the per-frame watch gives up on it, or a newer run drops
 * it. Whichever comes first removes the entry, so a later answer finds no ticket and is ignored.
 * NQInitialize has to run before the first transition, because it fills the map that is searched
 * for a provider.
 */
#include "ui/transitions/transition_manager.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"

void TransitionManager::NQInitialize() {
  instance_ = engine::Handle<TransitionManager>(this);
  _providerMapping.clear();
  for (ITransitionProvider* provider : Owner()->GetComponents<ITransitionProvider>())
    for (StateTransition::TransitionType type : provider->GetTypes())
      _providerMapping[type] = engine::Handle<ITransitionProvider>(provider);
  _transitionActive = false;
  NQCore::StateManager::TransitionDispatch::SetProvider(this);
}

void TransitionManager::OnDestroyed() {
  NQCore::StateManager::TransitionDispatch::ClearProvider(this);
}

// Null both for a type that was never mapped and for a mapped provider whose handle no longer
// resolves.
ITransitionProvider* TransitionManager::ProviderFor(StateTransition::TransitionType type) const {
  auto it = _providerMapping.find(type);
  return it == _providerMapping.end() ? nullptr : it->second.Get();
}

void TransitionManager::RunTransition(StateTransition* transitionData, Callback callback) {
  if (!transitionData) {
    ZJDebug::LogError("RunTransition without a transition");
    if (callback) callback(nullptr);
    return;
  }
  const StateTransition::TransitionType type = transitionData->Type();
  ITransitionProvider* provider = ProviderFor(type);
  if (!provider) {
    ZJDebug::LogError("Provider not found for transition: " + engine::NameOf(type));
    // Nothing would ever answer; the caller goes on at once.
    if (callback) callback(transitionData);
    return;
  }
  _transitionActive = true;
  // Drops before the new entry is pushed: the match is by provider, so afterwards it would erase
  // the new run too.
  if (provider->CancelsRunningTransition()) DropRunsOf(provider);
  const int ticket = ++_nextTicket;
  // Stored before the provider is called, so that an answer given within that call finds its
  // ticket. With a duration of 1 and the default time-out of 2 the limit is 3 seconds; a negative
  // duration counts as 0 and gives 2.
  _pending.push_back({ticket, engine::Handle<ITransitionProvider>(provider), type,
                      engine::Handle<StateTransition>(transitionData),
                      std::move(callback), 0.0f,
                      std::max(transitionData->Duration(), 0.0f) + _answerTimeout});
  if (!_watching) {
    // Not a routine: the time-out must run on even while this object is inactive.
    world().frameStart.AddBound(this, [this] { Watch(); });
    _watching = true;
  }
  // The provider may keep the lambda longer than the dispatcher lives, so it captures a handle
  // instead of `this`.
  engine::Handle<TransitionManager> self(this);
  provider->RunTransition(transitionData, [self, ticket](StateTransition* data) {
    TransitionManager* manager = self.Get();
    if (!manager) return;
    Callback done;
    if (!manager->Take(ticket, &done)) return;  // timed out earlier
    if (done) done(data);
    // The callback may have destroyed the dispatcher, so the handle is resolved again.
    if ((manager = self.Get())) manager->OnTransitionComplete();
  });
}

void TransitionManager::RunTransition(NQCore::StateManager::IStateTransition& transition,
                                      std::function<void()> onComplete) {
  auto* data = dynamic_cast<StateTransition*>(&transition);
  if (!data) {
    ZJDebug::LogError("RunTransition: not a StateTransition");
    // Still answers, so that the caller does not wait for a transition that never started.
    if (onComplete) onComplete();
    return;
  }
  RunTransition(data, [done = std::move(onComplete)](StateTransition*) {
    if (done) done();
  });
}

bool TransitionManager::Take(int ticket, Callback* callback) {
  auto it = std::find_if(_pending.begin(), _pending.end(),
                         [&](const Pending& p) { return p.ticket == ticket; });
  if (it == _pending.end()) return false;
  *callback = std::move(it->callback);
  _pending.erase(it);
  return true;
}

void TransitionManager::DropRunsOf(ITransitionProvider* provider) {
  const engine::Handle<ITransitionProvider> handle(provider);
  std::erase_if(_pending, [&](const Pending& p) { return p.provider == handle; });
}

void TransitionManager::Watch() {
  if (_pending.empty()) return;
  const float delta = time().DeltaTime();
  // Tickets are collected first because a callback may start or drop runs, which would change
  // `_pending` during the loop.
  std::vector<int> expired;
  for (Pending& p : _pending) {
    p.elapsed += delta;
    if (p.elapsed >= p.limit) expired.push_back(p.ticket);
  }
  engine::Handle<TransitionManager> self(this);
  for (int ticket : expired) {
    TransitionManager* manager = self.Get();
    if (!manager) return;
    auto it = std::find_if(manager->_pending.begin(), manager->_pending.end(),
                           [&](const Pending& p) { return p.ticket == ticket; });
    // A callback earlier in this pass may already have removed this run.
    if (it == manager->_pending.end()) continue;
    ZJDebug::LogError("Transition timed out: " + engine::NameOf(it->type));
    // Copied out because Take erases the entry that `it` points to.
    engine::Handle<StateTransition> data = it->data;
    Callback done;
    manager->Take(ticket, &done);
    if (done) done(data.Get());
    if ((manager = self.Get())) manager->OnTransitionComplete();
  }
}
