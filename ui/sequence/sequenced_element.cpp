/*
 * Plays single timed elements and runs sets of them as a sequence. `PlayAnimation` starts a
 * routine that calls the begin hook, feeds the update hook a ratio as time passes, and finishes
 * with an exact end ratio and the end hook. `SequenceHandler` waits out its activation delay, then
 * gives each entry its own routine, which initialises the target, waits the entry's delay and
 * plays it.
 */
#include "ui/sequence/sequenced_element.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

void SequencedElement::StopRoutineIfAny() {
  if (_animationRoutine.IsRunning()) StopRoutine(_animationRoutine);
  _animationRoutine = {};
}

void SequencedElement::PlayAnimation(const SequenceInfo* info, float durationMultiplier) {
  // A call on an inactive object is dropped, not remembered, and leaves the element's state as it
  // was.
  if (!Owner()->ActiveInHierarchy()) return;
  _currentDurationMultiplier = durationMultiplier;
  StopRoutineIfAny();
  _inProgress = false;
  // The routine owns its copy, so the caller's info need only live for this call.
  std::optional<SequenceInfo> copy;
  if (info) copy = *info;
  _animationRoutine = StartRoutine(AnimationRoutine(std::move(copy), durationMultiplier));
}

void SequencedElement::Initialize(const SequenceInfo* info) {
  StopRoutineIfAny();
  _inProgress = false;
  OnInitialize(info);
}

void SequencedElement::StopAnimation() {
  StopRoutineIfAny();
  _inProgress = false;
}

engine::Routine SequencedElement::AnimationRoutine(std::optional<SequenceInfo> info,
                                                   float durationMultiplier) {
  const SequenceInfo* in = info ? &*info : nullptr;
  _inProgress = true;
  OnPlayRoutineBegin(in);
  float timer = 0;
  // A `_duration` of 0.5 with scale 2 and multiplier 1.5 plays for 1.5 seconds.
  float d = in ? _duration * in->DurationScale * durationMultiplier : _duration;
  bool reversed = in && in->Reverse;
  while (timer < d) {
    if (_paused) co_await engine::NextFrame();  // read once per loop step, after the test
    timer += time().DeltaTime();
    float ratio = std::clamp(timer / d, 0.0f, 1.0f);
    OnPlayRoutineUpdate(in, reversed ? 1 - ratio : ratio);
    co_await engine::NextFrame();
  }
  // Lands exactly on the end pose. A duration of zero skips the loop, and so the division by `d`,
  // and comes straight here.
  OnPlayRoutineUpdate(in, reversed ? 0.0f : 1.0f);
  // The element still counts as in progress for this one frame after its last update.
  co_await engine::NextFrame();
  OnPlayRoutineEnd(in);
  _inProgress = false;
}

void SequenceHandler::PlaySequence() {
  StopAllRoutines();
  _stepRoutines.clear();
  _playRoutine = StartRoutine(PlayRoutine());
}

bool SequenceHandler::InProgress() const {
  // Progress covers three stages in turn: the activation delay, the steps waiting out their own
  // delays, and the targets still playing.
  if (_playRoutine.IsRunning()) return true;
  for (const engine::RoutineHandle& step : _stepRoutines)
    if (step.IsRunning()) return true;
  for (const SequenceInfo& info : _sequencedElements)
    if (SequencedElement* target = info.TargetElement.Get(); target && target->InProgress())
      return true;
  return false;
}

void SequenceHandler::Initialize() {
  // Waiting steps are stopped first; otherwise one could still play a target after it was reset.
  StopAllRoutines();
  for (const SequenceInfo& info : _sequencedElements)
    if (SequencedElement* target = info.TargetElement.Get()) target->Initialize(&info);
}

void SequenceHandler::StopSequence() {
  StopAllRoutines();
  for (const SequenceInfo& info : _sequencedElements)
    if (SequencedElement* target = info.TargetElement.Get()) target->StopAnimation();
}

engine::Routine SequenceHandler::PlayRoutine() {
  float timer = 0;
  while (timer < _activationDelay) {
    timer += time().DeltaTime();
    co_await engine::NextFrame();
  }
  // Copies: a step keeps its info even if the array changes while it waits.
  std::vector<SequenceInfo> steps = _sequencedElements;
  for (const SequenceInfo& info : steps) _stepRoutines.push_back(StartRoutine(StepRoutine(info)));
}

engine::Routine SequenceHandler::StepRoutine(SequenceInfo info) {
  // Done before the delay, so the target waits in its start pose.
  if (SequencedElement* target = info.TargetElement.Get()) target->Initialize(&info);
  co_await engine::NextFrame();
  float timer = 0;
  while (timer < info.Delay * _overallDelayMultiplier) {
    timer += time().DeltaTime();
    co_await engine::NextFrame();
  }
  // Looked up again because the target may have been destroyed during the wait.
  if (SequencedElement* target = info.TargetElement.Get())
    target->PlayAnimation(&info, _overallDurationMultiplier);
}
