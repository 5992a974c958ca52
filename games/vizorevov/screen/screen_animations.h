#pragma once
// The animator controllers of the Vizo Revov screen's template.
//
// | controller          | parameters                                   | states                   |
// |---------------------|----------------------------------------------|--------------------------|
// | `TileController`    | triggers TileEnter, TileExit, TileConsumed,  | Shown (default), Hidden, |
// |                     | TileShuffle, Hidden; bool Selected; float    | Enter, Exit, Consumed,   |
// |                     | Random                                       | Shuffle, Selected        |
// | `LegendRowController` | trigger HandPlayed                         | Idle, Pulse              |
// A tile animates its child "Visual" (scale and alpha) and "Visual/Glow"; Exit and Consumed end
// with the event "ExitAnimComplete". A legend row pulses its own scale and its child "Flash".
// The grid popups and the countdown use the shared widget animations (widget_animations.h).

#include <memory>

#include "engine/anim/animator_controller.h"

namespace VizoRevovScreen {

std::shared_ptr<const engine::AnimatorController> TileController();
std::shared_ptr<const engine::AnimatorController> LegendRowController();

}  // namespace VizoRevovScreen
