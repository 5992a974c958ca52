#pragma once
// The Vuz Ov Iz Iver panel of the results screen: the game's best and luckiest won hands in card
// rows with their categories, the typical (median) winning category, the folds, the folds per
// round and the seconds per hand ("0.00" in the player's locale).
//
// Without a won round both rows are hidden and both categories read "No winning hands", each in
// its row's place under its heading; without
// a median the typical hand reads "N/A". A log of another game is logged and shows nothing.

#include <memory>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "poker/widgets/hand_info.h"
#include "ui/minigames/game_contracts.h"

namespace VuzOvIzIver {

class VuzOvIzIverResults : public MinigameResultsBase {
 public:
  engine::Handle<HandInfo> _bestHand;
  engine::Handle<HandInfo> _luckyHand;
  engine::Handle<engine::Label> _bestHandRank;
  engine::Handle<engine::Label> _luckyHandRank;
  engine::Handle<engine::Label> _numberOfFolds;
  engine::Handle<engine::Label> _avgFoldsPerRound;
  engine::Handle<engine::Label> _medianRank;
  engine::Handle<engine::Label> _avgTimePerHand;
  // Where a category line stands: under its row of cards, or in the row's place without one.
  struct RankPlaces {
    engine::Vector2 underRow, inRow;
  };
  RankPlaces _bestRankPlaces, _luckyRankPlaces;

  void Init(std::shared_ptr<GameLogBase> gameLog) override;
};

}  // namespace VuzOvIzIver
