/*
 * Runs a countdown widget with two routines that StartTiming launches together: one subtracts
 * frame time, redraws and finally calls Expire, the other steps the displayed number. Both stand
 * still while Frozen() is true, through a pause or a lost focus. SetTime has to come before
 * StartTiming, which takes the full length from it.
 */
#include "games/holdem/zudorovod_iviz_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "poker/poker_services.h"
#include "ui/audio/audio_names.h"

using engine::NextFrame;
using engine::Routine;

void ZudorovodIvizTimer::SetTime(float seconds) {
  _maxTime = seconds;
  _perFrameTimeRemaining = seconds;
  _timeRemaining = seconds;
}

void ZudorovodIvizTimer::SetText(std::string text) {
  if (engine::Label* label = _timeText.Get()) label->SetText(std::move(text));
}

void ZudorovodIvizTimer::StartTiming(bool resetTimer, std::function<void()> onExpired) {
  if (DisableTimer) return;
  if (resetTimer) {
    _perFrameTimeRemaining = _maxTime;
    _timeRemaining = _maxTime;
  }
  _everStarted = true;
  ++_timing;
  // With -1 the first number counts as new, so a clock that starts within the last seconds ticks
  // at once; ShowTimer must come first because the tick also needs _running.
  _shownSeconds = -1;
  ShowTimer();
  _onExpired = std::move(onExpired);
  UpdateVisuals();
  // The old pair of routines must go before a new pair starts, or both would subtract from the
  // same times.
  StopAllRoutines();
  StartRoutine(PerFrameRoutine());
  StartRoutine(PerSecondRoutine());
}

void ZudorovodIvizTimer::StopTiming() {
  if (!_running) return;
  _running = false;
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Exit");
}

void ZudorovodIvizTimer::ShowGameStartMessage(const std::string& message) {
  if (SkipCountdownMessage) return;
  TablePoker::PokerServices::PlaySound(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Go));
  SetText(message);
  if (engine::Image* fill = _fillImage.Get()) fill->SetFillAmount(1);
  ShowTimer();
}

void ZudorovodIvizTimer::ShowTimer() {
  Owner()->SetActive(true);
  if (!_running)
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Enter");
  _running = true;
}

Routine ZudorovodIvizTimer::PerFrameRoutine() {
  for (;;) {
    // Tested before subtracting: 0.01 s left and a 0.016 s frame give -0.006, which is drawn now
    // and expires on the next pass.
    if (_perFrameTimeRemaining < 0) {
      Expire();
      co_return;
    }
    if (!Frozen()) {
      _perFrameTimeRemaining -= time().DeltaTime();
      UpdateVisuals();
    }
    co_await NextFrame();
  }
}

Routine ZudorovodIvizTimer::PerSecondRoutine() {
  _timeRemaining = _maxTime;
  for (;;) {
    if (_timeRemaining < 0) co_return;
    while (Frozen()) co_await NextFrame();
    UpdateVisuals();
    // One second of running time: a pause or an absence holds the second where it is.
    float counted = 0;
    while (counted < 1) {
      co_await NextFrame();
      if (!Frozen()) counted += time().DeltaTime();
    }
    _timeRemaining -= 1;
  }
}

void ZudorovodIvizTimer::UpdateVisuals() {
  // A length of 0 would divide by zero, so it counts as empty. With 15 of 20 s left the fill is
  // 0.75 and the gradient is read at 0.25.
  const float left = _maxTime > 0 ? _perFrameTimeRemaining / _maxTime : 0.0f;
  if (engine::Image* fill = _fillImage.Get()) {
    fill->SetFillAmount(std::min(1.0f, left));
    fill->SetColor(_gradient.Evaluate(1 - left));
  }
  // Whole seconds, rounded up.
  const float whole = std::floor(_timeRemaining);
  // 14.1 has floor 14 and shows 15; exactly 14 shows 14.
  const int seconds = static_cast<int>(whole) + (_timeRemaining > whole ? 1 : 0);
  SetText(std::to_string(seconds));
  // This method runs each unfrozen frame, so stopping here limits the tick to one per number.
  if (seconds == _shownSeconds) return;
  _shownSeconds = seconds;
  if (_running && seconds >= 1 && seconds <= kTickSeconds)
    if (engine::Animator* animator = _tickAnimator.Get()) animator->SetTrigger("Tick");
}

void ZudorovodIvizTimer::Expire() {
  // Copied before the action runs, since a StartTiming inside it raises _timing.
  const int timing = _timing;
  if (_running && _onExpired) _onExpired();
  // An expiry action that started a new timing keeps it.
  if (timing == _timing) StopTiming();
}

void ZudorovodIvizTimer::OnFocusChanged(bool hasFocus) {
  if (!hasFocus) {
    if (!_everStarted || _timeRemaining <= 0 || paused_ || _awaySince) return;
    _awaySince = world().WallSeconds();
    return;
  }
  if (!_awaySince) return;
  const double away = std::max(0.0, world().WallSeconds() - *_awaySince);
  _awaySince.reset();
  const double whole = std::floor(away);
  // With 12 s left, 3.7 s away charges 3 and leaves 9; 30 s away leaves 0.1.
  const float left = static_cast<float>(std::max(0.1, static_cast<double>(_timeRemaining) - whole));
  _timeRemaining = left;
  _perFrameTimeRemaining = left;
}
