// The immediate-mode GUI pass: drawn over the game, input taken first where the GUI wants it,
// driven headless frame by frame.

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "engine/render/gui_pass.h"
#include "engine/render/render_fixture.h"
#include "engine/ui/input.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GuiPass;
using engine::InputState;
using engine::KeyCode;
using engine::Vector2;
using enginetest::Near;
using enginetest::Str;

// Runs `gui` in every GUI pass.
class GuiProbe : public engine::Component {
 public:
  std::function<void()> gui;
  int passes = 0;

 protected:
  void OnCreated() override { engine::GuiPass::Of(world()); }
  void OnGui() override {
    ++passes;
    if (gui) gui();
  }
};

// A 200 × 200 frame: a red game image over the whole screen with a button, and a GUI window at
// GUI pixels (20, 20) of 100 × 60 holding a button "Go" (top-left origin: screen y 180..120).
class GuiPassTest : public enginetest::OffscreenFixture {
 protected:
  void SetUp() override {
    OffscreenFixture::SetUp();
    engine::CreateEventSystem(world);
    engine::ButtonParts game = engine::CreateButton(canvas, "GameButton", "", 10);
    engine::PlaceRect(game.object->GetComponent<engine::RectTransform>(), {0, 0}, {1, 1}, {0, 0},
                      {0, 0});
    game.image->SetColor(Color{1, 0, 0, 1});
    game.button->onClick.AddListener([this] { ++gameClicks; });
    probe = world.CreateObject("Probe")->AddComponent<GuiProbe>();
    probe->gui = [this] {
      ImGui::SetNextWindowPos({20, 20});
      ImGui::SetNextWindowSize({100, 60});
      ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
      if (ImGui::Button("Go", {80, 30})) ++guiClicks;
      if (showField) {
        ImGui::SetKeyboardFocusHere();
        ImGui::InputText("##field", field, sizeof field);
      }
      ImGui::End();
    };
  }

  InputState& input() { return InputState::Of(world); }
  void Frame() { world.Step(1.0f / 60); }

  GuiProbe* probe = nullptr;
  int guiClicks = 0, gameClicks = 0;
  bool showField = false;
  char field[64] = "";
};

TEST_F(GuiPassTest, PanelIsDrawnOverTheGameIntoTheOffscreenFrame) {
  engine::Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.At(5, 5), {255, 0, 0})) << "game outside the panel";
  Color32 panel = shot.At(22, 75);  // inside the window, below the button
  EXPECT_FALSE(Near(panel, {255, 0, 0}, 40)) << Str(panel);
  EXPECT_LT(panel.r, 60) << "the dark window background covers the red game";
  EXPECT_EQ(probe->passes, 1);
  EXPECT_EQ(GuiPass::Of(world).FrameCount(), 1u);
  EXPECT_EQ(GuiPass::Of(world).DisplaySize(), (Vector2{200, 200}));
  EXPECT_FALSE(GuiPass::Of(world).InFrame());
}

TEST_F(GuiPassTest, TapOnThePanelGoesToTheGuiAndElsewhereToTheGame) {
  Frame();  // the panel exists from the first frame on
  // GUI (60, 45) is screen (60, 155).
  input().Tap({60, 155});
  Frame();
  EXPECT_FALSE(input().PrimaryPressedThisFrame()) << "the press over the panel is the GUI's";
  Frame();  // the release reaches the GUI one frame later
  EXPECT_EQ(guiClicks, 1);
  EXPECT_EQ(gameClicks, 0);

  input().Tap({150, 40});
  Frame();
  EXPECT_TRUE(input().PrimaryPressedThisFrame());
  Frame();
  EXPECT_EQ(guiClicks, 1);
  EXPECT_EQ(gameClicks, 1);
}

TEST_F(GuiPassTest, DragThatStartsOnThePanelStaysWithTheGui) {
  Frame();
  input().PointerDown(engine::kMouseLeft, {60, 155});
  Frame();
  input().PointerMove(engine::kMouseLeft, {150, 40});
  input().PointerUp(engine::kMouseLeft, {150, 40});
  Frame();
  EXPECT_FALSE(input().PrimaryHeld());
  EXPECT_FALSE(input().PrimaryReleasedThisFrame()) << "the release follows its press";
  Frame();
  EXPECT_EQ(gameClicks, 0);
  // A press on the game then a release over the panel: the game keeps both.
  input().PointerDown(engine::kMouseLeft, {150, 40});
  Frame();
  EXPECT_TRUE(input().PrimaryHeld());
  input().PointerUp(engine::kMouseLeft, {60, 155});
  Frame();
  EXPECT_TRUE(input().PrimaryReleasedThisFrame());
  EXPECT_EQ(guiClicks, 0);
}

TEST_F(GuiPassTest, TypingGoesToAFocusedTextFieldOnly) {
  input().KeyDown(KeyCode::A);
  input().TypeText("a");
  Frame();
  EXPECT_TRUE(input().GetKeyDown(KeyCode::A)) << "nothing of the GUI wants keys yet";
  input().KeyUp(KeyCode::A);
  showField = true;
  // Focus set in one frame activates the field in the next; it holds the keyboard after that.
  for (int i = 0; i < 5 && !GuiPass::Of(world).WantsKeyboard(); ++i) Frame();
  ASSERT_TRUE(GuiPass::Of(world).WantsKeyboard());
  input().KeyDown(KeyCode::B);
  input().TypeText("hi");
  Frame();
  EXPECT_FALSE(input().GetKeyDown(KeyCode::B));
  EXPECT_TRUE(input().TextThisFrame().empty());
  input().KeyUp(KeyCode::B);
  Frame();
  EXPECT_EQ(std::string(field), "hi");
}

TEST_F(GuiPassTest, LabelsDrawTextInTheirRectangleOverPanels) {
  probe->gui = [] {
    engine::GuiTextStyle style;
    style.fontSize = 20;
    style.color = Color{0, 1, 0, 1};
    GuiPass::Current()->Label({0, 0, 200, 24}, "88.8 ms (11 fps)", style);
    style.alignment = engine::TextAnchor::LowerRight;
    GuiPass::Current()->SetColor(Color{0, 0, 1, 1});  // tints: green × blue is black
    GuiPass::Current()->Label({0, 150, 200, 50}, "hidden", style);
    GuiPass::Current()->SetColor(Color::White());
  };
  Draw();
  engine::Snapshot shot = Draw();  // the exact font size is ready from the second frame
  int green = 0, elsewhere = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      Color32 c = shot.At(x, y);
      bool isGreen = c.g > 150 && c.r < 100;
      if (isGreen && y < 24) ++green;
      if (isGreen && y >= 24) ++elsewhere;
    }
  EXPECT_GT(green, 150);
  EXPECT_EQ(elsewhere, 0) << "clipped to its rectangle";
}

TEST_F(GuiPassTest, OutlivesOrFollowsItsRenderer) {
  Draw();
  // A resized offscreen target gets a new SDL renderer: the GUI binds again and still draws.
  renderer->Resize(100, 100);
  engine::Snapshot shot = Draw();
  EXPECT_LT(shot.At(11, 37).r, 60) << "the panel, at half size";
  // The renderer can go first, and the world draws again with another.
  renderer.reset();
  Frame();
  renderer = engine::Renderer::CreateOffscreen(200, 200);
  shot = Draw();
  EXPECT_LT(shot.At(22, 75).r, 60);
}

TEST_F(GuiPassTest, DisabledGuiIgnoresClicks) {
  GuiPass::Of(world).SetEnabled(false);
  Frame();
  input().Tap({60, 155});
  Frame();
  Frame();
  EXPECT_EQ(guiClicks, 0);
  GuiPass::Of(world).SetEnabled(true);
  input().Tap({60, 155});
  Frame();
  Frame();
  EXPECT_EQ(guiClicks, 1);
}

}  // namespace
