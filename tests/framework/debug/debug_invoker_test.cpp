/*
 * Checks a chain of keyed callbacks, the run of quick taps that sets it off, a component that
 * offers its object as a debug command, and a text report of cameras. The chain is reached through
 * a provider, which hands out a null invoker until Boot has run and the fixture's own invoker
 * after that. Tap times come from a fake clock moved by TapAfter, so the gaps are set by the test
 * and not by the machine. Commands come and go as frames run and objects are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/text/date_time.h"
#include "engine/ui/camera.h"
#include "framework/debug/debug_tap_invoker_provider.h"
#include "framework/debug/nq_debug_commander.h"
#include "framework/debug/nq_debug_key_invoker.h"
#include "framework/zj_debug.h"
#include "gui_driver.h"

using engine::SceneObject;

namespace {

struct Host : engine::Component {
  void Run(engine::Routine r) { StartRoutine(std::move(r)); }
};

struct Fixture : ::testing::Test {
  Fixture() {
    tools = world.CreateObject("Tools");
    invoker = tools->AddComponent<NQDebugTapInvoker>();
    host = world.CreateObject("Host")->AddComponent<Host>();
  }
  // The first test compares the provider with the invoker right after this call, with no frame
  // between, so the routine must register the invoker before Run returns.
  void Boot() { host->Run(invoker->NQInitializeRoutine()); }
  // The clock moves before the tap, so seconds is the gap since the previous tap. A null hit
  // stands for a tap that met no object.
  void TapAfter(double seconds, SceneObject* hit = nullptr) {
    clock->Advance(engine::TimeSpan::FromSeconds(seconds));
    invoker->OnTap(hit);
  }

  // Members are built in this order and destroyed in reverse: scoped needs the clock to exist, and
  // the world is torn down while the fake clock is still in place.
  std::shared_ptr<engine::FakeDateClock> clock = std::make_shared<engine::FakeDateClock>();
  engine::ScopedDateClock scoped{clock};
  engine::World world;
  SceneObject* tools;
  NQDebugTapInvoker* invoker;
  Host* host;
};

}  // namespace

TEST_F(Fixture, ChainRunsInDescendingPriorityUntilOneAnswersTrue) {
  ZJDebug::Capture capture;
  // Had this callback been kept, its priority 9 and its true would end every later chain before
  // the three callbacks below could run.
  DebugKeyInvokerProvider::Provider()->AddCallback(InvocationFunc(&capture, [] { return true; }), 9);
  EXPECT_TRUE(capture.Contains("Not implemented")) << "the null invoker keeps nothing";
  Boot();
  ASSERT_EQ(DebugKeyInvokerProvider::Provider(), invoker);

  std::vector<std::string> ran;
  bool firstHandles = false;
  // Just the addresses serve, as the identity of a callback; the values are never read.
  int keys[3];
  // The flag is read through its pointer when the callback runs, so changing firstHandles later
  // changes the answer without adding the callback again. A null pointer answers false.
  auto add = [&](int* key, const char* name, int priority, bool* handles) {
    invoker->AddCallback(InvocationFunc(key, [&ran, name, handles] {
      ran.push_back(name);
      return handles && *handles;
    }), priority);
  };
  // The lowest priority goes in first, so plain insertion order would give a different result. The
  // two fives show that equal priorities run in the order they were added.
  add(&keys[0], "zero", 0, nullptr);
  add(&keys[1], "first five", 5, &firstHandles);
  add(&keys[2], "second five", 5, nullptr);
  invoker->InvokeCallback();
  EXPECT_EQ(ran, (std::vector<std::string>{"first five", "second five", "zero"}));

  ran.clear();
  firstHandles = true;
  invoker->InvokeCallback();
  EXPECT_EQ(ran, (std::vector<std::string>{"first five"})) << "true stops the chain";

  ran.clear();
  // Removal goes by the key alone, so the function can be null here.
  invoker->RemoveCallback(InvocationFunc(&keys[1], nullptr));
  invoker->RemoveCallback(InvocationFunc(&ran, nullptr));  // not in the chain: nothing
  invoker->InvokeCallback();
  EXPECT_EQ(ran, (std::vector<std::string>{"second five", "zero"}));

  world.DestroyImmediate(tools);
  // Without this, the message captured before Boot would satisfy the next check.
  capture.Clear();
  DebugKeyInvokerProvider::Provider()->AddCallback(InvocationFunc(&ran, [] { return false; }), 0);
  EXPECT_TRUE(capture.Contains("Not implemented")) << "a destroyed invoker withdraws";
}

TEST_F(Fixture, TapSeries) {
  Boot();
  int fired = 0;
  invoker->AddCallback(InvocationFunc(&fired, [&] {
    ++fired;
    return false;
  }), 0);
  SceneObject* ui = world.CreateObject("Button");
  ui->SetLayer(5);
  SceneObject* other = world.CreateObject("Other");
  other->SetLayer(7);
  // Bit 5 admits the button's layer 5 and leaves out layer 7, where the other object sits.
  invoker->CollisionMask = 1u << 5;

  // The gap before a tap, what it hits, and the tap count and number of firings expected just
  // after it. The fourth quick tap gives count 0 and fired 1.
  struct Tap {
    double after;
    SceneObject* hit;
    int count, fired;
  };
  struct Series {
    const char* name;
    std::vector<Tap> taps;
  };
  // The invoker keeps its count between rows, so each row opens with a 1 s gap, well over the 0.25
  // s limit. The first row ends at count 1 and the second still starts at 1, not 2.
  const std::vector<Series> table = {
      {"four quick taps fire on the fourth, a fifth starts anew",
       {{1, ui, 1, 0}, {0.1, ui, 2, 0}, {0.1, ui, 3, 0}, {0.1, ui, 0, 1}, {0.1, ui, 1, 1}}},
      {"a 0.3 s pause starts a new series",
       {{1, ui, 1, 0}, {0.1, ui, 2, 0}, {0.1, ui, 3, 0}, {0.3, ui, 1, 0}}},
      {"exactly 0.25 s continues",
       {{1, ui, 1, 0}, {0.25, ui, 2, 0}, {0.25, ui, 3, 0}, {0.25, ui, 0, 1}}},
      {"taps that hit nothing count like taps on the mask's objects",
       {{1, nullptr, 1, 0}, {0.1, ui, 2, 0}, {0.1, nullptr, 3, 0}, {0.1, nullptr, 0, 1}}},
  };
  for (const Series& s : table) {
    fired = 0;
    for (size_t i = 0; i < s.taps.size(); ++i) {
      TapAfter(s.taps[i].after, s.taps[i].hit);
      EXPECT_EQ(invoker->TapCount(), s.taps[i].count) << s.name << ", tap " << i + 1;
      EXPECT_EQ(fired, s.taps[i].fired) << s.name << ", tap " << i + 1;
    }
  }

  // Outside the mask: the count drops to 0 and the last tap time stays.
  TapAfter(1, ui);
  // The count is now 2, so the 0 expected below must come from the tap outside the mask.
  TapAfter(0.1, ui);
  const engine::DateTime last = invoker->LastTapTime();
  TapAfter(0.1, other);
  EXPECT_EQ(invoker->TapCount(), 0);
  EXPECT_EQ(invoker->LastTapTime(), last);
  TapAfter(0.1, ui);  // 0.2 s after the last counted tap: within a series, from 0
  EXPECT_EQ(invoker->TapCount(), 1);
}

TEST_F(Fixture, TogglableListsItsObjectOnceACommanderExists) {
  Boot();
  debug_test::GuiDriver gui(world);
  SceneObject* lamp = world.CreateObject("Lamp");
  auto* toggle = lamp->AddComponent<Togglable>();
  // It shares the name Lamp on purpose, since commands on a page are told apart by name.
  SceneObject* twin = world.CreateObject("Lamp");
  auto* twinToggle = twin->AddComponent<Togglable>();
  gui.Frames(2);
  EXPECT_EQ(toggle->Item(), nullptr) << "no commander yet: it waits";

  auto* commander = tools->AddComponent<NQDebugCommander>();
  commander->NQInitialize();
  gui.Frame();
  ASSERT_NE(toggle->Item(), nullptr);
  EXPECT_EQ(twinToggle->Item(), nullptr) << "the same name again is refused, and retried";
  // Find returns a pointer to the stored entry, or null when the name is absent, hence the double
  // dereference and the assertions before it.
  const auto* page = commander->MainPage()->Pages().Find("Togglable");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE((*page)->Commands().Contains("Lamp"));

  (*(*page)->Commands().Find("Lamp"))->Callback();
  EXPECT_FALSE(lamp->ActiveSelf());
  (*(*page)->Commands().Find("Lamp"))->Callback();
  // The command could be looked up while the lamp was inactive: switching an object off leaves its
  // command listed, and destroying it removes the command.
  EXPECT_TRUE(lamp->ActiveSelf()) << "the command switches it back on";

  world.DestroyImmediate(lamp);
  EXPECT_FALSE((*page)->Commands().Contains("Lamp")) << "destroyed: its command goes";
  gui.Frame();
  EXPECT_NE(twinToggle->Item(), nullptr) << "the twin gets the free name";

  // The commander's own tap callback answers false: lower ones still run.
  int lower = 0;
  invoker->AddCallback(InvocationFunc(&lower, [&] {
    ++lower;
    return false;
  }), -1);
  invoker->InvokeCallback();
  EXPECT_TRUE(commander->IsActive());
  EXPECT_EQ(lower, 1);
}

TEST(CameraLayerLoggerTest, ReportListsEnabledCamerasAndTheirLayers) {
  engine::World world;
  ZJDebug::Capture capture;
  CameraLayerLogger::LogAllCameraLayers(world);
  EXPECT_EQ(capture.CountExact("Cameras = \n"), 1) << "no cameras";

  engine::Layers::SetLayerName(31, "Top");
  SceneObject* rig = world.CreateObject("Rig");
  // The parent makes the report print a path, Rig/Main, and not the bare name.
  SceneObject* mainGo = world.CreateObject("Main", rig);
  mainGo->SetPosition({1, 2, -10.5f});
  auto* main = mainGo->AddComponent<engine::Camera>();
  main->SetMain(true);
  // Bits 0, 3 and 31 should give three layer rows, the last from the top bit of the mask. Layer 3
  // has no name set here and is printed as unnamed.
  main->SetCullingMask((1u << 0) | (1u << 3) | (1u << 31));
  auto* off = world.CreateObject("Off")->AddComponent<engine::Camera>();
  // A disabled camera must be missing from the report, while the next one, with an empty mask,
  // still gets its heading but no rows.
  off->SetEnabled(false);
  auto* side = world.CreateObject("Side")->AddComponent<engine::Camera>();
  side->SetCullingMask(0);
  EXPECT_EQ(CameraLayerLogger::CameraReport(world),
            "CAMERA: Rig/Main IsMainCamera = True\n"
            "\tPos 1, 2, -10.5 - 0, 0, 0\n"
            "\tLayers = \n"
            "\t\t[0] = Default\n"
            "\t\t[3] = <unnamed>\n"
            "\t\t[31] = Top\n"
            "CAMERA: Side IsMainCamera = False\n"
            "\tPos 0, 0, 0 - 0, 0, 0\n"
            "\tLayers = \n");
  // Layer names are static and outlive this world, so the name Top must not stay for later tests.
  engine::Layers::SetLayerName(31, "");
}
