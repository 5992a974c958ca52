// Scrolling textures, material instance properties, random motion and the input module.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "ui/effects/visual_effects.h"
#include "ui/input/larkmoor_input_module.h"

namespace {

using engine::Material;
using engine::Vector3;

// Screen settings are global to the process, so they are reset before and after each test;
// otherwise the 480 dpi set in the input test would leak into others. The world is new for each
// test.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override { engine::Screen::ResetToDefaults(); }
  void TearDown() override { engine::Screen::ResetToDefaults(); }
  engine::Image* MakeImage() {
    // The canvas is made on the first call and reused, so images of one test share a parent.
    canvas = canvas ? canvas : engine::CreateCanvas(world, "Canvas").object;
    return engine::CreateImage(canvas, "Image");
  }
  engine::World world;
  engine::SceneObject* canvas = nullptr;
};

TEST_F(Effects, ScrollingTextureMovesItsOwnCopyAndWrapsAfterPassingOne) {
  engine::Image* image = MakeImage();
  auto shared = std::make_shared<Material>("Background");
  image->SetMaterial(shared);
  auto* scroll = image->Owner()->AddComponent<ScrollingTexture>();
  world.Step(1.0f / 60);
  ASSERT_NE(scroll->MaterialCopy(), nullptr);
  EXPECT_EQ(&image->MaterialRef(), scroll->MaterialCopy()) << "the image shows the copy";
  EXPECT_NEAR(scroll->offsetX, -0.05f / 60, 1e-7f);
  EXPECT_EQ(image->MaterialRef().MainTextureOffset().x, scroll->offsetX);
  EXPECT_EQ(shared->MainTextureOffset().x, 0) << "the shared material stays";
  // About 20 s a cycle: the shown offset never passes -1 by more than one step.
  float lowest = 0;
  int resets = 0;
  // At 0.05 a second, 45 s covers 2.25 cycles, hence two resets. The offset falls steadily, so a
  // rise from one frame to the next can only be a reset.
  for (int i = 0; i < 60 * 45; ++i) {
    float before = scroll->offsetX;
    world.Step(1.0f / 60);
    lowest = std::min(lowest, scroll->offsetX);
    resets += scroll->offsetX > before;
  }
  EXPECT_EQ(resets, 2);
  EXPECT_LT(lowest, -1);
  // The limit is tested at the start of a frame, so the offset may go one step beyond -1 before it
  // returns to 0; the last term allows for float rounding.
  EXPECT_GT(lowest, -1 - 0.05f / 60 - 1e-6f);
  // Exactly 1 at the start of a frame is reset before the step.
  scroll->offsetX = 1;
  world.Step(1.0f / 60);
  EXPECT_NEAR(scroll->offsetX, -0.05f / 60, 1e-7f);
  // Only the component is destroyed, so the image is still there to be asked about its material.
  world.DestroyImmediate(scroll);
  EXPECT_FALSE(image->HasOwnMaterial()) << "the copy goes with the component";
}

TEST_F(Effects, MaterialInstancePropertiesGoToOneObjectsOwnCopy) {
  engine::Image* b = MakeImage();
  auto shared = std::make_shared<Material>("Bar");
  b->SetMaterial(shared);
  engine::Image* a = nullptr;
  SetMaterialInstanceProperty* props = nullptr;
  {
    // The fields are filled in after AddComponent but must be ready when the component applies
    // them, so the set-up happens inside this scope.
    engine::ConstructionScope scope(world);  // set up as a template builder would
    a = MakeImage();
    a->SetMaterial(shared);
    props = a->Owner()->AddComponent<SetMaterialInstanceProperty>();
    props->_useGraphicInsteadOfRenderer = true;
    props->_graphic = a;
    using T = MaterialInstancePropertySet::TargetTypes;
    // _FillAmount is listed twice to show that the later entry wins. The integer entries are cut
    // towards zero: 2.9 becomes 2 and not 3, and -2.9 becomes -2 and not -3.
    props->propertySets = {{"_FillAmount", 0.25f, T::Float},
                           {"_Steps", 2.9f, T::Int},
                           {"_Back", -2.9f, T::Int},
                           {"_FillAmount", 0.5f, T::Float}};
  }
  Material* target = props->TargetMaterial();
  ASSERT_NE(target, shared.get());
  EXPECT_EQ(&a->MaterialRef(), target);
  EXPECT_FLOAT_EQ(target->GetFloat("_FillAmount"), 0.5f) << "applied in order, when created";
  EXPECT_EQ(target->Params().fillAmount, 0.5f) << "and honoured by the renderer";
  EXPECT_EQ(target->GetInt("_Steps"), 2);
  EXPECT_EQ(target->GetInt("_Back"), -2);
  EXPECT_FALSE(shared->HasFloat("_FillAmount"));
  a->SetMaterial(shared);
  EXPECT_EQ(props->TargetMaterial(), target) << "the graphic's copy is made once and kept";

  // The renderer way: the renderer's own instance, on every read.
  auto* other = b->Owner()->AddComponent<SetMaterialInstanceProperty>();
  other->_renderer = b;
  EXPECT_EQ(other->TargetMaterial(), &b->MaterialInstance());
  b->SetMaterial(shared);
  // Putting the shared material back may give the renderer a new instance, so this way has to ask
  // again and not keep an old pointer, unlike the graphic way above.
  EXPECT_EQ(other->TargetMaterial(), &b->MaterialInstance());
  EXPECT_NE(other->TargetMaterial(), shared.get());
  SetMaterialInstanceProperty* none = world.CreateObject("x")->AddComponent<SetMaterialInstanceProperty>();
  EXPECT_EQ(none->TargetMaterial(), nullptr);
  none->SetProperties();  // nothing to change, no crash
}

TEST_F(Effects, RandomMotionGoesOutAndBackOncePerCycle) {
  engine::SceneObject* o = world.CreateObject("Drifter");
  o->SetPosition({100, 200, 0});
  auto* motion = o->AddComponent<RandomMotionBehavior>();
  // With a straight curve and speed 2 the object takes 1 s to reach its target and 1 s to return.
  motion->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  motion->distance = {10, 20, 0};
  motion->speed = 2;
  auto step = [&](int frames) {
    // An eighth of a second is exact in binary, so the summed frame times do not drift and the
    // turning points fall exactly on frames 8 and 16.
    for (int i = 0; i < frames; ++i) world.Step(0.125f);
  };
  step(1);
  Vector3 target = motion->toPos;
  EXPECT_EQ(motion->startPos, (Vector3{100, 200, 0}));
  // The target is random, so only its range can be checked: up to the set distance either side of
  // the start.
  EXPECT_LE(std::fabs(target.x - 100), 10);
  EXPECT_LE(std::fabs(target.y - 200), 20);
  EXPECT_EQ(target.z, 0);
  step(7);  // 1 s
  EXPECT_NEAR((o->Position() - target).Length(), 0, 1e-4f);
  step(8);  // 2 s
  EXPECT_NEAR((o->Position() - Vector3{100, 200, 0}).Length(), 0, 1e-4f);
  step(1);  // the first frame after 2 s draws a new target and stays
  EXPECT_NEAR((o->Position() - Vector3{100, 200, 0}).Length(), 0, 1e-4f);
  // The new cycle counts from the frame that began it, at 2.125 s, and not from the 2 s mark.
  EXPECT_FLOAT_EQ(motion->timeStart, 17 * 0.125f);

  engine::SceneObject* still = world.CreateObject("Still");
  still->SetPosition({5, 5, 5});
  still->AddComponent<RandomMotionBehavior>()->speed = 1;
  step(20);
  EXPECT_EQ(still->Position(), (Vector3{5, 5, 5})) << "no distance, no motion";
}

TEST_F(Effects, InputModuleScalesTheDragThresholdAndSharesPointerData) {
  struct Case {
    float dpi;
    int threshold, expected;
  } cases[] = {{480, 10, 30}, {160, 10, 10}, {120, 10, 10}, {401, 10, 25}};
  for (const Case& c : cases)
    EXPECT_EQ(LarkmoorInputModule::ScaledDragThreshold(c.threshold, c.dpi), c.expected) << c.dpi;

  // Has to come before the module is created, as it tests the call without one.
  EXPECT_EQ(LarkmoorInputModule::GetPointerEventData(0).CurrentRaycastObject(), nullptr)
      << "no module: an empty record";
  engine::Screen::SetDpi(480);
  engine::EventSystem* events = engine::CreateEventSystem(world);
  // Switched on first, so that finding it off later shows the module did it.
  engine::InputState::Of(world).SetMultiTouchEnabled(true);
  auto* module = events->Owner()->AddComponent<LarkmoorInputModule>();
  engine::Image* target = MakeImage();
  engine::PlaceRect(target->GetRectTransform(), {0, 0}, {0, 0}, {100, 100}, {100, 100});
  world.Step(1.0f / 60);
  EXPECT_EQ(LarkmoorInputModule::Instance(), module);
  EXPECT_EQ(events->PixelDragThreshold(), 30);
  EXPECT_FALSE(engine::InputState::Of(world).MultiTouchEnabled());
  engine::InputState::Of(world).PointerDown(0, {110, 95});
  world.Step(1.0f / 60);
  engine::PointerEventData& data = LarkmoorInputModule::GetPointerEventData(0);
  // Compares addresses: the module must hand out the event system's own record and not a copy.
  EXPECT_EQ(&data, &events->GetPointerEventData(0));
  EXPECT_EQ(data.CurrentRaycastObject(), target->Owner());
  EXPECT_EQ(data.position, (engine::Vector2{110, 95}));
  world.DestroyImmediate(module->Owner());
  // The static instance must be cleared with its object, or later callers would reach a destroyed
  // module.
  EXPECT_EQ(LarkmoorInputModule::Instance(), nullptr);
}

}  // namespace
