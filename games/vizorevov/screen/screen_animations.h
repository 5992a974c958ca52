#pragma once
// The animator controllers of the Vizo Revov screen's template.
//
// | controller          | parameters                                   | states                   |
// |---------------------|----------------------------------------------|--------------------------|
// | `TileController`    | triggers TileEnter, TileExit, TileConsumed,  | Shown (default), Hidden, |
// |                     | TileShuffle, Hidden; bool Selected; float    | Enter, Exit, Consumed,   |
// |                     | Random                                       | Shuffle, Selected        |
// | `LegendRowController` | trigger HandPlayed                         | Idle, Pulse              |
// | `PopupController`   | none                                         | Pop (default), Held      |
// | `CountdownController` | none                                       | Count (3, 2, 1 over the  |
// |                     |                                              | given seconds)           |
// A tile animates its child "Visual" (scale and alpha) and "Visual/Glow"; Exit and Consumed end
// with the event "ExitAnimComplete". A legend row pulses its own scale and its child "Flash".
// A popup pops in each time its object is shown. The countdown shows its children "Three",
// "Two" and "One" in turn.

#include <memory>

#include "engine/anim/animator_controller.h"

namespace VizoRevovScreen {

std::shared_ptr<const engine::AnimatorController> TileController();
std::shared_ptr<const engine::AnimatorController> LegendRowController();
std::shared_ptr<const engine::AnimatorController> PopupController();
std::shared_ptr<const engine::AnimatorController> CountdownController(float seconds);

}  // namespace VizoRevovScreen
