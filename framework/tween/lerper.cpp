/*
 * Moves a float from one value to another over time and reports each step to a callback. LerpValue
 * finds or adds the component, StartLerp chooses between a routine and an immediate finish, and
 * Tween does the work frame by frame.
 */
#include "framework/tween/lerper.h"

#include "framework/zj_debug.h"

void Lerper::LerpValue(engine::SceneObject* go, float fromValue, float toValue, float duration,
                       SetValue onSetValue, Complete onComplete) {
  if (!go) return;
  go->GetOrAddComponent<Lerper>()->StartLerp(fromValue, toValue, duration, std::move(onSetValue),
                                             std::move(onComplete));
}

void Lerper::StartLerp(float fromValue, float toValue, float duration, SetValue onSetValue,
                       Complete onComplete) {
  if (Owner()->ActiveInHierarchy()) {
    StartRoutine(Tween(fromValue, toValue, duration, std::move(onSetValue), std::move(onComplete)));
    return;
  }
  if (onSetValue) onSetValue(Owner(), toValue);
  if (onComplete) onComplete(Owner());
}

void Lerper::Set(const SetValue& onSetValue, float value) {
  if (onSetValue) {
    onSetValue(Owner(), value);
  } else {
    ZJDebug::LogError("Lerper has no SetValue Func: " + Owner()->Name());
  }
}

engine::Routine Lerper::Tween(float fromValue, float toValue, float duration, SetValue onSetValue,
                              Complete onComplete) {
  float elapsed = 0;
  if (duration > 0) {
    while (elapsed < duration) {
      // Linear in elapsed time: from 10 to 20 over 2 seconds, 0.5 seconds in gives 10 + 0.25 * 10
      // = 12.5.
      Set(onSetValue, fromValue + elapsed / duration * (toValue - fromValue));
      co_await engine::NextFrame();
      elapsed += time().DeltaTime();
    }
  }
  // The last step usually overshoots duration, so the end value is set here exactly.
  Set(onSetValue, toValue);
  if (onComplete) onComplete(Owner());
}
