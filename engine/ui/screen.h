#pragma once
// The device screen as the UI sees it: size in pixels, dots per inch, the safe area and the
// orientation. One screen per process; the window layer writes it when the window changes,
// tests set it directly (and call `ResetToDefaults` in their set-up).
//
// - Defaults: 1080 × 1920 pixels, 160 dpi, the whole screen safe, portrait.
// - `SetSize` makes the safe area the whole screen again and picks the orientation from the
//   aspect (portrait when height ≥ width); set a safe area or orientation after the size.
// - Every change raises `Changed()` and bumps `Version()`; canvases follow the new size in the
//   next UI update.

#include <cstdint>

#include "engine/core/event.h"
#include "engine/ui/rect.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
  static constexpr float kDefaultDpi = 160.0f;

  static int Width();
  static int Height();
  static float Dpi();
  // Pixels, origin at the bottom-left corner of the screen.
  static Rect SafeArea();
  static ScreenOrientation Orientation();

  static void SetSize(int width, int height);  // negative values read as 0
  static void SetDpi(float dpi);
  static void SetSafeArea(Rect area);
  static void SetOrientation(ScreenOrientation orientation);
  static void ResetToDefaults();

  static Event<>& Changed();
  static uint64_t Version();
};

}  // namespace engine
