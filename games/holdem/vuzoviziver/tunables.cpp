/*
 * Loads the game's tuning values from a JSON text resource and picks a board state by weight. The
 * JSON is read into a temporary first and copied over only when it parses, so a failed load leaves
 * the current values as they were. TotalWeight and ChooseBoardState belong together: the first
 * gives the range of the random number that the second takes.
 */
#include "games/holdem/vuzoviziver/tunables.h"

#include <optional>
#include <string>

#include "engine/data/json.h"
#include "engine/scene/resources.h"
#include "engine/text/format.h"
#include "framework/zj_debug.h"

namespace VuzOvIzIver {

namespace {

// The screen values as the resource writes them.
struct ScreenValues {
  // Mirrors the resource's layout; the descriptor's strings are its keys. The defaults below are
  // what a value holds before reading.
  std::vector<VuzOvIzIverTunables::BoardStateTemplate> PossibleBoardStates;
  float MaxTimePerRound = 20;
  int PointsPerRound = 1000;
  float MinimumFoldDelay = 0.25f;
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo type =
        engine::TypeInfo::Build<ScreenValues>("VuzOvIzIver.VuzOvIzIverTunables")
            .Field("PossibleBoardStates", &ScreenValues::PossibleBoardStates)
            .Field("MaxTimePerRound", &ScreenValues::MaxTimePerRound)
            .Field("PointsPerRound", &ScreenValues::PointsPerRound)
            .Field("MinimumFoldDelay", &ScreenValues::MinimumFoldDelay)
            .Done();
    return type;
  }
};

// The board sizes hold'em can show: none before the flop, then 3, 4 and 5 cards.
bool Shown(int cards) {
  return cards == 0 || cards == 3 || cards == 4 || cards == 5;
}

}  // namespace

const engine::TypeInfo& VuzOvIzIverTunables::BoardStateTemplate::StaticType() {
  using T = BoardStateTemplate;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<T>("VuzOvIzIver.VuzOvIzIverTunables+BoardStateTemplate")
          .Field("NumberOfCards", &T::NumberOfCards)
          .Field("Weight", &T::Weight)
          .Done();
  return type;
}

// A roll for ChooseBoardState must lie from 0 to this sum minus 1.
int VuzOvIzIverTunables::TotalWeight() const {
  int total = 0;
  for (const BoardStateTemplate& t : PossibleBoardStates) total += t.Weight;
  return total;
}

// Walks the list, taking each weight off `r` until it falls inside one. With weights 2, 3 and 5, a
// roll of 4 passes the first, becomes 2 and lands in the second. A weight of 0 is never chosen by
// a roll of 0 or more. An empty list or a roll at or above the total gives null. The pointer
// refers into the list, so reloading the values invalidates it.
const VuzOvIzIverTunables::BoardStateTemplate* VuzOvIzIverTunables::ChooseBoardState(int r) const {
  for (const BoardStateTemplate& t : PossibleBoardStates) {
    if (r < t.Weight) return &t;
    r -= t.Weight;
  }
  return nullptr;
}

bool VuzOvIzIverTunables::ReadScreenValues(std::string_view json) {
  ScreenValues values;
  std::string error;
  if (!engine::json::Deserialize(json, values, &error)) {
    ZJDebug::LogError("VuzOvIzIverTunables: the screen values do not read: " + error);
    return false;
  }
  // Replaces the earlier states, so loading twice does not double them.
  PossibleBoardStates.clear();
  for (const BoardStateTemplate& t : values.PossibleBoardStates) {
    // A negative weight would lower the total and shift the walk in ChooseBoardState. Only the
    // offending entry is dropped, so the list can end up empty although the function returns true.
    if (!Shown(t.NumberOfCards) || t.Weight < 0) {
      ZJDebug::LogError(engine::Format(
          "VuzOvIzIverTunables: board state left out ({0} cards, weight {1})", t.NumberOfCards,
          t.Weight));
      continue;
    }
    PossibleBoardStates.push_back(t);
  }
  MaxTimePerRound = values.MaxTimePerRound;
  PointsPerRound = values.PointsPerRound;
  MinimumFoldDelay = values.MinimumFoldDelay;
  return true;
}

bool VuzOvIzIverTunables::LoadScreenValues() {
  const std::optional<std::string> text = engine::LoadTextResource(kResource);
  // Without the resource the present values stay, and the caller learns of it through false.
  if (!text) {
    ZJDebug::LogError(std::string("VuzOvIzIverTunables: no resource ") + kResource);
    return false;
  }
  return ReadScreenValues(*text);
}

}  // namespace VuzOvIzIver
