/*
 * Checks how clip tracks write to scene objects while an Animator plays them. A track names a
 * target by its path below the animator's object, with an empty path meaning the object itself,
 * and a property that may be narrowed to one channel such as ".x". The fixture builds a
 * Tile/Panel/Glow hierarchy and registers two test properties. Each test fills a clip, adds the
 * animator through Run or directly, advances it and reads the objects back. Scene values and
 * components are set up before the animator is added, because it writes its first pose when it
 * starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animated_property.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using engine::AnimatedPropertyBinder;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::Color;
using engine::Component;
using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using engine::Vector3;
using engine::World;

namespace {

// Stands in for a UI graphic: the UI layer registers "color" and "alpha" binders like this one.
class Tint : public Component {
 public:
  Color color = Color::White();
};

// Registers a four-channel and a one-channel binder over the same Tint. Both touch the alpha
// value, which lets a test check what happens when tracks overlap.
void RegisterTintBinders() {
  AnimatedPropertyBinder color;
  color.channels = 4;
  // Returning false tells the caller that the object has no such property; out is then left
  // unwritten.
  color.read = [](const SceneObject& o, float* out) {
    auto* t = o.GetComponent<Tint>();
    if (!t) return false;
    out[0] = t->color.r, out[1] = t->color.g, out[2] = t->color.b, out[3] = t->color.a;
    return true;
  };
  color.write = [](SceneObject& o, const float* v) {
    if (auto* t = o.GetComponent<Tint>()) t->color = Color{v[0], v[1], v[2], v[3]};
  };
  engine::RegisterAnimatedProperty("testColor", color);
  AnimatedPropertyBinder alpha;
  alpha.read = [](const SceneObject& o, float* out) {
    auto* t = o.GetComponent<Tint>();
    if (!t) return false;
    out[0] = t->color.a;
    return true;
  };
  // Changes alpha only, so the color channels written by another track survive.
  alpha.write = [](SceneObject& o, const float* v) {
    if (auto* t = o.GetComponent<Tint>()) t->color.a = v[0];
  };
  engine::RegisterAnimatedProperty("testAlpha", alpha);
}

struct TrackFixture : ::testing::Test {
  World world;
  SceneObject* root = world.CreateObject("Tile");
  SceneObject* panel = world.CreateObject("Panel", root);
  SceneObject* glow = world.CreateObject("Glow", panel);
  Animator* animator = nullptr;

  void SetUp() override { RegisterTintBinders(); }
  // Separate from SetUp so that a test can first set the scene values the animator will start
  // from.
  void Run(std::shared_ptr<AnimatorController> c) {
    animator = root->AddComponent<Animator>(std::move(c));
  }
  static std::shared_ptr<AnimatorController> Single(std::shared_ptr<AnimationClip> clip) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Only", std::move(clip));
    return c;
  }
};

TEST_F(TrackFixture, ActivationTrackSwitchesAChildOnAndOff) {
  auto clip = std::make_shared<AnimationClip>("Flash", 1.0f);
  // Activation keys switch without blending: each value holds until the next key, and the last one
  // holds to the end.
  clip->AddActivationTrack("Panel/Glow", {{0, false}, {0.2f, true}, {0.6f, false}});
  Run(Single(clip));
  struct Step {
    float delta;
    bool active;
  };
  EXPECT_FALSE(glow->ActiveSelf()) << "the pose at time 0 is written when the animator starts";
  // The deltas add up to 0.1, 0.25, 0.55, 0.65 and 1.65 s, which fall before the "on" key, twice
  // between 0.2 and 0.6, after the "off" key, and past the end of the clip.
  for (Step s : std::vector<Step>{
           {0.1f, false}, {0.15f, true}, {0.3f, true}, {0.1f, false}, {1.0f, false}}) {
    animator->Update(s.delta);
    EXPECT_EQ(glow->ActiveSelf(), s.active)
        << "at " << animator->GetCurrentStateInfo().normalizedTime;
  }
}

TEST_F(TrackFixture, TransformTracksFollowTheirCurves) {
  auto clip = std::make_shared<AnimationClip>("Enter", 1.0f);
  clip->AddVector3Track("", "localPosition", {{0, {0, 0, 0}}, {1, {10, -4, 0}}});
  clip->AddCurve("Panel", "localScale.x", AnimationCurve::Linear(0, 1, 1, 2));
  // One curve per channel, in x, y, z order. Only z moves, from 0 to 90 over 1 s, so it reads 45
  // halfway.
  clip->AddTrack("Panel/Glow", "localEulerAngles",
                 {AnimationCurve::Constant(0, 1, 0), AnimationCurve::Constant(0, 1, 0),
                  AnimationCurve::Linear(0, 0, 1, 90)});
  // Set before Run. The clip animates only x of this scale, so y must still be 3 afterwards.
  panel->SetLocalScale({1, 3, 1});
  Run(Single(clip));
  animator->Update(0.5f);
  EXPECT_EQ(root->LocalPosition(), (Vector3{5, -2, 0}));
  EXPECT_NEAR(panel->LocalScale().x, 1.5f, 1e-6f);
  EXPECT_EQ(panel->LocalScale().y, 3) << "a one-channel track leaves the other channels";
  EXPECT_NEAR(glow->LocalEulerAngles().z, 45, 1e-3f);
  animator->Update(5.0f);
  EXPECT_EQ(root->LocalPosition(), (Vector3{10, -4, 0})) << "a one-shot holds its last pose";
}

TEST_F(TrackFixture, RegisteredBindersAnimateOtherProperties) {
  auto* tint = glow->AddComponent<Tint>();
  auto clip = std::make_shared<AnimationClip>("Fade", 1.0f);
  // The three tracks overlap and apply in the order added. At 0.25 s the color track gives (0.75,
  // 0, 0.25, 1), the alpha track then replaces 1 with 0.75, and the channel track replaces green 0
  // with 0.25.
  clip->AddColorTrack("Panel/Glow", {{0, Color{1, 0, 0, 1}}, {1, Color{0, 0, 1, 1}}}, "testColor");
  clip->AddCurve("Panel/Glow", "testAlpha", AnimationCurve::Linear(0, 1, 1, 0));
  clip->AddCurve("Panel/Glow", "testColor.g", AnimationCurve::Constant(0, 1, 0.25f));
  Run(Single(clip));
  animator->Update(0.25f);
  EXPECT_NEAR(tint->color.r, 0.75f, 1e-6f);
  EXPECT_NEAR(tint->color.b, 0.25f, 1e-6f);
  EXPECT_NEAR(tint->color.g, 0.25f, 1e-6f) << "channel track";
  EXPECT_NEAR(tint->color.a, 0.75f, 1e-6f) << "later track wins";
}

TEST_F(TrackFixture, UnknownPropertiesAndMissingTargetsAreSkippedWithOneWarning) {
  auto clip = std::make_shared<AnimationClip>("Broken", 1.0f);
  // Four tracks that cannot be bound: an unknown property, a path with no object, an unknown
  // channel, and too few curves. Each costs one warning, even over two updates.
  clip->AddCurve("", "nonsense", AnimationCurve());
  clip->AddCurve("Nowhere/Child", "localPosition.x", AnimationCurve());
  clip->AddCurve("", "localPosition.q", AnimationCurve());
  clip->AddTrack("", "localScale", {AnimationCurve()});  // 1 curve for 3 channels
  clip->AddCurve("Panel", "localPosition.y", AnimationCurve::Linear(0, 0, 1, 8));
  LogCapture log;
  Run(Single(clip));
  animator->Update(0.5f);
  animator->Update(0.1f);
  // The valid track still runs beside the broken ones: 0.6 s of a curve rising to 8 gives 4.8.
  EXPECT_NEAR(panel->LocalPosition().y, 4.8f, 1e-5f);
  EXPECT_EQ(root->LocalScale(), Vector3::One());
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'nonsense'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Nowhere/Child'"));
}

TEST_F(TrackFixture, EnteringAStateRestoresWhatItDoesNotAnimate) {
  auto pressed = std::make_shared<AnimationClip>("Pressed", 0.2f);
  pressed->AddVector3Track("", "localScale", {{0, {1, 1, 1}}, {0.2f, {0.9f, 0.9f, 1}}});
  pressed->AddActivationTrack("Panel", {{0, false}});
  auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", idle);
  c->AddState("Pressed", pressed);
  c->AddTransition("Idle", "Pressed", {AnimatorCondition::Trigger("Pressed")});
  c->AddTransition("Pressed", "Idle").WithExitTime(1);
  // Set before the animator starts, so this is the value to restore. The Pressed clip writes
  // absolute scales, which is why halfway through it the scale is 0.95 and not a multiple of 2.
  root->SetLocalScale({2, 2, 2});
  Run(c);
  animator->SetTrigger("Pressed");
  animator->Update(0.01f);
  animator->Update(0.1f);
  EXPECT_NEAR(root->LocalScale().x, 0.95f, 1e-5f);
  EXPECT_FALSE(panel->ActiveSelf());
  // Pressed has now run for 0.25 s of 0.2 s, past its exit time. Idle has no tracks, so both the
  // scale and the panel's active flag must return to their earlier values.
  animator->Update(0.15f);
  ASSERT_TRUE(animator->IsInState("Idle")) << "left at exit time";
  EXPECT_EQ(root->LocalScale(), (Vector3{2, 2, 2})) << "the value from before the animator ran";
  EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(TrackFixture, ACrossFadeBlendsPropertiesBothStatesAnimate) {
  auto left = std::make_shared<AnimationClip>("Left", 1.0f, true);
  // Both curves are constant, so any change in x comes from the blend alone.
  left->AddCurve("", "localPosition.x", AnimationCurve::Constant(0, 1, 0));
  auto right = std::make_shared<AnimationClip>("Right", 1.0f, true);
  right->AddCurve("", "localPosition.x", AnimationCurve::Constant(0, 1, 10));
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Left", left);
  c->AddState("Right", right);
  c->AddTransition("Left", "Right", {AnimatorCondition::Trigger("Out")}).WithDuration(0.5f);
  Run(c);
  animator->SetTrigger("Out");
  animator->Update(0.01f);
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetNextStateInfo().name, "Right");
  // The update that started the fade added nothing to it, so 0.25 s of 0.5 s is an even mix of 0
  // and 10. The next 0.3 s goes past the end of the fade.
  animator->Update(0.25f);
  EXPECT_NEAR(root->LocalPosition().x, 5, 1e-4f);
  animator->Update(0.3f);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_TRUE(animator->IsInState("Right"));
  EXPECT_EQ(root->LocalPosition().x, 10);
}

TEST_F(TrackFixture, TargetsAreFoundOnceTheTemplateIsComplete) {
  // A template builder adds the animator, even plays a state, before the children it animates.
  auto clip = std::make_shared<AnimationClip>("Show", 1.0f);
  clip->AddActivationTrack("Face", {{0, true}});
  for (bool viaSetter : {false, true}) {
    SceneObject* face = nullptr;
    // Declared outside the scope so that it also catches warnings raised when the scope closes.
    LogCapture log;
    {
      // Holds back the animator's start until the block ends. Without it, the track would look for
      // "Face" before that child exists.
      engine::ConstructionScope scope(world);
      SceneObject* card = world.CreateObject("Card");
      if (viaSetter) {
        auto* a = card->AddComponent<Animator>();
        a->SetController(Single(clip));
        a->Play("Only");
      } else {
        card->AddComponent<Animator>(Single(clip));
      }
      face = world.CreateObject("Face", card);
      // Switched off by hand, so finding it active after the scope proves that the first pose was
      // applied, without any Update.
      face->SetActive(false);
    }
    EXPECT_TRUE(face->ActiveSelf()) << viaSetter;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << viaSetter;
  }
}

}  // namespace
