#pragma once
// Frame clocks. All values are single-precision seconds, as game code expects.

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kDefaultFixedStep = 0.02f;
  static constexpr float kMaximumDelta = 1.0f / 3.0f;

  // Scaled frame delta; inside a fixed step, the fixed step length.
  float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  float TimeSinceStart() const { return time_; }           // scaled
  float UnscaledTimeSinceStart() const { return unscaledTime_; }
  float RealtimeSinceStartup() const { return realtime_; }  // wall clock
  float TimeScale() const { return timeScale_; }
  // The clocks as the frame phase (OnFrame) last began: they step once per frame, there.
  float FramePhaseTime() const { return framePhaseTime_; }
  float FramePhaseUnscaledTime() const { return framePhaseUnscaledTime_; }
  int FrameCount() const { return frameCount_; }
  bool InFixedStep() const { return inFixedStep_; }

  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  void SetFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0 ? step : kDefaultFixedStep; }

  // How many fixed steps a frame of `scaledDelta` runs; updates the accumulator.
  static int PlanFixedSteps(float& accumulator, float scaledDelta, float step);

 private:
  friend class World;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = kDefaultFixedStep;
  float time_ = 0;
  float unscaledTime_ = 0;
  float realtime_ = 0;
  float timeScale_ = 1;
  float fixedAccumulator_ = 0;
  float framePhaseTime_ = 0, framePhaseUnscaledTime_ = 0;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
};

inline int Time::PlanFixedSteps(float& accumulator, float scaledDelta, float step) {
  accumulator += scaledDelta;
  int steps = 0;
  while (accumulator >= step) {
    accumulator -= step;
    ++steps;
  }
  return steps;
}

}  // namespace engine
