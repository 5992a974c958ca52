#pragma once
// A game's statistics component: one per game in the app's scene, registered in the local
// cache under its game. It holds the game's statistics record once the back end has sent it.
// It also carries the game's statistics-screen set-up: whether statistics are asked for
// (`StatsEnabled`) and the player-stats pages (`_graphLayouts`). Each game's component overrides
// CreateStats.

#include <memory>
#include <string>
#include <vector>

#include "data/stats_data_base.h"
#include "engine/core/component.h"
#include "ui/minigames/mini_games.h"

class MinigameDataBase : public engine::Component {
 public:
  MiniGames::GameType GameType = MiniGames::GameType::none;
  // Null until statistics have arrived, and again after sign-out.
  std::shared_ptr<StatsDataBase> Stats;
  // The statistics screen asks the back end for statistics only when set.
  bool StatsEnabled = true;
  // The player-stats pages, in page order.
  std::vector<StatsGraphLayout> _graphLayouts;

  const std::vector<StatsGraphLayout>& GetGraphStatsLayouts() const { return _graphLayouts; }

  // The back end's statistics text for this game ("GetStats"): Stats becomes the record read
  // from it, marked up to date. A text the record cannot read leaves Stats null.
  void StatsFromServer(const std::string& json);
  void ClearStats() { Stats.reset(); }

 protected:
  // The game's record read from the text; null when it does not read. A component without a
  // record of its own logs an error and gives null.
  virtual std::shared_ptr<StatsDataBase> CreateStats(const std::string& json);
};
