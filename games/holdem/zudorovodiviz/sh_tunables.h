#pragma once
// Zudorovod Iviz's tuning: prizes, band thresholds, the equity lists of the bonus levels, clock
// lengths, streak multipliers, which round kinds are drawn and the built-in scenario lines.
//
// When the component is created it becomes `Instance` and reads "TuningData/SHTunables+SHData"
// over the code defaults (see ui/tuning/tunables.h). A loaded record is checked: threshold pairs
// that do not hold two values fall back to the defaults (logged); a streak-multiplier list
// shorter than the number of rounds is logged, and lookups past its end use its last value.
// `SHTunables::Data` gives the instance's record, or the code defaults (with a logged error)
// when no SHTunables is alive.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/enum_table.h"
#include "engine/data/type_info.h"
#include "ui/tuning/tunables.h"

class SHTunables : public Tunables<SHTunables> {
 public:
  // Which round kinds a session draws.
  enum class SHVariant : int32_t { RateSingleHand = 0, ChooseZudorovodIviz = 1, Both = 2 };

  struct SHData {
    int StartingScore = 0;
    int RegularPrize = 200;
    int ExactPrize = 400;
    int LightningRoundPrize = 50;
    int CloseAndCorrectPrize = 300;
    int CloseButFailPrize = 100;
    int PerPlayerWinPrize = 25;
    int LossPenalty = 0;  // kept for the tuning file; the rules award no penalty
    std::vector<int> TwoPlayerThresholds = {50, 66};
    std::vector<int> ThreePlayerThresholds = {33, 50};
    std::vector<int> TwoPlayerWeakExactValues = {49};
    std::vector<int> TwoPlayerGoodExactValues = {50, 65};
    std::vector<int> TwoPlayerStrongExactValues = {66};
    std::vector<int> TwoPlayerWeakCloseCorrectValues = {48, 47, 46, 45};
    std::vector<int> TwoPlayerGoodCloseCorrectValues = {51, 52, 53, 54, 64, 63, 62, 61};
    std::vector<int> TwoPlayerStrongCloseCorrectValues = {67, 68, 69, 70};
    std::vector<int> TwoPlayerWeakCloseFailValues = {49, 48, 47};
    std::vector<int> TwoPlayerGoodCloseFailLowValues = {50, 51, 52};
    std::vector<int> TwoPlayerGoodCloseFailHighValues = {65, 64, 63};
    std::vector<int> TwoPlayerStrongCloseFailValues = {66, 67, 68};
    std::vector<int> ThreePlayerWeakExactValues = {32};
    std::vector<int> ThreePlayerGoodExactValues = {33, 49};
    std::vector<int> ThreePlayerStrongExactValues = {50};
    std::vector<int> ThreePlayerWeakCloseCorrectValues = {31, 30, 33, 34};
    std::vector<int> ThreePlayerGoodCloseCorrectValues = {34, 35, 36, 37, 48, 47, 46, 45};
    std::vector<int> ThreePlayerStrongCloseCorrectValues = {51, 52, 53, 54};
    std::vector<int> ThreePlayerWeakCloseFailValues = {32, 31, 30};
    std::vector<int> ThreePlayerGoodCloseFailLowValues = {33, 34, 35};
    std::vector<int> ThreePlayerGoodCloseFailHighValues = {49, 48, 47};
    std::vector<int> ThreePlayerStrongCloseFailValues = {50, 51, 52};
    int ZudorovodIvizExactBonusDelta = 0;
    int ZudorovodIvizCloseCorrectBonusDelta = 3;
    int ZudorovodIvizCloseFailBonusDelta = 3;
    float RoundLengthSeconds = 12;
    float LightningRoundLengthSeconds = 30;
    int NumberOfRounds = 10;
    std::vector<float> StreakMultipliers = {1, 1, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f, 1.3f};
    float StreakThreshold = 3;
    SHVariant ActiveVariant = SHVariant::Both;
    bool UseForcedZudorovodIvizScenarios = false;
    std::vector<std::string> ForcedZudorovodIvizScenarios = {
        "1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1179666666667,0n,0n",
        "1,3,5,Ts,9s,0n,0n,0n,0n,Jd,4c,Th,2s,2d,50.0280166666667,0n,0n",
        "1,3,3,9c,5d,0n,0n,0n,0n,9d,6s,8h,0n,0n,49.7583,0n,0n",
        "1,3,4,Qc,2d,0n,0n,0n,0n,8h,7d,Qh,6c,0n,51.6469,0n,0n",
    };

    // The band limits for a table of that many players: the two-player pair for 2, the
    // three-player pair otherwise.
    const std::vector<int>& Thresholds(int playerCount) const {
      return playerCount == 2 ? TwoPlayerThresholds : ThreePlayerThresholds;
    }
    // The multiplier of a win streak of that length (1 or more): entry streak - 1, the last
    // entry past the end, 1 for an empty list.
    float StreakMultiplier(int streak) const;

    // The record's fields for the JSON layer, named "SHTunables+SHData".
    static const engine::TypeInfo& StaticType();
  };

  // The record in force for this component (code defaults until the load replaces it).
  SHData TuningData;

  static const SHData& Data() { return InstanceData(); }

  // The checks a loaded record goes through (see the file comment); returns the record to use.
  static SHData Validated(SHData data);

 protected:
  friend class Tunables<SHTunables>;
  SHData& InternalData() { return TuningData; }
  void SetInternalData(SHData data) { TuningData = Validated(std::move(data)); }
};

ENGINE_ENUM(SHTunables::SHVariant, "SHTunables+SHVariant", RateSingleHand, ChooseZudorovodIviz,
            Both)
