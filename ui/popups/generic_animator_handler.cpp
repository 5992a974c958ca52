/*
 * Turns show and hide requests into animator triggers, with one routine slot shared by both, so a
 * new animation replaces the completion still awaited from the last one.
 */
#include "ui/popups/generic_animator_handler.h"

#include "engine/core/scene_object.h"

void GenericAnimatorHandler::Show(bool forceAnimation, std::function<void()> onComplete) {
  // _shown starts out true, so without the first-activation test an unforced first Show would play
  // nothing.
  if (!_shown || forceAnimation || _firstActivation)
    Play(_showTrigger, _showDuration, std::move(onComplete));
  _shown = true;
}

void GenericAnimatorHandler::Hide(bool forceAnimation, std::function<void()> onComplete) {
  if (_shown || forceAnimation || _firstActivation)
    Play(_hideTrigger, _hideDuration, std::move(onComplete));
  _shown = false;
}

void GenericAnimatorHandler::Play(const std::string& trigger, float duration,
                                  std::function<void()> onComplete) {
  // An animator that is not running ignores parameters anyway; skip it to keep its log quiet.
  engine::Animator* animator = _animator.Get();
  if (animator && animator->IsActiveAndEnabled()) animator->SetTrigger(trigger);
  _firstActivation = false;
  if (_routine.IsRunning()) StopRoutine(_routine);
  _routine = {};
  if (onComplete && Owner()->ActiveInHierarchy())
    _routine = StartRoutine(CompleteAfter(duration, std::move(onComplete)));
}

engine::Routine GenericAnimatorHandler::CompleteAfter(float seconds,
                                                      std::function<void()> onComplete) {
  co_await engine::WaitSeconds{seconds};
  // The handle is emptied before the call, so a callback that starts another Show or Hide does not
  // make Play stop the routine it is running in.
  _routine = {};
  onComplete();
}
