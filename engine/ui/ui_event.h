#pragma once
// The listener lists of a widget event (a button's click, a toggle's change...).
//
// Two lists: template-wired ("persistent") listeners, added by the builder of a screen, and
// run-time listeners added by code. `RemoveAllListeners` clears only the run-time list; the
// wired ones stay until removed one by one. `Invoke` calls the wired listeners first, then the
// run-time ones, each list over a snapshot (see engine/core/event.h).

#include <functional>
#include <utility>

#include "engine/core/event.h"

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // --- run-time listeners
  EventToken AddListener(Handler h, const void* key = nullptr) {
    return runtime_.Add(std::move(h), key);
  }
  // Skipped once `owner` is destroyed.
  EventToken AddBoundListener(const Object* owner, Handler h) {
    return runtime_.AddBound(owner, std::move(h));
  }
  bool RemoveListener(EventToken token) { return runtime_.Remove(token); }
  bool RemoveListenerByKey(const void* key) { return runtime_.RemoveByKey(key); }
  void RemoveAllListeners() { runtime_.Clear(); }
  size_t RuntimeListenerCount() const { return runtime_.Count(); }

  // --- template-wired listeners
  EventToken AddPersistentListener(Handler h, const void* key = nullptr) {
    return persistent_.Add(std::move(h), key);
  }
  EventToken AddPersistentBoundListener(const Object* owner, Handler h) {
    return persistent_.AddBound(owner, std::move(h));
  }
  bool RemovePersistentListener(EventToken token) { return persistent_.Remove(token); }
  size_t PersistentListenerCount() const { return persistent_.Count(); }

  bool HasListeners() const { return persistent_.HasSubscribers() || runtime_.HasSubscribers(); }

  void Invoke(Args... args) {
    persistent_.Invoke(args...);
    runtime_.Invoke(args...);
  }

 private:
  Event<Args...> persistent_;
  Event<Args...> runtime_;
};

}  // namespace engine
