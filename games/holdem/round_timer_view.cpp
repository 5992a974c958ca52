/*
 * Assembles the round timer: a root with the timer component, a dial made of stacked discs whose
 * middle one is a radial fill, and a label for the seconds. Two animators divide the motion: the
 * root's scales the dial in and out on "Enter" and "Exit", the label's pulses the number on
 * "Tick", so neither overwrites the other's scale. Their controllers are built once and shared by
 * the timers. BuildRoundTimerView wires the parts into the timer's fields, and the template gives
 * access to the same view by name.
 */
#include "games/holdem/round_timer_view.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "ui/audio/sound_triggers.h"
#include "ui/palette/color_palette.h"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorCondition;
using K = ColorPaletteLookups;

// Turns (time, scale) points into a clip that scales "Dial" evenly in x and y. The last point sets
// the length, so the list must not be empty and has to be in time order.
std::shared_ptr<AnimationClip> Scale(const char* name, std::vector<std::pair<float, float>> points) {
  const float length = points.back().first;
  // The 0.01 s fallback keeps a lone point at time 0 from making a clip of no length.
  auto clip = std::make_shared<AnimationClip>(name, length > 0 ? length : 0.01f);
  for (const char* axis : {"localScale.x", "localScale.y"})
    clip->AddCurve("Dial", axis, AnimationCurve::Polyline(points));
  return clip;
}

std::shared_ptr<const engine::AnimatorController> TimerController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("RoundTimer");
    // No transition leads back to "Hidden": after an exit the dial stays in "Leaving", whose curve
    // also ends at scale 0.
    c->AddState("Hidden", Scale("TimerHidden", {{0, 0}, {0.01f, 0}}));
    c->AddState("Shown", Scale("TimerIn", {{0, 0.5f}, {0.16f, 1.08f}, {0.24f, 1}}));
    c->AddState("Leaving", Scale("TimerOut", {{0, 1}, {0.18f, 0}}));
    // ToSelf(false) keeps a repeated "Enter" from replaying the entrance of a dial already shown.
    c->AddAnyStateTransition("Shown", {AnimatorCondition::Trigger("Enter")}).ToSelf(false);
    c->AddAnyStateTransition("Leaving", {AnimatorCondition::Trigger("Exit")}).ToSelf(false);
    return c;
  }();
  return controller;
}

// The number of the last seconds: a quick swell with the clock's tick.
std::shared_ptr<const engine::AnimatorController> TickController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("RoundTimerTick");
    c->AddTrigger("Tick");
    auto pulse = [](const char* name, std::vector<std::pair<float, float>> points) {
      auto clip = std::make_shared<AnimationClip>(name, points.back().first);
      for (const char* axis : {"localScale.x", "localScale.y"})
        clip->AddCurve("", axis, AnimationCurve::Polyline(points));
      return clip;
    };
    auto tick = pulse("TimerTick", {{0, 1}, {0.1f, 1.3f}, {0.3f, 1}});
    // Time 0 starts the sound together with the swell.
    AddSoundEvent(*tick, 0, AudioSFXNames::NQ_Larkmoor_Match_Countdown);
    c->AddState("Idle", pulse("TimerIdle", {{0, 1}, {0.01f, 1}}));
    c->AddState("Tick", tick);
    c->SetDefaultState("Idle");
    c->AddAnyStateTransition("Tick", {AnimatorCondition::Trigger("Tick")});
    // Exit time 1 means one full pass, 0.3 s, before returning to "Idle", which holds scale 1.
    c->AddTransition("Tick", "Idle").WithExitTime(1);
    return c;
  }();
  return controller;
}

engine::Image* Disc(engine::SceneObject* parent, const char* name, engine::Color colour,
                    float size) {
  engine::Image* image = engine::CreateImage(parent, name, colour);
  image->SetSprite("circle");
  // The discs are decoration, so they let pointer events through to whatever lies beneath.
  image->SetRaycastTarget(false);
  engine::PlaceRect(image->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
  return image;
}

}  // namespace

// The size has to be above 34, since the face's diameter is size - 34.
ZudorovodIvizTimer* BuildRoundTimerView(engine::World& world, engine::SceneObject* parent,
                                        float size) {
  engine::SceneObject* root = engine::CreateUIObject(world, "TimerCircle", parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
  engine::SceneObject* dial = Disc(root, "Dial", ColorPaletteManager::ThemeColor(K::PanelFill), size)->Owner();
  engine::Image* fill = Disc(dial, "Fill", engine::Color::White(), size - 8);
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Radial360);
  fill->SetFillOrigin(2);  // the top
  fill->SetFillClockwise(true);
  // Covers the middle of the fill and leaves a ring (92 - 66) / 2 = 13 units wide for size 100;
  // the ring has that width at other sizes too.
  Disc(dial, "Face", ColorPaletteManager::ThemeColor(K::Background), size - 34);
  // The seconds, or a word as the round starts, keep to a box whose corners lie well inside the
  // face's circle, clear of the ring.
  const float face = size - 34;
  engine::Label* seconds = engine::CreateLabel(dial, "Seconds", "", size * 0.42f);
  // For size 100 the face is 66 across and the box about 55 by 21. Half its diagonal is about
  // 29.7, within the face's radius of 33.
  engine::PlaceRect(seconds->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                    {face * 0.84f, face * 0.32f});
  seconds->SetAutoSizing(true);
  // The largest size suits short numbers; a longer word shrinks towards the smaller bound to fit
  // the box.
  seconds->SetFontSizeRange(size * 0.16f, size * 0.42f);
  seconds->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  seconds->SetStyle(engine::kFontStyleBold);
  seconds->SetRaycastTarget(false);
  seconds->SetColor(ColorPaletteManager::ThemeColor(K::BodyPrimary));

  auto* timer = root->AddComponent<ZudorovodIvizTimer>();
  timer->_fillImage = fill;
  timer->_timeText = seconds;
  timer->_animator = root->AddComponent<engine::Animator>(TimerController());
  timer->_tickAnimator = seconds->Owner()->AddComponent<engine::Animator>(TickController());
  // Sits beside the tick animator, whose clip carries the sound event.
  seconds->Owner()->AddComponent<PlayAnimationSound>();
  // The keys ascend from 0 to 1; with the middle colour at 0.6, the first blend takes more of the
  // range than the second.
  timer->_gradient.keys = {{0, ColorPaletteManager::ThemeColor(K::ProgressPositive)},
                           {0.6f, ColorPaletteManager::ThemeColor(K::Points)},
                           {1, ColorPaletteManager::ThemeColor(K::ProgressNegative)}};
  return timer;
}

void RegisterRoundTimerTemplate(engine::World& world) {
  // The lambda uses the default size and returns the timer's owner, because a template yields a
  // scene object, not a component.
  engine::TemplateRegistry::Of(world).Register(
      kRoundTimerTemplate, [](engine::World& w, engine::SceneObject* parent) {
        return BuildRoundTimerView(w, parent)->Owner();
      });
}
