#pragma once
// A callback that can be compared and that knows its owner, for lists that remove "the handler
// equal to this one" (a subscriber's method, or a function under a key).
//
// - `Bind(target, &C::Method)`: equal to another binding of the same object and method; when the
//   target is an engine object it does nothing (and returns R{}) once that object is destroyed.
// - `NQCallback(key, fn, owner)`: equal to another callback with the same key made this way;
//   silent once `owner` (when given) is destroyed.

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"

namespace NQCore {

template <class Sig>
class NQCallback;

template <class R, class... Args>
class NQCallback<R(Args...)> {
 public:
  using Fn = std::function<R(Args...)>;

  NQCallback() = default;
  NQCallback(const void* key, Fn fn, const engine::Object* owner = nullptr)
      : key_(key), fn_(std::move(fn)) {
    if (owner) owner_ = owner->Id();
  }

  template <class C>
  static NQCallback Bind(C* target, R (C::*method)(Args...)) {
    const engine::Object* owner = nullptr;
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      owner = target;
    } else if constexpr (std::is_polymorphic_v<C>) {
      owner = dynamic_cast<const engine::Object*>(target);
    }
    NQCallback cb(target, [target, method](Args... args) -> R {
      return (target->*method)(std::forward<Args>(args)...);
    }, owner);
    static_assert(sizeof(method) <= sizeof(MethodBytes));
    std::memcpy(cb.method_.data(), &method, sizeof(method));
    return cb;
  }

  bool operator==(const NQCallback& o) const { return key_ == o.key_ && method_ == o.method_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  // False once its owner is destroyed.
  bool IsLive() const { return owner_.IsNull() || engine::Object::IsLive(owner_); }
  R operator()(Args... args) const {
    if (!fn_ || !IsLive()) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return fn_(std::forward<Args>(args)...);
  }

 private:
  using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
  const void* key_ = nullptr;
  MethodBytes method_{};
  engine::ObjectId owner_{};
  Fn fn_;
};

}  // namespace NQCore
