#pragma once
// Callbacks that belong to an engine object: `BindTo(owner, fn)` gives a callable that runs
// `fn` only while `owner` is alive and does nothing once it is destroyed. Use it for late
// answers (back end, HTTP, delayed calls) whose owner may be gone when they arrive.
//
//   backend->SaveProgression(text, engine::BindTo(this, [this] { saved_ = true; }), {});
//
// A null owner gives a callable that never runs `fn`; so does an empty std::function.

#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace engine {

template <class F>
auto BindTo(const Object* owner, F fn) {
  ObjectId id = owner ? owner->Id() : ObjectId{};
  return [id, fn = std::move(fn)](auto&&... args) mutable {
    if (!Object::IsLive(id)) return;
    if constexpr (std::is_constructible_v<bool, F&>) {
      if (!static_cast<bool>(fn)) return;  // an empty std::function
    }
    fn(std::forward<decltype(args)>(args)...);
  };
}

}  // namespace engine
