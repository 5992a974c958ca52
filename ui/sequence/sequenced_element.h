#pragma once
// The data-driven animation system most screens use.
//
// A `SequencedElement` puts one visual property at a ratio between 0 and 1; playing it runs a
// routine that drives the ratio from 0 to 1 over its duration (1 to 0 when reversed):
// - the first update happens in the frame of the call, with that frame's delta already added
//   (the timer is tested before the addition); the last in-loop update is at ratio 1;
// - one more update at the final ratio follows in the next frame, and OnPlayRoutineEnd one
//   frame after that;
// - a duration of 0 or less applies the final ratio within the call and ends a frame later.
// A `SequenceHandler` plays a list of steps, each after its own delay.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class SequencedElement;

// One step of a sequence.
struct SequenceInfo {
  engine::Handle<SequencedElement> TargetElement;
  float Delay = 0;
  bool Reverse = false;
  float DurationScale = 1;

  SequenceInfo() = default;
  SequenceInfo(engine::Handle<SequencedElement> target, float delay = 0, bool reverse = false,
               float durationScale = 1)
      : TargetElement(target), Delay(delay), Reverse(reverse), DurationScale(durationScale) {}
  // A copy with Reverse flipped when `invert` is set.
  SequenceInfo(const SequenceInfo& source, bool invert)
      : TargetElement(source.TargetElement),
        Delay(source.Delay),
        Reverse(source.Reverse != invert),
        DurationScale(source.DurationScale) {}
};

class SequencedElement : public engine::Component {
 public:
  virtual bool InProgress() const { return _inProgress; }
  virtual void SetPaused(bool paused) { _paused = paused; }
  virtual void SetDuration(float duration) { _duration = duration; }
  virtual float Duration() const { return _duration; }
  float CurrentDurationMultiplier() const { return _currentDurationMultiplier; }

  // Starts a play (restarting a running one); does nothing on an inactive object.
  void PlayAnimation(const SequenceInfo* info, float durationMultiplier = 1);
  // Stops any play and puts the element at its start pose for `info`.
  void Initialize(const SequenceInfo* info);
  // Stops any play where it is; OnPlayRoutineEnd is not called.
  void StopAnimation();
  // Applies a ratio at once, without a routine.
  void SetManualAnimationUpdate(float animationRatio, const SequenceInfo* info) {
    OnPlayRoutineUpdate(info, animationRatio);
  }

 protected:
  // `info` may be null in every hook: treat it as a forward play.
  virtual void OnInitialize(const SequenceInfo* info) {}
  virtual void OnPlayRoutineBegin(const SequenceInfo* info) {}
  virtual void OnPlayRoutineUpdate(const SequenceInfo* info, float animRatio) {}
  virtual void OnPlayRoutineEnd(const SequenceInfo* info) {}

  float _duration = 1;
  bool _inProgress = false;
  bool _paused = false;
  float _currentDurationMultiplier = 1;

 private:
  engine::Routine AnimationRoutine(std::optional<SequenceInfo> info, float durationMultiplier);
  void StopRoutineIfAny();

  engine::RoutineHandle _animationRoutine;
};

class SequenceHandler : public engine::Component {
 public:
  // Stops the handler's own routines, then plays every step (see the header comment).
  void PlaySequence();
  // Stops the handler's routines and puts every target at its start pose, in array order.
  void Initialize();
  // Stops the handler's routines and every target's play; poses stay as they are.
  void StopSequence();
  // From `PlaySequence` until every step has played its target through (delays included).
  bool InProgress() const;

  std::vector<SequenceInfo>& Sequences() { return _sequencedElements; }
  const std::vector<SequenceInfo>& Sequences() const { return _sequencedElements; }

  float _activationDelay = 0;
  float _overallDelayMultiplier = 1;
  float _overallDurationMultiplier = 1;
  std::vector<SequenceInfo> _sequencedElements;

 private:
  engine::Routine PlayRoutine();
  engine::Routine StepRoutine(SequenceInfo info);

  engine::RoutineHandle _playRoutine;
  std::vector<engine::RoutineHandle> _stepRoutines;
};
