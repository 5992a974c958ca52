#pragma once
// The frame of the game executable: its flags, the headless run and the window loop.
//
// Flags (after the engine's own, `--data-dir DIR` and `--resource-dir DIR`, which
// `engine::ApplyCommandLine` takes first):
//   --headless         no window: frames step at a fixed 1/60 s; drawn offscreen only for the
//                      screenshot
//   --frames N         stop after N frames (N ≥ 1; headless default 60, window default: until
//                      the window closes)
//   --screenshot FILE  write the last frame as PNG
//   --size WxH         window or offscreen size in pixels (default 540x960, portrait)
//   --safe-area T,B,L,R  simulated safe-area insets in pixels (top, bottom, left, right; a
//                      notch and a home bar), kept across window resizes (`Screen::Insets`)
//   --dpi N            simulated screen density in dots per inch (default 160)
//   --help             the flags, exit status 0
// Unknown flags and bad values: one line on stderr naming the fault, exit status 2.
//
// Start-up, both ways: the product name (`Application`) from the title, the engine flags, the
// fonts (`InstallDefaultFonts`), the UI clip properties (`RegisterUIAnimatedProperties`),
// `Screen` set to the pixel size, insets and density, then the app's builder makes the first
// screen.
//
// Window: resizable, high-density aware; `Screen` follows the drawable size, and canvases scale
// from their reference resolution. Each loop pass handles the SDL events (sdl_input.h), runs
// `World::RunFrame` (the render pass draws) and presents; the pace is the display's: vsync, or
// else a limiter at the display's refresh rate (60 Hz when unknown). Closing the window ends the
// loop (a screenshot then shows a frame drawn at that moment).
// Without a display (no DISPLAY or WAYLAND_DISPLAY, and no SDL_VIDEODRIVER chosen; or SDL's
// video fails to start) it prints one line naming the headless flags and exits with status 2.
//
// Without the shipped resources (engine/scene/resources.h: none found, or the folder given does
// not exist) it prints one line saying so and exits with status 2.
//
// Exit status: 0 done, 1 the renderer or the screenshot failed, 2 usage, no display or no
// resources.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/screen.h"

namespace engine {

class World;

struct AppOptions {
  bool headless = false;
  int frames = 0;  // 0: the default for the mode
  std::string screenshot;
  int width = 540, height = 960;
  SafeAreaInsets safeArea;  // pixels
  float dpi = 0;            // 0: the screen's default
  bool help = false;
};

struct ParsedAppArguments {
  AppOptions options;
  std::string error;  // empty when the arguments are fine
};

// Reads the app's flags from what `ApplyCommandLine` returned.
ParsedAppArguments ParseAppArguments(const std::vector<std::string>& args);
std::string AppUsage(const std::string& program);

struct AppDefinition {
  std::string title = "Poker Trainer";
  // Builds the first screen.
  std::function<void(World&)> build;
  // Lines for flags the app reads itself, appended to the usage text.
  std::string extraUsage;
};

// The whole program. `argv[0]` names it in messages.
int RunApp(int argc, const char* const* argv, const AppDefinition& app);

// Whether a window can be opened here, judged from the environment alone.
bool DisplayLikelyAvailable();

}  // namespace engine
