#pragma once
// Fires events at set times after its start, counted on the fixed-step clock.
//
// - Idle at creation (`CurrentTime` and `LastEventTime` -1). `StartSequence` runs it from 0
//   (enabling the component and activating its object); `StopSequence` stops the clock (with
//   `disableMe` also disabling the component); `ContinueSequence` resumes from the kept time
//   (a negative time becomes 0).
// - Each fixed step while running and enabled: prev = time, time += step, then every event with
//   prev <= at < time fires, in list order: its wired event, then its code action. An event at
//   0 fires in the first step after the start; one exactly at a step's end fires in the next.
//   The sequence keeps running after its last event until stopped.
// - Events added or cleared by a firing event take effect from the next step.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "framework/boot/bootstrappable.h"
#include "framework/util/nq_event.h"

namespace NQCore::StateManager {

class TimedEventSequence : public engine::Component, public IBootstrappable {
 public:
  struct TimedEvent {
    float _atTime = 0;
    NQCoreUtils::NQEvent _eventHandler;  // wired by a template builder; may be empty
    std::function<void()> _action;       // added by code; may be empty
  };

  // Template data.
  std::string _sequenceName;
  std::vector<TimedEvent> _timedEvents;

  const std::string& SequenceName() const { return _sequenceName; }
  bool IsRunning() const { return _isRunning; }
  float CurrentTime() const { return _currentTime; }
  float LastEventTime() const { return _lastEventTime; }

  // Raises LastEventTime to the latest event time of the list.
  void NQInitialize() override;

  void StartSequence();
  void StopSequence(bool disableMe);
  void ContinueSequence();
  void AddTimedEvent(float atTime, std::function<void()> action);
  // Empties the list; LastEventTime stays.
  void ClearEvents() { _timedEvents.clear(); }
  void CheckEvents(float prevTime, float currentTime);
  bool TestShouldFireEvent(const TimedEvent&) const { return true; }

 protected:
  void OnFixedStep() override;

 private:
  bool _isRunning = false;
  float _currentTime = -1;
  float _lastEventTime = -1;
};

}  // namespace NQCore::StateManager
