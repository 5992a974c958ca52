#pragma once
// Where the game timer reads the date and time when the app loses and regains focus. The
// system clock by default; tests install their own.

#include <chrono>
#include <memory>
#include <string>

namespace VizoRevov {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~WallClock() = default;
  virtual TimePoint Now() const = 0;

  static std::shared_ptr<WallClock> System();
  // "yyyy-mm-dd hh:mm:ss" in local time, for log lines.
  static std::string Text(TimePoint moment);
};

}  // namespace VizoRevov
