#pragma once
// The device screen as the UI sees it: size in pixels, dots per inch, the safe area and the
// orientation. One screen per process; the window layer writes it when the window changes,
// tests set it directly (and call `ResetToDefaults` in their set-up).
//
// - Defaults: 1080 × 1920 pixels, 160 dpi, the whole screen safe, portrait.
// - Safe-area insets (pixels cut off at the top, bottom, left and right: a notch, a home bar)
//   stay across size changes: `SetSize` makes the safe area the screen less the insets (the
//   whole screen without insets) and picks the orientation from the aspect (portrait when
//   height ≥ width). `SetSafeArea` sets an area directly until the next size change; set it or
//   the orientation after the size. The app's `--size WxH`, `--safe-area T,B,L,R` and `--dpi N`
//   flags write these (platform/app_runner.h).
// - Every change raises `Changed()` and bumps `Version()`; canvases follow the new size in the
//   next UI update.

#include <cstdint>

#include "engine/core/event.h"
#include "engine/ui/rect.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Pixels of the screen's edges outside the safe area.
struct SafeAreaInsets {
  float top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const SafeAreaInsets&) const = default;
};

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
  static SafeAreaInsets Insets();
  // Keeps these insets (clamped to the screen) and sets the safe area from them now and after
  // every size change.
  static void SetSafeAreaInsets(SafeAreaInsets insets);
  static void SetOrientation(ScreenOrientation orientation);
  static void ResetToDefaults();

  static Event<>& Changed();
  static uint64_t Version();
};

}  // namespace engine
