#pragma once
// Colours of the statistics screens that follow the current game.

#include "engine/core/math.h"

namespace StatsLook {

// The current game's colour (white without a game).
engine::Color GameColor();
// The palette colour of the current game's colour role (the graph lines).
engine::Color GameLineColor();

}  // namespace StatsLook
