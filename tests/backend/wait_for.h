#pragma once
// Steps a world (1/60 s frames, wall-clock pauses between them) until a condition holds, for
// answers that come from other threads.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/world.h"

namespace testing_support {

// True when `done` held before `seconds` had passed both on the world's clock (the frames
// stepped) and on the wall clock: on a loaded machine, slower frames still get their game time.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done, double seconds = 10.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const int frames = static_cast<int>(seconds * 60);
  for (int stepped = 0; !done(); ++stepped) {
    if (stepped >= frames && std::chrono::steady_clock::now() > deadline) return false;
    world.Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Steps for `seconds` on both clocks whatever happens.
inline void StepFor(engine::World& world, double seconds) {
  StepUntil(world, [] { return false; }, seconds);
}

}  // namespace testing_support
