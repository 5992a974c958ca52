#pragma once
// Removes its object at once when created.

#include "engine/core/component.h"
#include "engine/core/world.h"

class AutoDestroy : public engine::Component {
 protected:
  void OnCreated() override { world().DestroyImmediate(Owner()); }
};
