#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::Handle;
using engine::HorizontalAlignment;
using engine::VerticalAlignment;

// A small screen as a screen builder makes it: a canvas, a panel over the middle of the screen,
// a title at the panel's top and a play button at its bottom. The play action is wired by the
// builder, so it survives code that removes the button's run-time listeners.
struct ExampleScreen {
  Handle<engine::SceneObject> root;
  Handle<engine::RectTransform> panel;
  Handle<engine::Label> title;
  Handle<engine::Button> play;
};

ExampleScreen BuildExampleScreen(engine::World& world, std::function<void()> onPlay) {
  engine::ConstructionScope scope(world);
  auto canvas = engine::CreateCanvas(world, "ExampleScreen");

  engine::Image* panel = engine::CreateImage(canvas.object, "Panel", {0.1f, 0.1f, 0.2f, 0.9f});
  // 80 % of the width, the middle half of the height.
  engine::PlaceRect(panel->GetRectTransform(), {0.1f, 0.25f}, {0.9f, 0.75f}, {0, 0}, {0, 0});

  engine::Label* title = engine::CreateLabel(panel->Owner(), "Title",
                                             "<b>Vizo Revov</b> <size=50%>training</size>", 72);
  // Across the top, 40 below the panel's top edge, 40 in from each side.
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -40}, {-80, 120}, {0.5f, 1});
  title->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Top);

  auto play = engine::CreateButton(panel->Owner(), "PlayButton", "Play", 48);
  // Centred, 60 above the panel's bottom edge.
  engine::PlaceRect(play.object->GetComponent<engine::RectTransform>(), {0.5f, 0}, {0.5f, 0},
                    {0, 60}, {400, 120}, {0.5f, 0});
  play.button->onClick.AddPersistentListener(std::move(onPlay));
  return {canvas.object, panel->GetRectTransform(), title, play.button};
}

class ExampleScreenTest : public ui_test::UiTest {};

TEST_F(ExampleScreenTest, BuiltScreenLaysOutAndAnswersTaps) {
  engine::CreateEventSystem(world);
  int plays = 0;
  ExampleScreen screen = BuildExampleScreen(world, [&] { ++plays; });
  Frame();

  auto panel = screen.panel->WorldCorners();
  EXPECT_NEAR(panel[0].x, 108, 1e-3f);
  EXPECT_NEAR(panel[0].y, 480, 1e-3f);
  EXPECT_NEAR(panel[2].x, 972, 1e-3f);
  EXPECT_NEAR(panel[2].y, 1440, 1e-3f);

  engine::Label* title = screen.title.Get();
  EXPECT_EQ(title->CharacterCount(), 19);
  EXPECT_EQ(title->GetTextInfo().lineCount, 1);
  EXPECT_NEAR(title->GetRectTransform()->WorldCorners()[1].y, 1400, 1e-3f);

  input().Tap({540, 600});  // the button's centre
  Frame();
  EXPECT_EQ(plays, 1);
  input().Tap({540, 800});  // the panel, not the button
  Frame();
  EXPECT_EQ(plays, 1);

  // Code that takes over the button clears its run-time listeners; the wired action stays.
  screen.play->onClick.RemoveAllListeners();
  input().Tap({540, 600});
  Frame();
  EXPECT_EQ(plays, 2);

  // On a taller screen the panel keeps its share of the height.
  engine::Screen::SetSize(1080, 2340);
  Frame();
  EXPECT_NEAR(screen.panel->WorldCorners()[0].y, 2340 * 0.25f, 1e-2f);
  EXPECT_NEAR(screen.panel->Height(), 2340 * 0.5f, 1e-2f);

  world.Destroy(screen.root.Get());
  Frame();
  EXPECT_FALSE(screen.play);
}

TEST_F(ExampleScreenTest, CallbacksWaitForTheEndOfTheConstructionScope) {
  bool enabledInside = true;
  {
    engine::ConstructionScope outer(world);
    ExampleScreen screen = BuildExampleScreen(world, [] {});
    enabledInside =
        screen.play->IsActiveAndEnabled() && engine::UISystem::Of(world).RootCanvases().size() == 1;
    // The rectangles are already usable while building.
    EXPECT_NEAR(screen.panel->Width(), 864, 1e-3f);
  }
  EXPECT_FALSE(enabledInside);  // the canvas registers itself only once the scope ends
  EXPECT_EQ(engine::UISystem::Of(world).RootCanvases().size(), 1u);
}

}  // namespace
