#pragma once
// Managers that exist once per run register here and reach each other through `Instance()`.
//
// - `Instance()` gives the registered, live component, or null after logging
//   "Did you forget to call SetupInstance for <type>". Callers check the result.
// - `SetUpInstance()` registers the calling component; a live earlier registration is logged
//   ("Multiple instance found for class: ...") and replaced: the last registration wins.
// - Destroying any component of the class clears the registration (subclasses overriding
//   OnDestroyed call `NQSingleton<T>::OnDestroyed()` unless they mean to keep it). A destroyed
//   component always reads as absent.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/zj_debug.h"

template <class T>
class NQSingleton : public engine::Component {
 public:
  static T* Instance() {
    T* t = instance_.Get();
    if (!t) ZJDebug::LogError("Did you forget to call SetupInstance for " + engine::FullTypeName<T>());
    return t;
  }
  static bool Exists() { return instance_.Get() != nullptr; }

  void SetUpInstance() {
    if (instance_.Get()) ZJDebug::LogError("Multiple instance found for class: " + Text());
    instance_ = engine::Handle<T>(static_cast<T*>(this));
  }

 protected:
  // The destruction step: clears the registration, whichever component holds it.
  void OnDestroyed() override { instance_.Reset(); }

 private:
  static inline engine::Handle<T> instance_;
};
