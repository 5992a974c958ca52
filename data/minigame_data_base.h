#pragma once
// A game's statistics component: one per game in the app's scene. At boot it registers in the
// local cache under its game; it turns the back end's "GetStats" text into the game's record
// (`Stats`) and holds the graph pages of the game's statistics screen.
//
// Each game's component overrides CreateStats (vizorevov_stats_data.h for Vizo Revov). This base
// has no record of its own: its CreateStats logs an error and gives none.

#include <memory>
#include <string>
#include <vector>

#include "data/stats_data_base.h"
#include "engine/data/json.h"
#include "engine/core/component.h"
#include "framework/boot/bootstrappable.h"
#include "ui/minigames/mini_games.h"

class MinigameDataBase : public engine::Component, public IBootstrappable {
 public:
  MiniGames::GameType GameType = MiniGames::GameType::none;
  // Null until statistics have arrived, and again after sign-out.
  std::shared_ptr<StatsDataBase> Stats;
  // The statistics screen asks the back end for statistics only when this is set.
  bool StatsEnabled = true;
  // One entry per graph page of the game's statistics screen.
  std::vector<StatsGraphLayout> _graphLayouts;

  // Registers the component in the local cache's MinigameData under its game.
  void NQInitialize() override;

  // The back end's statistics text for this game: Stats becomes the record read from it, marked
  // up to date. A text the record cannot read leaves Stats as it was and gives false.
  bool StatsFromServer(const std::string& json);
  void ClearStats() { Stats.reset(); }
  const std::vector<StatsGraphLayout>& GetGraphStatsLayouts() const { return _graphLayouts; }

  // The game's record read from the text; null when it does not read.
  virtual std::shared_ptr<StatsDataBase> CreateStats(const std::string& json);
  // Stats as JSON text ("null" without a record).
  virtual std::string CreateJson() const;

 protected:
  // A game's record of type R read from the text (null when it does not read), and Stats as R
  // written out ("null" without one).
  template <class R>
  static std::shared_ptr<StatsDataBase> ReadRecord(const std::string& json) {
    auto record = std::make_shared<R>();
    if (!engine::json::Deserialize(json, *record)) return nullptr;
    return record;
  }
  template <class R>
  std::string WriteRecord() const {
    auto* record = dynamic_cast<const R*>(Stats.get());
    return record ? engine::json::Serialize(*record) : "null";
  }
};
