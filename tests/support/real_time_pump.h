#pragma once
// Frames of a world with real time passing, for tests of what runs beside it (a web view's own
// process, a server thread).

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/world.h"

namespace testing_support {

// Steps `world` a frame at a time, 5 ms apart, until `done` or `seconds` passed; false then.
inline bool PumpUntil(engine::World& world, const std::function<bool()>& done,
                      double seconds = 20) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
      return false;
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testing_support
