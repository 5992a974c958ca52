// A steady frame allocates nothing: counted by replacing the global operator new in this test
// binary alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

namespace {
size_t gAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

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
  size_t before = gAllocations;
  for (int i = 0; i < 30; ++i) {
    moving->GetRectTransform()->SetAnchoredPosition({static_cast<float>(i), 0});
    world.Step(1.0f / 60);
  }
  EXPECT_EQ(gAllocations - before, 0u);
  EXPECT_EQ(engine::UISystem::Of(world).LayoutRebuildCount(), rebuilds);
}

}  // namespace
