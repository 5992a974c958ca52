#pragma once
// Interface lookup on the components of scene objects.

#include <functional>
#include <vector>

#include "engine/core/scene_object.h"

template <class T>
using InvokeFunc = std::function<void(T* item)>;

class NQInterfaces {
 public:
  // `o` as a T, or null.
  template <class T, class U>
  static T* GetInterface(U* o) {
    return dynamic_cast<T*>(o);
  }

  // The first component of `go`, in component order, that implements T; when there is none and
  // `recursive`, the same search in each child in order, depth first (inactive ones included).
  template <class T>
  static T* GetInterface(const engine::SceneObject* go, bool recursive) {
    if (!go) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    if (!recursive) return nullptr;
    for (engine::SceneObject* child : go->Children())
      if (T* t = GetInterface<T>(child, true)) return t;
    return nullptr;
  }

  // Every component of `go` and its descendants, inactive ones included, that implements T, in
  // hierarchy order (go first).
  template <class T>
  static std::vector<T*> GetInterfaces(const engine::SceneObject* go) {
    if (!go) return {};
    return go->GetComponentsInChildren<T>(true);
  }

  template <class T>
  static void InvokeOnInterfaces(const engine::SceneObject* go, const InvokeFunc<T>& func) {
    if (!func) return;
    for (T* item : GetInterfaces<T>(go)) func(item);
  }
};
