#pragma once
// A loop over an object's live components of one type that copies no list (for code that runs
// every frame): `EachComponent<Canvas>(object, [](Canvas& c) { ... })`. Components added
// meanwhile are not visited; one destroyed meanwhile is passed over.

#include <cstddef>

#include "engine/core/scene_object.h"

namespace engine {

template <class T, class F>
void EachComponent(const SceneObject& o, F&& fn) {
  const size_t count = o.ComponentCount();
  for (size_t i = 0; i < count && i < o.ComponentCount(); ++i) {
    Component* c = o.ComponentAt(i);
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c)) fn(*t);
  }
}

}  // namespace engine
