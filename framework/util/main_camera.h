#pragma once
// The main camera of the current world (engine/ui/camera.h); null when it has none.

#include "engine/ui/camera.h"

namespace NQCore {

class MainCamera {
 public:
  static engine::Camera* Camera() { return engine::Camera::Main(); }
};

}  // namespace NQCore
