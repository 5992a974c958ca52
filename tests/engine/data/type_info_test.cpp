/*
 * Checks the run-time type descriptors: names, bases, field lists, typed access to members, object
 * creation, attached extensions, and the registry that finds descriptors by name or type. TypeOf
 * leads from a C++ type to its descriptor, and the descriptor's fields then reach into an object
 * through an untyped pointer. The local types cover the awkward cases, such as a base that is not
 * at the start of the object, an abstract class, and a type described from outside. Descriptors
 * are compared by address, since each type has a single one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/data/json.h"
#include "engine/data/type_info.h"
#include "records.h"

namespace {

using namespace fixture;

// An extension like the ones later layers attach: integer tuner fields with a range.
struct TunerInts {
  // ref hides the record type: it takes the object as void* and returns the integer inside it. The
  // pointer must be to the type that Add was called with, because nothing checks it.
  struct Entry {
    std::string name;
    int min, max;
    std::function<int&(void*)> ref;
  };
  std::vector<Entry> entries;
  template <class T>
  void Add(std::string name, int T::*member, int min, int max) {
    // The lambda captures the member pointer and casts the object back to T, which is how entries
    // of different record types fit in one vector.
    entries.push_back({std::move(name), min, max,
                       [member](void* o) -> int& { return static_cast<T*>(o)->*member; }});
  }
};

// A base that is not first in memory, so reaching it from the derived object moves the pointer.
struct Padding {
  double pad[3] = {1, 2, 3};
  virtual ~Padding() = default;
};
// With Padding first, the SerializedData part starts at a later address than the object itself.
// Code that reinterpreted the pointer instead of converting it would read the padding as
// TotalScore.
struct Tuned : Padding, SerializedData {
  int MyInt = 5;
  // The arguments of With match the parameters of TunerInts::Add, so the extension gets one entry
  // for MyInt with the range 0 to 100.
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo t =
        engine::TypeInfo::Build<Tuned, SerializedData>("GPTunables+GPData")
            .Field("MyInt", &Tuned::MyInt)
            .With<TunerInts>("MyInt", &Tuned::MyInt, 0, 100)
            .Done();
    return t;
  }
};

// The pure virtual function means no object can be made, so its descriptor must exist without a
// factory.
struct Abstract {
  virtual ~Abstract() = default;
  virtual int Score() const = 0;
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo t = engine::TypeInfo::Build<Abstract>("GameLogBase").Done();
    return t;
  }
};

// StaticType is inherited, so asking for this type's descriptor yields the one for SerializedData.
struct Forgotten : SerializedData {};  // declares no descriptor of its own

struct Outside {
  int Value = 1;
};

}  // namespace

// Describes a type that has no StaticType member. The specialization must stand before the first
// use that would instantiate the general template for Outside, and it is placed outside the
// unnamed namespace because it belongs to engine.
template <>
struct engine::TypeInfoProvider<Outside> {
  static const engine::TypeInfo& Get() {
    static const engine::TypeInfo t =
        engine::TypeInfo::Build<Outside>("Outside").Field("Value", &Outside::Value).Done();
    return t;
  }
};

namespace {

// Reduces fields to their names, so that a mismatch prints readable lists.
std::vector<std::string> Names(const std::vector<engine::FieldInfo>& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.Name());
  return out;
}

TEST(TypeInfo, NamesBasesAndFieldOrder) {
  const engine::TypeInfo& t = engine::TypeOf<VizoRevovSerializedData>();
  EXPECT_EQ(t.FullName(), "VizoRevov.GameLog+VizoRevovSerializedData");
  EXPECT_EQ(t.Base(), &engine::TypeOf<SerializedData>());
  EXPECT_EQ(engine::TypeOf<SerializedData>().Base(), nullptr);
  EXPECT_EQ(t.CppType(), std::type_index(typeid(VizoRevovSerializedData)));
  EXPECT_TRUE(t.IsA<SerializedData>());
  EXPECT_TRUE(t.IsA(t));
  // The relation runs one way: a derived type is a SerializedData, but not the reverse.
  EXPECT_FALSE(engine::TypeOf<SerializedData>().IsA<VizoRevovSerializedData>());
  EXPECT_FALSE(t.IsA<Leaderboard>());
  EXPECT_EQ(Names(t.OwnFields()),
            (std::vector<std::string>{"BonusStatus", "StreakLength", "NumHandsPlayed",
                                      "HandRankHistogram", "BestHandScore", "BestHandCardValues"}));
  EXPECT_EQ(Names(t.Fields()),
            (std::vector<std::string>{"BonusStatus", "StreakLength", "NumHandsPlayed",
                                      "HandRankHistogram", "BestHandScore", "BestHandCardValues",
                                      "TotalScore", "GameType", "RunType", "Leaderboards"}));
  // Index 6 is TotalScore, after the six own fields. The lookup ignores case and returns a pointer
  // into the list that Fields() gives, not a copy.
  EXPECT_EQ(t.FindField("totalSCORE"), &t.Fields()[6]);
  EXPECT_EQ(t.FindField("Missing"), nullptr);
}

TEST(TypeInfo, FieldValueTypesAndTypedAccess) {
  const engine::TypeInfo& t = engine::TypeOf<VizoRevovSerializedData>();
  VizoRevovSerializedData log;
  log.TotalScore = 77;
  log.RunType = "x";
  const engine::FieldInfo& total = *t.FindField("TotalScore");
  EXPECT_EQ(total.Type().kind, engine::ValueKind::Integer);
  EXPECT_EQ(total.Type().bits, 32);
  EXPECT_TRUE(total.Type().isSigned);
  EXPECT_EQ(total.Type().Name(), "int32");
  // As returns a pointer into the object, or null if the requested type is not the field's type.
  // It can therefore be used for writing, as the change to 78 shows.
  ASSERT_NE(total.As<int32_t>(&log), nullptr);
  EXPECT_EQ(*total.As<int32_t>(&log), 77);
  EXPECT_EQ(total.As<float>(&log), nullptr) << "wrong type";
  *total.As<int32_t>(&log) = 78;
  EXPECT_EQ(log.TotalScore, 78);

  const engine::FieldInfo& run = *t.FindField("RunType");
  EXPECT_EQ(run.Type().kind, engine::ValueKind::Optional);
  // Value types are also single objects, so the element of the optional can be compared by
  // address.
  EXPECT_EQ(run.Type().element, &engine::ValueTypeOf<std::string>());
  EXPECT_EQ(run.Type().Name(), "string?");
  const engine::FieldInfo& boards = *t.FindField("Leaderboards");
  EXPECT_EQ(boards.Type().kind, engine::ValueKind::Array);
  EXPECT_EQ(boards.Type().Name(), "MiniGames+Leaderboard[]");
  EXPECT_EQ(&boards.Type().element->record(), &engine::TypeOf<Leaderboard>());
  const engine::FieldInfo& period = engine::TypeOf<Leaderboard>().Fields()[2];
  EXPECT_EQ(period.Type().kind, engine::ValueKind::Enum);
  EXPECT_EQ(period.Type().Name(), "LeaderboardPeriod");
  // enumTable is called to get the table, so it has to be checked for null first.
  ASSERT_NE(period.Type().enumTable, nullptr);
  EXPECT_EQ(period.Type().enumTable()->Entries().size(), 3u);
  using ProgressMap = engine::OrderedMap<GameType, float>;
  EXPECT_EQ(engine::ValueTypeOf<ProgressMap>().Name(), "map<MiniGames+GameType, float>");
}

TEST(TypeInfo, BaseFieldsAreReachedThroughTheDerivedObject) {
  Tuned tuned;
  tuned.TotalScore = 11;
  tuned.GameType = "VizoRevov";
  const engine::TypeInfo& t = engine::TypeOf<Tuned>();
  // Dropping the static type leaves only the address of the whole Tuned object. The field found
  // through Tuned's descriptor must add the step to the SerializedData part itself.
  const void* asVoid = &tuned;
  EXPECT_EQ(*t.FindField("TotalScore")->As<int32_t>(asVoid), 11);
  EXPECT_EQ(
      engine::json::Serialize(tuned),
      R"({"MyInt":5,"TotalScore":11,"GameType":"VizoRevov","RunType":null,"Leaderboards":[]})");
  Tuned back;
  ASSERT_TRUE(engine::json::Deserialize(R"({"TotalScore":12,"MyInt":6})", back));
  EXPECT_EQ(back.TotalScore, 12);
  EXPECT_EQ(back.MyInt, 6);
  EXPECT_EQ(back.pad[2], 3.0) << "the padding base is untouched";
  // Upcast does at run time what static_cast does for known types: the result equals the converted
  // pointer and differs from the object's own address. For a type that is not a base it gives
  // null.
  void* base = t.Upcast(&tuned, engine::TypeOf<SerializedData>());
  EXPECT_EQ(base, static_cast<SerializedData*>(&tuned));
  EXPECT_NE(base, static_cast<void*>(&tuned));
  EXPECT_EQ(t.Upcast(&tuned, engine::TypeOf<Leaderboard>()), nullptr);
}

TEST(TypeInfo, FactoriesCreateTheDescribedType) {
  const engine::TypeInfo& t = engine::TypeOf<VizoRevovSerializedData>();
  ASSERT_TRUE(t.CanCreate());
  std::unique_ptr<SerializedData> made = t.Create<SerializedData>();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<VizoRevovSerializedData*>(made.get()), nullptr);
  // The new Tuned is handed back as a pointer to its SerializedData part. The dynamic_cast that
  // follows works only if that pointer was moved past the padding.
  std::unique_ptr<SerializedData> viaPadding = engine::TypeOf<Tuned>().Create<SerializedData>();
  ASSERT_NE(viaPadding, nullptr);
  EXPECT_EQ(dynamic_cast<Tuned*>(viaPadding.get())->MyInt, 5);
  EXPECT_EQ(t.Create<Leaderboard>(), nullptr) << "not a Leaderboard";
  EXPECT_FALSE(engine::TypeOf<Abstract>().CanCreate());
  EXPECT_EQ(engine::TypeOf<Abstract>().Create<Abstract>(), nullptr);
}

TEST(TypeInfo, ExtensionsCarryWhatOtherLayersDeclare) {
  const TunerInts* tuners = engine::TypeOf<Tuned>().Extension<TunerInts>();
  ASSERT_NE(tuners, nullptr);
  ASSERT_EQ(tuners->entries.size(), 1u);
  EXPECT_EQ(tuners->entries[0].name, "MyInt");
  EXPECT_EQ(tuners->entries[0].max, 100);
  Tuned tuned;
  // Writes through the untyped accessor, and the change appears in the object itself.
  tuners->entries[0].ref(&tuned) = 42;
  EXPECT_EQ(tuned.MyInt, 42);
  // The extension belongs to Tuned's descriptor alone; its base does not gain it.
  EXPECT_EQ(engine::TypeOf<SerializedData>().Extension<TunerInts>(), nullptr);
}

TEST(TypeInfo, ProvidersAndInheritedDescriptors) {
  EXPECT_EQ(engine::TypeOf<Outside>().FullName(), "Outside");
  EXPECT_EQ(engine::json::Serialize(Outside{}), R"({"Value":1})");
  // Created before the lookup of Forgotten, so that the error logged during that lookup is
  // collected.
  engine::LogCapture log;
  EXPECT_EQ(engine::TypeOf<Forgotten>().FullName(), "GameLogBase+SerializedData");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no descriptor of its own"));
}

TEST(TypeRegistry, RegistersInOrderAndLooksUp) {
  // A registry of its own keeps these registrations out of the global one.
  engine::TypeRegistry registry;
  EXPECT_TRUE(registry.Register<SerializedData>());
  EXPECT_TRUE(registry.Register<VizoRevovSerializedData>());
  EXPECT_TRUE(registry.Register<Leaderboard>());
  EXPECT_TRUE(registry.Register<Tuned>());
  EXPECT_TRUE(registry.Register<SerializedData>()) << "again is a no-op";
  // Still four after five calls, because the repeated type was accepted without being added twice.
  ASSERT_EQ(registry.Types().size(), 4u);
  EXPECT_EQ(registry.Types()[1], &engine::TypeOf<VizoRevovSerializedData>());
  EXPECT_EQ(registry.Find("GPTunables+GPData"), &engine::TypeOf<Tuned>());
  EXPECT_EQ(registry.Find("Nope"), nullptr);
  EXPECT_EQ(registry.Find<Leaderboard>(), &engine::TypeOf<Leaderboard>());
  // Outside has a descriptor, but lookup covers registered types only.
  EXPECT_EQ(registry.Find<Outside>(), nullptr);
  // The result includes the type asked about, follows registration order, and leaves out
  // Leaderboard, which is unrelated.
  const auto logs = registry.TypesDerivedFrom(engine::TypeOf<SerializedData>());
  EXPECT_EQ(logs, (std::vector<const engine::TypeInfo*>{&engine::TypeOf<SerializedData>(),
                                                        &engine::TypeOf<VizoRevovSerializedData>(),
                                                        &engine::TypeOf<Tuned>()}));

  // A different C++ type using the full name that Leaderboard already registered. Names must be
  // unique for Find to have one answer, so Register refuses it, logs the clash and leaves the four
  // entries as they were.
  struct Impostor {
    static const engine::TypeInfo& StaticType() {
      static const engine::TypeInfo t =
          engine::TypeInfo::Build<Impostor>("MiniGames+Leaderboard").Done();
      return t;
    }
  };
  engine::LogCapture log;
  EXPECT_FALSE(registry.Register<Impostor>());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "clashes"));
  EXPECT_EQ(registry.Types().size(), 4u);
  EXPECT_EQ(&engine::TypeRegistry::Global(), &engine::TypeRegistry::Global());
}

}  // namespace
