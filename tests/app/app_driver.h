#pragma once
// The whole app in a test world, driven like a player would: taps and drags at the screen
// positions of its widgets, frames stepped at 1/60 s (with wall-clock pauses while an answer of
// the back-end service is awaited), screenshots of what the screen shows.
//
// `Frames` and `Seconds` step game time only, with no pause on the wall clock: they suit
// animations. Whatever the service answers is awaited with `Until` or `WaitFor`, which pause
// between frames until it shows (an answer comes on the wall clock, however many frames pass).
//
//   AppDriver app(folder, service->Url());
//   app.WaitForState("EntryState");
//   app.Tap("ConfirmButton");
//
// The data folder, the preferences, the network reachability (true: the service is local) and
// the run-wide flags of the entry screen are set for the run and put back afterwards; the world
// goes before them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/app_shell.h"
#include "app/states/main_state_director.h"
#include "backend/entry/entry_screen_controller.h"
#include "data/local_cache.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/net/reachability.h"
#include "engine/render/font_system.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "engine/scene/resources.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "framework/links/nq_link_collection.h"
#include "framework/states/screen_flow_services.h"
#include "support/screenshot.h"
#if TRAINER_DEBUG_TOOLS
#include "framework/debug/nq_debug_key_invoker.h"
#endif
#include "ui/input/input_blocker.h"

namespace testing_support {

// The tutorial progress of a player who has done or skipped every tutorial.
inline constexpr const char* kTutorialsDone =
    R"({"none":100,"VizoRevov":100,"ZudorovodIviz":100,"VuzOvIzIver":100})";

class AppDriver {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  using Prepare = std::function<void(engine::World&)>;

  // `prepare` runs on the new world before the app starts (to register stand-in templates).
  AppDriver(const std::string& dataFolder, const std::string& serviceUrl, Prepare prepare = {},
            int width = 1080, int height = 1920)
      : AppDriver(dataFolder, Options(serviceUrl), std::move(prepare), width, height) {}
  // The same with the app's options (tutorial sets, for example) chosen by the test.
  AppDriver(const std::string& dataFolder, AppShellOptions options, Prepare prepare = {},
            int width = 1080, int height = 1920) {
    engine::SetPersistentDataPath(dataFolder);
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Preferences::ResetDefault();
    engine::net::SetReachabilitySource([] { return true; });
    EntryScreenController::ResetRunFlags();
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(width, height);
    engine::InstallDefaultFonts();
    engine::RegisterUIAnimatedProperties();
    world_ = std::make_unique<engine::World>();
    if (prepare) prepare(*world_);
    StartApp(*world_, options);
#if TRAINER_DEBUG_TOOLS
    // A test taps far faster than a player: its taps must not read as the commander's tap chain.
    for (NQDebugTapInvoker* taps : world_->FindAll<NQDebugTapInvoker>(true)) taps->_numTapRequired = 1000;
#endif
  }
  ~AppDriver() {
    world_.reset();
    NQLinkCollection::DropInstance();
    engine::net::SetReachabilitySource(nullptr);
    engine::Preferences::ResetDefault();
    engine::SetPersistentDataPath("");
    engine::Screen::ResetToDefaults();
    engine::AudioToolkit::Instance().StopAll();
    engine::AudioToolkit::Instance().SetCategoryVolume(engine::AudioToolkit::kMusicCategory, 1);
    engine::AudioToolkit::Instance().SetMuted(false);
    LocalCache::ApplyBuildVariant(BuildVariant{});
  }

  static AppShellOptions Options(const std::string& serviceUrl) {
    AppShellOptions options;
    options.serviceUrl = serviceUrl;
    return options;
  }
  // The same with the shipped tutorials, as the executable has them.
  static AppShellOptions ShippedOptions(const std::string& serviceUrl) {
    AppShellOptions options = Options(serviceUrl);
    UseShippedTutorials(options);
    return options;
  }

  engine::World& world() { return *world_; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Steps until `done` holds, pausing on the wall clock between frames; false once `seconds`
  // have passed both on the game's clock (the frames stepped) and on the wall clock (for the
  // service's threads): on a loaded machine, slower frames still get their game time.
  bool Until(const std::function<bool()>& done, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const int frames = static_cast<int>(seconds / kFrame);
    for (int stepped = 0; !done(); ++stepped) {
      if (stepped >= frames && std::chrono::steady_clock::now() > deadline) return false;
      world_->Step(kFrame);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }

  // Steps (as `Until`) until an active object of that name shows under `root` (or anywhere);
  // the object, or null after `seconds`.
  engine::SceneObject* WaitFor(const std::string& name, engine::SceneObject* root = nullptr,
                               double seconds = 20) {
    engine::SceneObject* found = nullptr;
    Until([&] { return (found = Find(name, root)) != nullptr; }, seconds);
    return found;
  }

  MainStateDirector* Director() {
    NQLinkCollection* links = NQLinkCollection::Instance();
    return links ? links->GetLinkedComponent<MainStateDirector>("MainStateDirector") : nullptr;
  }
  std::string State() {
    MainStateDirector* director = Director();
    return director && director->CurrentState() ? director->CurrentStateName() : std::string();
  }
  // True once `state` is current, its screen shown and the change finished (input free again).
  bool Settled() {
    return !NQCore::StateManager::TransitionDispatch::Provider()->TransitionActive() &&
           !InputBlocked();
  }
  bool InputBlocked() {
    InputBlocker* blocker = InputBlocker::Instance();
    return blocker && blocker->InputBlocked();
  }
  ::testing::AssertionResult WaitForState(const std::string& state, double seconds = 20) {
    if (Until([&] { return State() == state && Settled(); }, seconds)) {
      Seconds(0.6f);  // the screen's own animations end
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "state " << State() << " instead of " << state;
  }

  // The first object of that name, active in the hierarchy, under `root` (or the whole world).
  engine::SceneObject* Find(const std::string& name, engine::SceneObject* root = nullptr) {
    std::vector<engine::SceneObject*> stack;
    if (!root) return FindWhere([&](const engine::SceneObject& o) { return o.Name() == name; });
    stack.push_back(root);
    while (!stack.empty()) {
      engine::SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->ActiveInHierarchy()) continue;
      if (o->Name() == name) return o;
      const auto& children = o->Children();
      for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
  }
  // The first active object (in hierarchy order) whose name starts with `prefix`.
  engine::SceneObject* FindPrefix(const std::string& prefix) {
    return FindWhere([&](const engine::SceneObject& o) { return o.Name().rfind(prefix, 0) == 0; });
  }
  engine::SceneObject* FindWhere(const std::function<bool(const engine::SceneObject&)>& match) {
    engine::SceneObject* found = nullptr;
    world_->VisitObjects(false, [&](const engine::SceneObject& o) {
      if (!match(o)) return true;
      found = const_cast<engine::SceneObject*>(&o);
      return false;
    });
    return found;
  }

  // The pixel position (origin bottom-left) of the middle of an object's rectangle.
  engine::Vector2 ScreenPointOf(engine::SceneObject* o) {
    engine::RectTransform* rect = o->GetComponent<engine::RectTransform>();
    const engine::Vector2 middle = rect->GetRect().center();
    const engine::Vector3 world = rect->LocalToWorld({middle.x, middle.y, 0});
    const engine::Camera* camera = engine::Camera::Main();
    bool overlay = false;
    for (const engine::SceneObject* p = o; p; p = p->Parent())
      if (const auto* c = p->GetComponent<engine::Canvas>(); c && c->IsRootCanvas())
        overlay = c->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay;
    if (overlay || !camera) return {world.x, world.y};
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }
  // A tap (press and release in one frame) on the object, then a few frames.
  ::testing::AssertionResult Tap(engine::SceneObject* o) {
    if (!o) return ::testing::AssertionFailure() << "nothing to tap";
    engine::InputState::Of(*world_).Tap(ScreenPointOf(o));
    Frames(2);
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Tap(const std::string& name, engine::SceneObject* root = nullptr) {
    engine::SceneObject* o = Find(name, root);
    if (!o) return ::testing::AssertionFailure() << "no active " << name << " to tap";
    return Tap(o);
  }
  // A horizontal drag of `dx` pixels from the screen's middle, in `steps` moves, one per frame.
  void Drag(float dx, int steps = 12) {
    engine::InputState& input = engine::InputState::Of(*world_);
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const engine::Vector2 start{w / 2, h * 0.55f};
    input.PointerDown(engine::kMouseLeft, start);
    world_->Step(kFrame);
    for (int i = 1; i <= steps; ++i) {
      input.PointerMove(engine::kMouseLeft, {start.x + dx * i / steps, start.y});
      world_->Step(kFrame);
    }
    input.PointerUp(engine::kMouseLeft, {start.x + dx, start.y});
    world_->Step(kFrame);
  }

  // From the entry screen to home as a player would: the language choice when it shows, the
  // play button, the age gate when it shows.
  ::testing::AssertionResult PlayToHome() {
    if (::testing::AssertionResult entry = WaitForState("EntryState"); !entry) return entry;
    if (Find("SelectLanguage")) {
      if (::testing::AssertionResult tap = Tap("ConfirmButton"); !tap) return tap;
      if (::testing::AssertionResult entry = WaitForState("EntryState"); !entry) return entry;
    }
    if (::testing::AssertionResult tap = Tap("PlayButton"); !tap) return tap;
    if (engine::SceneObject* age = Find("ConfirmAgeContent"))
      if (::testing::AssertionResult tap = Tap("Yes", age); !tap) return tap;
    return WaitForState("MiniGameHomeState");
  }

  // Skips the running home-screen tutorial with its skip button, and waits while its popup
  // closes; false when no skip control shows.
  bool SkipHomeTutorial() {
    engine::SceneObject* skip = Find("SkipFETutorialButton");
    if (!skip || !Tap("Button", skip)) return false;
    Seconds(0.5f);
    return true;
  }

  Screenshot Shoot(const std::string& name) { return TakeScreenshot(*world_, name); }

 private:
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
