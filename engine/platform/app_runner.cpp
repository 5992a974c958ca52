/*
 * Turns the command line into options and runs the app, either headless in fixed steps or in an
 * SDL window until it closes or reaches its frame limit. RunApp lets ApplyCommandLine take the
 * engine's flags first, parses what is left, and ends on errors, help or missing resources before
 * a world exists. Both ways of running apply the screen options, then call Prepare, then attach
 * the renderer if there is one. Teardown order matters in the window: world, renderer, window,
 * then SDL.
 */
#include "engine/platform/app_runner.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_input.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/command_line.h"
#include "engine/scene/resources.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/webview/web_view.h"

namespace engine {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Has the same value as kExitUsage, so the message on stderr, not the exit status, tells the two
// apart.
constexpr int kExitNoResources = 2;
constexpr int kDefaultHeadlessFrames = 60;

bool ParsePositive(const std::string& text, int& out) {
  // Nine digits are at most 999999999, which fits an int. On failure out keeps its old value.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1) return false;
  out = v;
  return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // The second half runs to the end, so "5x5x5" fails on its second 'x'. The width may already be
  // written when the height fails, so callers must not use either after false.
  return ParsePositive(text.substr(0, x), w) && ParsePositive(text.substr(x + 1), h) && w <= 8192 &&
         h <= 8192;
}

// "T,B,L,R": four whole numbers of pixels, each 0 or more.
bool ParseInsets(const std::string& text, SafeAreaInsets& out) {
  int v[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The fourth part takes the rest of the text: "1,2,3,4,5" leaves "4,5", which fails on the
    // comma, while "1,2,3" fails for want of a third comma.
    size_t end = i < 3 ? text.find(',', start) : text.size();
    if (end == std::string::npos) return false;
    std::string part = text.substr(start, end - start);
    // ParsePositive refuses zero, so a plain "0" is handled apart.
    if (part == "0") {
      v[i] = 0;
    } else if (!ParsePositive(part, v[i]) || v[i] > 8192) {
      return false;
    }
    start = end + 1;
  }
  out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
         static_cast<float>(v[3])};
  return true;
}

std::string ProgramName(int argc, const char* const* argv) {
  std::string name = argc > 0 && argv[0] ? argv[0] : "trainer";
  size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The simulated phone: insets and density, before the screen gets its size.
void ApplyScreenOptions(const AppOptions& options) {
  Screen::SetSafeAreaInsets(options.safeArea);
  // Without a dpi option the density Screen already has stays in force.
  if (options.dpi > 0) Screen::SetDpi(options.dpi);
}

void Prepare(World& world, int width, int height, const AppDefinition& app) {
  InstallDefaultFonts();
  RegisterUIAnimatedProperties();
  Screen::SetSize(width, height);
  // The app builds last, so its code can already count on the fonts, the animated properties and
  // the screen size.
  if (app.build) app.build(world);
}

bool WriteScreenshot(const Snapshot& shot, const std::string& path, const std::string& program) {
  if (shot.SavePng(path)) return true;
  std::fprintf(stderr, "%s: could not write the screenshot %s\n", program.c_str(), path.c_str());
  return false;
}

int RunHeadless(const AppOptions& options, const AppDefinition& app, const std::string& program) {
  World world;
  ApplyScreenOptions(options);
  Prepare(world, options.width, options.height, app);
  std::unique_ptr<Renderer> renderer;
  if (!options.screenshot.empty()) {
    renderer = Renderer::CreateOffscreen(options.width, options.height);
    if (!renderer) return kExitFailure;
    renderer->Attach(world);
    // Just the last frame is kept, so the earlier ones step the world without drawing; of 60
    // frames, drawing comes on at i = 59.
    renderer->SetDrawing(false);
  }
  int frames = options.frames > 0 ? options.frames : kDefaultHeadlessFrames;
  for (int i = 0; i < frames; ++i) {
    if (renderer && i == frames - 1) renderer->SetDrawing(true);
    // The step is fixed whatever the real time taken: 60 frames are one second of world time.
    world.Step(1.0f / 60.0f);
  }
  int status = kExitOk;
  if (renderer) {
    renderer->Detach();
    if (!WriteScreenshot(renderer->Capture(), options.screenshot, program)) status = kExitFailure;
  }
  std::printf("%s: %d frames headless%s%s\n", program.c_str(), frames,
              options.screenshot.empty() ? "" : ", screenshot ", options.screenshot.c_str());
  return status;
}

void NoDisplay(const std::string& program, const std::string& why) {
  std::fprintf(stderr,
               "%s: no display (%s); run with --headless [--frames N] [--screenshot FILE]\n",
               program.c_str(), why.c_str());
}

int RunWindow(const AppOptions& options, const AppDefinition& app, const std::string& program) {
  // Tested before SDL starts, so a machine without a display gets the hint about --headless.
  if (!DisplayLikelyAvailable()) {
    NoDisplay(program, "DISPLAY and WAYLAND_DISPLAY are not set");
    return kExitUsage;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    NoDisplay(program, std::string("video does not start: ") + SDL_GetError());
    return kExitUsage;
  }
  SDL_Window* window = SDL_CreateWindow(app.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    NoDisplay(program, std::string("no window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return kExitUsage;
  }
  // Text fields copy and paste through the system's clipboard while the window is open.
  SetClipboardHandlers([](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                       [] {
                         char* text = SDL_GetClipboardText();
                         // Copied before SDL_free, as the buffer belongs to SDL; no text gives an
                         // empty string.
                         std::string out = text ? text : "";
                         SDL_free(text);
                         return out;
                       });
  int status = kExitOk;
  // Declared in the if, the renderer lives through the else block and so outlasts the world made
  // there.
  if (std::unique_ptr<Renderer> renderer = Renderer::CreateForWindow(window, true); !renderer) {
    status = kExitFailure;
  } else {
    World world;
    ApplyScreenOptions(options);
    SdlInputBridge bridge(world);
    // A real window is never 0 by 0, so these starting values make the first syncSize take effect.
    int winW = 0, winH = 0, pixW = 0, pixH = 0, winX = -1, winY = -1;
    auto syncSize = [&] {
      int ww = 0, wh = 0, wx = 0, wy = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GetWindowPosition(window, &wx, &wy);
      int pw = renderer->Width(), ph = renderer->Height();
      // The position counts too: a move without a resize must still reach the web views.
      if (ww == winW && wh == winH && pw == pixW && ph == pixH && wx == winX && wy == winY) return;
      winW = ww, winH = wh, pixW = pw, pixH = ph, winX = wx, winY = wy;
      // Window units and pixels differ on a high-density display, for instance 540x960 against
      // 1080x1920. The bridge gets both, while Screen works in pixels.
      bridge.SetWindowMetrics(ww, wh, pw, ph);
      Screen::SetSize(pw, ph);
      // Web views show over the game window.
      WebViews::Of(world).SetWindowFrame(wx, wy, ww, wh);
    };
    // Must come before Prepare, which uses the pixW and pixH it fills in.
    syncSize();
    Prepare(world, pixW, pixH, app);
    renderer->Attach(world);

    // Without vsync, pace frames at the display's refresh rate.
    double period = 1.0 / 60.0;
    // If the mode or its refresh rate is unknown, 60 Hz stays; 144 Hz gives about 6.9 ms.
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
        mode.refresh_rate > 0)
      period = 1.0 / mode.refresh_rate;
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();

    Snapshot shot;
    int frame = 0;
    bool running = true;
    while (running) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
          running = false;
          // The rest of the queue is still drained, but no further frame runs.
          continue;
        }
        bridge.Handle(e);
      }
      // Done after the events and before the frame, so a resize reaches the world in the same
      // pass.
      syncSize();
      if (!running) {
        if (!options.screenshot.empty()) {
          // The last frame has been presented by now and its buffer may no longer hold the
          // picture, so the world is drawn again without being stepped.
          renderer->DrawWorld(world);
          shot = renderer->Capture();
        }
        break;
      }
      world.RunFrame();
      ++frame;
      bool last = options.frames > 0 && frame >= options.frames;
      // Captured before Present, while the drawn frame is still in the buffer. A frame limit of 0
      // means none, so last stays false.
      if (last && !options.screenshot.empty()) shot = renderer->Capture();
      renderer->Present();
      if (last) break;
      if (!renderer->HasVsync()) {
        // Counts on from the previous target, not from now, so a frame that runs 3 ms late is
        // followed by a shorter sleep and the average rate holds.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        auto now = Clock::now();
        if (next > now)
          std::this_thread::sleep_until(next);
        else if (now - next > std::chrono::milliseconds(250))
          next = now;  // far behind (a stall): do not race to catch up
      }
    }
    // Detached while both the world and the renderer still exist.
    renderer->Detach();
    if (!options.screenshot.empty() && !WriteScreenshot(shot, options.screenshot, program))
      status = kExitFailure;
    // The world goes before the renderer, the renderer before the window.
  }
  // The handlers call into SDL, so they go before it shuts down.
  SetClipboardHandlers(nullptr, nullptr);
  SDL_DestroyWindow(window);
  // All of SDL, not just video: on a desktop, video also starts SDL's D-Bus link, which only
  // SDL_Quit closes.
  SDL_Quit();
  return status;
}

}  // namespace

// Stops at the first bad argument and returns with error set; options read before it stay filled
// in, so callers must look at error first.
ParsedAppArguments ParseAppArguments(const std::vector<std::string>& args) {
  ParsedAppArguments out;
  AppOptions& o = out.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    bool hasInline = false;
    std::string name = a;
    // Splits at the first '=', so "--screenshot=a=b.png" keeps "a=b.png" as its value.
    if (a.starts_with("--") && a.find('=') != std::string::npos) {
      name = a.substr(0, a.find('='));
      value = a.substr(a.find('=') + 1);
      hasInline = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasInline) return true;
      if (i + 1 >= args.size()) {
        out.error = name + " needs a value";
        return false;
      }
      // Moves i past the value so the loop does not read it as a flag. The next argument is taken
      // whatever it looks like: "--frames --headless" fails as a bad number.
      value = args[++i];
      return true;
    };
    // Flags without a value refuse one: "--headless=1" falls through to the unknown-argument
    // error.
    if (name == "--headless" && !hasInline) {
      o.headless = true;
    } else if ((name == "--help" || name == "-h") && !hasInline) {
      o.help = true;
    } else if (name == "--frames") {
      if (!takeValue()) return out;
      if (!ParsePositive(value, o.frames)) {
        out.error = "--frames needs a whole number of at least 1, not \"" + value + "\"";
        return out;
      }
    } else if (name == "--screenshot") {
      if (!takeValue()) return out;
      if (value.empty()) {
        out.error = "--screenshot needs a file name";
        return out;
      }
      o.screenshot = value;
    } else if (name == "--size") {
      if (!takeValue()) return out;
      if (!ParseSize(value, o.width, o.height)) {
        out.error = "--size needs WIDTHxHEIGHT in pixels (up to 8192), not \"" + value + "\"";
        return out;
      }
    } else if (name == "--safe-area") {
      if (!takeValue()) return out;
      if (!ParseInsets(value, o.safeArea)) {
        out.error =
            "--safe-area needs TOP,BOTTOM,LEFT,RIGHT in whole pixels, not \"" + value + "\"";
        return out;
      }
    } else if (name == "--dpi") {
      if (!takeValue()) return out;
      int dpi = 0;
      if (!ParsePositive(value, dpi) || dpi > 2000) {
        out.error = "--dpi needs a whole number from 1 to 2000, not \"" + value + "\"";
        return out;
      }
      o.dpi = static_cast<float>(dpi);
    } else {
      out.error = "unknown argument \"" + a + "\"";
      return out;
    }
  }
  const SafeAreaInsets& in = o.safeArea;
  // Waits until the loop is over because --size may follow --safe-area. At height 960, insets of
  // 480 and 480 are refused, while 480 and 479 leave one row.
  if (in.top + in.bottom >= o.height || in.left + in.right >= o.width) {
    out.error = "--safe-area leaves nothing of the " + std::to_string(o.width) + "x" +
                std::to_string(o.height) + " screen";
    return out;
  }
  return out;
}

std::string AppUsage(const std::string& program) {
  return "usage: " + program +
         " [--headless] [--frames N] [--screenshot FILE] [--size WxH] [--safe-area T,B,L,R]\n"
         "  [--dpi N] [--data-dir DIR]\n"
         "  --headless         run without a window (frames step at 1/60 s)\n"
         "  --frames N         stop after N frames (headless default 60)\n"
         "  --screenshot FILE  write the last frame as a PNG picture\n"
         "  --size WxH         window or picture size in pixels (default 540x960)\n"
         "  --safe-area T,B,L,R  safe-area insets in pixels: top, bottom, left, right\n"
         "  --dpi N            screen density in dots per inch (default 160)\n"
         "  --data-dir DIR     folder for the saved data\n"
         "  --resource-dir DIR folder of the shipped resources\n"
         "  --help             this text\n";
}

bool DisplayLikelyAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty text counts as not set.
    return v && *v;
  };
  // SDL_VIDEODRIVER can name a driver that needs no display server, so it is enough by itself.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

int RunApp(int argc, const char* const* argv, const AppDefinition& app) {
  std::string program = ProgramName(argc, argv);
  std::string engineError;
  // Must run first: --data-dir and --resource-dir are unknown to ParseAppArguments, which would
  // report them as errors.
  std::vector<std::string> rest = ApplyCommandLine(argc, argv, &engineError);
  ParsedAppArguments parsed = ParseAppArguments(rest);
  // An engine error replaces one from the app's flags, so one message is printed.
  if (!engineError.empty()) parsed.error = engineError;
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s (%s --help lists the flags)\n", program.c_str(),
                 parsed.error.c_str(), program.c_str());
    return kExitUsage;
  }
  // Answered before the resource check, so help works without a resources folder.
  if (parsed.options.help) {
    std::printf("%s%s", AppUsage(program).c_str(), app.extraUsage.c_str());
    return kExitOk;
  }
  const std::string resources = LocateResourceRoot();
  std::error_code ec;
  // With an error code is_directory does not throw; a path it cannot examine counts as missing.
  if (resources.empty() || !std::filesystem::is_directory(resources, ec)) {
    const std::string where = resources.empty()
                                  ? std::string("no resources folder found")
                                  : "the resources folder \"" + resources + "\" does not exist";
    std::fprintf(stderr, "%s: %s; give --resource-dir DIR or set %s\n", program.c_str(),
                 where.c_str(), kResourceFolderEnvironmentVariable);
    return kExitNoResources;
  }
  // Set before either run creates its world, so the app's build code already finds the name.
  Application::SetProductName(app.title);
  return parsed.options.headless ? RunHeadless(parsed.options, app, program)
                                 : RunWindow(parsed.options, app, program);
}

}  // namespace engine
