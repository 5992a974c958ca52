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
  activePerFrameTimerRoutine_ = {};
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
  // One per-second routine at a time, even when the time was overridden during the delay.
  if (activeMainTimerRoutine_) StopRoutine(activeMainTimerRoutine_);
  if (activePerFrameTimerRoutine_) StopRoutine(activePerFrameTimerRoutine_);
  activeMainTimerRoutine_ = StartRoutine(PerSecondRoutine());
  perFrameTimer_ = static_cast<float>(gameDuration_);
  activePerFrameTimerRoutine_ = StartRoutine(PerFrameRoutine());
}

Routine GameTimerController::PerSecondRoutine() {
  SetSecondsText(std::to_string(gameDuration_));
  SetBlocking(false);
  timer_ = gameDuration_;
  for (;;) {
    if (timer_ < 0) {
      EndGame();
      co_return;
    }
    while (paused_) co_await NextFrame();
    if (OnTimerInterval) OnTimerInterval(timer_);
    OnTimerIntervalSFX.Invoke(timer_);
    SetSecondsText(std::to_string(timer_));
    co_await WaitSeconds{1};
    --timer_;
  }
}

Routine GameTimerController::PerFrameRoutine() {
  for (;;) {
    if (perFrameTimer_ < 0) co_return;
    if (!paused_) {
      perFrameTimer_ -= time().DeltaTime();
      float fill = gameDuration_ > 0
                       ? std::clamp(perFrameTimer_ / static_cast<float>(gameDuration_), 0.0f, 1.0f)
                       : 0.0f;
      SetBarFill(fill);
      if (fill <= 0) co_return;
    }
    co_await NextFrame();
  }
}

void GameTimerController::EndGame() {
  timer_ = 0;
  if (activeMainTimerRoutine_) StopRoutine(activeMainTimerRoutine_);
  if (activePerFrameTimerRoutine_) StopRoutine(activePerFrameTimerRoutine_);
  activeMainTimerRoutine_ = {};
  activePerFrameTimerRoutine_ = {};
  pausedTime_.reset();
  timeIsUp_ = true;
  SetBlocking(true);
  const bool forced = timerForcedComplete_;
  if (OnGameCompleted) OnGameCompleted(forced);
  OnGameCompletedSFX.Invoke(forced);
}

void GameTimerController::OverrideDuration(int seconds) {
  perFrameTimer_ = static_cast<float>(seconds);
  if (!activeMainTimerRoutine_) activeMainTimerRoutine_ = StartRoutine(PerSecondRoutine());
  if (!activePerFrameTimerRoutine_) activePerFrameTimerRoutine_ = StartRoutine(PerFrameRoutine());
  perFrameTimer_ = static_cast<float>(seconds);
  timer_ = seconds;
  timeIsUp_ = false;
}

void GameTimerController::OverrideTimerText(std::string_view text) {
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
  timerForcedComplete_ = true;
  EndGame();
}

void GameTimerController::OnFocusChanged(bool hasFocus) {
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
  pausedTime_.reset();
  if (!charging) return;
  const double wall = std::chrono::duration<double>(clock_->Now() - moment).count();
  const double counted = static_cast<double>(time().TimeSinceStart() - gameTimeAtFocusLoss_);
  const double away = wall - counted;
  // Whole seconds, never negative (a clock set back charges nothing).
  const int seconds = away > 0 ? static_cast<int>(std::min(std::floor(away), 1e9)) : 0;
  ZJDebug::Log("App focus2 " + VizoRevov::WallClock::Text(moment) + " " + BoolText(hasFocus) +
               " elapsed " + std::to_string(seconds));
  if (seconds == 0) return;
  timer_ = std::max(0, timer_ - seconds);
  perFrameTimer_ = std::max(0.0f, perFrameTimer_ - static_cast<float>(seconds));
  // Shown at once: the player is back to the seconds really left, not the old ones for a second.
  SetSecondsText(std::to_string(timer_));
}

void GameTimerController::OnPauseChanged(bool paused) {
  ZJDebug::Log(std::string("App pause ") + BoolText(paused));
}

void PauseGameButton::OnPauseButtonClicked() {
  engine::SceneObject* object = timer_.Get();
  if (!object) return;
  if (auto* timer = object->GetComponent<GameTimerController>()) timer->SetPaused(!timer->Paused());
}
