/*
 * Builds animator controllers in code: parameters first, then states with their clips, then the
 * transitions between them. Small helpers make the common fade and constant clips, and `Done`
 * turns the finished controller into a const one. Builders without an argument keep their single
 * controller in a function-local static, while the two that take a length keep one per length in a
 * map. Callers therefore share controllers, and each builder registers the animated UI properties
 * before it makes clips.
 */
#include "ui/widgets/widget_animations.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/render/ui_animation.h"

namespace WidgetAnimations {

namespace {

using Clip = std::shared_ptr<engine::AnimationClip>;
using engine::AnimatorCondition;

constexpr float kShow = 0.15f;

// Scales x and y alike and leaves z at 1.
engine::Vector3 S(float s) {
  return {s, s, 1};
}

// Animates the object itself, as the empty path says. Equal from and to values turn the clip into
// a held pose, which is how the Hidden, Shown and Idle states are made.
Clip Fade(const char* name, float alphaFrom, float alphaTo, float scaleFrom, float scaleTo,
          float length) {
  auto clip = std::make_shared<engine::AnimationClip>(name, length);
  clip->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0, alphaFrom, length, alphaTo));
  clip->AddVector3Track("", "localScale",
                        {{0.0f, {scaleFrom, scaleFrom, 1}}, {length, {scaleTo, scaleTo, 1}}});
  return clip;
}

// Holds one property at one value. The 0.1 s length only gives the constant curve two ends; the
// value is the same throughout.
Clip Still(const char* name, const char* path, const char* property, float value) {
  auto clip = std::make_shared<engine::AnimationClip>(name, 0.1f);
  clip->AddCurve(path, property, engine::AnimationCurve::Constant(0, 0.1f, value));
  return clip;
}

std::shared_ptr<const engine::AnimatorController> Done(
    std::shared_ptr<engine::AnimatorController> c) {
  return std::shared_ptr<const engine::AnimatorController>(std::move(c));
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> ButtonAnimatorController() {
  // The lambda runs on the first call only; later calls return the same controller.
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("Button");
    c->AddTrigger("Enter");
    c->AddTrigger("Exit");
    c->AddTrigger("Pressed");
    c->AddState("Hidden", Fade("Hidden", 0, 0, 0.9f, 0.9f, 0.1f));
    c->AddState("Enter", Fade("Enter", 0, 1, 0.9f, 1, kShow));
    c->AddState("Exit", Fade("Exit", 1, 0, 1, 0.9f, kShow));
    auto pressed = std::make_shared<engine::AnimationClip>("Pressed", 0.12f);
    pressed->AddVector3Track("", "localScale",
                             {{0.0f, {1, 1, 1}}, {0.05f, {0.94f, 0.94f, 1}}, {0.12f, {1, 1, 1}}});
    c->AddState("Pressed", pressed);
    c->AddState("Shown", Fade("Shown", 1, 1, 1, 1, 0.1f));
    c->SetDefaultState("Hidden");
    // Triggers act from any state, so a button can be told to exit while it is still entering.
    c->AddAnyStateTransition("Enter", {AnimatorCondition::Trigger("Enter")});
    c->AddAnyStateTransition("Exit", {AnimatorCondition::Trigger("Exit")});
    c->AddAnyStateTransition("Pressed", {AnimatorCondition::Trigger("Pressed")});
    // An exit time of 1 is the full length of the clip, so the 0.12 s press plays out before Shown
    // takes over with full opacity and scale 1.
    c->AddTransition("Pressed", "Shown").WithExitTime(1);
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> ToggleAnimatorController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("Toggle");
    c->AddBool("Toggled");
    c->AddBool("Locked");
    c->AddBool("Hold");
    c->AddState("Off", Still("Off", "Check", "alpha", 0));
    c->AddState("On", Still("On", "Check", "alpha", 1));
    c->AddState("Locked", Still("Locked", "", "alpha", kLockedAlpha));
    c->SetDefaultState("Off");
    // The condition stays true for as long as the widget is locked. Without `ToSelf(false)` the
    // any-state transition could enter Locked again from Locked itself.
    c->AddAnyStateTransition("Locked", {AnimatorCondition::IsTrue("Locked")}).ToSelf(false);
    // Unlocking goes through Off even when Toggled is true; the Off to On transition then restores
    // the check mark.
    c->AddTransition("Locked", "Off", {AnimatorCondition::IsFalse("Locked")});
    c->AddTransition("Off", "On", {AnimatorCondition::IsTrue("Toggled")});
    c->AddTransition("On", "Off", {AnimatorCondition::IsFalse("Toggled")});
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> ConfirmAnimatorController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("Confirm");
    c->AddBool("Toggled");
    c->AddBool("Locked");
    c->AddState("Idle", Fade("Idle", 1, 1, 1, 1, 0.1f));
    auto armed = std::make_shared<engine::AnimationClip>("Armed", 0.8f, true);
    // The pulse begins and ends at scale 1, so one round joins the next without a jump.
    armed->AddVector3Track("", "localScale",
                           {{0.0f, {1, 1, 1}}, {0.4f, {1.05f, 1.05f, 1}}, {0.8f, {1, 1, 1}}});
    c->AddState("Armed", armed);
    c->AddState("Locked", Still("Locked", "", "alpha", kLockedAlpha));
    c->SetDefaultState("Idle");
    c->AddAnyStateTransition("Locked", {AnimatorCondition::IsTrue("Locked")}).ToSelf(false);
    c->AddTransition("Locked", "Idle", {AnimatorCondition::IsFalse("Locked")});
    c->AddTransition("Idle", "Armed", {AnimatorCondition::IsTrue("Toggled")});
    c->AddTransition("Armed", "Idle", {AnimatorCondition::IsFalse("Toggled")});
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> HoldButtonAnimatorController(float holdSeconds) {
  // Keyed by the exact float, since the length is baked into the Holding clip and its event time.
  // Entries are kept for the life of the program.
  static std::map<float, std::shared_ptr<const engine::AnimatorController>> made;
  if (auto it = made.find(holdSeconds); it != made.end()) return it->second;
  engine::RegisterUIAnimatedProperties();
  auto c = std::make_shared<engine::AnimatorController>("HoldButton");
  c->AddBool("Hold");
  c->AddBool("Locked");
  auto idle = std::make_shared<engine::AnimationClip>("Idle", 0.1f);
  // Idle writes the zero width itself, so a hold that is let go early empties the bar.
  idle->AddVector3Track("Fill", "localScale", {{0.0f, {0, 1, 1}}, {0.1f, {0, 1, 1}}});
  c->AddState("Idle", idle);
  auto holding = std::make_shared<engine::AnimationClip>("Holding", holdSeconds);
  holding->AddVector3Track("Fill", "localScale", {{0.0f, {0, 1, 1}}, {holdSeconds, {1, 1, 1}}});
  // The event sits at the very end of the clip, where the fill reaches full width. Going back to
  // Idle before `holdSeconds` leaves the clip ahead of it.
  holding->AddEvent(holdSeconds, "ButtonInvoked");
  c->AddState("Holding", holding);
  c->AddState("Locked", Still("Locked", "", "alpha", kLockedAlpha));
  c->SetDefaultState("Idle");
  c->AddAnyStateTransition("Locked", {AnimatorCondition::IsTrue("Locked")}).ToSelf(false);
  c->AddTransition("Locked", "Idle", {AnimatorCondition::IsFalse("Locked")});
  c->AddTransition("Idle", "Holding", {AnimatorCondition::IsTrue("Hold")});
  c->AddTransition("Holding", "Idle", {AnimatorCondition::IsFalse("Hold")});
  return made[holdSeconds] = Done(std::move(c));
}

std::shared_ptr<const engine::AnimatorController> TooltipAnimatorController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("Tooltip");
    c->AddTrigger("In");
    c->AddTrigger("Out");
    c->AddState("Hidden", Fade("Hidden", 0, 0, 0.95f, 0.95f, 0.1f));
    c->AddState("In", Fade("In", 0, 1, 0.95f, 1, kShow));
    // Ends at opacity 0 and scale 0.95, the same pose as Hidden, so no transition back to Hidden
    // is needed.
    c->AddState("Out", Fade("Out", 1, 0, 1, 0.95f, kShow));
    c->SetDefaultState("Hidden");
    c->AddAnyStateTransition("In", {AnimatorCondition::Trigger("In")});
    c->AddAnyStateTransition("Out", {AnimatorCondition::Trigger("Out")});
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> PopInController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("PopIn");
    auto pop = std::make_shared<engine::AnimationClip>("Pop", 0.25f);
    // Grows past full size to 1.1 at 0.16 s and settles at 1, while the opacity is already full at
    // 0.1 s.
    pop->AddVector3Track("", "localScale", {{0.0f, S(0.55f)}, {0.16f, S(1.1f)}, {0.25f, S(1)}});
    pop->AddCurve("", "alpha", engine::AnimationCurve::Polyline({{0, 0}, {0.1f, 1}, {0.25f, 1}}));
    auto held = std::make_shared<engine::AnimationClip>("Held", 0.1f);
    held->AddVector3Track("", "localScale", {{0.0f, S(1)}, {0.1f, S(1)}});
    held->AddCurve("", "alpha", engine::AnimationCurve::Constant(0, 0.1f, 1));
    c->AddState("Pop", pop);
    c->AddState("Held", held);
    c->AddTransition("Pop", "Held").WithExitTime(1);
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> CountdownController(float seconds) {
  static std::map<float, std::shared_ptr<const engine::AnimatorController>> made;
  if (auto it = made.find(seconds); it != made.end()) return it->second;
  engine::RegisterUIAnimatedProperties();
  auto c = std::make_shared<engine::AnimatorController>("Countdown");
  auto count = std::make_shared<engine::AnimationClip>("Count", seconds);
  // Each child gets a third of the time. With `seconds` = 3, "Three" shows from 0 to 1, "Two" from
  // 1 to 2 and "One" from 2.
  const float step = seconds / 3;
  const char* names[] = {"Three", "Two", "One"};
  for (int i = 0; i < 3; ++i) {
    const float from = step * static_cast<float>(i);
    std::vector<std::pair<float, bool>> keys;
    // Later children need an explicit off key at the start to be hidden until their turn. The
    // first child's turn begins at 0, where such a key would collide with its on key.
    if (i > 0) keys.push_back({0.0f, false});
    keys.push_back({from, true});
    // The last child gets no off key, so "One" stays on when the clip ends.
    if (i < 2) keys.push_back({from + step, false});
    count->AddActivationTrack(names[i], keys);
    std::vector<std::pair<float, engine::Vector3>> scale;
    if (i > 0) scale.push_back({0.0f, S(1.6f)});
    scale.push_back({from, S(1.6f)});
    // The shrink to full size takes a fixed 0.18 s whatever the length, so the keys stay in time
    // order only while a step is longer than that, meaning `seconds` above 0.54. For "Two" at 3
    // seconds the keys are 1.6 at 0 and 1, 1 at 1.18 and 0.92 at 2.
    scale.push_back({from + 0.18f, S(1)});
    scale.push_back({from + step, S(0.92f)});
    count->AddVector3Track(names[i], "localScale", scale);
  }
  c->AddState("Count", count);
  return made[seconds] = Done(std::move(c));
}

}  // namespace WidgetAnimations
