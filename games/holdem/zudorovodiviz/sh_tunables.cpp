/*
 * Supplies the logic behind the tuning record: a lookup of streak multipliers, the check a loaded
 * record passes before it comes into force, and the table that ties field names to members.
 * SetInternalData sends each record it is given through Validated, so later readers can index both
 * threshold pairs without testing their size. The multiplier list gets no such repair, which is
 * why its lookup handles short and empty lists itself.
 */
#include "games/holdem/zudorovodiviz/sh_tunables.h"

#include "framework/zj_debug.h"

float SHTunables::SHData::StreakMultiplier(int streak) const {
  // This also guards the `back()` below, which is undefined on an empty vector.
  if (StreakMultipliers.empty()) return 1;
  // Without the clamp, a streak of 0 would give index -1, which wraps to a huge size_t and picks
  // the last multiplier instead of the first.
  if (streak < 1) streak = 1;
  const size_t index = static_cast<size_t>(streak - 1);
  // With the default ten entries, streak 2 reads index 1 and gives 1, streak 3 reads index 2 and
  // gives 1.3, and streak 12 is past the end and gives the last entry, 1.3.
  return index < StreakMultipliers.size() ? StreakMultipliers[index] : StreakMultipliers.back();
}

SHTunables::SHData SHTunables::Validated(SHData data) {
  const SHData defaults;
  // Each pair is replaced on its own, so a two-player list of the wrong length leaves a loaded
  // three-player pair in force.
  if (data.TwoPlayerThresholds.size() != 2) {
    ZJDebug::LogError("SHTunables: TwoPlayerThresholds needs two values; using the defaults.");
    data.TwoPlayerThresholds = defaults.TwoPlayerThresholds;
  }
  if (data.ThreePlayerThresholds.size() != 2) {
    ZJDebug::LogError("SHTunables: ThreePlayerThresholds needs two values; using the defaults.");
    data.ThreePlayerThresholds = defaults.ThreePlayerThresholds;
  }
  // Only a warning, as the lookup copes: 8 entries for 10 rounds make streaks 9 and 10 use the
  // eighth. The cast keeps the comparison signed, so a negative round count does not turn into a
  // huge one.
  if (static_cast<int>(data.StreakMultipliers.size()) < data.NumberOfRounds)
    ZJDebug::LogWarning("SHTunables: " + std::to_string(data.StreakMultipliers.size()) +
                        " streak multipliers for " + std::to_string(data.NumberOfRounds) +
                        " rounds; longer streaks use the last one.");
  return data;
}

// Built once, on the first call, and shared afterwards. The strings are the names the data uses,
// so renaming a member must leave its string alone, and a new member needs its own line here to
// belong to the described record.
const engine::TypeInfo& SHTunables::SHData::StaticType() {
  using D = SHData;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<D>("SHTunables+SHData")
          .Field("StartingScore", &D::StartingScore)
          .Field("RegularPrize", &D::RegularPrize)
          .Field("ExactPrize", &D::ExactPrize)
          .Field("LightningRoundPrize", &D::LightningRoundPrize)
          .Field("CloseAndCorrectPrize", &D::CloseAndCorrectPrize)
          .Field("CloseButFailPrize", &D::CloseButFailPrize)
          .Field("PerPlayerWinPrize", &D::PerPlayerWinPrize)
          .Field("LossPenalty", &D::LossPenalty)
          .Field("TwoPlayerThresholds", &D::TwoPlayerThresholds)
          .Field("ThreePlayerThresholds", &D::ThreePlayerThresholds)
          .Field("TwoPlayerWeakExactValues", &D::TwoPlayerWeakExactValues)
          .Field("TwoPlayerGoodExactValues", &D::TwoPlayerGoodExactValues)
          .Field("TwoPlayerStrongExactValues", &D::TwoPlayerStrongExactValues)
          .Field("TwoPlayerWeakCloseCorrectValues", &D::TwoPlayerWeakCloseCorrectValues)
          .Field("TwoPlayerGoodCloseCorrectValues", &D::TwoPlayerGoodCloseCorrectValues)
          .Field("TwoPlayerStrongCloseCorrectValues", &D::TwoPlayerStrongCloseCorrectValues)
          .Field("TwoPlayerWeakCloseFailValues", &D::TwoPlayerWeakCloseFailValues)
          .Field("TwoPlayerGoodCloseFailLowValues", &D::TwoPlayerGoodCloseFailLowValues)
          .Field("TwoPlayerGoodCloseFailHighValues", &D::TwoPlayerGoodCloseFailHighValues)
          .Field("TwoPlayerStrongCloseFailValues", &D::TwoPlayerStrongCloseFailValues)
          .Field("ThreePlayerWeakExactValues", &D::ThreePlayerWeakExactValues)
          .Field("ThreePlayerGoodExactValues", &D::ThreePlayerGoodExactValues)
          .Field("ThreePlayerStrongExactValues", &D::ThreePlayerStrongExactValues)
          .Field("ThreePlayerWeakCloseCorrectValues", &D::ThreePlayerWeakCloseCorrectValues)
          .Field("ThreePlayerGoodCloseCorrectValues", &D::ThreePlayerGoodCloseCorrectValues)
          .Field("ThreePlayerStrongCloseCorrectValues", &D::ThreePlayerStrongCloseCorrectValues)
          .Field("ThreePlayerWeakCloseFailValues", &D::ThreePlayerWeakCloseFailValues)
          .Field("ThreePlayerGoodCloseFailLowValues", &D::ThreePlayerGoodCloseFailLowValues)
          .Field("ThreePlayerGoodCloseFailHighValues", &D::ThreePlayerGoodCloseFailHighValues)
          .Field("ThreePlayerStrongCloseFailValues", &D::ThreePlayerStrongCloseFailValues)
          .Field("ZudorovodIvizExactBonusDelta", &D::ZudorovodIvizExactBonusDelta)
          .Field("ZudorovodIvizCloseCorrectBonusDelta", &D::ZudorovodIvizCloseCorrectBonusDelta)
          .Field("ZudorovodIvizCloseFailBonusDelta", &D::ZudorovodIvizCloseFailBonusDelta)
          .Field("RoundLengthSeconds", &D::RoundLengthSeconds)
          .Field("LightningRoundLengthSeconds", &D::LightningRoundLengthSeconds)
          .Field("NumberOfRounds", &D::NumberOfRounds)
          .Field("StreakMultipliers", &D::StreakMultipliers)
          .Field("StreakThreshold", &D::StreakThreshold)
          .Field("ActiveVariant", &D::ActiveVariant)
          .Field("UseForcedZudorovodIvizScenarios", &D::UseForcedZudorovodIvizScenarios)
          .Field("ForcedZudorovodIvizScenarios", &D::ForcedZudorovodIvizScenarios)
          .Done();
  return type;
}
