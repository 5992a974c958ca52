#pragma once
// The statistics screen's tab base and its time-frame markers.
//
// `StatsScreenSubScreen` (play history, player stats, leaderboards):
// - `ShowScreen`: stops a running hide, activates the object and, once the tab is built
//   (`IsInitialized`) and active in the hierarchy, plays `_sequenceOnShow`. A tab shown before
//   it is built (its content still loading) plays it when it becomes built, unless hidden since.
// - `HideScreen(onCompleted)`: stops a running hide; an active tab plays `_sequenceOnHide`,
//   waits `_sequenceOutDuration` seconds, deactivates itself and calls `onCompleted`; an
//   inactive one calls `onCompleted` at once.
// - `IsReady`: shown whole: built, active, neither hiding nor still playing its show (the
//   leaderboards tab: its board answered and its rows in place too).
//
// `StatsTimeFrameController::OnUpdateTimeFrameButton(i)`: every marker off, then marker i on
// (an index outside the markers leaves them all off).

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "ui/sequence/sequenced_element.h"

class StatsScreenSubScreen : public engine::Component {
 public:
  engine::Handle<SequenceHandler> _sequenceOnShow;
  engine::Handle<SequenceHandler> _sequenceOnHide;
  float _sequenceOutDuration = 0.5f;

  virtual void ShowScreen();
  virtual void HideScreen(std::function<void()> onCompleted);
  bool IsInitialized() const { return _isInitialized; }
  bool IsHiding() const { return _hideRoutine.IsRunning(); }
  virtual bool IsReady() const;

 protected:
  void SetInitialized(bool initialized);

 private:
  engine::Routine HideRoutine(std::function<void()> onCompleted);

  bool _isInitialized = false;
  bool _showPending = false;  // shown before it was built
  engine::RoutineHandle _hideRoutine;
};

class StatsTimeFrameController : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> _timeFrameOneDots;

  void OnUpdateTimeFrameButton(int timeFrame);
};
