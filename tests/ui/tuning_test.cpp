/*
 * Checks that a tunables component fills its record from a JSON resource, keeps the code defaults
 * where the resource is silent or rejected, and writes the record back in the form it reads. A
 * fixture makes a temporary folder the resource root; a test puts a file there and then creates
 * the component, which loads when its object first becomes active. The resource therefore has to
 * be in place before the component is made. The live instance is shared through static functions,
 * which answer for the component activated last.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/files.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"
#include "ui/tuning/tunables.h"

using engine::LogLevel;

namespace {

// The base is given the derived type and reaches the record through the two protected functions at
// the end, which the friend declaration opens to it.
class TestTunables : public Tunables<TestTunables> {
 public:
  struct Tier {
    int Weight = 3;
    bool On = true;
    bool operator==(const Tier&) const = default;
    static const engine::TypeInfo& StaticType() {
      static const engine::TypeInfo type = engine::TypeInfo::Build<Tier>("TestTunables+Tier")
                                               .Field("Weight", &Tier::Weight)
                                               .Field("On", &Tier::On)
                                               .Done();
      return type;
    }
  };
  struct TestData {
    int Score = 25;
    float Speed = 1.5f;
    std::string Label = "base";
    std::vector<int> Thresholds = {0, 1, 5};
    Tier Inner;
    std::vector<Tier> Tiers = {{1, true}, {2, false}};
    bool operator==(const TestData&) const = default;
    static const engine::TypeInfo& StaticType() {
      // The names and order given here show up outside the class: the record name ends kPath, and
      // the fields come out in this order in the JSON text the writer test expects.
      static const engine::TypeInfo type =
          engine::TypeInfo::Build<TestData>("TestTunables+TestData")
              .Field("Score", &TestData::Score)
              .Field("Speed", &TestData::Speed)
              .Field("Label", &TestData::Label)
              .Field("Thresholds", &TestData::Thresholds)
              .Field("Inner", &TestData::Inner)
              .Field("Tiers", &TestData::Tiers)
              .Done();
      return type;
    }
  };

  TestData TuningData;
  static const TestData& Data() { return InstanceData(); }

 protected:
  friend class Tunables<TestTunables>;
  TestData& InternalData() { return TuningData; }
  void SetInternalData(TestData data) { TuningData = std::move(data); }
};

// Relative to the resource root and without the extension, as the log messages print it; the file
// on disk is the root, a slash, this path and ".json".
constexpr const char* kPath = "TuningData/TestTunables+TestData";

// A resource folder of the test's own, used as the process's resource folder meanwhile.
struct TuningFixture : ::testing::Test {
  // The destructor body runs before the members go, so the components in this world are still
  // alive while the folder is removed.
  engine::World world;
  std::string root;

  TuningFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tuning-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, hence the writable string.
    root = mkdtemp(pattern.data());
    engine::files::CreateDirectories(root + "/TuningData");
    engine::SetResourceRoot(root);
  }
  ~TuningFixture() override {
    engine::SetResourceRoot("");
    std::filesystem::remove_all(root);
  }
  void WriteResource(const std::string& text) {
    ASSERT_TRUE(engine::files::WriteAllText(root + "/" + kPath + ".json", text));
  }
  TestTunables* Create() { return world.CreateObject("Tuning")->AddComponent<TestTunables>(); }
};

}  // namespace

TEST_F(TuningFixture, AResourceChangesOnlyTheMembersItNames) {
  const TestTunables::TestData defaults;
  struct Row {
    const char* name;
    std::optional<std::string> resource;  // nothing: no resource
    TestTunables::TestData expected;
    bool loaded;
  };
  std::vector<Row> rows;
  rows.push_back({"missing", std::nullopt, defaults, false});
  rows.push_back({"empty object", "{}", defaults, true});
  {
    TestTunables::TestData d;
    d.Score = 40;
    d.Inner.Weight = 9;  // Inner.On keeps its default
    rows.push_back({"partial, nested", R"({"Score":40,"Inner":{"Weight":9}})", d, true});
  }
  {
    TestTunables::TestData d;
    d.Speed = 2.25f;
    d.Label = "tuned";
    rows.push_back({"case-insensitive names, unknown members ignored",
                    R"({"speed":2.25,"LABEL":"tuned","Bogus":[1,2],"Other":{"x":1}})", d, true});
  }
  {
    TestTunables::TestData d;
    d.Thresholds = {7};
    d.Tiers = {{8, true}};  // a new element starts from the element type's defaults
    rows.push_back({"arrays replace the whole array",
                    R"({"Thresholds":[7],"Tiers":[{"Weight":8}]})", d, true});
  }
  rows.push_back({"not JSON", R"({"Score": 40)", defaults, false});
  // Speed is readable and comes first, yet the default 1.5 is expected and not 3.5: a failed load
  // must leave nothing of itself in the record.
  rows.push_back({"a member of the wrong kind fails the whole load",
                  R"({"Speed":3.5,"Score":"high"})", defaults, false});
  rows.push_back({"a nested wrong kind fails the whole load",
                  R"({"Score":1,"Tiers":[{"Weight":1},{"On":"yes"}]})", defaults, false});
  rows.push_back({"not an object", "[1,2,3]", defaults, false});

  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Rows share one folder, so the file of the row before must go; removing a file that isn't
    // there is no error.
    std::filesystem::remove(root + "/" + kPath + ".json");
    if (r.resource) WriteResource(*r.resource);
    // Opened before the component is made, because the load and its messages happen inside Create.
    ZJDebug::Capture log;
    engine::LogCapture engineLog;  // the JSON reader reports its own errors there too
    TestTunables* tunables = Create();
    EXPECT_EQ(tunables->TuningData, r.expected);
    EXPECT_EQ(TestTunables::Instance(), tunables);
    EXPECT_EQ(TestTunables::Data(), r.expected);
    EXPECT_EQ(log.CountExact(std::string("Reading from ") + kPath), r.resource ? 1 : 0);
    EXPECT_EQ(log.CountExact("TestData Data Loaded"), r.loaded ? 1 : 0);
    if (!r.resource) {
      EXPECT_EQ(log.CountExact(std::string("Error no tuning file found at ") + kPath), 1);
    } else if (!r.loaded) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Error reading tuning file ") + kPath));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), r.loaded ? 0 : 1);
  }
}

TEST_F(TuningFixture, EachNewComponentBecomesTheInstanceAndLoadsAgain) {
  WriteResource(R"({"Score":1})");
  TestTunables* first = Create();
  WriteResource(R"({"Score":2})");
  TestTunables* second = Create();
  EXPECT_EQ(first->TuningData.Score, 1);
  EXPECT_EQ(second->TuningData.Score, 2);
  EXPECT_EQ(TestTunables::Instance(), second);
  EXPECT_EQ(TestTunables::Data().Score, 2);

  // With no live instance, Data gives the code defaults and says so.
  world.DestroyImmediate(second->Owner());
  // The component in first is still alive here, but the role of instance does not fall back to it.
  EXPECT_EQ(TestTunables::Instance(), nullptr);
  ZJDebug::Capture log;
  EXPECT_EQ(TestTunables::Data(), TestTunables::TestData());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(TuningFixture, TheLoadWaitsUntilTheObjectIsFirstActive) {
  WriteResource(R"({"Score":11})");
  engine::SceneObject* object = world.CreateObject("Inactive");
  object->SetActive(false);
  auto* tunables = object->AddComponent<TestTunables>();
  // 25 is the default of Score, so adding the component to an inactive object has not read the 11
  // in the file.
  EXPECT_EQ(tunables->TuningData.Score, 25);
  EXPECT_NE(TestTunables::Instance(), tunables);
  object->SetActive(true);
  EXPECT_EQ(tunables->TuningData.Score, 11);
  EXPECT_EQ(TestTunables::Instance(), tunables);
}

TEST_F(TuningFixture, TheWriterWritesWhatTheLoaderReads) {
  TestTunables* tunables = Create();  // no resource yet: code defaults
  tunables->TuningData.Score = 99;
  tunables->TuningData.Label = "written";
  tunables->TuningData.Tiers.push_back({5, false});
  const TestTunables::TestData written = tunables->TuningData;

  ZJDebug::Capture log;
  ASSERT_TRUE(TestTunables::CreateTunablesJson());
  const std::string file = root + "/" + kPath + ".json";
  EXPECT_EQ(log.CountExact("Writing to " + file), 1);
  EXPECT_EQ(engine::files::ReadAllText(file).value_or(""),
            R"({"Score":99,"Speed":1.5,"Label":"written","Thresholds":[0,1,5],)"
            R"("Inner":{"Weight":3,"On":true},"Tiers":[{"Weight":1,"On":true},)"
            R"({"Weight":2,"On":false},{"Weight":5,"On":false}]})");
  // This new component also takes over as the instance, so the next write takes its values from
  // the loaded copy.
  EXPECT_EQ(Create()->TuningData, written);

  // Another folder can be named; without an instance nothing is written.
  const std::string other = root + "/other";
  // The test never creates this folder, so the writer has to make it and the TuningData folder
  // inside.
  ASSERT_TRUE(TestTunables::CreateTunablesJson(other));
  EXPECT_TRUE(engine::files::FileExists(other + "/" + kPath + ".json"));
  world.DestroyImmediate(TestTunables::Instance()->Owner());
  EXPECT_FALSE(TestTunables::CreateTunablesJson(other));
}

TEST(TuningNames, ResourcePathIsTheFolderAndTheFullRecordName) {
  EXPECT_EQ(TunablesBase::ResourcePath("GPTunables+GPData"), "TuningData/GPTunables+GPData");
  // The short name is what follows the plus sign, or the whole name when there is none; the
  // "TestData Data Loaded" message checked above starts with such a name.
  EXPECT_EQ(TunablesBase::ShortName("GPTunables+GPData"), "GPData");
  EXPECT_EQ(TunablesBase::ShortName("VizoRevov.Tuning+Inner"), "Inner");
  EXPECT_EQ(TunablesBase::ShortName("Plain"), "Plain");
}
