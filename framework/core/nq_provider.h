#pragma once
// Optional services behind null objects: readers always get something safe to call.
//
// - `Provider()` gives the current implementation; until one is set, and again after it is
//   cleared or destroyed, the class's null object (`NULLT`, made once and kept).
// - `SetProvider(p)` makes `p` current; `ClearProvider(p)` clears it only when `p` is current.
// - An implementation that is an engine object (a component) is held weakly: once destroyed it
//   reads as cleared.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace NQCore {

namespace detail {
// Holds a service implementation weakly when it is an engine object, plainly otherwise.
template <class IT>
class ProviderSlot {
 public:
  IT* Get() const {
    if (!raw_) return nullptr;
    if (!isObject_) return raw_;
    return handle_.Get() ? raw_ : nullptr;
  }
  void Set(IT* p) {
    raw_ = p;
    auto* obj = dynamic_cast<engine::Object*>(p);
    isObject_ = obj != nullptr;
    handle_ = isObject_ ? engine::Handle<engine::Object>(obj) : engine::Handle<engine::Object>();
  }

 private:
  IT* raw_ = nullptr;
  bool isObject_ = false;
  engine::Handle<engine::Object> handle_;
};
}  // namespace detail

template <class T, class IT, class NULLT>
class NQStaticProvider {
 public:
  static IT* Provider() {
    IT* p = slot_.Get();
    return p ? p : NullObject();
  }
  static void SetProvider(IT* provider) { slot_.Set(provider); }
  static void ClearProvider(IT* provider) {
    if (provider && slot_.Get() == provider) slot_.Set(nullptr);
  }
  // True while a real implementation (not the null object) is current.
  static bool HasProvider() { return slot_.Get() != nullptr; }

 private:
  static IT* NullObject() {
    static NULLT nullObject;
    return &nullObject;
  }
  static inline detail::ProviderSlot<IT> slot_;
};

// The same as a component base: the component registers itself when created.
template <class T, class IT, class NULLT>
class NQProvider : public engine::Component {
 public:
  static T* Instance() { return instance_.Get(); }
  static IT* Provider() { return NQStaticProvider<T, IT, NULLT>::Provider(); }
  static void SetProvider(IT* p) { NQStaticProvider<T, IT, NULLT>::SetProvider(p); }
  static void ClearProvider(IT* p) { NQStaticProvider<T, IT, NULLT>::ClearProvider(p); }

 protected:
  // Created: this is the instance and the null object is in force.
  void OnCreated() override {
    instance_ = engine::Handle<T>(static_cast<T*>(this));
    NQStaticProvider<T, IT, NULLT>::SetProvider(nullptr);
  }
  void OnDestroyed() override { instance_.Reset(); }

 private:
  static inline engine::Handle<T> instance_;
};

}  // namespace NQCore
