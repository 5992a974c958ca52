// A steady frame allocates nothing: counted by replacing the global operator new in this test
// binary alone.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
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

}  // namespace
