#pragma once
// Identity and weak handles for everything the engine owns (scene objects, components,
// routines).
//
// - Every `Object` gets an id: a slot index plus a generation. Destroying the object bumps the
//   slot's generation, so every `Handle` to it reads empty from then on, even while the memory
//   is still kept (the engine frees destroyed objects only at the end of the frame).
// - A `Handle<T>` is a small copyable value that owns nothing. Store handles across frames,
//   never raw pointers, and resolve them with `Get()` where they are used.
// - Main thread only.

#include <cstdint>
#include <type_traits>

namespace engine {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr bool IsNull() const { return generation == 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  // False once the object is destroyed, even while its memory is still kept.
  bool IsAlive() const;

  static bool IsLive(ObjectId id);

 protected:
  // Makes every handle to this object read empty. Idempotent.
  void Revoke();

 private:
  friend class World;
  friend class RoutineScheduler;

  ObjectId id_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : ptr_(target) {
    if (target) id_ = AsObject(target)->Id();
    if (id_.IsNull()) ptr_ = nullptr;
  }
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  // The target, or null once it is destroyed.
  T* Get() const { return (ptr_ && Object::IsLive(id_)) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  ObjectId Id() const { return id_; }
  void Reset() { *this = Handle(); }

  // Two handles are equal when they name the same object (an emptied handle keeps its id).
  bool operator==(const Handle& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  static const Object* AsObject(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(p);
    } else {
      return dynamic_cast<const Object*>(p);
    }
  }

  T* ptr_ = nullptr;
  ObjectId id_{};
};

}  // namespace engine
