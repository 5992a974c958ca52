#include "engine/ui/screen.h"

namespace engine {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  Rect safeArea{0, 0, static_cast<float>(Screen::kDefaultWidth),
                static_cast<float>(Screen::kDefaultHeight)};
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  uint64_t version = 1;
};

ScreenState& State() {
  static ScreenState s;
  return s;
}

void Notify() {
  ++State().version;
  Screen::Changed().Invoke();
}

}  // namespace

int Screen::Width() {
  return State().width;
}
int Screen::Height() {
  return State().height;
}
float Screen::Dpi() {
  return State().dpi;
}
Rect Screen::SafeArea() {
  return State().safeArea;
}
ScreenOrientation Screen::Orientation() {
  return State().orientation;
}

void Screen::SetSize(int width, int height) {
  ScreenState& s = State();
  s.width = width < 0 ? 0 : width;
  s.height = height < 0 ? 0 : height;
  s.safeArea = Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
  s.orientation =
      s.height >= s.width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  Notify();
}

void Screen::SetDpi(float dpi) {
  State().dpi = dpi > 0 ? dpi : 0;
  Notify();
}

void Screen::SetSafeArea(Rect area) {
  State().safeArea = area;
  Notify();
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  State().orientation = orientation;
  Notify();
}

void Screen::ResetToDefaults() {
  uint64_t version = State().version;
  State() = ScreenState{};
  State().version = version;
  Notify();
}

Event<>& Screen::Changed() {
  static Event<> changed;
  return changed;
}

uint64_t Screen::Version() {
  return State().version;
}

}  // namespace engine
