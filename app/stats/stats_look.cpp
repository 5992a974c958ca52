/*
 * Both colours are looked up afresh on each call and nothing is cached, so callers must ask again
 * after the current game changes.
 */
#include "app/stats/stats_look.h"

#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

namespace StatsLook {

engine::Color GameColor() {
  const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData();
  return game ? game->Color : engine::Color::White();
}

engine::Color GameLineColor() {
  const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData();
  return game ? ColorPaletteManager::ThemeColor(game->ColorLookup) : engine::Color::White();
}

}  // namespace StatsLook
