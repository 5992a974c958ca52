/*
 * Drives a phase with two routines: StartDelayRoutine waits out the start message, then
 * StartCounting launches CountingRoutine, which runs each frame until EndGame. perFrameTimer_
 * holds the real time left; the whole seconds, the text and the bar are derived from it in
 * ShowTimeLeft. OverrideDuration and a return of focus change that value from outside the loop.
 * The small setters store what is shown before telling the view, so the state can be read without
 * a view.
 */
#include "games/vizorevov/game_timer_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/text_lookup.h"

using engine::NextFrame;
using engine::Routine;
using engine::WaitSeconds;

namespace {
const char* BoolText(bool b) {
  return b ? "True" : "False";
}
}  // namespace

void GameTimerController::SetWallClock(std::shared_ptr<VizoRevov::WallClock> clock) {
  // A null clock selects the system clock, because OnFocusChanged uses clock_ without a check.
  clock_ = clock ? std::move(clock) : VizoRevov::WallClock::System();
}

void GameTimerController::SetBlocking(bool on) {
  blocking_ = on;
  if (view_) view_->SetBlocking(on);
}

void GameTimerController::SetSecondsText(std::string text) {
  secondsText_ = std::move(text);
  if (view_) view_->SetSecondsText(secondsText_, secondsVisible_);
}

void GameTimerController::SetBarFill(float ratio) {
  barFill_ = ratio;
  if (view_) view_->SetBarFill(ratio);
}

void GameTimerController::Initialize() {
  SetSecondsText("");
}

void GameTimerController::ClearVisuals() {
  SetBarFill(0);
  SetSecondsText("");
}

void GameTimerController::StartGame(VizoRevovVariant variant, int duration, float interval) {
  variant_ = variant;
  gameDuration_ = duration;
  countdownInterval_ = interval;
  SetBlocking(true);
  SetSecondsText(VizoRevov::GetLocalizedString("vizorevov_game_start_message"));
  timerForcedComplete_ = false;
  timeIsUp_ = false;
  pausedTime_.reset();  // a moment from an earlier phase must not be charged to this one
  StopAllRoutines();
  activeMainTimerRoutine_ = {};
  // Marks any earlier delay routine as outdated. If the callback of phase 1 calls StartGame,
  // phase_ becomes 2, and the old routine sees the difference and leaves without starting a second
  // count.
  ++phase_;
  StartRoutine(StartDelayRoutine(phase_));
  if (OnGameInitialized) OnGameInitialized(duration);
}

Routine GameTimerController::StartDelayRoutine(int phase) {
  co_await WaitSeconds{variant_ == VizoRevovVariant::MainGame ? gameStartDelayMain_
                                                              : gameStartDelayBonus_};
  if (OnCountdownComplete) OnCountdownComplete();
  OnCountdownCompleteSFX.Invoke();
  if (phase != phase_) co_return;  // a callback started another phase
  StartCounting();
}

void GameTimerController::StartCounting() {
  // One count at a time, even when the time was overridden during the delay.
  if (activeMainTimerRoutine_) StopRoutine(activeMainTimerRoutine_);
  // Loads the full duration, replacing any time set while the delay was running.
  perFrameTimer_ = static_cast<float>(gameDuration_);
  activeMainTimerRoutine_ = StartRoutine(CountingRoutine());
}

// The seconds shown and the bar, from the time left.
void GameTimerController::ShowTimeLeft() {
  // With 59.2 seconds left of 60, the display reads 60 and the bar stands at about 0.99. A
  // negative remainder is treated as 0.
  const float left = std::max(0.0f, perFrameTimer_);
  timer_ = static_cast<int>(std::ceil(left));
  const std::string text = std::to_string(timer_);
  // Runs every frame, so the view is told only when the text really changes; the bar is handled
  // the same way.
  if (text != secondsText_) SetSecondsText(text);
  // An overridden time can exceed the phase's duration, so 90 seconds of 60 still gives a full
  // bar. A duration of 0 gives an empty one without dividing.
  const float fill = gameDuration_ > 0
                         ? std::clamp(left / static_cast<float>(gameDuration_), 0.0f, 1.0f)
                         : 0.0f;
  if (fill != barFill_) SetBarFill(fill);
}

Routine GameTimerController::CountingRoutine() {
  SetBlocking(false);
  // No displayed second is -1, so the first one is always reported.
  int ticked = -1;  // the whole second last reported
  for (;;) {
    ShowTimeLeft();
    // Tested after ShowTimeLeft, so 0 is on display before the phase ends, and 0 is never raised
    // as a tick.
    if (perFrameTimer_ <= 0) {
      EndGame();
      co_return;
    }
    // A second reached during a pause is reported once the pause is over. A long frame may skip
    // one: going from 58.1 to 56.9 left reports 59, then 57.
    if (timer_ != ticked && !paused_) {
      ticked = timer_;
      if (OnTimerInterval) OnTimerInterval(timer_);
      OnTimerIntervalSFX.Invoke(timer_);
    }
    co_await NextFrame();
    if (!paused_) perFrameTimer_ -= time().DeltaTime();
  }
}

void GameTimerController::EndGame() {
  timer_ = 0;
  if (activeMainTimerRoutine_) StopRoutine(activeMainTimerRoutine_);
  activeMainTimerRoutine_ = {};
  pausedTime_.reset();
  // Set before the callbacks, so whoever handles the end already finds the time up and the blocker
  // on.
  timeIsUp_ = true;
  SetBlocking(true);
  // Copied because OnGameCompleted may call StartGame, which clears the flag; the sound event must
  // still get this phase's value.
  const bool forced = timerForcedComplete_;
  if (OnGameCompleted) OnGameCompleted(forced);
  OnGameCompletedSFX.Invoke(forced);
}

// Also revives a phase that has ended, since it clears timeIsUp_ and starts a new count.
// gameDuration_ stays as it was, so the bar is still measured against the original length.
void GameTimerController::OverrideDuration(int seconds) {
  perFrameTimer_ = static_cast<float>(seconds);
  timeIsUp_ = false;
  if (!activeMainTimerRoutine_)
    activeMainTimerRoutine_ = StartRoutine(CountingRoutine());
  else
    ShowTimeLeft();
}

void GameTimerController::OverrideTimerText(std::string_view text) {
  // secondsText_ keeps following the count while it is hidden, so going back to it shows the
  // current second.
  if (text.empty()) {
    secondsVisible_ = true;
    infoVisible_ = false;
    infoText_.clear();
  } else {
    secondsVisible_ = false;
    infoVisible_ = true;
    infoText_ = std::string(text);
  }
  if (view_) {
    view_->SetSecondsText(secondsText_, secondsVisible_);
    view_->SetInfoText(infoText_, infoVisible_);
  }
}

void GameTimerController::OnHandPlayed(VizoRevov::BoardState&) {
  if (variant_ != VizoRevovVariant::BonusHand || !IsCounting()) return;
  StopRoutine(activeMainTimerRoutine_);
  // Must be set before EndGame, which reads it to report the end as forced.
  timerForcedComplete_ = true;
  EndGame();
}

void GameTimerController::OnFocusChanged(bool hasFocus) {
  // Time away is charged only while the count runs, has time left and is not paused.
  const bool charging = IsCounting() && timer_ > 0 && !paused_;
  if (!hasFocus) {
    if (!charging || pausedTime_) return;  // the first loss starts the time away
    pausedTime_ = clock_->Now();
    gameTimeAtFocusLoss_ = time().TimeSinceStart();
    ZJDebug::Log("App focus1 " + VizoRevov::WallClock::Text(*pausedTime_) + " " +
                 BoolText(hasFocus));
    return;
  }
  if (!pausedTime_) return;
  const VizoRevov::WallClock::TimePoint moment = *pausedTime_;
  // Cleared before the next check, so a moment that is not charged now cannot be charged on a
  // later return.
  pausedTime_.reset();
  if (!charging) return;
  const double wall = std::chrono::duration<double>(clock_->Now() - moment).count();
  const double counted = static_cast<double>(time().TimeSinceStart() - gameTimeAtFocusLoss_);
  // With 30 seconds on the wall clock and 4.5 counted by the game, 25.5 remain and 25 are charged.
  // The cap of 1e9 below keeps the conversion to int in range.
  const double away = wall - counted;
  // Whole seconds, never negative (a clock set back charges nothing).
  const int seconds = away > 0 ? static_cast<int>(std::min(std::floor(away), 1e9)) : 0;
  ZJDebug::Log("App focus2 " + VizoRevov::WallClock::Text(moment) + " " + BoolText(hasFocus) +
               " elapsed " + std::to_string(seconds));
  if (seconds == 0) return;
  // Stops at 0 and leaves the ending to CountingRoutine, so the phase finishes along its usual
  // path.
  perFrameTimer_ = std::max(0.0f, perFrameTimer_ - static_cast<float>(seconds));
  // Shown at once: the player is back to the seconds really left.
  ShowTimeLeft();
}

void GameTimerController::OnPauseChanged(bool paused) {
  // A pause of the app is only logged; the charge for time away depends on focus alone.
  ZJDebug::Log(std::string("App pause ") + BoolText(paused));
}

void PauseGameButton::OnPauseButtonClicked() {
  engine::SceneObject* object = timer_.Get();
  if (!object) return;
  // The click does nothing when the object is gone or carries no timer.
  if (auto* timer = object->GetComponent<GameTimerController>()) timer->SetPaused(!timer->Paused());
}
