/*
 * Checks the debug menu from registering a command path to pressing its drawn button. Commands are
 * added through the provider, a path such as "A/B/C" grows nested pages, and toggling the
 * commander builds a canvas whose buttons the helpers read back as plain values. Buttons refuse
 * presses for a while after they are built, and replaced ones go at the end of a frame, so the
 * tests pair Wait, which moves the clock, with Frame, which makes the new time count. Later tests
 * also read pixels from a screenshot and boot the debug tools as a whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "engine/text/date_time.h"
#include "engine/ui/input.h"
#include "framework/boot/nq_base_app_loader.h"
#include "framework/boot/nq_bootstrap_helper.h"
#include "framework/debug/debug_commander_provider.h"
#include "framework/debug/debug_tools.h"
#include "framework/debug/nq_debug_commander.h"
#include "framework/debug/nq_debug_key_invoker.h"
#include "framework/notifications/nq_notification_center.h"
#include "framework/tuner/nq_tuner.h"
#include "framework/zj_debug.h"
#include "gui_driver.h"

using engine::KeyCode;
using engine::SceneObject;

namespace {

// A value copy of one button, so a whole page can be compared with a literal list in a single
// check. The `cyan` flag tells page buttons from command buttons, which are white.
struct Shown {
  std::string name, label;
  bool cyan;
  bool interactable;
  bool operator==(const Shown&) const = default;
};

// Gives readable output when a list comparison fails: {"First", "First", false, false} prints as
// "First/First white (locked)". It has to live in the namespace of Shown, or argument-dependent
// lookup would not find it.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << s.name << "/" << s.label << (s.cyan ? " cyan" : " white")
            << (s.interactable ? "" : " (locked)");
}

// A world with a notification centre, a tap invoker and a commander booted in that order.
class CommanderTest : public ::testing::Test {
 protected:
  // The invoker is set up before the commander because the commander hangs its toggle on the
  // invoker's tap chain. The closing frame gives the started routine and the new components one
  // update before a test begins.
  CommanderTest() {
    auto* center = world.CreateObject("Notifications")
                       ->AddComponent<NQSNotification::NQNotificationCenter>();
    center->NQInitialize();
    SceneObject* tools = world.CreateObject("DebugTools");
    invoker = tools->AddComponent<NQDebugTapInvoker>();
    world.CreateObject("Host")->AddComponent<Host>()->Run(invoker->NQInitializeRoutine());
    commander = tools->AddComponent<NQDebugCommander>();
    commander->NQInitialize();
    gui.Frame();
  }

  // The invoker's initialization is a routine, and routines are started from a component. This one
  // only lends its StartRoutine to the fixture.
  struct Host : engine::Component {
    void Run(engine::Routine r) { StartRoutine(std::move(r)); }
  };

  // Asked anew on each call instead of being stored, because the answer changes when another
  // commander initializes or the current one is destroyed.
  IDebugCommander* Provider() { return NQDebugCommanderProvider::Provider(); }
  // Reads the fixture's own commander, not the provider's, and gives null while that commander's
  // menu is closed. Buttons and ButtonNamed inherit both traits.
  SceneObject* Container() {
    DebugScrollListCanvas* canvas = commander->UIRoot();
    return canvas ? canvas->ContentPanel.Get() : nullptr;
  }
  // The buttons of the shown page, skipping those destroyed at the end of this frame.
  std::vector<Shown> Buttons() {
    std::vector<Shown> out;
    SceneObject* container = Container();
    if (!container) return out;
    for (SceneObject* child : container->Children()) {
      auto* b = child->GetComponent<DebugGuiButton>();
      if (!b) continue;
      // The colour is judged by its red part alone: cyan has none, white has full red. This is the
      // colour set on the button, not a drawn pixel.
      out.push_back({child->Name(), b->Label(), b->color.r == 0, b->interactable});
    }
    return out;
  }
  // Looks up by object name, which is the last part of the path and not the label. A page and a
  // command of the same name cannot be told apart this way, so the first test presses page B by
  // its index.
  DebugGuiButton* ButtonNamed(const std::string& name) {
    SceneObject* container = Container();
    SceneObject* go = container ? container->FindChild(name) : nullptr;
    return go ? go->GetComponent<DebugGuiButton>() : nullptr;
  }
  // A press after the lockout (real time is read once per frame), then one frame (old buttons go
  // at the frame's end).
  void Press(const std::string& name) {
    // Two seconds clear the lockout, which still holds at 1.5 s. A menu that was just opened needs
    // no extra frame from the caller, since one is run here before the lookup.
    gui.Wait(2);
    gui.Frame();
    DebugGuiButton* b = ButtonNamed(name);
    ASSERT_NE(b, nullptr) << name;
    b->Press();
    gui.Frame();
  }
  std::string Title() { return commander->UITitle() ? commander->UITitle()->Title() : "<none>"; }
  bool BackInteractable() {
    return commander->UITitle() && commander->UITitle()->_backButton->interactable;
  }

  engine::World world;
  debug_test::GuiDriver gui{world};
  NQDebugTapInvoker* invoker = nullptr;
  NQDebugCommander* commander = nullptr;
};

}  // namespace

TEST_F(CommanderTest, PagesShowSubPagesFirstThenCommandsInRegistrationOrder) {
  EXPECT_EQ(Provider(), commander);
  int ran = 0;
  // The first flag closes the menu after the command has run, the second makes the button
  // pressable. C leaves the menu open so that the way back through the pages can be tried
  // afterwards.
  Provider()->AddCommand("A/B/C", [&] { ++ran; }, false, true);
  Provider()->AddCommand("Zeta", [] {}, true, true);
  Provider()->AddCommand("A/First", [] {}, true, false);
  Provider()->AddCommand("A/B", [] {}, true, true);  // a command and a page may share a name
  Provider()->AddCommand("Alpha", [] {}, true, true);

  Provider()->ToggleActive();
  gui.Frame();
  const std::string productTitle = engine::Application::ProductName() + " - ?.?.?.?";
  EXPECT_EQ(Title(), productTitle);
  EXPECT_FALSE(BackInteractable());
  // "Debug" comes from the commander itself, not from this test. Page "A" exists because "A/B/C"
  // needed it, and Zeta standing before Alpha shows that the order is not alphabetical.
  EXPECT_EQ(Buttons(), (std::vector<Shown>{{"Debug", "Debug", true, true},
                                           {"A", "A", true, true},
                                           {"Zeta", "Zeta", false, true},
                                           {"Alpha", "Alpha", false, true}}));
  Press("A");
  EXPECT_EQ(Title(), "A");
  EXPECT_TRUE(BackInteractable());
  // Page B was made by "A/B/C" and command B by "A/B". They share name and label and differ in
  // colour. First precedes the command B because it was registered earlier.
  EXPECT_EQ(Buttons(), (std::vector<Shown>{{"B", "B", true, true},
                                           {"First", "First", false, false},
                                           {"B", "B", false, true}}));
  gui.Wait(2);
  gui.Frame();
  Container()->Child(0)->GetComponent<DebugGuiButton>()->Press();  // the page B, not the command
  gui.Frame();
  EXPECT_EQ(Title(), "B");
  EXPECT_EQ(Buttons(), (std::vector<Shown>{{"C", "C", false, true}}));
  Press("C");
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(commander->IsActive()) << "a command without auto-close leaves the page on screen";

  // The handler is called directly and not through a button press, so the lockout plays no part
  // and no Wait is needed.
  commander->OnBackButton();
  gui.Frame();
  EXPECT_EQ(Title(), "A");
  commander->OnBackButton();
  gui.Frame();
  EXPECT_EQ(Title(), "\\") << "the main page's own name";
  EXPECT_FALSE(BackInteractable());
  commander->OnBackButton();  // on the main page: nothing
  gui.Frame();
  EXPECT_EQ(Title(), "\\");
}

TEST_F(CommanderTest, ButtonsIgnorePressesUntilTheLockoutHasPassed) {
  int ran = 0;
  Provider()->AddCommand("Go", [&] { ++ran; }, false, true);
  Provider()->ToggleActive();
  const float built = gui.Realtime();
  DebugGuiButton* go = ButtonNamed("Go");
  ASSERT_NE(go, nullptr);
  struct Row {
    double after;
    int ran;
  };
  // The wall clock is read once per frame; presses are checked against the frame's real time.
  for (Row row : {Row{1.0, 0}, Row{1.5, 0}, Row{1.6, 1}}) {
    // The frame itself adds 1/60 s, so the wait is shorter by that much. In the first row the wait
    // is 1.0 - 1/60 s and the frame ends up 1.0 s after the build; the second row starts from
    // there and waits 0.5 - 1/60 s. A press at 1.5 s is still refused, one at 1.6 s runs the
    // command.
    gui.Wait(built + row.after - gui.Realtime() - 1.0 / 60);
    gui.Frame();
    go->Press();
    EXPECT_EQ(ran, row.ran) << "at " << row.after << " s";
  }
}

TEST_F(CommanderTest, AutoCloseNotificationsAndCallbacks) {
  std::vector<std::string> seen;
  using NQSNotification::NotificationHandler;
  // Notifications and callbacks write into the same list, so the final comparison also fixes their
  // order: the notification comes before the callback, on opening and on closing.
  for (const char* note : {"OnDebugCommanderEnabled", "OnDebugCommanderDisabled"})
    NQSNotification::NQNotificationCenter::SubscribeToNotification(
        note, nullptr, NotificationHandler(&seen, [&](const std::string& n, const std::any&) {
          seen.push_back(n);
        }));
  Provider()->AddActivationCallback([&] { seen.push_back("activated"); });
  Provider()->AddDeactivationCallback([&] { seen.push_back("deactivated"); });
  int ran = 0;
  Provider()->AddCommand("Quit", [&] { ++ran; }, true, true);

  Provider()->ToggleActive();
  gui.Frame();
  ASSERT_NE(commander->UIRoot(), nullptr);
  // Held weakly so that it can be checked after the close. Press ends with a frame, and the canvas
  // is gone once that frame is over.
  engine::Handle<SceneObject> canvas(commander->UIRoot()->Owner());
  EXPECT_EQ(canvas->Name(), "NQDebugCommander");
  EXPECT_EQ(canvas->Layer(), engine::Layers::NameToLayer("DebugCommander"));
  Press("Quit");
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(commander->IsActive()) << "an auto-closing command closes the menu";
  EXPECT_FALSE(canvas) << "closing destroys the menu";
  EXPECT_EQ(seen, (std::vector<std::string>{"OnDebugCommanderEnabled", "activated",
                                            "OnDebugCommanderDisabled", "deactivated"}));
}

TEST_F(CommanderTest, ItemsRenameDisableAndRemove) {
  // The returned item is kept, because renaming and removal below go through it and not through
  // the path. Despite the name it is the first, accepted registration; the second attempt gets
  // null and leaves this one untouched.
  auto duplicateOf = Provider()->AddCommand("Tools/Run", [] {}, true, true);
  ZJDebug::Capture capture;
  EXPECT_EQ(Provider()->AddCommand("Tools/Run", [] {}, true, true), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Tools/Run")) << "refused with an error";
  ASSERT_TRUE(duplicateOf);

  auto x = Provider()->AddCommand("X", [] {}, true, true);
  Provider()->AddCommand("Tools/X", [] {}, true, true);
  auto locked = Provider()->AddCommand("Tools/Locked", [] {}, true, false);
  Provider()->RemoveCommand("X");
  EXPECT_FALSE(commander->MainPage()->Commands().Contains("X"));
  EXPECT_TRUE(commander->MainPage()->Pages().Find("Tools")->get()->Commands().Contains("X"))
      << "a one-part path removes only the main page's command";
  Provider()->RemoveCommand("Missing/Path");  // pages that do not exist: nothing

  // Renamed once before the menu has been built and once more while it is shown, since the label
  // must follow in both cases. The key stays "Run" throughout.
  duplicateOf->RenameCommand("Run it");
  Provider()->ToggleActive();
  Press("Tools");
  ASSERT_NE(ButtonNamed("Run"), nullptr);
  EXPECT_EQ(ButtonNamed("Run")->Label(), "Run it") << "the key names the button, the label shows";
  ASSERT_NE(ButtonNamed("Locked"), nullptr);
  EXPECT_FALSE(ButtonNamed("Locked")->interactable);
  locked->SetEnabled(true);
  EXPECT_TRUE(ButtonNamed("Locked")->interactable) << "at once while shown";
  duplicateOf->RenameCommand("Run now");
  EXPECT_EQ(ButtonNamed("Run")->Label(), "Run now");

  duplicateOf->RemoveCommand();
  // The button is destroyed at the end of a frame, so the lookup has to wait for one.
  gui.Frame();
  EXPECT_EQ(ButtonNamed("Run"), nullptr) << "its button goes with it";
  EXPECT_FALSE(commander->MainPage()->Pages().Find("Tools")->get()->Commands().Contains("Run"))
      << "removed through its key, not its label";
  EXPECT_TRUE(Provider()->AddCommand("Tools/Run", [] {}, true, true)) << "the key is free again";
}

TEST_F(CommanderTest, KeyChordAndTapChainOpenAndClose) {
  auto& input = engine::InputState::Of(world);
  // Keys in `before` are applied a full frame ahead of those in `now`, which lets a row
  // distinguish a key that is held from one that changes in the frame under test. The menu toggles
  // when one key of the pair is released while the other is held.
  struct Row {
    const char* name;
    std::vector<std::pair<KeyCode, bool>> before;  // key, down: one frame earlier
    std::vector<std::pair<KeyCode, bool>> now;
    bool toggles;
  };
  const std::vector<Row> rows = {
      {"Q held, P released", {{KeyCode::Q, true}, {KeyCode::P, true}}, {{KeyCode::P, false}}, true},
      {"P held, Q released", {{KeyCode::P, true}, {KeyCode::Q, true}}, {{KeyCode::Q, false}}, true},
      {"both pressed together", {}, {{KeyCode::Q, true}, {KeyCode::P, true}}, false},
      {"P alone released", {{KeyCode::P, true}}, {{KeyCode::P, false}}, false},
  };
  for (const Row& row : rows) {
    for (auto [k, down] : row.before) down ? input.KeyDown(k) : input.KeyUp(k);
    gui.Frame();
    // The rows share one commander and the first two open it and close it again, so each row
    // compares with the state just before its own change and not with a fixed value.
    const bool was = commander->IsActive();
    for (auto [k, down] : row.now) down ? input.KeyDown(k) : input.KeyUp(k);
    gui.Frame();
    EXPECT_EQ(commander->IsActive() != was, row.toggles) << row.name;
    // Both keys go up so that no row inherits a held key. Whatever this release does to the menu
    // cannot disturb the next row, which reads `was` afresh.
    input.KeyUp(KeyCode::Q);
    input.KeyUp(KeyCode::P);
    gui.Frame();
  }
  // The tap chain toggles as well, so the menu must be closed first or the four taps would close
  // it.
  if (commander->IsActive()) commander->ToggleActive();

  // Four quick taps anywhere on the game open the menu.
  auto clock = std::make_shared<engine::FakeDateClock>();
  // Replaces the date clock until the end of the test, so the taps lie 0.1 s apart however fast
  // the loop really runs.
  engine::ScopedDateClock scoped(clock);
  for (int i = 0; i < 4; ++i) {
    clock->Advance(engine::TimeSpan::FromSeconds(0.1));
    input.Tap({100, 100});
    gui.Frame();
  }
  EXPECT_TRUE(commander->IsActive());
  // The count returns to zero once the chain has fired, so a fifth tap begins a new chain.
  EXPECT_EQ(invoker->TapCount(), 0);
}

TEST_F(CommanderTest, OpenedMenuIsDrawnAndPressedThroughTheGui) {
  int ran = 0;
  Provider()->AddCommand("Cheats/Win now", [&] { ++ran; }, true, true);
  Provider()->ToggleActive();
  gui.Frames(2);
  ASSERT_NE(gui.Find("Cheats", "button"), nullptr) << "the page button is drawn";
  EXPECT_NE(gui.Find(commander->UITitle()->Title(), "text"), nullptr);
  // True only means that a drawn button was hit. The menu is two frames old, far inside the
  // lockout, so the title must stay as it was.
  EXPECT_TRUE(gui.Click("Cheats"));
  EXPECT_EQ(Title(), engine::Application::ProductName() + " - ?.?.?.?")
      << "a press within the lockout does nothing";
  gui.Wait(2);
  gui.Frame();
  EXPECT_TRUE(gui.Click("Cheats"));
  EXPECT_EQ(Title(), "Cheats");
  gui.Frame();
  // Entering the page built new buttons with a lockout of their own, so the wait is needed again.
  gui.Wait(2);
  gui.Frame();
  EXPECT_TRUE(gui.Click("Win now"));
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(commander->IsActive());
  // One more frame, so that the search below looks at a picture drawn after the closing.
  gui.Frame();
  EXPECT_EQ(gui.Find("<"), nullptr) << "the closed menu draws nothing";
}

TEST_F(CommanderTest, MainSceneReloadEmptiesTheTree) {
  SceneObject* app = world.CreateObject("App");
  auto* loader = app->AddComponent<NQCoreBootstrapper>();
  gui.Frames(3);
  ASSERT_EQ(NQBaseAppLoader::AppLoader(), loader);
  // The fixture's commander was initialized before an app loader existed, so a second one is made
  // now that it does. It also takes over as provider.
  auto* second = world.CreateObject("SecondTools")->AddComponent<NQDebugCommander>();
  second->NQInitialize();  // hooks the reload of the running app loader
  ASSERT_EQ(Provider(), second);
  Provider()->AddCommand("Before/Reload", [] {}, true, true);
  int activations = 0;
  Provider()->AddActivationCallback([&] { ++activations; });
  // Clears pages, commands and activation callbacks alike, which is why `activations` is still 0
  // after the menu is opened below.
  loader->ReloadMainScene();
  EXPECT_EQ(second->MainPage()->Pages().size(), 0u) << "Debug/CameraLayers is gone too";
  EXPECT_EQ(second->MainPage()->Commands().size(), 0u);
  Provider()->AddCommand("After", [] {}, true, true);
  Provider()->ToggleActive();
  EXPECT_EQ(activations, 0);
  // Buttons() reads the fixture's commander, whose menu is not open, so it finds nothing. The menu
  // that was opened belongs to the second commander; its panel is checked directly and holds one
  // child, for "After".
  EXPECT_EQ(Buttons(), (std::vector<Shown>{}));
  EXPECT_EQ(second->UIRoot()->ContentPanel->ChildCount(), 1u);

  world.DestroyImmediate(second->Owner());
  // The provider does not fall back to the fixture's commander, which is still alive here: that
  // one would have accepted the new key and returned an item.
  EXPECT_EQ(Provider()->AddCommand("Lost", [] {}, true, true), nullptr)
      << "a destroyed commander reads as the null commander";
  world.DestroyImmediate(commander->Owner());
  EXPECT_FALSE(Provider()->IsActive());
}

TEST_F(CommanderTest, MenuScreenshot) {
  auto canvas = engine::CreateCanvas(world, "Game");
  engine::CreateImage(canvas.object, "Felt", engine::Color{0.06f, 0.32f, 0.2f, 1})
      ->GetRectTransform()->Stretch();
  // Paths with the same first part share a page, so these six commands give two page buttons and
  // one command button on the main page.
  for (const char* command : {"Vizo Revov/Skip to bonus round", "Vizo Revov/Shuffle board",
                              "Vizo Revov/Show solver paths", "Progression/Add one level",
                              "Progression/Complete challenges", "Restart"})
    Provider()->AddCommand(command, [] {}, true, true);
  Provider()->AddCommand("Clear saved data", [] {}, true, false);
  Provider()->ToggleActive();
  gui.Frames(3);
  engine::Snapshot shot = gui.Screenshot("debug_commander.png");
  const DebugGui::Control* page = gui.Find("Vizo Revov", "button");
  ASSERT_NE(page, nullptr);
  // Sampled 4 units in from the corner, inside the button's edge. ToScreen turns the GUI position
  // into the screen point that the snapshot expects.
  const engine::Vector2 inside = debug_test::GuiDriver::ToScreen(page->rect.x + 4, page->rect.y + 4);
  const engine::Color32 cyan = shot.AtScreenPoint(inside.x, inside.y);
  // Red alone would not prove much, as the felt behind the menu is low in red too (0.06 * 255 is
  // about 15). Its green and blue are about 82 and 51, so the two lower bounds of 150 are what
  // tell the button from the background.
  EXPECT_LT(cyan.r, 60) << "page buttons are cyan";
  EXPECT_GT(cyan.g, 150);
  EXPECT_GT(cyan.b, 150);
  const DebugGui::Control* locked = gui.Find("Clear saved data", "button");
  ASSERT_NE(locked, nullptr);
  EXPECT_FALSE(locked->enabled);
}

// Does without the fixture, because here BuildDebugTools makes the objects and the bootstrap
// routine initializes them; a commander from the fixture would compete for the provider.
TEST(DebugToolsTree, BootsAndOpensByTheKeyChord) {
  engine::World world;
  debug_test::GuiDriver gui(world);
  auto* center = world.CreateObject("Notifications")->AddComponent<NQSNotification::NQNotificationCenter>();
  center->NQInitialize();
  DebugToolsParts tools = BuildDebugTools(world);
  struct Booter : engine::Component {
    bool done = false;
    engine::Routine Boot(engine::SceneObject* root) {
      // Suspends until the bootstrap has finished, so `done` is set only afterwards. The loop
      // below gives it at most 30 frames and the ASSERT then catches a boot that hangs.
      co_await NQBootstrapHelper::AutoBootstrapCR(this, root, false);
      done = true;
    }
  };
  auto* booter = world.CreateObject("Booter")->AddComponent<Booter>();
  booter->StartRoutine(booter->Boot(tools.root));
  for (int i = 0; i < 30 && !booter->done; ++i) gui.Frame();
  ASSERT_TRUE(booter->done);
  EXPECT_EQ(NQDebugCommanderProvider::Provider(), tools.commander);
  EXPECT_EQ(DebugKeyInvokerProvider::Provider(), tools.invoker);
  EXPECT_EQ(NQTunerProvider::provider(), tools.tuner);
  ASSERT_EQ(tools.invoker->Callbacks().size(), 1u) << "the commander hung on the tap chain";

  auto& input = engine::InputState::Of(world);
  // Q goes down a frame before P, and P is released while Q is still held, which is the moment
  // that opens the menu.
  input.KeyDown(KeyCode::Q);
  gui.Frame();
  input.KeyDown(KeyCode::P);
  gui.Frame();
  input.KeyUp(KeyCode::P);
  gui.Frames(2);
  ASSERT_TRUE(tools.commander->IsActive()) << "Q held, P released";
  // P is already up, so letting go of Q does not toggle the menu again.
  input.KeyUp(KeyCode::Q);
  gui.Wait(2);
  gui.Frames(2);
  ASSERT_TRUE(gui.Click("Debug"));
  gui.Wait(2);
  gui.Frames(2);
  ZJDebug::Capture capture;
  // This built-in command closes the menu by itself, as checked below. Its report must appear
  // exactly once, with nothing after the equals sign but the line break.
  ASSERT_TRUE(gui.Click("CameraLayers"));
  EXPECT_EQ(capture.CountExact("Cameras = \n"), 1) << "the camera report (no cameras here)";
  EXPECT_FALSE(tools.commander->IsActive());
  EXPECT_NE(gui.Find("TUNER", "button"), nullptr) << "the tuner's button is drawn";
}
