/*
 * Runs a tab through showing and hiding, with the content allowed to arrive late. ShowScreen notes
 * a show that came too early in _showPending, and SetInitialized plays it once the derived tab
 * reports itself built. _hideRoutine marks a hide under way, and both ShowScreen and HideScreen
 * stop it before doing anything else.
 */
#include "app/stats/stats_sub_screen.h"

#include <utility>

void StatsScreenSubScreen::ShowScreen() {
  StopRoutine(_hideRoutine);
  Owner()->SetActive(true);
  _showPending = !_isInitialized;
  if (_isInitialized && Owner()->ActiveInHierarchy())
    if (SequenceHandler* show = _sequenceOnShow.Get()) show->PlaySequence();
}

void StatsScreenSubScreen::SetInitialized(bool initialized) {
  _isInitialized = initialized;
  if (!initialized || !_showPending) return;
  _showPending = false;
  if (Owner()->ActiveInHierarchy() && !_hideRoutine.IsRunning())
    if (SequenceHandler* show = _sequenceOnShow.Get()) show->PlaySequence();
}

bool StatsScreenSubScreen::IsReady() const {
  if (!_isInitialized || _showPending || IsHiding() || !Owner()->ActiveInHierarchy()) return false;
  const SequenceHandler* show = _sequenceOnShow.Get();
  return !show || !show->InProgress();
}

void StatsScreenSubScreen::HideScreen(std::function<void()> onCompleted) {
  _showPending = false;
  // A hide stopped during its wait never calls its own onCompleted; only the newer call's callback
  // can run.
  StopRoutine(_hideRoutine);
  if (!Owner()->ActiveInHierarchy()) {
    if (onCompleted) onCompleted();
    return;
  }
  _hideRoutine = StartRoutine(HideRoutine(std::move(onCompleted)));
}

engine::Routine StatsScreenSubScreen::HideRoutine(std::function<void()> onCompleted) {
  if (SequenceHandler* hide = _sequenceOnHide.Get()) hide->PlaySequence();
  co_await engine::WaitSeconds{_sequenceOutDuration};
  // Deactivating stops this routine after the current step, which still tells the caller.
  std::function<void()> done = std::move(onCompleted);
  // Cleared before the callback, so IsHiding is already false there and a ShowScreen made from it
  // does not stop the routine that is calling it.
  _hideRoutine = {};
  Owner()->SetActive(false);
  if (done) done();
}

void StatsTimeFrameController::OnUpdateTimeFrameButton(int timeFrame) {
  for (auto& dot : _timeFrameOneDots)
    if (engine::SceneObject* o = dot.Get()) o->SetActive(false);
  if (timeFrame >= 0 && static_cast<size_t>(timeFrame) < _timeFrameOneDots.size())
    if (engine::SceneObject* o = _timeFrameOneDots[timeFrame].Get()) o->SetActive(true);
}
