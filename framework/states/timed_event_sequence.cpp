/*
 * Advances a clock on fixed steps and passes each old and new time to CheckEvents. Each window
 * starts exactly where the last one ended, so no event time falls between two steps. Stopping
 * leaves the event list alone, so a restarted sequence fires its events again.
 */
#include "framework/states/timed_event_sequence.h"

#include <utility>

#include "engine/core/scene_object.h"

namespace NQCore::StateManager {

void TimedEventSequence::NQInitialize() {
  for (const TimedEvent& e : _timedEvents)
    if (e._atTime > _lastEventTime) _lastEventTime = e._atTime;
}

void TimedEventSequence::StartSequence() {
  _isRunning = true;
  _currentTime = 0;
  SetEnabled(true);
  Owner()->SetActive(true);
}

void TimedEventSequence::StopSequence(bool disableMe) {
  _isRunning = false;
  if (disableMe) SetEnabled(false);
}

void TimedEventSequence::ContinueSequence() {
  _isRunning = true;
  SetEnabled(true);
  // A clock still at -1 would otherwise have to climb to 0 before the first event could fire.
  if (_currentTime < 0) _currentTime = 0;
}

void TimedEventSequence::AddTimedEvent(float atTime, std::function<void()> action) {
  TimedEvent e;
  e._atTime = atTime;
  e._action = std::move(action);
  _timedEvents.push_back(std::move(e));
  if (_lastEventTime < 0 || _lastEventTime < atTime) _lastEventTime = atTime;
}

void TimedEventSequence::OnFixedStep() {
  if (!_isRunning) return;
  const float prev = _currentTime;
  _currentTime += time().FixedDeltaTime();
  CheckEvents(prev, _currentTime);
}

void TimedEventSequence::CheckEvents(float prevTime, float currentTime) {
  // By index over the events present now: a firing event may add or clear events.
  const size_t count = _timedEvents.size();
  // The saved count keeps out events added during this pass; the live size check ends the loop if
  // an event clears the list.
  for (size_t i = 0; i < count && i < _timedEvents.size(); ++i) {
    const float at = _timedEvents[i]._atTime;
    if (!(prevTime <= at && at < currentTime)) continue;
    // Copies: the event may be removed while it runs.
    NQCoreUtils::NQEvent handler = _timedEvents[i]._eventHandler;
    std::function<void()> action = _timedEvents[i]._action;
    handler.Invoke();
    if (action) action();
  }
}

}  // namespace NQCore::StateManager
