// Every element kind at the start, middle and end of a play, and their edge cases.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/text/culture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "support/frame_pump.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_number_label.h"
#include "ui/sequence/sequenced_relays.h"
#include "ui/sequence/sequenced_transforms.h"

using testing_support::FramePump;

namespace {

// The Text overloads turn a property into a string so that one table can hold values of different
// types. Rounding to three decimals hides float noise: 0.49999997 becomes 0.5, and %g then drops
// trailing zeros, so whole numbers appear as "1", not "1.000".
std::string Text(engine::Vector3 v) {
  char b[96];
  std::snprintf(b, sizeof b, "(%g, %g, %g)", std::round(v.x * 1000) / 1000,
                std::round(v.y * 1000) / 1000, std::round(v.z * 1000) / 1000);
  return b;
}
std::string Text(engine::Vector2 v) {
  char b[64];
  std::snprintf(b, sizeof b, "(%g, %g)", std::round(v.x * 1000) / 1000,
                std::round(v.y * 1000) / 1000);
  return b;
}
std::string Text(float f) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", std::round(f * 1000) / 1000);
  return b;
}
std::string Text(engine::Color c) {
  char b[96];
  std::snprintf(b, sizeof b, "rgba(%g, %g, %g, %g)", std::round(c.r * 1000) / 1000,
                std::round(c.g * 1000) / 1000, std::round(c.b * 1000) / 1000,
                std::round(c.a * 1000) / 1000);
  return b;
}

// A curve that rises past 1: (0, 0) → (0.5, 1.2) → (1, 1.2).
engine::AnimationCurve Overshoot() {
  // Reaches 1.2 at half time and stays there, so a row shows at both the middle and the end
  // whether its element lets the excess through or limits it.
  return engine::AnimationCurve::Polyline({{0, 0}, {0.5f, 1.2f}, {1, 1.2f}});
}

// Each member after the world is built from an earlier one (canvas, then object, then rect), so
// the declaration order must stay.
struct Stage {
  engine::World world;
  FramePump pump{world, 0.25f};  // a 1 s element updates at 0.25, 0.5, 0.75, 1
  engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
  engine::SceneObject* object = engine::CreateUIObject(world, "Element", canvas.object);
  engine::RectTransform* rect = engine::UiRect(object);
};

// One row: builds the element on the stage and reads the property it animates.
struct KindCase {
  const char* name;
  std::function<SequencedElement*(Stage&)> build;
  std::function<std::string(Stage&, SequencedElement*)> read;
  // `start` is read after Initialize, before any play; `middle` after the second update, at ratio
  // 0.5; `end` once the play has finished. The strings must match the Text format exactly.
  std::string start, middle, end;
  bool reverse = false;
};

// Fixes the layout at position 0 and size 200 × 100. The expected strings of the rect rows are
// worked out from these numbers.
SequencedRectTransform* RectElement(Stage& s) {
  s.rect->SetAnchoredPosition3D({0, 0, 0});
  s.rect->SetSizeDelta({200, 100});
  return s.object->AddComponent<SequencedRectTransform>();
}

}  // namespace

TEST(SequencedElements, EachKindAtStartMiddleAndEnd) {
  const KindCase cases[] = {
      {"rect position, offset (0, -200, 0) relative",
       [](Stage& s) {
         // The offset is added to the layout to get the start: 0 - 200 = -200, then halfway -100,
         // then the layout itself.
         auto* e = RectElement(s);
         e->_animatePosition = true;
         e->_positionOffset = {0, -200, 0};
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.rect->AnchoredPosition3D()); },
       "(0, -200, 0)", "(0, -100, 0)", "(0, 0, 0)"},
      {"rect position reversed: starts at the target",
       [](Stage& s) {
         // Reverse swaps the ends: the play leaves the layout and finishes at the offset pose.
         auto* e = RectElement(s);
         e->_animatePosition = true;
         e->_positionOffset = {0, -200, 0};
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.rect->AnchoredPosition3D()); }, "(0, 0, 0)",
       "(0, -100, 0)", "(0, -200, 0)", true},
      {"rect position, y absolute from -200 whatever the layout",
       [](Stage& s) {
         auto* e = RectElement(s);
         // Moved after the component was added, and the row still ends at y = 500, so the layout
         // is not captured when the component is created. With y absolute the start is -200
         // itself, not 500 - 200 = 300, and the middle is (-200 + 500) / 2 = 150. x remains
         // relative with offset 0 and holds 30.
         s.rect->SetAnchoredPosition3D({30, 500, 0});
         e->_animatePosition = true;
         e->_positionOffset = {0, -200, 0};
         e->_positionOffsetYIsRelative = false;
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.rect->AnchoredPosition3D()); },
       "(30, -200, 0)", "(30, 150, 0)", "(30, 500, 0)"},
      {"rect position, overshooting curve passes the target",
       [](Stage& s) {
         auto* e = RectElement(s);
         e->_animatePosition = true;
         e->_positionOffset = {0, -200, 0};
         // Only y gets the curve. Position isn't clamped: -200 + 1.2 × 200 = 40, and it remains 40
         // at the end because the curve finishes at 1.2.
         e->_positionCurveY = Overshoot();
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.rect->AnchoredPosition3D()); },
       "(0, -200, 0)", "(0, 40, 0)", "(0, 40, 0)"},
      {"rect size, offset (-200, 0)",
       [](Stage& s) {
         auto* e = RectElement(s);
         e->_animateSize = true;
         // Start width is 200 - 200 = 0; the height has offset 0 and keeps its 100.
         e->_sizeOffset = {-200, 0};
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.rect->SizeDelta()); }, "(0, 100)",
       "(100, 100)", "(200, 100)"},
      {"rect size, offset is the target",
       [](Stage& s) {
         auto* e = RectElement(s);
         e->_animateSize = true;
         // Turns the direction around: the play starts from the layout and ends at the offset.
         // Since both axes are absolute, the end is (0, 300) itself and the middle is (100, 200).
         e->_sizeOffsetIsTarget = true;
         e->_sizeOffset = {0, 300};
         e->_sizeOffsetXIsRelative = false;
         e->_sizeOffsetYIsRelative = false;
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.rect->SizeDelta()); }, "(200, 100)",
       "(100, 200)", "(0, 300)"},
      {"rect rotation, 90° about z relative",
       [](Stage& s) {
         auto* e = RectElement(s);
         e->_animateRotation = true;
         // Starts 90° away from the layout's rotation and comes back to 0. Only z is read.
         e->_rotationOffset = {0, 0, 90};
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.object->LocalEulerAngles().z); }, "90", "45",
       "0"},
      {"rect scale from zero, offset (-1, -1, -1)",
       [](Stage& s) {
         auto* e = RectElement(s);
         e->_animateScale = true;
         // The layout's scale is 1, so a relative offset of -1 gives a start of 0.
         e->_scaleOffset = {-1, -1, -1};
         return e;
       },
       [](Stage& s, SequencedElement*) { return Text(s.object->LocalScale()); }, "(0, 0, 0)",
       "(0.5, 0.5, 0.5)", "(1, 1, 1)"},
      {"object position, world, offset (100, 0, 0) absolute x",
       [](Stage& s) {
         // A plain object without a RectTransform, since SequencedTransform is the kind under test
         // here.
         engine::SceneObject* o = s.world.CreateObject("Plain");
         o->SetPosition({10, 20, 30});
         auto* e = o->AddComponent<SequencedTransform>();
         e->_animatePosition = true;
         e->_useWorldPosition = true;
         e->_positionOffset = {100, 0, 0};
         // Absolute x starts at 100 rather than 10 + 100 = 110, so the middle is (100 + 10) / 2 =
         // 55. y and z are relative with offset 0 and stay put.
         e->_positionOffsetXIsRelative = false;
         return e;
       },
       [](Stage&, SequencedElement* e) { return Text(e->Owner()->Position()); }, "(100, 20, 30)",
       "(55, 20, 30)", "(10, 20, 30)"},
      {"object scale, overshooting curve",
       [](Stage& s) {
         auto* e = s.world.CreateObject("Plain")->AddComponent<SequencedTransform>();
         e->_animateScale = true;
         e->_scaleOffset = {-1, -1, -1};
         // Only x overshoots, and only x is read. Scale lets the excess through: 0 + 1.2 × 1 =
         // 1.2.
         e->_scaleCurveX = Overshoot();
         return e;
       },
       [](Stage&, SequencedElement* e) { return Text(e->Owner()->LocalScale().x); }, "0", "1.2",
       "1.2"},
      {"image colour black to white",
       [](Stage& s) {
         auto* image = s.object->AddComponent<engine::Image>();
         auto* e = s.object->AddComponent<SequencedUIImage>();
         e->_targetImage = image;
         e->_animateColor = true;
         e->_startColor = {0, 0, 0, 0};
         // Alpha runs from 0 to 1 with the other channels, so all four are 0.5 in the middle.
         e->_targetColor = {1, 1, 1, 1};
         return e;
       },
       [](Stage& s, SequencedElement*) {
         return Text(s.object->GetComponent<engine::Image>()->GetColor());
       },
       "rgba(0, 0, 0, 0)", "rgba(0.5, 0.5, 0.5, 0.5)", "rgba(1, 1, 1, 1)"},
      {"image fill, overshooting curve stops at the target",
       [](Stage& s) {
         auto* image = s.object->AddComponent<engine::Image>();
         auto* e = s.object->AddComponent<SequencedUIImage>();
         e->_targetImage = image;
         e->_animateFill = true;
         // Unlimited, the curve's 1.2 would give 0.2 + 1.2 × 0.6 = 0.92. The row expects 0.8, so
         // fill stops at its target, unlike position and scale.
         e->SetFillValues(0.2f, 0.8f);
         e->_fillCurve = Overshoot();
         return e;
       },
       [](Stage& s, SequencedElement*) {
         return Text(s.object->GetComponent<engine::Image>()->FillAmount());
       },
       "0.2", "0.8", "0.8"},
      {"canvas group opacity, reversed",
       [](Stage& s) {
         auto* group = s.object->AddComponent<engine::CanvasGroup>();
         auto* e = s.object->AddComponent<SequencedUIImage>();
         e->_animateCanvasGroupAlpha = true;
         e->_canvasGroup = group;
         e->_startAlpha = 0;
         // Sets the target alpha. In reverse the play starts from this 1 and falls to _startAlpha.
         e->SetCanvasGroupAlphaValue(1);
         return e;
       },
       [](Stage& s, SequencedElement*) {
         return Text(s.object->GetComponent<engine::CanvasGroup>()->Alpha());
       },
       "1", "0.5", "0", true},
      {"material float on the graphic's private copy",
       [](Stage& s) {
         auto* image = s.object->AddComponent<engine::Image>();
         auto* e = s.object->AddComponent<SequencedMaterialProperty>();
         e->_useGraphicInsteadOfRenderer = true;
         e->_graphic = image;
         e->_property = "_FillAmount";
         // The float arguments make this a float property; the integer rows pass ints instead. The
         // literal types matter, so keep the suffixes.
         e->SetValues(0.0f, 1.0f);
         return e;
       },
       [](Stage& s, SequencedElement*) {
         return Text(
             s.object->GetComponent<engine::Image>()->MaterialRef().GetFloat("_FillAmount"));
       },
       "0", "0.5", "1"},
      {"material float, overshooting curve clamps",
       [](Stage& s) {
         auto* image = s.object->AddComponent<engine::Image>();
         auto* e = s.object->AddComponent<SequencedMaterialProperty>();
         e->_renderer = image;
         e->_property = "_Grayscale";
         e->SetValues(0.0f, 1.0f);
         // A float property is limited too: the curve's 1.2 is written as 1 at the middle and at
         // the end.
         e->_animationCurve = Overshoot();
         return e;
       },
       [](Stage& s, SequencedElement*) {
         return Text(s.object->GetComponent<engine::Image>()->MaterialRef().GetFloat("_Grayscale"));
       },
       "0", "1", "1"},
      {"material integer truncates toward zero",
       [](Stage& s) {
         auto* image = s.object->AddComponent<engine::Image>();
         auto* e = s.object->AddComponent<SequencedMaterialProperty>();
         e->_renderer = image;
         e->_property = "_Steps";
         // The int arguments choose the integer path. Half way the value is -3 + 7 × 0.5 = 0.5,
         // which is written as 0.
         e->SetValues(-3, 4);  // -3 → 0.5 → 4: displayed -3, 0.5, 4
         return e;
       },
       [](Stage& s, SequencedElement*) {
         return std::to_string(
             s.object->GetComponent<engine::Image>()->MaterialRef().GetInt("_Steps"));
       },
       "-3", "0", "4"},
      {"material fixed values: out to in",
       [](Stage& s) {
         auto* image = s.object->AddComponent<engine::Image>();
         auto* e = s.object->AddComponent<SequencedMaterialProperty>();
         e->_renderer = image;
         e->_property = "_FillU";
         // Takes the ends from the two fixed fields instead of SetValues: out (0.25) is the start,
         // in (0.75) the target, and 0.5 lies half way.
         e->_useFixedValues = true;
         e->_fixedTargetValueOut = 0.25f;
         e->_fixedTargetValueIn = 0.75f;
         return e;
       },
       [](Stage& s, SequencedElement*) {
         return Text(s.object->GetComponent<engine::Image>()->MaterialRef().GetFloat("_FillU"));
       },
       "0.25", "0.5", "0.75"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    SequencedElement* e = c.build(s);
    SequenceInfo info(e, 0, c.reverse);
    // Puts the element at its start pose before any frame runs, so the first read sees no update
    // yet.
    e->Initialize(&info);
    EXPECT_EQ(c.read(s, e), c.start) << "start";
    s.pump.InFrame([&] { e->PlayAnimation(&info, 1); });
    // The call's frame applied 0.25; this one applies 0.5.
    s.pump.Frames(1);
    EXPECT_EQ(c.read(s, e), c.middle) << "middle (ratio 0.5)";
    // Brings the count to 6 frames after the call, one more than a 1 s play needs to reach its
    // end.
    s.pump.Frames(5);
    EXPECT_EQ(c.read(s, e), c.end) << "end";
    EXPECT_FALSE(e->InProgress());
  }
}

TEST(SequencedElements, MaterialIntegerTruncation) {
  struct Case {
    int target;
    float ratio;  // displayed = target × ratio
    int written;
  };
  // 2.7 is written as 2, which rules out rounding, and -2.7 as -2, which rules out flooring. Both
  // ±0.99 become 0, and an exact 3 remains 3.
  const Case cases[] = {{27, 0.1f, 2}, {-27, 0.1f, -2}, {99, 0.01f, 0}, {-99, 0.01f, 0}, {3, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target * c.ratio);
    Stage s;
    auto* image = s.object->AddComponent<engine::Image>();
    auto* e = s.object->AddComponent<SequencedMaterialProperty>();
    e->_renderer = image;
    e->_property = "_Steps";
    e->SetValues(0, c.target);
    // Applies one ratio directly, without a play or any pumped frame.
    e->SetManualAnimationUpdate(c.ratio, nullptr);
    EXPECT_EQ(image->MaterialRef().GetInt("_Steps"), c.written);
    EXPECT_FALSE(image->MaterialRef().HasFloat("_Steps")) << "written with the integer setter";
  }
}

TEST(SequencedElements, MaterialTargetsTheRightMaterial) {
  Stage s;
  auto* a = s.object->AddComponent<engine::Image>();
  // One material object on two images, so a write through either one shows up on the other.
  auto shared = std::make_shared<engine::Material>("Bars");
  a->SetMaterial(shared);
  auto* b = engine::CreateImage(s.canvas.object, "Other");
  b->SetMaterial(shared);

  auto* sharedElement = s.object->AddComponent<SequencedMaterialProperty>();
  sharedElement->_renderer = a;
  sharedElement->_useSharedMaterial = true;
  sharedElement->_property = "_Glow";
  sharedElement->SetValueInstant(0.5f);
  EXPECT_FLOAT_EQ(b->MaterialRef().GetFloat("_Glow"), 0.5f)
      << "the shared material changes for all";

  // A second element on the same image, this time without _useSharedMaterial. It runs after the
  // shared write, so 0.5 on the other image marks the shared material as untouched by the 0.9.
  auto* own = s.object->AddComponent<SequencedMaterialProperty>();
  own->_useGraphicInsteadOfRenderer = true;
  own->_graphic = a;
  own->_property = "_Glow";
  own->SetValueInstant(0.9f);
  // Asking for the target again must return the same copy, not make a new one, or values written
  // earlier would be left on a discarded material.
  engine::Material* copy = own->TargetMaterial();
  EXPECT_NE(copy, shared.get());
  EXPECT_EQ(&a->MaterialRef(), copy) << "the copy is assigned to the graphic";
  EXPECT_EQ(own->TargetMaterial(), copy) << "and reused";
  EXPECT_FLOAT_EQ(b->MaterialRef().GetFloat("_Glow"), 0.5f)
      << "the other graphic keeps the shared one";

  // This image is never given a material, so in shared mode its target would be the default one.
  auto* plain = engine::CreateImage(s.canvas.object, "Plain");
  auto* onDefault = plain->Owner()->AddComponent<SequencedMaterialProperty>();
  onDefault->_renderer = plain;
  onDefault->_useSharedMaterial = true;
  onDefault->_property = "_Glow";
  onDefault->SetValueInstant(1);
  // Both types are looked up because the int literal above could have stored the value as either.
  EXPECT_FALSE(engine::Material::Default()->HasInt("_Glow"));
  EXPECT_FALSE(engine::Material::Default()->HasFloat("_Glow")) << "the default never changes";
}

TEST(SequencedElements, NumberLabelCountsWithTheCulture) {
  struct Case {
    const char* culture;
    std::string start, middle, end;
  };
  const Case cases[] = {
      {"en", "0", "617", "1,234"},
      {"de", "0", "617", "1.234"},
      {"fr", "0", "617", "1\u00a0234"},
      {"ru", "0", "617", "1\u00a0234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.culture);
    // A named object, so the culture holds until the end of the iteration. An unnamed temporary
    // would restore the old one at once.
    engine::ScopedCulture culture(c.culture);
    Stage s;
    engine::Label* label = engine::CreateLabel(s.canvas.object, "Score", "");
    auto* e = label->Owner()->AddComponent<SequencedNumberLabel>();
    e->_textLabel = label;
    // With false the label just shows the start value, and the play is left to the PlayAnimation
    // below.
    s.pump.InFrame([&] { e->SetStartAndTargetValue(0, 1234, false); });
    EXPECT_EQ(label->Text(), c.start);
    s.pump.InFrame([&] { e->PlayAnimation(nullptr, 1); });
    s.pump.Frames(1);
    EXPECT_EQ(label->Text(), c.middle);
    s.pump.Frames(5);
    EXPECT_EQ(label->Text(), c.end);
  }
}

TEST(SequencedElements, NumberLabelSoundAndRetarget) {
  engine::ScopedCulture culture("en");
  engine::World world;
  FramePump pump(world, 0.1f);
  engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
  engine::Label* label = engine::CreateLabel(canvas.object, "Score", "");
  auto* e = label->Owner()->AddComponent<SequencedNumberLabel>();
  e->_textLabel = label;
  e->SetPlayCountingSound(true);
  auto& audio = engine::AudioToolkit::Instance();
  // The toolkit is one shared instance, so plays logged by earlier tests would otherwise be
  // counted here.
  audio.ClearPlayLog();
  // With true the count starts at once. This frame already reaches ratio 0.1, the first of the
  // five updates checked below.
  pump.InFrame([&] { e->SetStartAndTargetValue(0, 1000, true); });
  pump.Frames(4);  // 0.5 s of 1 s
  EXPECT_EQ(label->Text(), "500");
  EXPECT_EQ(audio.CountPlays("NQ_Larkmoor_Match_PointsCounter"), 5) << "one request per update";
  pump.InFrame([&] { e->SetTargetValue(0, true); });  // counts back from what is shown
  EXPECT_EQ(e->CurrentValue(), 500);
  // The new count runs from 500 to 0, and its first update comes in the call's frame: 500 - 0.1 ×
  // 500 = 450. CurrentValue still gives 500 at that point, so it is not the number on the label.
  EXPECT_EQ(label->Text(), "450");
  // The second count also takes 1 s, 10 frames; the extra two let it finish.
  pump.Frames(12);
  EXPECT_EQ(label->Text(), "0");
  e->SetValueInstant(12.5f, "{0:0.0}");
  EXPECT_EQ(label->Text(), "12.5") << "a format override";
  e->SetValueInstant(2.5f);
  // Round half up would give 3 here. No format is passed, so the override from the previous call
  // must not stick either.
  EXPECT_EQ(label->Text(), "2") << "the default format rounds half to even";
}

TEST(SequencedElements, AnimatorAndRelay) {
  engine::World world;
  FramePump pump(world, 0.25f);
  engine::SceneObject* o = world.CreateObject("Panel");
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddTrigger("In");
  controller->AddTrigger("Out");
  auto* animator = o->AddComponent<engine::Animator>(controller);
  auto* e = o->AddComponent<SequencedAnimator>();
  e->_animator = animator;
  e->_trigger = "In";
  pump.Frames(1);
  SequenceInfo reversed(e, 0, true);
  // No frame is pumped between these plays and the reads, so a trigger is seen as set right after
  // the play that fired it.
  e->PlayAnimation(&reversed, 1);
  EXPECT_FALSE(animator->GetBool("In"));
  EXPECT_FALSE(animator->GetBool("Out")) << "an empty reverse trigger fires nothing";
  e->PlayAnimation(nullptr, 1);
  EXPECT_TRUE(animator->GetBool("In"));
  // Cleared by hand, since no transition here consumes it.
  animator->ResetTrigger("In");
  e->_reverseTrigger = "Out";
  e->PlayAnimation(&reversed, 1);
  EXPECT_TRUE(animator->GetBool("Out"));

  // The relay: forward and reverse handlers each move one rectangle.
  engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
  // The rectangle, its sequenced element and the handler share one object, which lets the x helper
  // below go from a handler to the rectangle it moves. A rectangle starts at `offset` when
  // initialised and plays back to 0, so -100, 0 and 100 tell which handler did what.
  auto makeHandler = [&](const char* name, float offset) {
    engine::SceneObject* target = engine::CreateUIObject(world, name, canvas.object);
    auto* moved = target->AddComponent<SequencedRectTransform>();
    moved->_animatePosition = true;
    moved->_positionOffset = {offset, 0, 0};
    auto* handler = target->AddComponent<SequenceHandler>();
    handler->_sequencedElements.emplace_back(moved);
    return handler;
  };
  SequenceHandler* forward = makeHandler("Forward", -100);
  SequenceHandler* reverse = makeHandler("Reverse", 100);
  auto* relay = world.CreateObject("Relay")->AddComponent<SequencedHandlerRelay>();
  relay->_handlerToRelayForward = forward;
  relay->_handlerToRelayReverse = reverse;
  auto x = [](SequenceHandler* h) {
    return h->Owner()->GetComponent<engine::RectTransform>()->AnchoredPosition().x;
  };
  SequenceInfo back(relay, 0, true);
  // A reversed info makes the relay pick the reverse handler. That handler's own step is not
  // reversed, so its target goes to its start, 0 + 100, and not to the layout.
  relay->Initialize(&back);
  EXPECT_EQ(x(forward), 0) << "the forward handler's target stays where it was";
  EXPECT_EQ(x(reverse), 100) << "the reverse handler's target goes to its start";
  // Null info counts as forward. The reverse target is left at 100, which the last expectation
  // relies on.
  relay->Initialize(nullptr);
  EXPECT_EQ(x(forward), -100);
  pump.InFrame([&] { relay->PlayAnimation(nullptr, 1); });
  // The handler waits one frame before it plays, and the 1 s play ends 5 frames after that, so 8
  // are enough.
  pump.Frames(8);
  EXPECT_EQ(x(forward), 0) << "the forward handler played";
  EXPECT_EQ(x(reverse), 100) << "the reverse one did not";
}

TEST(SequencedElements, ActivateOnEnablePlaysEachTime) {
  engine::World world;
  FramePump pump(world, 0.25f);
  engine::SceneObject* o = world.CreateObject("Badge");
  // Inactive while it is put together, so that the enabling under test happens when _targetElement
  // is already set.
  o->SetActive(false);
  auto* element = o->AddComponent<SequencedElement>();
  auto* trigger = o->AddComponent<ActivateSequencedElementOnEnable>();
  trigger->_targetElement = element;
  EXPECT_FALSE(element->InProgress());
  o->SetActive(true);
  EXPECT_TRUE(element->InProgress());
  pump.Frames(10);
  EXPECT_FALSE(element->InProgress());
  // Toggling the component itself, with the object active throughout, must start another play just
  // as activating the object did.
  trigger->SetEnabled(false);
  trigger->SetEnabled(true);
  EXPECT_TRUE(element->InProgress());
}
