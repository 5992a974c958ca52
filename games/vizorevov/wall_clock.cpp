/*
 * Hands out one shared clock that reads the system time, and turns moments into local-time text.
 */
#include "games/vizorevov/wall_clock.h"

#include <ctime>

namespace VizoRevov {
namespace {
class SystemClock : public WallClock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
};
}  // namespace

std::shared_ptr<WallClock> WallClock::System() {
  static std::shared_ptr<WallClock> clock = std::make_shared<SystemClock>();
  return clock;
}

std::string WallClock::Text(TimePoint moment) {
  std::time_t t = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&t, &local);
  // A four-digit year gives 19 characters plus the terminator, which fits the buffer.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace VizoRevov
