/*
 * Pins down the tuning record SHTunables::SHData and the component that loads it. The first group
 * works on plain records: their JSON form is compared with one literal, and the streak lookup and
 * the threshold and streak-list checks are run directly. The second group writes a JSON resource
 * into a temporary folder, creates the component in a world and reads the result through the
 * static Data(). In that group the resource must be written before the component is created,
 * because the tests expect the record to be loaded as soon as Create() returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/scene/files.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"

namespace {

// Compared as exact text, so member order, spacing and number format (12.0, not 12) all count.
// Changing a default means changing the code, the tuning resource and this literal together.
constexpr const char* kDefaultsJson =
    R"({"StartingScore":0,"RegularPrize":200,"ExactPrize":400,"LightningRoundPrize":50,)"
    R"("CloseAndCorrectPrize":300,"CloseButFailPrize":100,"PerPlayerWinPrize":25,)"
    R"("LossPenalty":0,"TwoPlayerThresholds":[50,66],"ThreePlayerThresholds":[33,50],)"
    R"("TwoPlayerWeakExactValues":[49],"TwoPlayerGoodExactValues":[50,65],)"
    R"("TwoPlayerStrongExactValues":[66],"TwoPlayerWeakCloseCorrectValues":[48,47,46,45],)"
    R"("TwoPlayerGoodCloseCorrectValues":[51,52,53,54,64,63,62,61],)"
    R"("TwoPlayerStrongCloseCorrectValues":[67,68,69,70],)"
    R"("TwoPlayerWeakCloseFailValues":[49,48,47],"TwoPlayerGoodCloseFailLowValues":[50,51,52],)"
    R"("TwoPlayerGoodCloseFailHighValues":[65,64,63],"TwoPlayerStrongCloseFailValues":[66,67,68],)"
    R"("ThreePlayerWeakExactValues":[32],"ThreePlayerGoodExactValues":[33,49],)"
    R"("ThreePlayerStrongExactValues":[50],"ThreePlayerWeakCloseCorrectValues":[31,30,33,34],)"
    R"("ThreePlayerGoodCloseCorrectValues":[34,35,36,37,48,47,46,45],)"
    R"("ThreePlayerStrongCloseCorrectValues":[51,52,53,54],)"
    R"("ThreePlayerWeakCloseFailValues":[32,31,30],)"
    R"("ThreePlayerGoodCloseFailLowValues":[33,34,35],)"
    R"("ThreePlayerGoodCloseFailHighValues":[49,48,47],)"
    R"("ThreePlayerStrongCloseFailValues":[50,51,52],"ZudorovodIvizExactBonusDelta":0,)"
    R"("ZudorovodIvizCloseCorrectBonusDelta":3,"ZudorovodIvizCloseFailBonusDelta":3,)"
    R"("RoundLengthSeconds":12.0,"LightningRoundLengthSeconds":30.0,"NumberOfRounds":10,)"
    R"("StreakMultipliers":[1.0,1.0,1.3,1.3,1.3,1.3,1.3,1.3,1.3,1.3],"StreakThreshold":3.0,)"
    R"("ActiveVariant":2,"UseForcedZudorovodIvizScenarios":false,)"
    R"("ForcedZudorovodIvizScenarios":[)"
    R"("1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1179666666667,0n,0n",)"
    R"("1,3,5,Ts,9s,0n,0n,0n,0n,Jd,4c,Th,2s,2d,50.0280166666667,0n,0n",)"
    R"("1,3,3,9c,5d,0n,0n,0n,0n,9d,6s,8h,0n,0n,49.7583,0n,0n",)"
    R"("1,3,4,Qc,2d,0n,0n,0n,0n,8h,7d,Qh,6c,0n,51.6469,0n,0n"]})";

TEST(SHTunablesRecord, CodeDefaultsWriteEveryMemberUnderItsShippedName) {
  EXPECT_EQ(engine::json::Serialize(SHTunables::SHData{}), kDefaultsJson);
}

TEST(SHTunablesRecord, TheShippedTuningFileHoldsTheCodeDefaults) {
  std::optional<std::string> shipped = engine::LoadTextResource("TuningData/SHTunables+SHData");
  ASSERT_TRUE(shipped);
  SHTunables::SHData read;
  // Members missing from the resource keep their code defaults and would still match the literal;
  // only this one is given a value that cannot.
  read.NumberOfRounds = -1;  // so a file that does not name it shows
  ASSERT_TRUE(engine::json::Deserialize(*shipped, read));
  // Writing the record out again removes the resource's own layout from the comparison.
  EXPECT_EQ(engine::json::Serialize(read), kDefaultsJson);
}

TEST(SHTunablesRecord, StreakMultiplierLooksUpByStreakLength) {
  SHTunables::SHData data;
  // The list is indexed by streak length minus one: length 3 reads the third default, 1.3, and
  // length 10 reads the tenth and last.
  EXPECT_FLOAT_EQ(data.StreakMultiplier(1), 1);
  EXPECT_FLOAT_EQ(data.StreakMultiplier(3), 1.3f);
  EXPECT_FLOAT_EQ(data.StreakMultiplier(10), 1.3f);
  data.StreakMultipliers = {1, 2, 3};
  EXPECT_FLOAT_EQ(data.StreakMultiplier(3), 3);
  EXPECT_FLOAT_EQ(data.StreakMultiplier(11), 3) << "past the end: the last entry";
  // With no entries there is no last one to fall back on, so the multiplier is a neutral 1.
  data.StreakMultipliers.clear();
  EXPECT_FLOAT_EQ(data.StreakMultiplier(4), 1);
}

TEST(SHTunablesRecord, ThresholdsMustHoldTwoValues) {
  SHTunables::SHData data;
  data.TwoPlayerThresholds = {45};
  // A valid pair that differs from the default 33 and 50, so keeping it can be told apart from
  // resetting it.
  data.ThreePlayerThresholds = {30, 40};
  ZJDebug::Capture log;
  SHTunables::SHData checked = SHTunables::Validated(data);
  EXPECT_EQ(checked.TwoPlayerThresholds, (std::vector<int>{50, 66}));
  EXPECT_EQ(checked.ThreePlayerThresholds, (std::vector<int>{30, 40}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TwoPlayerThresholds"));
}

TEST(SHTunablesRecord, AStreakListShorterThanTheRoundsIsReported) {
  SHTunables::SHData data;
  // The default list has ten entries, two short of twelve rounds.
  data.NumberOfRounds = 12;
  ZJDebug::Capture log;
  SHTunables::Validated(data);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "10 streak multipliers for 12 rounds"));
}

// A resource folder of the test's own, made the process's resource folder meanwhile.
struct SHTuningFixture : ::testing::Test {
  static constexpr const char* kResource = "TuningData/SHTunables+SHData";
  engine::World world;
  std::string root;

  SHTuningFixture() {
    // mkdtemp replaces the X's in place, so it needs a writable, named string.
    std::string pattern = (std::filesystem::temp_directory_path() / "shtuning-XXXXXX").string();
    root = mkdtemp(pattern.data());
    engine::files::CreateDirectories(root + "/TuningData");
    engine::SetResourceRoot(root);
  }
  ~SHTuningFixture() override {
    // The resource root is shared by the process, so it is moved off this folder before the folder
    // is deleted.
    engine::SetResourceRoot("");
    std::filesystem::remove_all(root);
  }
  // A failed assertion here returns only from this helper; the calling test is marked failed but
  // runs on.
  void WriteResource(const std::string& text) {
    ASSERT_TRUE(engine::files::WriteAllText(root + "/" + kResource + ".json", text));
  }
  // Start any log capture before calling this, since loading logs its messages during the call.
  SHTunables* Create() { return world.CreateObject("Tuning")->AddComponent<SHTunables>(); }
};

TEST_F(SHTuningFixture, AResourceNamingOnlyTheRoundsKeepsEveryOtherDefault) {
  WriteResource(R"({"NumberOfRounds":8})");
  ZJDebug::Capture log;
  SHTunables* tunables = Create();
  EXPECT_EQ(SHTunables::Instance(), tunables);
  SHTunables::SHData expected;
  expected.NumberOfRounds = 8;
  EXPECT_EQ(engine::json::Serialize(SHTunables::Data()), engine::json::Serialize(expected));
  EXPECT_EQ(log.CountExact("SHData Data Loaded"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SHTuningFixture, ALoadedRecordIsChecked) {
  // An empty list breaks the two-value rule, while variant 1 differs from the default 2, showing
  // that the repair leaves other loaded values alone.
  WriteResource(R"({"ThreePlayerThresholds":[],"ActiveVariant":1})");
  ZJDebug::Capture log;
  Create();
  EXPECT_EQ(SHTunables::Data().ThreePlayerThresholds, (std::vector<int>{33, 50}));
  EXPECT_EQ(SHTunables::Data().ActiveVariant, SHTunables::SHVariant::ChooseZudorovodIviz);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ThreePlayerThresholds"));
}

}  // namespace
