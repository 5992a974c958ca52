#pragma once
// Multicast events.
//
// - Handlers run in the order they were added, over a snapshot taken when `Invoke` starts: a
//   handler added during dispatch waits for the next `Invoke`, and one removed during dispatch
//   still runs in this one (as a multicast delegate does).
// - `Add` returns a token for `Remove`. A handler may also carry a key (any address, usually
//   the subscriber) so that callers can remove "the first handler of this subscriber".
// - A handler bound to an engine object (`AddBound`) is skipped once that object is destroyed.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Add(Handler handler, const void* key = nullptr) {
    auto e = std::make_shared<Entry>();
    e->token = ++nextToken_;
    e->key = key;
    e->handler = std::move(handler);
    entries_.push_back(std::move(e));
    return nextToken_;
  }

  // Skipped (and dropped) once `owner` is destroyed. The owner also serves as the key.
  EventToken AddBound(const Object* owner, Handler handler) {
    EventToken t = Add(std::move(handler), owner);
    entries_.back()->bound = true;
    entries_.back()->owner = owner ? owner->Id() : ObjectId{};
    return t;
  }

  bool Remove(EventToken token) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e->token == token; });
    if (it == entries_.end()) return false;
    (*it)->removed = true;
    entries_.erase(it);
    return true;
  }

  // Removes the earliest (or, with `latest`, the most recent) handler carrying `key`.
  bool RemoveByKey(const void* key, bool latest = false) {
    auto match = [&](const auto& e) { return e->key == key; };
    if (latest) {
      auto it = std::find_if(entries_.rbegin(), entries_.rend(), match);
      if (it == entries_.rend()) return false;
      return Remove((*it)->token);
    }
    auto it = std::find_if(entries_.begin(), entries_.end(), match);
    if (it == entries_.end()) return false;
    return Remove((*it)->token);
  }

  void RemoveAllByKey(const void* key) {
    while (RemoveByKey(key)) {
    }
  }

  void Clear() { entries_.clear(); }

  bool HasSubscribers() const {
    for (auto& e : entries_)
      if (!e->bound || Object::IsLive(e->owner)) return true;
    return false;
  }
  size_t Count() const { return entries_.size(); }

  void Invoke(Args... args) {
    if (entries_.empty()) return;
    // The snapshot reuses its memory unless an invocation is already running.
    std::vector<std::shared_ptr<Entry>> local;
    std::vector<std::shared_ptr<Entry>>& snapshot = invoking_ ? local : spare_;
    snapshot.assign(entries_.begin(), entries_.end());
    bool outer = !invoking_;
    invoking_ = true;
    bool stale = false;
    for (auto& e : snapshot) {
      if (e->bound && !Object::IsLive(e->owner)) {
        stale = true;
        continue;
      }
      e->handler(args...);
    }
    if (outer) invoking_ = false;
    snapshot.clear();
    if (stale)
      std::erase_if(entries_, [](const auto& e) { return e->bound && !Object::IsLive(e->owner); });
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Entry {
    EventToken token = 0;
    const void* key = nullptr;
    bool bound = false;
    bool removed = false;
    ObjectId owner{};
    Handler handler;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<std::shared_ptr<Entry>> spare_;  // the outermost invocation's snapshot
  bool invoking_ = false;
  EventToken nextToken_ = 0;
};

}  // namespace engine
