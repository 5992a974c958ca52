// A steady frame allocates nothing: counted by replacing the global operator new in this test
// binary alone.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

#include "tests/support/count_allocations.h"

namespace {

TEST(FrameAllocations, SteadyFramesAndMovedImagesAllocateNothing) {
  engine::Screen::ResetToDefaults();
  engine::World world;
  engine::Image* moving = nullptr;
  {
    engine::ConstructionScope scope(world);
    engine::CreateEventSystem(world);
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
    engine::SceneObject* list = engine::CreateUIObject(world, "List", canvas.object);
    engine::UiRect(list)->Stretch();
    list->AddComponent<engine::VerticalLayoutGroup>();
    for (int i = 0; i < 20; ++i) {
      engine::Image* row = engine::CreateImage(list, "Row");
      engine::CreateLabel(row->Owner(), "Name", "Row " + std::to_string(i), 20);
      moving = engine::CreateImage(row->Owner(), "Card");
    }
  }
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
  uint64_t rebuilds = engine::UISystem::Of(world).LayoutRebuildCount();
  uint64_t before = AllocationCount();
  for (int i = 0; i < 30; ++i) {
    moving->GetRectTransform()->SetAnchoredPosition({static_cast<float>(i), 0});
    world.Step(1.0f / 60);
  }
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(engine::UISystem::Of(world).LayoutRebuildCount(), rebuilds);
}

// The event system hit-tests the hovering mouse and every held pointer in every frame, over the
// whole draw list: with the pointer held and moving over a screen of images and labels, that
// allocates nothing either.
TEST(FrameAllocations, HitTestsOfAMovingPointerAllocateNothing) {
  engine::Screen::ResetToDefaults();
  engine::World world;
  engine::EventSystem* events = nullptr;
  {
    engine::ConstructionScope scope(world);
    events = engine::CreateEventSystem(world);
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
    engine::SceneObject* grid = engine::CreateUIObject(world, "Grid", canvas.object);
    engine::UiRect(grid)->Stretch();
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->SetCellSize({100, 100});
    for (int i = 0; i < 40; ++i) {
      engine::Image* cell = engine::CreateImage(grid, "Cell");
      engine::CreateImage(cell->Owner(), "Face")->SetRaycastTarget(false);
      engine::CreateLabel(cell->Owner(), "Name", std::to_string(i), 20)->SetRaycastTarget(false);
    }
  }
  engine::InputState& input = engine::InputState::Of(world);
  input.PointerDown(engine::kMouseLeft, {20, 1850});
  for (int i = 0; i < 3; ++i) {  // the input queues grow to their size
    input.PointerMove(engine::kMouseLeft, {20, 1850});
    world.Step(1.0f / 60);
  }
  const uint64_t before = AllocationCount();
  for (int i = 0; i < 30; ++i) {
    // Within one cell, a drag under way (no enter or exit to send).
    input.PointerMove(engine::kMouseLeft, {20.0f + 2 * static_cast<float>(i), 1850});
    world.Step(1.0f / 60);
  }
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_EQ(events->GetPointerEventData(engine::kMouseLeft).CurrentRaycastObject()->Name(), "Cell")
      << "the hit tests still find the cells";
}

// What game screens hold beyond plain images, under a hovering and dragging pointer: cells
// inside a mask and a rectangle mask, a nested canvas that sorts on its own (a popup's, with
// its own raycaster), and a layout that is rebuilt in every frame.
TEST(FrameAllocations, MasksNestedCanvasesAndLayoutRebuildsAllocateNothing) {
  engine::Screen::ResetToDefaults();
  engine::World world;
  engine::LayoutElement* growing = nullptr;
  {
    engine::ConstructionScope scope(world);
    engine::CreateEventSystem(world);
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
    engine::Image* viewport = engine::CreateImage(canvas.object, "Viewport");
    viewport->Owner()->AddComponent<engine::Mask>();
    engine::UiRect(viewport->Owner())->Stretch();
    engine::SceneObject* clip = engine::CreateUIObject(world, "Clip", viewport->Owner());
    clip->AddComponent<engine::RectMask2D>();
    engine::UiRect(clip)->Stretch();
    clip->AddComponent<engine::VerticalLayoutGroup>();
    for (int i = 0; i < 12; ++i) {
      engine::Image* row = engine::CreateImage(clip, "Row");
      engine::CreateLabel(row->Owner(), "Name", std::to_string(i), 20)->SetRaycastTarget(false);
      auto* element = row->Owner()->AddComponent<engine::LayoutElement>();
      element->SetPreferredHeight(60);
      if (i == 0) growing = element;
    }
    engine::SceneObject* popup = engine::CreateUIObject(world, "Popup", clip);
    engine::UiRect(popup)->Stretch();
    auto* popupCanvas = popup->AddComponent<engine::Canvas>();
    popupCanvas->SetOverrideSorting(true);
    popupCanvas->SetSortingOrder(5);
    popup->AddComponent<engine::GraphicRaycaster>();
    for (int i = 0; i < 4; ++i) engine::CreateImage(popup, "Chip");
  }
  engine::InputState& input = engine::InputState::Of(world);
  input.PointerDown(engine::kMouseLeft, {20, 1850});
  auto frame = [&](int i) {
    growing->SetPreferredHeight(60.0f + static_cast<float>(i % 2));
    input.PointerMove(engine::kMouseLeft, {20.0f + static_cast<float>(i % 3), 1850});
    world.Step(1.0f / 60);
  };
  for (int i = 0; i < 3; ++i) frame(i);  // lists and queues grow to their size
  const uint64_t rebuilds = engine::UISystem::Of(world).LayoutRebuildCount();
  const uint64_t before = AllocationCount();
  for (int i = 3; i < 33; ++i) frame(i);
  EXPECT_EQ(AllocationCount() - before, 0u);
  EXPECT_GE(engine::UISystem::Of(world).LayoutRebuildCount() - rebuilds, 30u)
      << "the layout was rebuilt in every frame";
}

}  // namespace
