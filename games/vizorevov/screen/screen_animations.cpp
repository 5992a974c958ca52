/*
 * Builds the animator controllers of the screen's tiles, legend rows, clock and streak line out of
 * keyframed clips. Each public function keeps its controller in a function-local static: the first
 * call registers the UI properties, declares the parameters, adds the states and wires the
 * transitions, and later calls return the same shared object. Transitions and triggers refer to
 * states and parameters by string, so a renamed one must change at each place it is used. Clips
 * that follow each other mostly meet at equal values, which keeps the hand-over free of jumps.
 */
#include "games/vizorevov/screen/screen_animations.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/render/ui_animation.h"
#include "ui/audio/sound_triggers.h"

namespace VizoRevovScreen {
namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorCondition;
using engine::Vector3;
using Clip = std::shared_ptr<AnimationClip>;

// Scales x and y alike and leaves z at 1, so S(0.7f) is {0.7, 0.7, 1}.
Vector3 S(float s) {
  return {s, s, 1};
}

// Turns lists of (seconds, value) pairs into one clip with scale, alpha and glow tracks. All three
// are required, so a state built here leaves nothing over from the state before it: going from
// Selected to Shown brings the glow back from 1 to 0.
Clip Make(const char* name, float length, std::vector<std::pair<float, float>> scale,
          std::vector<std::pair<float, float>> alpha, std::vector<std::pair<float, float>> glow) {
  auto clip = std::make_shared<AnimationClip>(name, length);
  std::vector<std::pair<float, Vector3>> scales;
  for (auto [t, s] : scale) scales.push_back({t, S(s)});
  clip->AddVector3Track("Visual", "localScale", scales);
  clip->AddCurve("Visual", "alpha", AnimationCurve::Polyline(alpha));
  clip->AddCurve("Visual/Glow", "alpha", AnimationCurve::Polyline(glow));
  return clip;
}

// Hands the controller on as const, so callers that share the static instance can't alter it
// through the pointer they get.
std::shared_ptr<const engine::AnimatorController> Done(std::shared_ptr<engine::AnimatorController> c) {
  return std::shared_ptr<const engine::AnimatorController>(std::move(c));
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> TileController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("CardTile");
    for (const char* t : {"TileEnter", "TileExit", "TileConsumed", "TileShuffle", "Hidden"})
      c->AddTrigger(t);
    c->AddBool("Selected");
    c->AddFloat("Random");
    c->AddState("Shown", Make("Shown", 0.1f, {{0, 1}, {0.1f, 1}}, {{0, 1}, {0.1f, 1}},
                              {{0, 0}, {0.1f, 0}}));
    // Rests at scale 0.7 and alpha 0, the very values Enter starts from, so a hidden tile can
    // enter without a jump.
    c->AddState("Hidden", Make("Hidden", 0.1f, {{0, 0.7f}, {0.1f, 0.7f}}, {{0, 0}, {0.1f, 0}},
                               {{0, 0}, {0.1f, 0}}));
    // Overshoots to 1.06 at 0.2 s and settles at 1 by 0.3 s; the tile is already opaque at 0.15 s,
    // halfway through.
    c->AddState("Enter", Make("Enter", 0.3f, {{0, 0.7f}, {0.2f, 1.06f}, {0.3f, 1}},
                              {{0, 0}, {0.15f, 1}, {0.3f, 1}}, {{0, 0}, {0.3f, 0}}));
    auto exit = Make("Exit", 0.22f, {{0, 1}, {0.22f, 0.6f}}, {{0, 1}, {0.22f, 0}}, {{0, 0}, {0.22f, 0}});
    // The event sits on the clip's last moment, so its time has to follow the clip's length if
    // that changes.
    exit->AddEvent(0.22f, "ExitAnimComplete");
    c->AddState("Exit", exit);
    // Starts at scale 1.07 with full glow, where Selected ends, so a traced tile swells on to 1.18
    // before it shrinks and fades.
    auto consumed = Make("Consumed", 0.4f, {{0, 1.07f}, {0.12f, 1.18f}, {0.4f, 0.15f}},
                         {{0, 1}, {0.2f, 1}, {0.4f, 0}}, {{0, 1}, {0.4f, 1}});
    consumed->AddEvent(0.4f, "ExitAnimComplete");
    c->AddState("Consumed", consumed);
    // The shuffle: the tile comes back flipped from edge-on, the new face halfway.
    auto shuffle = std::make_shared<AnimationClip>("Shuffle", 0.24f);
    // Only x starts at 0 while y is already 1, which gives the edge-on look; a uniform scale would
    // make the tile grow from a point instead.
    shuffle->AddVector3Track("Visual", "localScale",
                             {{0.0f, {0, 1, 1}}, {0.16f, {1.08f, 1.08f, 1}}, {0.24f, {1, 1, 1}}});
    shuffle->AddCurve("Visual", "alpha", AnimationCurve::Polyline({{0, 1}, {0.24f, 1}}));
    shuffle->AddCurve("Visual/Glow", "alpha", AnimationCurve::Polyline({{0, 0}, {0.24f, 0}}));
    c->AddState("Shuffle", shuffle);
    // The glow starts at 0.4 rather than 0, so a touch shows at once while the scale still takes
    // 0.12 s to reach 1.07.
    c->AddState("Selected", Make("Selected", 0.12f, {{0, 1}, {0.12f, 1.07f}}, {{0, 1}, {0.12f, 1}},
                                 {{0, 0.4f}, {0.12f, 1}}));
    c->SetDefaultState("Shown");
    // Any-state transitions let these triggers act whatever the tile is doing. Exit, Consumed and
    // Hidden have no transition of their own leading out, so a tile stays in them until another
    // trigger arrives.
    c->AddAnyStateTransition("Enter", {AnimatorCondition::Trigger("TileEnter")});
    c->AddAnyStateTransition("Exit", {AnimatorCondition::Trigger("TileExit")});
    c->AddAnyStateTransition("Consumed", {AnimatorCondition::Trigger("TileConsumed")});
    c->AddAnyStateTransition("Shuffle", {AnimatorCondition::Trigger("TileShuffle")});
    c->AddAnyStateTransition("Hidden", {AnimatorCondition::Trigger("Hidden")});
    // Exit time 1 lets the clip play to its end before the tile goes back to Shown.
    c->AddTransition("Enter", "Shown").WithExitTime(1);
    c->AddTransition("Shuffle", "Shown").WithExitTime(1);
    // Selection is reached only from Shown, so a tile marked while it is still entering lights up
    // once Enter has finished.
    c->AddTransition("Shown", "Selected", {AnimatorCondition::IsTrue("Selected")});
    c->AddTransition("Selected", "Shown", {AnimatorCondition::IsFalse("Selected")});
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> LegendRowController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("LegendRow");
    c->AddTrigger("HandPlayed");
    auto idle = std::make_shared<AnimationClip>("Idle", 0.1f);
    // The empty path animates the object that carries the animator, not a child of it.
    idle->AddVector3Track("", "localScale", {{0.0f, S(1)}, {0.1f, S(1)}});
    idle->AddCurve("Flash", "alpha", AnimationCurve::Constant(0, 0.1f, 0));
    auto pulse = std::make_shared<AnimationClip>("Pulse", 0.5f);
    // The flash peaks at 0.1 s, just before the scale does at 0.12 s, and both are back at Idle's
    // values at 0.5 s.
    pulse->AddVector3Track("", "localScale", {{0.0f, S(1)}, {0.12f, S(1.08f)}, {0.5f, S(1)}});
    pulse->AddCurve("Flash", "alpha", AnimationCurve::Polyline({{0, 0}, {0.1f, 0.7f}, {0.5f, 0}}));
    c->AddState("Idle", idle);
    c->AddState("Pulse", pulse);
    c->AddAnyStateTransition("Pulse", {AnimatorCondition::Trigger("HandPlayed")});
    c->AddTransition("Pulse", "Idle").WithExitTime(1);
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> ClockWarningController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("ClockWarning");
    c->AddTrigger("Warn");
    auto idle = std::make_shared<AnimationClip>("ClockIdle", 0.1f);
    idle->AddVector3Track("", "localScale", {{0.0f, S(1)}, {0.1f, S(1)}});
    auto warn = std::make_shared<AnimationClip>("ClockWarn", 0.45f);
    // Swells to 1.35, dips to 0.95 and ends at 1, the scale ClockIdle holds.
    warn->AddVector3Track("", "localScale", {{0.0f, S(1)}, {0.12f, S(1.35f)}, {0.3f, S(0.95f)}, {0.45f, S(1)}});
    AddSoundEvent(*warn, 0, AudioSFXNames::NQ_Larkmoor_Match_Countdown_10s);
    c->AddState("Idle", idle);
    c->AddState("Warn", warn);
    c->SetDefaultState("Idle");
    c->AddAnyStateTransition("Warn", {AnimatorCondition::Trigger("Warn")});
    c->AddTransition("Warn", "Idle").WithExitTime(1);
    return Done(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> StreakBonusController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("StreakBonus");
    auto pop = std::make_shared<AnimationClip>("StreakPop", 0.35f);
    pop->AddVector3Track("", "localScale", {{0.0f, S(0.4f)}, {0.18f, S(1.25f)}, {0.35f, S(1)}});
    // The blast comes 0.05 s in, while the line is still growing towards its peak of 1.25 at 0.18
    // s.
    AddSoundEvent(*pop, 0.05f, AudioSFXNames::NQ_Larkmoor_Match_YellowBlast);
    // Holds the final scale of the pop, so the line stays still once it has popped in.
    auto held = std::make_shared<AnimationClip>("StreakHeld", 0.1f);
    held->AddVector3Track("", "localScale", {{0.0f, S(1)}, {0.1f, S(1)}});
    c->AddState("Pop", pop);
    c->AddState("Held", held);
    c->AddTransition("Pop", "Held").WithExitTime(1);
    return Done(std::move(c));
  }();
  return controller;
}

}  // namespace VizoRevovScreen
