/*
 * Checks text labels addressed by tag, a console of recent lines, and the memory and frame rate
 * meters that write into such labels. Calls go through static functions to the manager or console
 * in the world, and frames then apply visibility and run down durations. The debug switch decides
 * whether normal labels and the console show, while High labels show either way. The fixture
 * starts with the switch off, and most checks read a label's condition through State.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/text/culture.h"
#include "engine/ui/ui_builder.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/notifications/nq_notification_center.h"
#include "gui_driver.h"

using engine::SceneObject;
using Priority = NQDebugLabelManager::Priority;

namespace {

struct Host : engine::Component {
  void Run(engine::Routine r) { StartRoutine(std::move(r)); }
};

// A notification centre, a label manager (booted over its two frames) with a background
// object, a console and the debug switch.
class LabelsTest : public ::testing::Test {
 protected:
  // The manager gets its background before its routine starts, and the two frames at the end let
  // that routine finish. The console is initialized while its object is active and then switched
  // off, so a test can see the debug switch turn it on.
  LabelsTest() {
    world.CreateObject("Notifications")->AddComponent<NQSNotification::NQNotificationCenter>()
        ->NQInitialize();
    SceneObject* labels = world.CreateObject("DebugLabels");
    manager = labels->AddComponent<NQDebugLabelManager>();
    background = world.CreateObject("LabelBackground", labels);
    background->SetActive(false);
    manager->_background = background;
    consoleObject = world.CreateObject("Console");
    console = consoleObject->AddComponent<NQDebugConsole>();
    console->NQInitialize();
    consoleObject->SetActive(false);
    overlay = world.CreateObject("Overlay")->AddComponent<DebugOverlayController>();
    world.CreateObject("Host")->AddComponent<Host>()->Run(manager->NQInitializeRoutine());
    gui.Frames(2);
  }

  // Whether the tag's label is open and shows its text.
  std::string State(const std::string& tag) {
    NQDebugLabel* label = manager->LabelOf(tag);
    if (!label) return "none";
    if (!label->Owner()->ActiveSelf()) return "closed";
    return label->Text()->Enabled() ? "shown" : "hidden";
  }

  engine::World world;
  // The driver holds on to the world it is given, so the world is declared first and outlives it.
  // The raw pointers below belong to objects in that world.
  debug_test::GuiDriver gui{world};
  NQDebugLabelManager* manager;
  SceneObject* background;
  SceneObject* consoleObject;
  NQDebugConsole* console;
  DebugOverlayController* overlay;
};

}  // namespace

TEST_F(LabelsTest, VisibilityFollowsPriorityAndTheDebugSwitch) {
  ASSERT_TRUE(manager->IsInitialized());
  NQDebugLabelManager::SetText("Normal", "normal text");
  // A duration of -1 means the label does not run out.
  NQDebugLabelManager::SetText("High", "high text", -1, Priority::High);
  NQDebugMessage::SetText("hello");
  gui.Frame();
  EXPECT_EQ(State("Normal"), "hidden") << "switch off (the start): only High shows";
  EXPECT_EQ(State("High"), "shown");
  EXPECT_EQ(State("DebugMessage"), "hidden");
  EXPECT_FALSE(consoleObject->ActiveSelf());

  overlay->ToggleDebug();
  gui.Frame();
  EXPECT_EQ(State("Normal"), "shown");
  EXPECT_EQ(State("High"), "shown");
  EXPECT_TRUE(consoleObject->ActiveSelf()) << "the console shows while the switch is on";

  overlay->ToggleDebug();
  gui.Frame();
  EXPECT_EQ(State("Normal"), "hidden");
  EXPECT_FALSE(consoleObject->ActiveSelf());

  NQDebugLabelManager::HideText("Never shown");  // nothing happens
  // Closing takes effect at once, as no frame runs before the check. Hiding an unknown tag does
  // not create a label for it either.
  NQDebugLabelManager::HideDebugMessage();
  EXPECT_EQ(State("DebugMessage"), "closed");
  EXPECT_EQ(State("Never shown"), "none");
}

TEST_F(LabelsTest, DurationsAndTheBackgroundCount) {
  NQDebugLabelManager::SetText("Short", "two seconds", 2, Priority::High);
  NQDebugLabelManager::SetText("Forever", "stays", -1, Priority::High);
  int frames = 0;
  // The limit of 200 ends the loop if the label never closes; the count of 9 then fails instead of
  // the test hanging.
  while (State("Short") != "closed" && frames < 200) {
    gui.Frame(0.25f);
    ++frames;
  }
  // Eight frames of 0.25 s bring 2 s down to exactly 0, which is not yet below 0, so the ninth
  // closes the label. Both numbers are exact in binary, so rounding cannot shift the result.
  EXPECT_EQ(frames, 9) << "closes in the first late frame after its time falls below 0";
  EXPECT_EQ(State("Forever"), "shown");

  // The last argument asks for the shared background, which stays active while the count of open
  // labels wanting it is above 0.
  NQDebugLabelManager::SetText("A", "a", -1, Priority::High, true);
  EXPECT_EQ(manager->BackgroundState(), 1);
  EXPECT_TRUE(background->ActiveSelf());
  NQDebugLabelManager::SetText("A", "a again", -1, Priority::High, true);
  EXPECT_EQ(manager->BackgroundState(), 1) << "the close gives the count back before it is added";
  // The count goes 1, 2, then 1 when A is hidden, and B alone keeps the background active. Ten
  // frames of 1/60 s make about 0.17 s, enough to outlast B's 0.1 s.
  NQDebugLabelManager::SetText("B", "b", 0.1f, Priority::High, true);
  EXPECT_EQ(manager->BackgroundState(), 2);
  NQDebugLabelManager::HideText("A");
  EXPECT_EQ(manager->BackgroundState(), 1);
  EXPECT_TRUE(background->ActiveSelf());
  gui.Frames(10);  // B runs out
  EXPECT_EQ(manager->BackgroundState(), 0);
  EXPECT_FALSE(background->ActiveSelf());

  world.DestroyImmediate(manager->LabelOf("Forever")->Owner());
  // The tag is not given a fresh label once its object has been destroyed.
  NQDebugLabelManager::SetText("Forever", "nothing");  // its object is gone: nothing
  EXPECT_EQ(manager->LabelOf("Forever"), nullptr);
}

TEST_F(LabelsTest, ConsoleKeepsTheLatestLinesOldestFirst) {
  // Rows() keeps its order for good, while the children are reordered as lines arrive, so the
  // order on screen has to be read from the children.
  auto rowsInSiblingOrder = [&] {
    std::vector<std::string> out;
    for (SceneObject* child : consoleObject->Children()) out.push_back(child->GetComponent<DebugGuiText>()->text);
    return out;
  };
  for (int i = 1; i <= 22; ++i) NQDebugConsole::Log("line " + std::to_string(i));
  ASSERT_EQ(console->Rows().size(), 22u);
  EXPECT_EQ(rowsInSiblingOrder().front(), "line 1");
  EXPECT_EQ(rowsInSiblingOrder().back(), "line 22");

  NQDebugConsole::Log("line 23");
  EXPECT_EQ(console->Rows()[0]->text, "line 23") << "into the first row";
  EXPECT_EQ(rowsInSiblingOrder().back(), "line 23") << "which moves to the bottom";
  EXPECT_EQ(rowsInSiblingOrder().front(), "line 2");
  NQDebugConsole::Log("line 24");
  EXPECT_EQ(console->Rows()[1]->text, "line 24");
  EXPECT_EQ(console->TopRow(), 2);
  EXPECT_EQ(console->Lines().size(), 22u);
  EXPECT_EQ(console->Lines().front(), "line 3");

  world.DestroyImmediate(consoleObject);
  NQDebugConsole::Log("after");  // no console: nothing
  EXPECT_FALSE(DebugConsoleServiceProvider::HasProvider());
}

TEST_F(LabelsTest, Meters) {
  engine::ScopedCulture culture(engine::Culture::Invariant());
  // Totals are in bytes and shown in units of 2^20, so half of 3 << 20 reads 1.5.
  engine::MemoryTotals totals{64LL << 20, 96LL << 20, (3LL << 20) / 2};
  EXPECT_EQ(MemoryDisplay::Text(totals), "Mem = 64.0 / 96.0 = 1.5") << "one decimal, whole values too";

  auto* memory = world.CreateObject("Memory")->AddComponent<MemoryDisplay>();
  // Fixed totals replace a live reading. They are captured by reference and must outlive the
  // frames in which the meter runs.
  memory->source = [&] { return totals; };
  auto* fps = world.CreateObject("Fps")->AddComponent<FrameRate>();
  fps->priority = Priority::High;
  // Forty frames last about 0.67 s, room for two measurements; 15 frames in 0.25 s give 60.
  gui.Frames(40);  // 1/60 s frames, measured every 0.25 s of game time
  EXPECT_EQ(fps->FramesPerSec, 60);
  EXPECT_EQ(manager->LabelOf("FPS")->Text()->text, "FPS = 60");
  EXPECT_EQ(manager->LabelOf("Memory")->Text()->text, "Mem = 64.0 / 96.0 = 1.5");
  EXPECT_EQ(State("Memory"), "shown");

  memory->SetEnabled(false);
  // 61 frames are just over 1 s, so the label has passed its last second.
  gui.Frames(61);
  EXPECT_EQ(State("Memory"), "closed") << "it closes 1 s after the meter stops";
  fps->SetEnabled(false);
  gui.Frames(5);
  fps->SetEnabled(true);
  gui.Frames(20);
  EXPECT_EQ(fps->FramesPerSec, 60) << "a new measuring routine after re-enabling";
}

TEST_F(LabelsTest, OverlayScreenshot) {
  engine::ScopedCulture culture(engine::Culture::Invariant());
  auto canvas = engine::CreateCanvas(world, "Game");
  engine::CreateImage(canvas.object, "Felt", engine::Color{0.06f, 0.32f, 0.2f, 1})->GetRectTransform()->Stretch();
  auto* memory = world.CreateObject("Memory")->AddComponent<MemoryDisplay>();
  // Shifting before dividing keeps the tenth: 1843 / 10 first would give 184, not 184.3. The LL
  // suffix matters as well, since 2560 << 20 does not fit in a signed 32-bit integer.
  memory->source = [] { return engine::MemoryTotals{(1843LL << 20) / 10, (2560LL << 20) / 10, 9LL << 20}; };
  world.CreateObject("Fps")->AddComponent<FrameRate>();
  // The message and the Seed label have normal priority or depend on the switch, so it must be on
  // for the picture to hold them.
  overlay->ToggleDebug();
  NQDebugMessage::SetText("Level 3 loaded: 25 cards on the board");
  NQDebugLabelManager::SetText("Seed", "Seed = 1337", -1, Priority::Normal, true);
  for (const char* line : {"Boot: 14 components in 15 frames", "Scene Main loaded", "Tutorial off",
                           "Deal: As Kd 7h 7c 2s", "Score 1250 (streak x2)"})
    NQDebugConsole::Log(line);
  // The frame rate meter needs at least one full 0.25 s period before its text can read 60.
  gui.Frames(40);

  engine::Snapshot shot = gui.Screenshot("debug_labels_console.png");

  // The felt shows in the middle; the label panel (top right) and the console (bottom) are
  // drawn over it.
  const engine::Color32 felt = shot.AtScreenPoint(270, 480);
  // The felt colour has green near 82 and red near 15, a gap of about 67, so a margin of 40 allows
  // for small drawing differences but not for a grey panel on top.
  EXPECT_GT(felt.g, felt.r + 40);
  EXPECT_NE(gui.Find("FPS = 60", "text"), nullptr);
  EXPECT_NE(gui.Find("Mem = 184.3 / 256.0 = 9.0", "text"), nullptr);
  EXPECT_NE(gui.Find("Score 1250 (streak x2)", "text"), nullptr);
  const DebugGui::Control* fpsText = gui.Find("FPS = 60", "text");
  ASSERT_NE(fpsText, nullptr);
  EXPECT_GT(fpsText->rect.x, engine::Screen::Width() / 3.0f) << "labels at the top right";
  EXPECT_LT(fpsText->rect.y, 120);
}
