#pragma once
// Keeps its object floating in front of a camera, with hysteresis: once the camera has turned
// more than `_outofrangeAngle` degrees away, the object swings toward the camera's heading until
// it is within `_inrangeAngle` of it, then stays put until the camera turns away again.
//
// Every frame, and once more each time it is enabled (then jumping straight to its goal):
// nothing while locked or without anchor or camera; otherwise the goal is `_distance` ahead of
// the camera along the chosen heading and `_height` up, never lower than the anchor's height
// plus `_minHeight`, and the object moves there by critically damped smoothing over
// `_smoothTime` seconds. `_anchor` is bound by the named link "Anchor" (registered descriptor).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/camera.h"

class LazyFollow : public engine::Component {
 public:
  enum class State { InRange = 0, OutOfRange = 1 };

  // Scene data.
  engine::Handle<engine::Camera> _alternativeCamera;
  float _distance = 0;
  float _height = 0;
  float _smoothTime = 0;
  float _inrangeAngle = 5;
  float _outofrangeAngle = 15;
  float _minHeight = 0.25f;
  engine::Handle<engine::SceneObject> _anchor;

  static const engine::TypeInfo& StaticType();

  // Flips the lock (for a button).
  void OnToggleLock() { _isLocked = !_isLocked; }
  bool IsLocked() const { return _isLocked; }
  State CurrentState() const { return _state; }

 protected:
  void OnEnabled() override;
  void OnFrame() override { Follow(); }

 private:
  void Follow();

  bool _isLocked = false;
  engine::Vector3 _velocity{};
  bool _isFirstFrame = true;
  State _state = State::OutOfRange;
};
