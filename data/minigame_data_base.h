#pragma once
// A game's statistics component: one per game in the app's scene, registered in the local
// cache under its game. It holds the game's statistics record once the back end has sent it.
// (Only what the local cache relies on is here so far: the game, the record and ClearStats.)

#include <memory>

#include "data/stats_data_base.h"
#include "engine/core/component.h"
#include "ui/minigames/mini_games.h"

class MinigameDataBase : public engine::Component {
 public:
  MiniGames::GameType GameType = MiniGames::GameType::none;
  // Null until statistics have arrived, and again after sign-out.
  std::shared_ptr<StatsDataBase> Stats;

  void ClearStats() { Stats.reset(); }
};
