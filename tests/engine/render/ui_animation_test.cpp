/*
 * Drives UI colours through the animated properties "color" and "alpha" and checks which component
 * takes the value: the graphics on the object, or a canvas group where there is one. Clips run
 * through an animator on the canvas root, which finds its targets by child name such as "Panel";
 * stepping the world samples the clip, and the tests read the result back from the component.
 * Other tests skip the animator and read or write a property on an object directly. Both ways need
 * the properties registered first, which the fixture does.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animated_property.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Animator;
using engine::AnimatorController;
using engine::CanvasGroup;
using engine::Color;
using engine::Image;
using engine::Label;
using engine::SceneObject;
using engine::World;

class UIAnimation : public ::testing::Test {
 protected:
  // Registration comes before a test makes its clip, as tracks and lookups find a property by its
  // name.
  void SetUp() override {
    engine::Screen::ResetToDefaults();
    engine::RegisterUIAnimatedProperties();
    root = engine::CreateCanvas(world, "Canvas").object;
  }
  // The property registry belongs to no world, so it outlives the fixture; without this the two
  // names would still be registered when the next test starts.
  void TearDown() override {
    engine::UnregisterAnimatedProperty("color");
    engine::UnregisterAnimatedProperty("alpha");
  }

  // One looping state of `length` seconds with the given tracks; the animator sits on `root`.
  Animator* Play(std::shared_ptr<AnimationClip> clip) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Only", std::move(clip));
    return root->AddComponent<Animator>(controller);
  }
  // Advances in steps of 0.1 s. The small slack keeps rounding in the summed floats from adding a
  // step: 0.5 gives five steps, at t = 0 to 0.4, and 1.0 gives ten.
  void Seconds(float s) {
    for (float t = 0; t < s - 1e-4f; t += 0.1f) world.Step(0.1f);
  }

  World world;
  SceneObject* root = nullptr;
};

TEST_F(UIAnimation, ColourTrackTintsTheGraphic) {
  Image* image = engine::CreateImage(root, "Panel", Color::White());
  auto clip = std::make_shared<AnimationClip>("Fade", 1.0f);
  clip->AddColorTrack("Panel", {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 0}}});
  Play(clip);
  world.Step(0);  // the animator binds and samples time 0
  EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 1}));
  // Half-way between the two keys red has come down from 1 to 0.5, blue has gone up from 0 to 0.5
  // and alpha has come down to 0.5.
  Seconds(0.5f);
  Color c = image->GetColor();
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  EXPECT_NEAR(c.b, 0.5f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  // The animator now stands at 1.5 s of a 1 s clip and the colour is the last key's, so the end
  // value holds; starting over would give the half-way mix again.
  Seconds(1.0f);
  EXPECT_EQ(image->GetColor(), (Color{0, 0, 1, 0}));
}

// A negative expectedGroupAlpha also switches the group check off. A case without a group must use
// it, because the check goes straight through the CanvasGroup pointer.
struct AlphaCase {
  const char* name;
  const char* property;
  bool withGroup;
  float expectedGroupAlpha;  // -1: no group
  Color expectedColor;
};

class AlphaTargets : public UIAnimation, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaTargets, AlphaGoesToTheGroupWhenThereIsOne) {
  const AlphaCase& c = GetParam();
  Image* image = engine::CreateImage(root, "Panel", Color{0.2f, 0.4f, 0.6f, 1});
  if (c.withGroup) image->Owner()->AddComponent<CanvasGroup>();
  auto clip = std::make_shared<AnimationClip>("A", 1.0f);
  // The curve is flat, so the moment of sampling does not matter and the cases differ only in
  // where 0.25 ends up.
  clip->AddCurve("Panel", c.property, AnimationCurve::Constant(0, 1, 0.25f));
  Play(clip);
  Seconds(0.2f);
  if (c.expectedGroupAlpha >= 0) {
    EXPECT_FLOAT_EQ(image->Owner()->GetComponent<CanvasGroup>()->Alpha(), c.expectedGroupAlpha);
  }
  Color got = image->GetColor();
  EXPECT_NEAR(got.r, c.expectedColor.r, 1e-5f);
  EXPECT_NEAR(got.g, c.expectedColor.g, 1e-5f);
  EXPECT_NEAR(got.b, c.expectedColor.b, 1e-5f);
  EXPECT_NEAR(got.a, c.expectedColor.a, 1e-5f);
}

// The first and third cases are the pair to keep apart: with a group, "alpha" sets the group to
// 0.25 and leaves the colour's alpha at 1, while "color.a" sets the colour's alpha and leaves the
// group at 1. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AlphaTargets,
                         ::testing::Values(AlphaCase{"alpha_with_group", "alpha", true, 0.25f,
                                                     Color{0.2f, 0.4f, 0.6f, 1}},
                                           AlphaCase{"alpha_without_group", "alpha", false, -1,
                                                     Color{0.2f, 0.4f, 0.6f, 0.25f}},
                                           AlphaCase{"colour_channel_ignores_group", "color.a",
                                                     true, 1, Color{0.2f, 0.4f, 0.6f, 0.25f}},
                                           AlphaCase{"colour_red_channel_only", "color.r", false,
                                                     -1, Color{0.25f, 0.4f, 0.6f, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIAnimation, ObjectsWithoutGraphicsAreLeftAlone) {
  SceneObject* bare = world.CreateObject("Bare", root);
  // A colour needs room for four floats; "alpha" uses the first alone, which is why a single float
  // is enough for the write below.
  float v[4] = {1, 2, 3, 4};
  for (const char* name : {"color", "alpha"}) {
    engine::AnimatedPropertyRef ref = engine::FindAnimatedProperty(name);
    ASSERT_TRUE(ref) << name;
    EXPECT_FALSE(engine::ReadAnimatedProperty(ref, *bare, v)) << name;
    engine::WriteAnimatedProperty(ref, *bare, v);  // nothing to write: no crash, no effect
  }
  // A canvas group alone is enough for "alpha", not for "color".
  auto* group = bare->AddComponent<CanvasGroup>();
  EXPECT_TRUE(engine::ReadAnimatedProperty(engine::FindAnimatedProperty("alpha"), *bare, v));
  EXPECT_FLOAT_EQ(v[0], 1);
  float half = 0.5f;
  engine::WriteAnimatedProperty(engine::FindAnimatedProperty("alpha"), *bare, &half);
  EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
  EXPECT_FALSE(engine::ReadAnimatedProperty(engine::FindAnimatedProperty("color"), *bare, v));
}

// A write that stopped at the first graphic would leave `b` with the colour it had.
TEST_F(UIAnimation, EveryGraphicOnTheObjectTakesTheColour) {
  SceneObject* o = engine::CreateUIObject(world, "Two", root);
  Image* a = o->AddComponent<Image>();
  Image* b = o->AddComponent<Image>();
  float red[4] = {1, 0, 0, 1};
  engine::WriteAnimatedProperty(engine::FindAnimatedProperty("color"), *o, red);
  EXPECT_EQ(a->GetColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b->GetColor(), (Color{1, 0, 0, 1}));
}

TEST_F(UIAnimation, AnimatedLabelColourReachesItsVertices) {
  Label* label = engine::CreateLabel(root, "Title", "Hi", 36);
  label->SetColor(Color::White());
  auto clip = std::make_shared<AnimationClip>("Blush", 1.0f);
  clip->AddColorTrack("Title", {{0, Color{1, 1, 1, 1}}, {1, Color{1, 0, 0, 1}}});
  Play(clip);
  Seconds(1.0f);
  // Looks past the label's own colour at the mesh, where channels are bytes: red at 1 becomes 255.
  // Ten steps have brought the clip to its last key.
  const engine::TextInfo& info = label->GetTextInfo();
  ASSERT_FALSE(info.meshInfo[0].colors32.empty());
  EXPECT_EQ(info.meshInfo[0].colors32[0], (engine::Color32{255, 0, 0, 255}));
}

}  // namespace
