#pragma once
// The animator controllers of the Vizo Revov screen's template.
//
// | controller          | parameters                                   | states                   |
// |---------------------|----------------------------------------------|--------------------------|
// | `TileController`    | triggers TileEnter, TileExit, TileConsumed,  | Shown (default), Hidden, |
// |                     | TileShuffle, Hidden; bool Selected; float    | Enter, Exit, Consumed,   |
// |                     | Random                                       | Shuffle, Selected        |
// | `LegendRowController` | trigger HandPlayed                         | Idle, Pulse              |
// | `ClockWarningController` | trigger Warn                              | Idle, Warn               |
// | `StreakBonusController` | none (plays each time it is shown)         | Pop, Held                |
// A tile animates its child "Visual" (scale and alpha) and "Visual/Glow"; Exit and Consumed end
// with the event "ExitAnimComplete". A legend row pulses its own scale and its child "Flash".
// The clock's seconds swell once when the last ten seconds begin, with the sound
// "NQ_Larkmoor_Match_Countdown_10s"; the streak line of the points popup pops in with the streak's
// blast, "NQ_Larkmoor_Match_YellowBlast" (both through a PlayAnimationSound on the object).
// The other grid popups and the countdown use the shared widget animations (widget_animations.h).

#include <memory>

#include "engine/anim/animator_controller.h"

namespace VizoRevovScreen {

std::shared_ptr<const engine::AnimatorController> TileController();
std::shared_ptr<const engine::AnimatorController> LegendRowController();
std::shared_ptr<const engine::AnimatorController> ClockWarningController();
std::shared_ptr<const engine::AnimatorController> StreakBonusController();

}  // namespace VizoRevovScreen
