#pragma once
// The player-stats pages of each game, in page order: the score line first, then the game's
// bar and list pages (Vizo Revov: streaks, hand quality, hands made, all-time figures; Zudorovod
// Iviz: correct ratings, all-time figures; Vuz Ov Iz Iver: hands won, all-time figures). The
// scene gives each game's statistics component its list.

#include <vector>

#include "data/stats_screen_records.h"
#include "ui/minigames/mini_games.h"

namespace StatsGraphLayouts {

std::vector<StatsGraphLayout> ShippedGraphLayouts(MiniGames::GameType game);

}  // namespace StatsGraphLayouts
