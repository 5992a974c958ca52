#pragma once
// The four tuning values of Vuz Ov Iz Iver, kept on a component of the game screen: the weighted
// board states a spot starts from, the round's length, the points of a won round and the pause
// before each new spot can be played.
//
// The screen sets them from the resource "TuningData/VuzOvIzIverTunables" (`ReadScreenValues`):
// a JSON object with those four members; members it lacks keep the defaults below. A board
// state whose card count is not 0, 3, 4 or 5 or whose weight is below 0 is logged and left out.
//
// Board-state choice: an integer r drawn uniformly from [0, TotalWeight) is walked through the
// templates in order, subtracting each weight while r is not below it; the first template with
// r below its weight is chosen. A weight of 0 is never chosen; with no weight at all (an empty
// list, or only zeros) no template is chosen.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_info.h"

namespace VuzOvIzIver {

class VuzOvIzIverTunables : public engine::Component {
 public:
  static constexpr const char* kResource = "TuningData/VuzOvIzIverTunables";

  struct BoardStateTemplate {
    int NumberOfCards = 0;  // community cards shown when a spot starts: 0, 3, 4 or 5
    int Weight = 0;         // relative chance
    bool operator==(const BoardStateTemplate&) const = default;
    static const engine::TypeInfo& StaticType();
  };

  std::vector<BoardStateTemplate> PossibleBoardStates;
  float MaxTimePerRound = 20;   // seconds before the player is forced all in
  int PointsPerRound = 1000;    // points of a won round
  float MinimumFoldDelay = 0.25f;  // seconds after a new spot before All In and Fold work

  int TotalWeight() const;
  // The template that the draw r (0 <= r < TotalWeight) falls on; null when none does.
  const BoardStateTemplate* ChooseBoardState(int r) const;

  // The screen's values from JSON text (see above); false (logged, nothing changed) when the text
  // does not read.
  bool ReadScreenValues(std::string_view json);
  // ReadScreenValues of the shipped resource; false (logged) when it is missing or bad.
  bool LoadScreenValues();
};

}  // namespace VuzOvIzIver
