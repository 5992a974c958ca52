#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/app_runner.h"
#include "support/demo_screen.h"
#include "engine/platform/sdl_input.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/data_folder.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"

namespace {

using engine::AppOptions;
using engine::Color32;
using engine::KeyCode;
using engine::Snapshot;
using engine::Vector2;

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/trainer-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// --- flags -----------------------------------------------------------------------------------

TEST(AppArguments, FlagsAndTheirValues) {
  auto parse = [](std::vector<std::string> args) { return engine::ParseAppArguments(args); };
  auto p = parse({"--headless", "--frames", "10", "--screenshot", "out.png"});
  EXPECT_EQ(p.error, "");
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.frames, 10);
  EXPECT_EQ(p.options.screenshot, "out.png");
  EXPECT_EQ(p.options.width, 540);
  EXPECT_EQ(p.options.height, 960);

  p = parse({"--frames=3", "--size=1080x1920", "--screenshot=a b.png"});
  EXPECT_EQ(p.error, "");
  EXPECT_FALSE(p.options.headless);
  EXPECT_EQ(p.options.frames, 3);
  EXPECT_EQ(p.options.width, 1080);
  EXPECT_EQ(p.options.height, 1920);
  EXPECT_EQ(p.options.screenshot, "a b.png");

  p = parse({"--safe-area", "44,34,0,12", "--dpi=480", "--size", "390x844"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.safeArea, (engine::SafeAreaInsets{44, 34, 0, 12}));
  EXPECT_EQ(p.options.dpi, 480);

  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_TRUE(parse({}).error.empty());
}

TEST(AppArguments, BadInputIsAnError) {
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  } cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "at least 1"},
      {{"--frames", "-4"}, "at least 1"},
      {{"--frames", "12x"}, "at least 1"},
      {{"--frames", "99999999999"}, "at least 1"},
      {{"--screenshot"}, "needs a value"},
      {{"--screenshot="}, "needs a file name"},
      {{"--size", "540"}, "WIDTHxHEIGHT"},
      {{"--size", "0x960"}, "WIDTHxHEIGHT"},
      {{"--size", "99999x10"}, "WIDTHxHEIGHT"},
      {{"--safe-area"}, "--safe-area needs a value"},
      {{"--safe-area", "10,10,10"}, "TOP,BOTTOM,LEFT,RIGHT"},
      {{"--safe-area", "10,10,10,10,"}, "TOP,BOTTOM,LEFT,RIGHT"},
      {{"--safe-area", "10,-1,0,0"}, "TOP,BOTTOM,LEFT,RIGHT"},
      {{"--safe-area", "500,500,0,0"}, "leaves nothing of the 540x960 screen"},
      {{"--safe-area", "0,0,270,270"}, "leaves nothing"},
      {{"--dpi", "0"}, "--dpi needs a whole number"},
      {{"--dpi", "96.5"}, "--dpi needs a whole number"},
      {{"--window"}, "unknown argument \"--window\""},
      {{"--headless=yes"}, "unknown argument"},
      {{"stray"}, "unknown argument \"stray\""},
  };
  for (const Case& c : cases) {
    auto p = engine::ParseAppArguments(c.args);
    EXPECT_NE(p.error.find(c.fragment), std::string::npos)
        << c.args.front() << " gave \"" << p.error << "\"";
  }
}

// --- the headless run, in process ------------------------------------------------------------

bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Probes the demo screen at 540 × 960 (UI units / 2), top-left pixel origin.
void ExpectDemoScreen(const Snapshot& shot) {
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  EXPECT_TRUE(Near(shot.At(5, 300), {13, 74, 48}, 3)) << "felt background";
  EXPECT_TRUE(Near(shot.At(270, 30), {20, 28, 38}, 6)) << "header panel";
  EXPECT_TRUE(Near(shot.At(160, 500), {250, 196, 56}, 6)) << "button face";
  EXPECT_TRUE(Near(shot.At(50, 300), {255, 255, 255}, 2)) << "a card face";
  // The title is white text on the header: plenty of white pixels there.
  int white = 0;
  for (int y = 50; y < 95; ++y)
    for (int x = 60; x < 480; ++x) white += Near(shot.At(x, y), {255, 255, 255}, 20);
  EXPECT_GT(white, 1500);
}

TEST(TrainerHeadless, RunAppWritesTheDemoScreenshot) {
  TempFolder dir;
  std::string png = dir.File("out.png");
  std::string data = dir.File("data");
  std::vector<std::string> args = {"trainer",  "--data-dir", data,           "--headless",
                                   "--frames", "10",         "--screenshot", png,
                                   "--safe-area", "40,30,0,0", "--dpi", "320"};
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  engine::AppDefinition app;
  int built = 0;
  app.build = [&](engine::World& world) {
    ++built;
    EXPECT_EQ(engine::Screen::Width(), 540);
    EXPECT_EQ(engine::Screen::Height(), 960);
    EXPECT_EQ(engine::Screen::SafeArea(), engine::Rect(0, 30, 540, 890));
    EXPECT_EQ(engine::Screen::Dpi(), 320);
    engine::BuildDemoScreen(world);
  };
  EXPECT_EQ(engine::RunApp(static_cast<int>(argv.size()), argv.data(), app), 0);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(engine::PersistentDataPath(), data) << "--data-dir goes to the engine first";
  ExpectDemoScreen(Snapshot::LoadPng(png));
  engine::SetPersistentDataPath("");
  engine::Screen::ResetToDefaults();
  engine::FontLibrary::Reset();
}

// --- input from SDL events -------------------------------------------------------------------

class InputBridge : public ::testing::Test {
 protected:
  void SetUp() override { bridge.SetWindowMetrics(540, 960, 1080, 1920); }  // a 2x display

  void Send(SDL_Event e) { bridge.Handle(e); }
  static SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }

  engine::World world;
  engine::SdlInputBridge bridge{world};
  engine::InputState& input = engine::InputState::Of(world);
};

TEST_F(InputBridge, MouseButtonsBecomePointerEventsInPixelsFromTheBottom) {
  Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  world.Step(0.016f);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.PointerPosition(), (Vector2{20, 1919 - 40}));
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 0;
  Send(move);
  Send(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 0));
  Send(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 0));
  world.Step(0.016f);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  EXPECT_EQ(input.MousePosition(), (Vector2{200, 1919}));
  ASSERT_EQ(input.PointerEventsThisFrame().size(), 3u);
  EXPECT_EQ(input.PointerEventsThisFrame()[0].kind, engine::PointerInput::Kind::Move);
}

TEST_F(InputBridge, WheelScrollsAtTheMouse) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Send(wheel);
  world.Step(0.016f);
  EXPECT_EQ(input.ScrollDeltaThisFrame(), (Vector2{0, -1.5f}));
}

TEST_F(InputBridge, KeysRepeatsAndText) {
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xC3\xA9t\xC3\xA9");
  Send(text);
  world.Step(0.016f);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::A));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(input.TextThisFrame(), U"\u00e9t\u00e9");
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A, true));  // auto-repeat: no new press
  world.Step(0.016f);
  EXPECT_TRUE(input.GetKey(KeyCode::A));
  EXPECT_FALSE(input.GetKeyDown(KeyCode::A));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_A));
  world.Step(0.016f);
  EXPECT_TRUE(input.GetKeyUp(KeyCode::A));
}

TEST_F(InputBridge, ScancodeTable) {
  struct Case {
    SDL_Scancode sc;
    KeyCode key;
  } cases[] = {
      {SDL_SCANCODE_A, KeyCode::A},
      {SDL_SCANCODE_Z, KeyCode::Z},
      {SDL_SCANCODE_1, KeyCode::Alpha1},
      {SDL_SCANCODE_9, KeyCode::Alpha9},
      {SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDL_SCANCODE_F1, KeyCode::F1},
      {SDL_SCANCODE_F12, KeyCode::F12},
      {SDL_SCANCODE_RETURN, KeyCode::Return},
      {SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
      {SDL_SCANCODE_GRAVE, KeyCode::BackQuote},
      {SDL_SCANCODE_RALT, KeyCode::RightAlt},
      {SDL_SCANCODE_CAPSLOCK, KeyCode::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::SdlInputBridge::KeyFromScancode(c.sc), c.key) << SDL_GetScancodeName(c.sc);
}

TEST_F(InputBridge, FocusFollowsTheWindow) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(e);
  EXPECT_FALSE(world.HasFocus());
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Send(e);
  EXPECT_TRUE(world.HasFocus());
}

// --- the demo screen -------------------------------------------------------------------------

TEST(DemoScreen, TheButtonCountsClicksAndTheCountdownRuns) {
  engine::Screen::ResetToDefaults();
  engine::Screen::SetSize(540, 960);
  engine::RegisterUIAnimatedProperties();
  engine::World world;
  engine::SceneObject* canvas = engine::BuildDemoScreen(world);
  world.Step(1.0f / 60);
  auto* counter = canvas->FindChild("DealCount")->GetComponent<engine::Label>();
  EXPECT_EQ(counter->Text(), "No hands dealt yet");
  // The button's centre: reference (540, 960 - 40) at half scale.
  engine::InputState::Of(world).Tap({270, 460});
  world.Step(1.0f / 60);
  EXPECT_EQ(counter->Text(), "Hands dealt: 1");
  auto* ring =
      canvas->FindChild("TimerDisc")->FindChild("TimerFill")->GetComponent<engine::Image>();
  float before = ring->FillAmount();
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
  EXPECT_NEAR(before - ring->FillAmount(), 0.1f, 0.01f);
  // The glow pulses through its canvas alpha.
  auto* glow = canvas->FindChild("ButtonGlow")->GetComponent<engine::Image>();
  float a0 = glow->Alpha();
  for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
  EXPECT_GT(std::abs(glow->Alpha() - a0), 0.05f);
  engine::Screen::ResetToDefaults();
}

}  // namespace
