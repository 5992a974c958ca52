#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/data/json.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/gp_tunables.h"

namespace {

TEST(GPTunablesRecord, CodeDefaultsWriteEveryMemberUnderItsShippedName) {
  EXPECT_EQ(
      engine::json::Serialize(GPTunables::GPData{}),
      "{\"GameTimer\":60,\"BonusHandTimer\":10,\"BaseScorePair\":25,\"BaseScoreTwoPair\":100,"
      "\"BaseScoreThreeOfAKind\":200,\"BaseScoreStraight\":400,\"BaseScoreFlush\":500,"
      "\"BaseScoreFullHouse\":600,\"BaseScoreFourOfAKind\":700,\"BaseScoreStraightFlush\":800,"
      "\"BaseScoreRoyalFlush\":1000,\"BaseScoreBonusHand\":500,\"ResultModifierNut\":4.0,"
      "\"ResultModifierHigh\":2.0,\"ResultModifierMedium\":1.5,\"ResultModifierLow\":1.25,"
      "\"ResultThresholdHigh\":5,\"ResultThresholdMedium\":100,\"ResultThresholdLow\":300,"
      "\"Streak3Plus\":2.0,\"HandPlayedScoreDecrement\":0.4,\"HandPlayedScoreIncrement\":0.1,"
      "\"BonusHandLowestTime\":5,\"BonusHandLowestTimeScore\":10,\"BonusHandMediumTime\":10,"
      "\"BonusHandMediumTimeScore\":20,\"BonusHandHughestTimeScore\":30}");
}

TEST(GPTunablesRecord, PartialResourceKeepsTheOtherDefaults) {
  GPTunables::GPData data;
  ASSERT_TRUE(engine::json::Deserialize(
      R"({"BonusHandHughestTimeScore":25,"resultthresholdlow":250,"Unknown":1})", data));
  EXPECT_EQ(data.BonusHandHughestTimeScore, 25);
  EXPECT_EQ(data.ResultThresholdLow, 250);
  EXPECT_EQ(data.BaseScorePair, 25);
  EXPECT_EQ(data.HandPlayedScoreDecrement, 0.4f);
}

TEST(GPTunablesComponent, DataIsTheRegisteredRecordElseTheDefaults) {
  {
    ZJDebug::Capture capture;
    EXPECT_EQ(GPTunables::Data().GameTimer, 60);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "No GPTunables registered"));
  }
  engine::World world;
  auto* tunables = world.CreateObject("Tuning")->AddComponent<GPTunables>();
  tunables->TuningData.GameTimer = 45;
  EXPECT_EQ(GPTunables::Instance(), tunables);
  EXPECT_EQ(GPTunables::Data().GameTimer, 45);
  world.DestroyImmediate(tunables->Owner());
  EXPECT_EQ(GPTunables::Instance(), nullptr);
  EXPECT_EQ(GPTunables::Data().GameTimer, 60);
}

}  // namespace
