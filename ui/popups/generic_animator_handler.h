#pragma once
// Show and hide animations driven by animator triggers, with a completion call after a fixed
// time (whatever the animation itself does).
//
// `Show(force, onComplete)`: only when the handler is not shown, or `force`, or on its first
// activation: sets `_showTrigger`, clears the first-activation flag, stops a pending completion
// wait and, with `onComplete`, waits `_showDuration` seconds of game time and calls it. In every
// case the handler is shown afterwards; when nothing ran, no trigger is set and `onComplete` is
// never called. `Hide` is the mirror with `_hideTrigger` and `_hideDuration`. The wait runs on
// the handler's object: on an inactive object the trigger is still set but `onComplete` is never
// called (and a pending wait stops when the object is deactivated).

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class GenericAnimatorHandler : public engine::Component {
 public:
  engine::Handle<engine::Animator> _animator;
  std::string _showTrigger = "In";
  std::string _hideTrigger = "Out";
  float _showDuration = 0.17f;
  float _hideDuration = 0.17f;

  void Show(bool forceAnimation, std::function<void()> onComplete = {});
  void Hide(bool forceAnimation, std::function<void()> onComplete = {});

  bool IsShown() const { return _shown; }
  bool IsFirstActivation() const { return _firstActivation; }
  bool IsWaiting() const { return _routine.IsRunning(); }

 private:
  void Play(const std::string& trigger, float duration, std::function<void()> onComplete);
  engine::Routine CompleteAfter(float seconds, std::function<void()> onComplete);

  bool _firstActivation = true;
  bool _shown = true;
  engine::RoutineHandle _routine;
};
