/*
 * Checks the debug panels and helpers that draw through a GUI pass, plus small components that log
 * their object's life and a socket test panel. Scroll list canvases are placed from the main
 * camera and then filled with rows and titles. The GUI helper keeps colour, enabled and scale
 * state in statics, which its fixture resets around each test. Where drawing matters, a driver
 * runs frames and the test looks up or clicks the controls by their text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/screen.h"
#include "framework/debug/debug_scroll_list_canvas.h"
#include "framework/debug/nq_gui_helper.h"
#include "framework/debug/socket_tester.h"
#include "framework/zj_debug.h"
#include "gui_driver.h"

using engine::SceneObject;

namespace {

// It has no behaviour; its owner shows which object the templated Create attached the content to.
struct Marker : engine::Component {};

}  // namespace

TEST(ScrollListCanvasTest, PlacementModesAndTitle) {
  engine::World world;
  debug_test::GuiDriver gui(world);
  // The camera comes before the canvases because Create takes their position from it.
  SceneObject* camObject = world.CreateObject("Camera");
  camObject->SetPosition({0, 1, -10});
  camObject->AddComponent<engine::Camera>()->SetMain(true);

  // With distance 0 the canvas lands on the camera itself, at z = -10.
  DebugScrollListCanvas* overlay = DebugScrollListCanvas::Create(world, false, 0, 1);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Mode(), DebugScrollListCanvas::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(overlay->Owner()->Position(), (engine::Vector3{0, 1, -10}));
  EXPECT_EQ(overlay->Owner()->LocalScale(), (engine::Vector3{1, 1, 1})) << "the template's scale";

  Marker* content = nullptr;
  // Create also sets content, passed by reference, to the new Marker. The camera is not turned and
  // looks along +z, so 5 units in front of z = -10 is z = -5.
  DebugScrollListCanvas* world5 = DebugScrollListCanvas::Create<Marker>(world, content, true, 5);
  ASSERT_NE(world5, nullptr);
  EXPECT_EQ(world5->Mode(), DebugScrollListCanvas::RenderMode::WorldSpace);
  EXPECT_EQ(world5->Owner()->Position(), (engine::Vector3{0, 1, -5})) << "5 units in front";
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->Owner(), world5->ContentPanel.Get());

  camObject->SetPosition({2, 1, -10});
  // The placement is worked out again from the moved camera: x goes from 0 to 2, and z stays at
  // -10 + 5 = -5.
  world5->Reposition();
  EXPECT_EQ(world5->Owner()->Position(), (engine::Vector3{2, 1, -5}));

  SceneObject* title = world.CreateObject("MyTitle");
  // This text is set before the title is replaced so that its absence from the drawn controls
  // below means something.
  overlay->SetTitleText("Old title");
  overlay->ReplaceTitle(title);
  EXPECT_FALSE(overlay->TitlePanel->ActiveSelf()) << "the built-in title is hidden";
  EXPECT_EQ(title->Parent(), overlay->Owner());
  EXPECT_EQ(title->SiblingIndex(), 0) << "the new title is the first child";

  DebugScrollListCanvasTextItem* row = DebugScrollListCanvasTextItem::Create(world, world5, "Row one");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Owner()->Parent(), world5->ContentPanel.Get());
  world5->SetTitleText("Tuner");
  gui.Frames(2);
  EXPECT_NE(gui.Find("Row one", "text"), nullptr) << "drawn as an overlay";
  EXPECT_NE(gui.Find("Tuner", "text"), nullptr);
  EXPECT_EQ(gui.Find("Old title", "text"), nullptr);
}

TEST(LifecycleLoggersTest, ReportTheirObject) {
  engine::World world;
  // Two captures are needed: the awake and destroy loggers write through ZJDebug, the enable and
  // disable tester through the engine log. Both exist before the components are added, so no early
  // message is missed.
  ZJDebug::Capture facade;
  engine::LogCapture engineLog;
  SceneObject* go = world.CreateObject("Probe");
  go->AddComponent<OnAwakeLogger>();
  go->AddComponent<OnDestroyLogger>();
  auto* tester = go->AddComponent<EnableDisableTester>();
  // One step gives the tester its Update before it is disabled.
  world.Step(0.02f);
  tester->SetEnabled(false);
  world.DestroyImmediate(go);
  EXPECT_EQ(facade.CountExact("====================== Awake: Probe =========================="), 1);
  EXPECT_EQ(facade.CountExact("====================== OnDestroy: Probe =========================="), 1);
  EXPECT_TRUE(engineLog.Contains(engine::LogLevel::Info, "OnEnable: Probe"));
  EXPECT_TRUE(engineLog.Contains(engine::LogLevel::Info, "Update"));
  EXPECT_TRUE(engineLog.Contains(engine::LogLevel::Info, "OnDisable: Probe"));
}

class GuiHelperTest : public ::testing::Test {
 protected:
  // The helper's state lives outside the world, so a fresh world alone would not clear what an
  // earlier test pushed. Resetting afterwards too keeps it from reaching tests that do not use
  // this fixture.
  void SetUp() override { NQGuiHelper::ResetStatics(); }
  void TearDown() override { NQGuiHelper::ResetStatics(); }
  engine::World world;
  debug_test::GuiDriver gui{world, 1080, 1920};
};

TEST_F(GuiHelperTest, ColourAndEnabledStacks) {
  auto* helper = world.CreateObject("Gui")->AddComponent<NQGuiHelper>();
  ASSERT_EQ(NQGuiHelper::Instance(), helper);
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // A push saves the colour in force and then sets the new one. From white, pushing blue and red
  // saves white, then blue; the pops give back blue, white, and last the spare white.
  NQGuiHelper::PushColor(blue);
  NQGuiHelper::PushColor(red);
  NQGuiHelper::PopColor();
  EXPECT_EQ(NQGuiHelper::CurrentColor(), blue) << "the colour in force before the push";
  NQGuiHelper::PopColor();
  NQGuiHelper::PopColor();  // the spare white pushed at creation
  EXPECT_EQ(NQGuiHelper::CurrentColor(), engine::Color::White());
  // The capture starts after the valid pops, so its count covers just the pops on an empty stack.
  engine::LogCapture log;
  NQGuiHelper::PopColor();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "an empty stack is an error, not a crash";

  // The enabled stack works the same way but has no spare entry: two pushes allow two pops, and
  // the third logs the second error and leaves the state at true.
  NQGuiHelper::PushEnabled(false);
  NQGuiHelper::PushEnabled(true);
  NQGuiHelper::PopEnabled();
  EXPECT_FALSE(NQGuiHelper::CurrentEnabled());
  NQGuiHelper::PopEnabled();
  EXPECT_TRUE(NQGuiHelper::CurrentEnabled());
  NQGuiHelper::PopEnabled();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(NQGuiHelper::CurrentEnabled());

  EXPECT_FLOAT_EQ(NQGuiHelper::ButtonsRight(), 480);
  EXPECT_FLOAT_EQ(NQGuiHelper::ButtonsBottomRow(), 935);
  // ScaleDiv and Scale must undo each other, so 300 comes back as 300.
  EXPECT_FLOAT_EQ(NQGuiHelper::Scale(NQGuiHelper::ScaleDiv(300)), 300);
}

TEST_F(GuiHelperTest, MatrixRestoresTheScaleInForceBeforeIt) {
  NQGuiHelper::ClearGuiMatrix();
  EXPECT_FLOAT_EQ(NQGuiHelper::CurrentScale(), 1) << "nothing to put back yet";
  // The scale goes from 1 to 4 and back to 1, and then to 2 when no argument is given.
  NQGuiHelper::SetGuiMatrix(4);
  EXPECT_FLOAT_EQ(NQGuiHelper::CurrentScale(), 4);
  NQGuiHelper::ClearGuiMatrix();
  EXPECT_FLOAT_EQ(NQGuiHelper::CurrentScale(), 1);
  NQGuiHelper::SetGuiMatrix();
  EXPECT_FLOAT_EQ(NQGuiHelper::CurrentScale(), 2);
  NQGuiHelper::ClearGuiMatrix();
  EXPECT_FLOAT_EQ(NQGuiHelper::CurrentScale(), 1);
}

TEST_F(GuiHelperTest, TimedLabelsAndBoxes) {
  auto* helper = world.CreateObject("Gui")->AddComponent<NQGuiHelper>();
  helper->AddTimedLabel(engine::Rect(10, 10, 200, 20), "one second", 1);
  // Both short labels expire in the same 0.02 s pass and sit next to each other, the case where
  // removing one while stepping through the list could skip its neighbour. They are still drawn
  // once before they go.
  helper->AddTimedLabel(engine::Rect(10, 40, 200, 20), "short", 0.01f);
  helper->AddTimedLabel(engine::Rect(10, 70, 200, 20), "also short", 0.01f);
  helper->Pass(0.02f);
  EXPECT_EQ(helper->LastDrawn(), (std::vector<std::string>{"one second", "short", "also short"}));
  EXPECT_EQ(helper->TimedLabels().size(), 1u) << "the label moving into a removed one's place is "
                                                 "handled in the same pass";
  int passes = 1;
  while (!helper->TimedLabels().empty()) {
    helper->Pass(1.0f / 60);
    ++passes;
  }
  // The first pass leaves 0.98 s. 58 passes of 1/60 s take about 0.967 s and 59 take about 0.983
  // s, so 59 more are needed, 60 in all.
  EXPECT_EQ(passes, 60);

  helper->AddModalBox("Connecting...");
  helper->AddModalBox("ignored while one is shown");
  helper->AddMessageBox("Saved");
  // Two passes show that the modal box stays until it is removed, and that the waiting message box
  // does not use up its single pass meanwhile.
  helper->Pass(0.02f);
  helper->Pass(0.02f);
  EXPECT_EQ(helper->LastDrawn(), (std::vector<std::string>{"Connecting..."}))
      << "a message box waits behind the modal box";
  helper->RemoveModalBox();
  helper->Pass(0.02f);
  EXPECT_EQ(helper->LastDrawn(), (std::vector<std::string>{"Saved"}));
  helper->Pass(0.02f);
  EXPECT_TRUE(helper->LastDrawn().empty()) << "then only for one pass";
  EXPECT_EQ(helper->MessageBox()->m_rect.y, 860) << "(0, height/2 - 100, width/2, 100)";

  helper->AddMessageBox("Drawn by the GUI pass");
  // Here the driver's frames set off the drawing, where the steps above called Pass directly.
  gui.Frames(2);
  EXPECT_EQ(helper->LastDrawn(), (std::vector<std::string>{"Drawn by the GUI pass"}));
  EXPECT_FLOAT_EQ(NQGuiHelper::CurrentScale(), 1) << "each pass undoes its scale";
}

TEST(SocketTesterTest, ConnectFailsOnThisPlatformWhateverTheProvider) {
  using namespace NQCore::Sockets;
  engine::World world;
  debug_test::GuiDriver gui(world);
  auto* tester = world.CreateObject("SocketTester")->AddComponent<SocketTester>();
  gui.Frames(2);
  // The counter is static and may not start at 0, so the test compares it with an earlier reading.
  const int counter = SocketTester::FrameCounter();
  gui.Frame();
  EXPECT_EQ(SocketTester::FrameCounter(), counter + 1) << "counts its GUI passes";
  ASSERT_NE(gui.Find("Connect", "button"), nullptr);

  struct Row {
    const char* name;
    bool manager;
    bool destroyManager;
    const char* error;
  };
  // The two messages tell the cases apart: one appears when no manager can be reached, the other
  // when a registered manager fails to make a sender. A destroyed manager must give the first
  // again, which shows that it is no longer registered.
  for (Row row : {Row{"no manager", false, false, "Failed to create socket sender"},
                  Row{"a registered manager", true, false, "Failed to create SocketSender"},
                  Row{"the manager destroyed", true, true, "Failed to create socket sender"}}) {
    SceneObject* managerObject = nullptr;
    if (row.manager) {
      managerObject = world.CreateObject("SocketManager");
      managerObject->AddComponent<SocketManager>()->NQInitialize();
      if (row.destroyManager) world.DestroyImmediate(managerObject);
    }
    // A new capture for each row, started after the manager is set up, ties the single expected
    // error to this click.
    engine::LogCapture log;
    ASSERT_TRUE(gui.Click("Connect")) << row.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, row.error)) << row.name;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << row.name;
    EXPECT_FALSE(tester->IsConnected());
    gui.Frame();
    EXPECT_NE(gui.Find("Connect", "button"), nullptr) << row.name << ": the Connect button stays";
    // A manager left registered would change the result of the next row. One already destroyed is
    // skipped, since its pointer is no longer valid.
    if (managerObject && !row.destroyManager) world.DestroyImmediate(managerObject);
  }
}
