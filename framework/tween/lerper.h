#pragma once
// Tweens one float from a start to an end value over a duration, handing each value to a
// callback (the fade transition drives its overlay's opacity with it).
//
// - The first value (fromValue) is set in the starting frame; the last is exactly toValue,
//   followed by onComplete. Duration 0 or less sets toValue and completes at once.
// - On an inactive object nothing runs over frames: toValue is set and onComplete called at once.
// - A tween stops silently, without onComplete, when its object is deactivated or destroyed.
//   Two tweens on one Lerper both run.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

class Lerper : public engine::Component {
 public:
  using SetValue = std::function<void(engine::SceneObject*, float)>;
  using Complete = std::function<void(engine::SceneObject*)>;

  // Uses (or adds) the Lerper of `go` and starts the tween on it.
  static void LerpValue(engine::SceneObject* go, float fromValue, float toValue, float duration,
                        SetValue onSetValue, Complete onComplete);
  void StartLerp(float fromValue, float toValue, float duration, SetValue onSetValue,
                 Complete onComplete);

 private:
  engine::Routine Tween(float fromValue, float toValue, float duration, SetValue onSetValue,
                        Complete onComplete);
  void Set(const SetValue& onSetValue, float value);
};
