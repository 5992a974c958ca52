/*
 * Keeps the process's one set of screen values in a function-local static that the static getters
 * read and the setters change. A setter writes its fields first and calls Notify last, so a
 * listener that reads the screen back finds finished values. Size and inset changes both rebuild
 * the safe area through AreaFromInsets, which is how insets outlive a resize while an area set
 * directly is replaced.
 */
#include "engine/ui/screen.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = Screen::kDefaultDpi;
  Rect safeArea{0, 0, static_cast<float>(Screen::kDefaultWidth),
                static_cast<float>(Screen::kDefaultHeight)};
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  SafeAreaInsets insets;
  uint64_t version = 1;
};

ScreenState& State() {
  static ScreenState s;
  return s;
}

// The screen less the insets; an inset pair wider than the screen leaves an empty area.
Rect AreaFromInsets(const ScreenState& s) {
  float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const SafeAreaInsets& i = s.insets;
  // On a 1080 wide screen, left 100 and right 50 give x 100 and width 930; left 700 and right 700
  // give -320, held at 0.
  float left = std::min(i.left, w), bottom = std::min(i.bottom, h);
  return Rect(left, bottom, std::max(0.0f, w - left - i.right),
              std::max(0.0f, h - bottom - i.top));
}

void Notify() {
  // Bumped before the event, so listeners already read the new number.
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
  s.safeArea = AreaFromInsets(s);
  s.orientation =
      s.height >= s.width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
  Notify();
}

void Screen::SetDpi(float dpi) {
  // NaN fails the comparison too and is stored as 0.
  State().dpi = dpi > 0 ? dpi : 0;
  Notify();
}

void Screen::SetSafeArea(Rect area) {
  State().safeArea = area;
  Notify();
}

SafeAreaInsets Screen::Insets() {
  return State().insets;
}

void Screen::SetSafeAreaInsets(SafeAreaInsets insets) {
  // Infinity passes v > 0, hence the finite test.
  auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  ScreenState& s = State();
  s.insets = {clean(insets.top), clean(insets.bottom), clean(insets.left), clean(insets.right)};
  s.safeArea = AreaFromInsets(s);
  Notify();
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  State().orientation = orientation;
  Notify();
}

void Screen::ResetToDefaults() {
  // A fresh state restarts at 1, so the count is carried over; otherwise a version seen earlier
  // could come round again.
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
