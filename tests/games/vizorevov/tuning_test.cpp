/*
 * Checks the values that tune timing and scoring: their JSON form, how a resource overrides the
 * built-in defaults, and who sees the result. The fixture points the process at a temporary
 * folder, a row writes its JSON there, and creating a GPTunables component loads it; Data() and a
 * newly initialised ScoringTracker must then agree. A value of the wrong kind discards the whole
 * file, while a value out of range costs only its own field. Log captures have to exist before the
 * component is created, since the load reports to them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/scene/files.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/scoring_tracker.h"

namespace {

TEST(GPTunablesRecord, CodeDefaultsWriteEveryMemberUnderItsShippedName) {
  // The whole text is compared, so renaming or reordering a member, changing a default or writing
  // floats differently fails here.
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
  // Names match without regard to case, and an unknown name is skipped without failing the read.
  ASSERT_TRUE(engine::json::Deserialize(
      R"({"BonusHandHughestTimeScore":25,"resultthresholdlow":250,"Unknown":1})", data));
  EXPECT_EQ(data.BonusHandHughestTimeScore, 25);
  EXPECT_EQ(data.ResultThresholdLow, 250);
  EXPECT_EQ(data.BaseScorePair, 25);
  EXPECT_EQ(data.HandPlayedScoreDecrement, 0.4f);
}

// A resource folder of the test's own, made the process's resource folder meanwhile.
struct GPTuningFixture : ::testing::Test {
  static constexpr const char* kResource = "TuningData/GPTunables+GPData";
  engine::World world;
  std::string root;

  GPTuningFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gptuning-XXXXXX").string();
    // mkdtemp writes the generated suffix over the X's, so it needs a writable buffer.
    root = mkdtemp(pattern.data());
    engine::files::CreateDirectories(root + "/TuningData");
    engine::SetResourceRoot(root);
  }
  ~GPTuningFixture() override {
    engine::SetResourceRoot("");
    std::filesystem::remove_all(root);
  }
  void WriteResource(const std::optional<std::string>& text) {
    const std::string file = root + "/" + kResource + ".json";
    // Removed first, so that passing no text means no file and nothing stays from the previous
    // row.
    std::filesystem::remove(file);
    if (text) {
      ASSERT_TRUE(engine::files::WriteAllText(file, *text));
    }
  }
  // Each call adds another component to the same world and the earlier ones stay, so the rows
  // depend on the newest becoming Instance().
  GPTunables* Create() { return world.CreateObject("Tuning")->AddComponent<GPTunables>(); }
};

TEST_F(GPTuningFixture, TheResourceReplacesOnlyTheMembersItNames) {
  struct Row {
    const char* name;
    std::optional<std::string> resource;  // nothing: no resource
    GPTunables::GPData expected;
    const char* logged;  // a message of the load
    int errors;
  };
  GPTunables::GPData partial;
  partial.GameTimer = 45;
  partial.ResultModifierLow = 1.75f;
  partial.BonusHandHughestTimeScore = 40;
  partial.BaseScorePair = 30;
  // In the last row GameTimer is valid, yet its 45 must not survive: one member of the wrong kind
  // brings back all the defaults.
  const Row rows[] = {
      {"partial",
       R"({"GameTimer":45,"resultmodifierlow":1.75,"BonusHandHughestTimeScore":40,)"
       R"("BaseScorePair":30,"NotAMember":[1]})",
       partial, "GPData Data Loaded", 0},
      {"missing", std::nullopt, GPTunables::GPData{},
       "Error no tuning file found at TuningData/GPTunables+GPData", 1},
      {"a wrong kind keeps every default", R"({"GameTimer":45,"BaseScorePair":"many"})",
       GPTunables::GPData{}, "Reading from TuningData/GPTunables+GPData", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriteResource(r.resource);
    // Made anew for each row, so the counts below cover a single load.
    ZJDebug::Capture log;
    engine::LogCapture engineLog;  // the JSON reader reports wrong kinds there too
    GPTunables* tunables = Create();
    EXPECT_EQ(GPTunables::Instance(), tunables);
    // Every member, compared through its JSON text.
    EXPECT_EQ(engine::json::Serialize(GPTunables::Data()), engine::json::Serialize(r.expected));
    // A session started now scores with it.
    VizoRevov::ScoringTracker tracker;
    tracker.Initialize(nullptr);
    EXPECT_EQ(engine::json::Serialize(tracker.TuningData()), engine::json::Serialize(r.expected));
    EXPECT_EQ(log.CountExact(r.logged), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), r.errors);
  }
}

// Values that would make the scoring overflow never reach it: each field out of its range is
// reported and keeps its default, the fields in range are read.
TEST_F(GPTuningFixture, ValuesOutOfTheirRangeKeepTheirDefaults) {
  struct Row {
    const char* resource;
    std::vector<const char*> rejected;  // fields named in the errors
    GPTunables::GPData expected;
  };
  GPTunables::GPData thresholdOnly;
  thresholdOnly.ResultThresholdLow = 9999;
  GPTunables::GPData edges;
  edges.GameTimer = 600;
  edges.HandPlayedScoreDecrement = 1;
  edges.HandPlayedScoreIncrement = 0;
  edges.BaseScoreRoyalFlush = 100000;
  // With 9999 and 1e38 in one file the threshold is taken although the modifier is refused, so
  // fields are judged one by one. The last row must load without errors; its
  // HandPlayedScoreDecrement of 1 is the top of the 0..1 range, which is therefore inclusive.
  const Row rows[] = {
      {R"({"HandPlayedScoreIncrement":1e30})", {"HandPlayedScoreIncrement"}, {}},
      {R"({"BaseScorePair":2147483647})", {"BaseScorePair"}, {}},
      {R"({"HandPlayedScoreDecrement":20})", {"HandPlayedScoreDecrement"}, {}},
      {R"({"ResultThresholdLow":9999,"ResultModifierLow":1e38})", {"ResultModifierLow"},
       thresholdOnly},
      {R"({"GameTimer":0,"BonusHandTimer":-3,"BonusHandHughestTimeScore":101,)"
       R"("HandPlayedScoreDecrement":-0.1})",
       {"GameTimer", "BonusHandTimer", "BonusHandHughestTimeScore", "HandPlayedScoreDecrement"},
       {}},
      {R"({"GameTimer":600,"HandPlayedScoreDecrement":1,"HandPlayedScoreIncrement":0,)"
       R"("BaseScoreRoyalFlush":100000})",
       {}, edges},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.resource);
    WriteResource(std::string(r.resource));
    ZJDebug::Capture log;
    Create();
    EXPECT_EQ(engine::json::Serialize(GPTunables::Data()), engine::json::Serialize(r.expected));
    // One error for each refused field and none besides: the row with four bad values logs exactly
    // four.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), static_cast<int>(r.rejected.size()));
    // The equals sign after the name keeps a field from passing on the message of a longer name
    // that begins with it, as BaseScoreStraight begins BaseScoreStraightFlush.
    for (const char* field : r.rejected)
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                               std::string("Tuning GPTunables+GPData: ") + field + " = "))
          << field;
    EXPECT_EQ(log.CountExact("GPData Data Loaded"), 1) << "the rest of the file is used";
  }
}

TEST(GPTunablesRecord, ARejectedValueNamesItsRangeAndTheDefaultKept) {
  GPTunables::GPData data;
  data.HandPlayedScoreDecrement = 20;
  data.BaseScorePair = 30;
  ZJDebug::Capture log;
  // Returns how many fields were put back: 20 is refused and becomes 0.4, while 30 differs from
  // its default of 25 but is in range and stays.
  EXPECT_EQ(data.KeepInRange(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "HandPlayedScoreDecrement = 20 is outside 0..1; the default 0.4 is kept"));
  EXPECT_EQ(data.HandPlayedScoreDecrement, 0.4f);
  EXPECT_EQ(data.BaseScorePair, 30);
}

TEST(GPTunablesComponent, DataIsTheLiveInstanceElseTheDefaults) {
  {
    ZJDebug::Capture capture;
    // Holds only if no instance from an earlier test is still alive; Data() then falls back to the
    // defaults and logs an error.
    EXPECT_EQ(GPTunables::Data().GameTimer, 60);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No GPTunables instance"));
  }
  engine::World world;
  auto* tunables = world.CreateObject("Tuning")->AddComponent<GPTunables>();
  // Written straight into the component, to show that Data() reads the live object and not a copy
  // made at load.
  tunables->TuningData.GameTimer = 45;
  EXPECT_EQ(GPTunables::Instance(), tunables);
  EXPECT_EQ(GPTunables::Data().GameTimer, 45);
  world.DestroyImmediate(tunables->Owner());
  // Destroying the object has to clear the instance, or Data() would go on reading a destroyed
  // component.
  EXPECT_EQ(GPTunables::Instance(), nullptr);
  EXPECT_EQ(GPTunables::Data().GameTimer, 60);
}

}  // namespace
