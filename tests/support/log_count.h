#pragma once
// Counting what a log capture holds.

#include <string_view>

#include "engine/core/log.h"

namespace testing_support {

// The captured entries of `level` whose text holds `fragment`.
inline int CountLogged(const engine::LogCapture& log, engine::LogLevel level,
                       std::string_view fragment) {
  int n = 0;
  for (const engine::LogEntry& e : log.Entries())
    n += e.level == level && e.text.find(fragment) != std::string_view::npos;
  return n;
}

}  // namespace testing_support
