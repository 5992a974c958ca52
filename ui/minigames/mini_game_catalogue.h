#pragma once
// The shipped registry entries of the three games (docs/minigames.md lists every choice).
//
// Each entry's `Color` is its `ColorLookup` colour in the given palette (the first record of
// that key); a palette without the key gives `ColorPaletteManager::kFallbackColor` and logs
// the key. Screen, results and info templates are registered by the games under the paths
// given here; until a game registers them, instantiating them fails with an engine error.

#include <vector>

#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

// Entries in home-screen order: Vizo Revov, Zudorovod Iviz, Vuz Ov Iz Iver.
std::vector<MiniGames::MiniGameData> ShippedMiniGameData(const ColorPaletteData& palette);
// The same with the palette resource `ColorPaletteManager::kDefaultDataResource` (a missing or
// unreadable palette is logged and every colour falls back).
std::vector<MiniGames::MiniGameData> ShippedMiniGameData();

// The stable leaderboard ids of a game: "<GameType name>_Daily", "_Weekly", "_AllTime".
std::vector<MiniGames::Leaderboard> ShippedLeaderboards(MiniGames::GameType game);
