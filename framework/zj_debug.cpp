#include "framework/zj_debug.h"

namespace {
ZJDebug::Capture* gCapture = nullptr;
}

void ZJDebug::Emit(engine::LogLevel level, std::string_view text) {
  if (gCapture) gCapture->entries_.push_back({level, std::string(text)});
}

ZJDebug::Capture::Capture() : previous_(gCapture) { gCapture = this; }
ZJDebug::Capture::~Capture() { gCapture = previous_; }

bool ZJDebug::Capture::Contains(engine::LogLevel level, std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

bool ZJDebug::Capture::Contains(std::string_view fragment) const {
  for (auto& e : entries_)
    if (e.text.find(fragment) != std::string::npos) return true;
  return false;
}

int ZJDebug::Capture::Count(engine::LogLevel level) const {
  int n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}
