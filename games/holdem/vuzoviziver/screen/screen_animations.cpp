/*
 * Builds three animator controllers in code, out of clips whose keyframes are written here as
 * (time in seconds, value) pairs. The chip and the vignette share one three-state layout made by a
 * helper, while the result button assembles its own five states. Each controller sits in a
 * function-local static, so it is built on the first request and the same read-only object is
 * handed out on later ones. Screens steer them by firing the triggers, so the trigger names are
 * part of the contract with the callers.
 */
#include "games/holdem/vuzoviziver/screen/screen_animations.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/render/ui_animation.h"
#include "ui/audio/sound_triggers.h"

namespace VuzOvIzIverScreen {
namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorCondition;
using engine::Vector3;
using Clip = std::shared_ptr<AnimationClip>;
using Controller = std::shared_ptr<const engine::AnimatorController>;

// Scales x and y alike and keeps z at 1, since the graphics are flat.
Vector3 S(float s) {
  return {s, s, 1};
}

// Turns the pointer into one to const, so states and transitions are fixed once a controller
// leaves its builder.
Controller Done(std::shared_ptr<engine::AnimatorController> c) {
  return Controller(std::move(c));
}

// A controller with the states Hidden (the default), In and Out, entered by the triggers.
Controller InOut(const char* name, Clip hidden, Clip in, Clip out) {
  engine::RegisterUIAnimatedProperties();
  auto c = std::make_shared<engine::AnimatorController>(name);
  c->AddTrigger("In");
  c->AddTrigger("Out");
  c->AddState("Hidden", std::move(hidden));
  c->AddState("In", std::move(in));
  c->AddState("Out", std::move(out));
  c->SetDefaultState("Hidden");
  // ToSelf(false) keeps a trigger from re-entering the state it leads to, so a second In during In
  // does not restart the movement.
  c->AddAnyStateTransition("In", {AnimatorCondition::Trigger("In")}).ToSelf(false);
  c->AddAnyStateTransition("Out", {AnimatorCondition::Trigger("Out")}).ToSelf(false);
  return Done(std::move(c));
}

// The empty path addresses the animated object itself rather than a child. The pairs are joined as
// a polyline, and the last key should sit at `length`, as it does in the clips below.
Clip Alpha(const char* name, float length, std::vector<std::pair<float, float>> alpha) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  clip->AddCurve("", "alpha", AnimationCurve::Polyline(std::move(alpha)));
  return clip;
}

// Adds the scale track to the clip that Alpha made, so both run on one timeline of the same
// length.
Clip ScaleAlpha(const char* name, float length, std::vector<std::pair<float, Vector3>> scale,
                std::vector<std::pair<float, float>> alpha) {
  Clip clip = Alpha(name, length, std::move(alpha));
  clip->AddVector3Track("", "localScale", std::move(scale));
  return clip;
}

}  // namespace

Controller ChipController() {
  static const Controller controller = [] {
    // The scale falls from 1.8 to 0.9 at 0.2 s, rebounds to 1.08 at 0.3 s and settles at 1 at 0.42
    // s. The alpha is already full at 0.12 s, so the landing is seen in full.
    Clip in = ScaleAlpha("ChipIn", 0.42f,
                         {{0.0f, S(1.8f)}, {0.2f, S(0.9f)}, {0.3f, S(1.08f)}, {0.42f, S(1)}},
                         {{0, 0}, {0.12f, 1}, {0.42f, 1}});
    // The turn runs from -40 degrees past upright to 6 at 0.3 s, together with the peak of the
    // rebound, and ends level with the scale's last key.
    in->AddVector3Track("", "localEulerAngles", {{0.0f, {0, 0, -40}}, {0.3f, {0, 0, 6}}, {0.42f, {0, 0, 0}}});
    // The time equals the scale's 0.9 key above; move both together or the sound leaves the
    // impact.
    AddSoundEvent(*in, 0.2f, AudioSFXNames::NQ_Larkmoor_AIOF_Allin);  // the chips land
    // Hidden holds the scale at 1 and hides by alpha alone.
    return InOut("AllInChip", ScaleAlpha("ChipHidden", 0.05f, {{0.0f, S(1)}, {0.05f, S(1)}}, {{0, 0}, {0.05f, 0}}),
                 std::move(in),
                 ScaleAlpha("ChipOut", 0.2f, {{0.0f, S(1)}, {0.2f, S(0.3f)}}, {{0, 1}, {0.2f, 0}}));
  }();
  return controller;
}

Controller VignetteController() {
  static const Controller controller = [] {
    return InOut("Vignette", Alpha("VignetteHidden", 0.05f, {{0, 0}, {0.05f, 0}}),
                 Alpha("VignetteIn", 0.35f, {{0, 0}, {0.35f, 1}}),
                 Alpha("VignetteOut", 0.25f, {{0, 1}, {0.25f, 0}}));
  }();
  return controller;
}

Controller ResultButtonController() {
  static const Controller controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("ResultButton");
    c->AddTrigger("Enter");
    c->AddTrigger("Exit");
    c->AddTrigger("Pressed");
    // Keys the active state of the child "Content" at the start and at the end of the clip. For
    // Exit that is on at 0 s and off at 0.18 s, so the content stays active while it fades.
    auto shown = [](Clip clip, bool from, bool to) {
      clip->AddActivationTrack("Content", {{0.0f, from}, {clip->Length(), to}});
      return clip;
    };
    c->AddState("Hidden", shown(ScaleAlpha("ResultHidden", 0.05f, {{0.0f, S(0.9f)}, {0.05f, S(0.9f)}},
                                           {{0, 0}, {0.05f, 0}}), false, false));
    c->AddState("Enter", shown(ScaleAlpha("ResultEnter", 0.25f, {{0.0f, S(0.85f)}, {0.18f, S(1.04f)}, {0.25f, S(1)}},
                                          {{0, 0}, {0.15f, 1}, {0.25f, 1}}), true, true));
    c->AddState("Exit", shown(ScaleAlpha("ResultExit", 0.18f, {{0.0f, S(1)}, {0.18f, S(0.9f)}},
                                         {{0, 1}, {0.18f, 0}}), true, false));
    c->AddState("Pressed", shown(ScaleAlpha("ResultPressed", 0.12f, {{0.0f, S(1)}, {0.05f, S(0.94f)}, {0.12f, S(1)}},
                                            {{0, 1}, {0.12f, 1}}), true, true));
    c->AddState("Shown", shown(ScaleAlpha("ResultShown", 0.1f, {{0.0f, S(1)}, {0.1f, S(1)}}, {{0, 1}, {0.1f, 1}}),
                               true, true));
    c->SetDefaultState("Hidden");
    c->AddAnyStateTransition("Enter", {AnimatorCondition::Trigger("Enter")});
    c->AddAnyStateTransition("Exit", {AnimatorCondition::Trigger("Exit")});
    c->AddAnyStateTransition("Pressed", {AnimatorCondition::Trigger("Pressed")});
    // An exit time of 1 means the whole clip, so the 0.12 s dip plays out and Shown follows
    // without a trigger. Enter has no such step: it rests on its last keys, which match Shown's.
    c->AddTransition("Pressed", "Shown").WithExitTime(1);
    return Done(std::move(c));
  }();
  return controller;
}

}  // namespace VuzOvIzIverScreen
