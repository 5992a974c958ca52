#pragma once
// The round clock's widget: a ring that drains clockwise from the top and turns from green to
// red, the seconds in the middle, and the animator that pops it in on "Enter" and out on "Exit".
// The seconds carry the timer's tick animator: on "Tick" they swell and the animation plays the
// clock's tick, "NQ_Larkmoor_Match_Countdown" (a PlayAnimationSound on the seconds' object).

#include "engine/core/world.h"

class ZudorovodIvizTimer;

inline constexpr const char* kRoundTimerTemplate = "Prefabs/Holdem/RoundTimer";

// A clock `size` units across under `parent`, its ZudorovodIvizTimer wired; hidden until shown.
ZudorovodIvizTimer* BuildRoundTimerView(engine::World& world, engine::SceneObject* parent,
                                        float size = 180);
void RegisterRoundTimerTemplate(engine::World& world);
