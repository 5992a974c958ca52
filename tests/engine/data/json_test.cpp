/*
 * Checks the exact text that the JSON layer writes for described records, and what it accepts and
 * rejects on reading. Records from records.h go through Serialize and Deserialize as text, through
 * ToJson and FromJson as a value tree, and through Parse and Dump as JSON without a record.
 * Failing reads are checked three ways: the returned flag, the error string with the path to the
 * bad member, and the log collected by a LogCapture, which has to exist before the call it
 * observes. Several tests give the target unusual values first, to show whether a read replaced it
 * or left it alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/json.h"
#include "records.h"

namespace {

using namespace fixture;
namespace json = engine::json;

// Builds a session with a game type and two leaderboards, leaving everything else at its default.
// RunType stays unset on purpose, so that the written text has a null in it.
VizoRevovSerializedData EmptySession() {
  VizoRevovSerializedData log;
  log.GameType = "VizoRevov";
  log.Leaderboards = {{"Daily", "VR_Daily", LeaderboardPeriod::Daily},
                      {"All time", "VR_AllTime", LeaderboardPeriod::AllTime}};
  return log;
}

TEST(Json, GameLogTextHasOwnFieldsFirstThenBaseFieldsAndNulls) {
  // The derived record's fields come first, then those of SerializedData, each group in the order
  // its descriptor lists them. ResetPeriod has no ByName flag, so Daily is written as 0 and
  // AllTime as 2.
  EXPECT_EQ(json::Serialize(EmptySession()),
            R"({"BonusStatus":0,"StreakLength":0,"NumHandsPlayed":0,)"
            R"("HandRankHistogram":[0,0,0,0,0,0,0,0,0,0],"BestHandScore":0,)"
            R"("BestHandCardValues":[-1,-1,-1,-1,-1],"TotalScore":0,"GameType":"VizoRevov",)"
            R"("RunType":null,"Leaderboards":[{"Name":"Daily","ID":"VR_Daily","ResetPeriod":0},)"
            R"({"Name":"All time","ID":"VR_AllTime","ResetPeriod":2}]})");
  // An unset optional is still written, as null, and an empty list as [], so a reader sees each
  // member of the record.
  SerializedData base;
  EXPECT_EQ(json::Serialize(base),
            R"({"TotalScore":0,"GameType":null,"RunType":null,"Leaderboards":[]})");
}

TEST(Json, EveryKindHasItsText) {
  Everything e;
  // "b" goes in before "a", so the expected text would differ if the map sorted its keys.
  e.Periods.Set("b", LeaderboardPeriod::Weekly);
  e.Periods.Set("a", LeaderboardPeriod::AllTime);
  e.NestedList = {Inner{2.0f, "x"}};
  e.Extra = engine::Json::parse(R"({"k":[1,"two",null]})");
  // Whole floats keep a ".0", large ones use an upper-case exponent, and 0.1f is written as 0.1
  // rather than with the extra digits it gains as a double. Game and GameByName show the same
  // enumeration type as a number and as a name. The accented letter stays as UTF-8, while the
  // quote, backslash and newline are escaped.
  EXPECT_EQ(
      json::Serialize(e),
      "{\"Speed\":0.1,\"Whole\":3.0,\"Ratio\":0.25,\"Big\":1E+20,\"Long\":1099511627776,"
      "\"Byte\":200,\"On\":true,\"Text\":\"a\\\"b\\\\c\\n\u00e9\",\"Game\":1,"
      "\"GameByName\":\"ZudorovodIviz\",\"Maybe\":null,\"Floats\":[1.5,-0.125],"
      "\"Times\":[null,\"01/02/2024 10:00:00\"],\"Nested\":{\"Weight\":0.5,\"Label\":\"inner\"},"
      "\"NestedList\":[{\"Weight\":2.0,\"Label\":\"x\"}],"
      "\"Progress\":{\"VuzOvIzIver\":2,\"VizoRevov\":3},"
      "\"Periods\":{\"b\":\"Weekly\",\"a\":\"AllTime\"},\"Extra\":{\"k\":[1,\"two\",null]}}");
}

TEST(Json, RoundTripsEveryKind) {
  Everything e;
  e.Speed = -7.75e-3f;
  e.Maybe = -12;
  e.Game = GameType::none;
  // Mixes characters that need different treatment: a tab and a quote, the line separator U+2028,
  // a control byte, and a letter outside ASCII. The space after \x01 also ends the hex escape.
  e.Text = "tab\tquote\" \u2028 ctrl\x01 ü";
  e.Progress.Set(GameType::ZudorovodIviz, 0);
  e.Periods.Set("x", LeaderboardPeriod::Weekly);
  e.NestedList = {Inner{}, Inner{-1.0f, ""}};
  const std::string text = json::Serialize(e);
  Everything back;
  // Differs from both the default and the value in e, so the comparison below fails if Speed is
  // not read.
  back.Speed = 99;
  ASSERT_TRUE(json::Deserialize(text, back));
  EXPECT_EQ(back, e);
  // Writing the copy again must give identical text, which also catches a change that operator==
  // would not see, such as a different spelling of a number.
  EXPECT_EQ(json::Serialize(back), text);
  EXPECT_NE(text.find("\\u2028"), std::string::npos);
  EXPECT_NE(text.find("\\u0001"), std::string::npos);
}

TEST(Json, FloatsReadBackBitForBit) {
  // The fixed seed makes each run test the same bit patterns, so a failure can be repeated.
  engine::Random random(3);
  struct Holder {
    float Value = 0;
    // A local struct can carry its own descriptor, because StaticType is found as a member of the
    // type. Its definition has to sit inside the struct, since a local class cannot have member
    // functions defined outside it.
    static const engine::TypeInfo& StaticType() {
      static const engine::TypeInfo t =
          engine::TypeInfo::Build<Holder>("Holder").Field("Value", &Holder::Value).Done();
      return t;
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = random.NextU32();
    const float f = std::bit_cast<float>(bits);
    // Infinities and NaN have no JSON number, so a bit-for-bit round trip is not possible for
    // them.
    if (!std::isfinite(f)) continue;
    Holder h{f}, back;
    ASSERT_TRUE(json::Deserialize(json::Serialize(h), back)) << json::Serialize(h);
    // Compares bits rather than values, because -0.0f == 0.0f is true and would hide a lost sign.
    ASSERT_EQ(std::bit_cast<uint32_t>(back.Value), bits) << json::Serialize(h);
  }
  // Picks the edges that random bits are unlikely to hit: the smallest subnormal, the largest
  // finite values of both signs, negative zero, and 16777216, which is 2 to the power 24, where
  // floats stop holding each integer.
  for (float f : {0.1f, 1.25f, 3.0f, 1e-45f, 3.4028235e38f, -3.4028235e38f, -0.0f, 16777216.0f}) {
    Holder back;
    ASSERT_TRUE(json::Deserialize(json::Serialize(Holder{f}), back)) << json::Serialize(Holder{f});
    EXPECT_EQ(std::bit_cast<uint32_t>(back.Value), std::bit_cast<uint32_t>(f))
        << json::Serialize(Holder{f});
  }
  EXPECT_EQ(json::Serialize(Holder{-0.0f}), R"({"Value":-0.0})");
  EXPECT_EQ(json::Serialize(Holder{std::numeric_limits<float>::quiet_NaN()}), R"({"Value":null})")
      << "JSON has no NaN";
}

TEST(Json, ReadingKeepsDefaultsIgnoresUnknownsAndMatchesCase) {
  VizoRevovSerializedData log;
  ASSERT_TRUE(json::Deserialize("{}", log));
  EXPECT_EQ(log, VizoRevovSerializedData{});

  // An unknown member is skipped along with whatever it nests, both at the top and inside a list
  // element. Known names match in any case, so "totalscore" reaches TotalScore.
  ASSERT_TRUE(json::Deserialize(
      R"({"Unknown":{"deep":[1,2]},"totalscore":1234,"BONUSSTATUS":2,"GameType":"VizoRevov",)"
      R"("leaderboards":[{"name":"Weekly","RESETPERIOD":1,"Colour":"red"}]})",
      log));
  EXPECT_EQ(log.TotalScore, 1234);
  EXPECT_EQ(log.BonusStatus, 2);
  EXPECT_EQ(log.GameType, "VizoRevov");
  EXPECT_EQ(log.RunType, std::nullopt);
  ASSERT_EQ(log.Leaderboards.size(), 1u);
  EXPECT_EQ(log.Leaderboards[0].Name, "Weekly");
  // The list element starts as a default Leaderboard, so the ID that the text leaves out is empty.
  EXPECT_EQ(log.Leaderboards[0].ID, "");
  EXPECT_EQ(log.Leaderboards[0].ResetPeriod, LeaderboardPeriod::Weekly);
  EXPECT_EQ(log.HandRankHistogram, std::vector<int32_t>(10, 0)) << "missing members keep defaults";

  // Nested records keep their own defaults for what is missing.
  Everything e;
  // Only Label is given, in lower case. Weight keeps the 0.5 that Inner declares, as a nested
  // record is filled member by member.
  ASSERT_TRUE(json::Deserialize(R"({"Nested":{"label":"set"},"Whole":7})", e));
  EXPECT_EQ(e.Nested.Weight, 0.5f);
  EXPECT_EQ(e.Nested.Label, "set");
  EXPECT_EQ(e.Whole, 7.0f) << "an integer reads into a float";
}

TEST(Json, ExactNameWinsOverCaseInsensitiveMatch) {
  // Two fields whose names differ only in case, with Value declared first. A lookup that ignored
  // case from the start would send both members of the first text to Value.
  struct TwoCases {
    int Value = 0;
    int value = 0;
    static const engine::TypeInfo& StaticType() {
      static const engine::TypeInfo t = engine::TypeInfo::Build<TwoCases>("TwoCases")
                                            .Field("Value", &TwoCases::Value)
                                            .Field("value", &TwoCases::value)
                                            .Done();
      return t;
    }
  };
  TwoCases t;
  ASSERT_TRUE(json::Deserialize(R"({"value":1,"Value":2})", t));
  EXPECT_EQ(t.value, 1);
  EXPECT_EQ(t.Value, 2);
  // The object already holds 1 and 2 from the read above. Afterwards value is 0, not 1: a
  // successful read starts from a default record and replaces the target, so members missing from
  // the text do not keep the target's earlier contents.
  ASSERT_TRUE(json::Deserialize(R"({"VALUE":3})", t));
  EXPECT_EQ(t.Value, 3) << "the first declared field takes a case-insensitive match";
  EXPECT_EQ(t.value, 0);
}

TEST(Json, EnumerationsReadFromNumbersOrNames) {
  struct Row {
    const char* text;
    LeaderboardPeriod period;
  };
  // Accepts a number, a name in any case, and a number written as a string. The number 7 matches
  // no enumerator yet is kept as it is, whereas an unknown name fails, as "Hourly" does in
  // WrongKindFailsTheWholeLoadAndKeepsTheTarget.
  for (Row r : {Row{R"({"ResetPeriod":2})", LeaderboardPeriod::AllTime},
                Row{R"({"ResetPeriod":"Weekly"})", LeaderboardPeriod::Weekly},
                Row{R"({"ResetPeriod":"alltime"})", LeaderboardPeriod::AllTime},
                Row{R"({"ResetPeriod":"1"})", LeaderboardPeriod::Weekly},
                Row{R"({"ResetPeriod":7})", static_cast<LeaderboardPeriod>(7)}}) {
    Leaderboard b;
    ASSERT_TRUE(json::Deserialize(r.text, b)) << r.text;
    EXPECT_EQ(b.ResetPeriod, r.period) << r.text;
  }
}

TEST(Json, NullsEmptyTheirFields) {
  Everything e;
  // Set beforehand so that null has something to clear; Maybe is already empty in a default
  // record.
  e.Maybe = 5;
  // Null empties optionals, strings, lists and maps, and resets a nested record to its defaults. A
  // plain integer has no empty state, so null there is an error, as the TotalScore row of the next
  // failure table shows. Inside Times the null counts as an element, so the list has size 1.
  ASSERT_TRUE(json::Deserialize(
      R"({"Maybe":null,"Text":null,"Floats":null,"Progress":null,"Nested":null,"Times":[null]})",
      e));
  EXPECT_EQ(e.Maybe, std::nullopt);
  EXPECT_EQ(e.Text, "");
  EXPECT_TRUE(e.Floats.empty());
  EXPECT_TRUE(e.Progress.empty());
  EXPECT_EQ(e.Nested, Inner{});
  ASSERT_EQ(e.Times.size(), 1u);
  EXPECT_EQ(e.Times[0], std::nullopt);
}

TEST(Json, DictionariesKeepInsertionOrderWithEnumerationNameKeys) {
  engine::OrderedMap<GameType, int32_t> progress;
  progress[GameType::VuzOvIzIver] = 1;
  progress[GameType::none] = 100;
  progress[GameType::VizoRevov] = 3;
  // Assigning to an existing key changes its value but not its position: VuzOvIzIver stays first
  // and ends as 4.
  progress[GameType::VuzOvIzIver] = 4;  // replaced in place
  const std::string text = json::Serialize(progress);
  EXPECT_EQ(text, R"({"VuzOvIzIver":4,"none":100,"VizoRevov":3})");

  engine::OrderedMap<GameType, int32_t> back;
  // Enumeration keys follow the same rules as enumeration values: exact name, name in another
  // case, or number as text. The key "3" becomes VuzOvIzIver.
  ASSERT_TRUE(json::Deserialize(R"({"ZudorovodIviz":5,"vizorevov":6,"3":7})", back));
  std::vector<std::pair<GameType, int32_t>> entries(back.begin(), back.end());
  const std::vector<std::pair<GameType, int32_t>> expected = {
      {GameType::ZudorovodIviz, 5}, {GameType::VizoRevov, 6}, {GameType::VuzOvIzIver, 7}};
  EXPECT_EQ(entries, expected);

  // JSON keys are strings, so integer keys are written in quotes, again in insertion order.
  engine::OrderedMap<int32_t, std::string> numbered{{10, "ten"}, {-2, "minus two"}};
  EXPECT_EQ(json::Serialize(numbered), R"({"10":"ten","-2":"minus two"})");
}

TEST(Json, WrongKindFailsTheWholeLoadAndKeepsTheTarget) {
  struct Row {
    const char* text;
    const char* error;  // a fragment of the message
  };
  // Each message starts with the path to the bad member, such as Leaderboards[1].ResetPeriod,
  // counted from zero. Faults of the text as a whole have no path. 3000000000 is rejected because
  // int32_t ends at 2147483647. In the second row TotalScore is valid and comes first, so it would
  // reach the target if fields were applied as they were read.
  const Row rows[] = {
      {R"({"TotalScore":"abc"})", "TotalScore: expected an integer, found a string"},
      {R"({"TotalScore":9,"BonusStatus":1.5})",
       "BonusStatus: expected an integer, found a number with a fraction"},
      {R"({"TotalScore":3000000000})", "TotalScore: integer 3000000000 is out of range"},
      {R"({"TotalScore":null})", "TotalScore: expected an integer, found null"},
      {R"({"GameType":7})", "GameType: expected a string, found an integer"},
      {R"({"Leaderboards":{}})", "Leaderboards: expected an array, found an object"},
      {R"({"Leaderboards":[{"ID":"a"},{"ResetPeriod":"Hourly"}]})",
       "Leaderboards[1].ResetPeriod: \"Hourly\" is not a value of LeaderboardPeriod"},
      {R"({"Leaderboards":[{"ResetPeriod":true}]})",
       "Leaderboards[0].ResetPeriod: expected an integer or a name"},
      {R"({"HandRankHistogram":[1,2,"3"]})", "HandRankHistogram[2]: expected an integer"},
      {"[]", "expected an object, found an array"},
      {"{", "malformed JSON"},
      {"", "malformed JSON"},
      {R"({"TotalScore":1} trailing)", "malformed JSON"},
  };
  // A NUL byte ends the parser's input early: what follows must still fail the read.
  const std::string nul("{\"TotalScore\":5}\0{\"anything\"", 27);
  VizoRevovSerializedData untouched;
  std::string nulError;
  engine::LogCapture nulLog;
  EXPECT_FALSE(json::Deserialize(nul, untouched, &nulError));
  EXPECT_NE(nulError.find("a NUL byte at offset 16"), std::string::npos) << nulError;
  for (const Row& r : rows) {
    VizoRevovSerializedData target = EmptySession();
    // Neither a default nor a value in any row, so a target that was reset shows up as well as one
    // that was partly written.
    target.TotalScore = 42;
    const VizoRevovSerializedData before = target;
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(json::Deserialize(r.text, target, &error)) << r.text;
    EXPECT_EQ(target, before) << r.text << ": the target keeps its values";
    EXPECT_NE(error.find(r.error), std::string::npos) << r.text << " gave: " << error;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "JSON read of VizoRevov.GameLog+VizoRevovSerializedData failed"))
        << r.text;
  }
}

TEST(Json, WrongKindsOfOtherFields) {
  struct Row {
    const char* text;
    const char* error;
  };
  // The number rows sit just past their limits: Byte holds 0 to 255, and 1e39 is above the largest
  // float, about 3.4e38. In a path a map entry is shown by its quoted key, a list element by its
  // index.
  const Row rows[] = {
      {R"({"On":1})", "On: expected a boolean, found an integer"},
      {R"({"Speed":"fast"})", "Speed: expected a number, found a string"},
      {R"({"Speed":1e39})", "Speed: number out of the float range"},
      {R"({"Byte":256})", "Byte: integer 256 is out of range"},
      {R"({"Byte":-1})", "Byte: integer -1 is out of range"},
      {R"({"Progress":{"Chess":1}})", "Progress: key \"Chess\" is not a MiniGames+GameType"},
      {R"({"Progress":{"VizoRevov":"x"}})", "Progress[\"VizoRevov\"]: expected an integer"},
      {R"({"Nested":{"Weight":[]}})", "Nested.Weight: expected a number, found an array"},
      {R"({"NestedList":[{},{"Label":1}]})", "NestedList[1].Label: expected a string"},
      {R"({"Times":[1]})", "Times[0]: expected a string, found an integer"},
      {R"({"Maybe":"1"})", "Maybe: expected an integer"},
  };
  for (const Row& r : rows) {
    Everything target;
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(json::Deserialize(r.text, target, &error)) << r.text;
    EXPECT_EQ(target, Everything{}) << r.text;
    EXPECT_NE(error.find(r.error), std::string::npos) << r.text << " gave: " << error;
    // One failed read logs one error, even when the fault lies several levels down.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << r.text;
  }
}

TEST(Json, NestingIsBoundedOnReadAndWrite) {
  engine::LogCapture log;
  std::string error;
  engine::Json parsed;
  // Read: deep text fails with a clear message, whatever it nests; strings do not count.
  for (const char* open : {"[", "{\"a\":"}) {
    // The text is never closed, so it is malformed too. The depth message must win, which means
    // the bound is applied while the brackets are still being counted.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    EXPECT_FALSE(json::Parse(text, parsed, &error));
    EXPECT_NE(error.find("nested deeper than 512 levels"), std::string::npos) << error;
  }
  // Exactly 512 real levels, which is still allowed. The four brackets inside the string would
  // push the count to 516 if strings were not skipped; one more real level, below, is refused.
  std::string ok = std::string(512, '[') + "\"[[[[\"" + std::string(512, ']');
  EXPECT_TRUE(json::Parse(ok, parsed, &error)) << error;
  EXPECT_FALSE(json::Parse("[" + ok + "]", parsed, &error));

  // A value built deeper than the bound: written with null in its place, and refused by a
  // Json-kind field.
  engine::Json deep = engine::Json::array();
  engine::Json* at = &deep;
  // Each pass adds an array inside the innermost one and moves the pointer to it. The pointer
  // stays valid because no array gets a second element that could move the first.
  for (int i = 0; i < 8000; ++i) at = &(*at).emplace_back(engine::Json::array());
  std::string text = json::Dump(deep);
  EXPECT_EQ(text.size(), 512u + 4 + 512u);  // 512 levels opened, "null", 512 closed
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "nested deeper than 512 levels"));
  // A value tree never passes through the text parser, so this shows that FromJson applies the
  // bound itself. The rest of the record is valid, leaving Extra as the only cause of failure.
  engine::Json record = json::ToJson(fixture::Everything{});
  record["Extra"] = deep;
  fixture::Everything target;
  EXPECT_FALSE(json::FromJson(record, target, &error));
  EXPECT_NE(error.find("Extra: nested deeper than 512 levels"), std::string::npos) << error;
}

TEST(Json, ValuesAndDump) {
  const engine::Json j = json::ToJson(EmptySession());
  // Index 1 is the "All time" board, the second one EmptySession adds.
  EXPECT_EQ(j["Leaderboards"][1]["ID"], "VR_AllTime");
  VizoRevovSerializedData back;
  ASSERT_TRUE(json::FromJson(j, back));
  EXPECT_EQ(back, EmptySession());

  engine::Json parsed;
  std::string error;
  ASSERT_TRUE(json::Parse(R"({"b":1,"a":[true,null,2.5,-3,"\u00e9"]})", parsed));
  EXPECT_EQ(json::Dump(parsed), "{\"b\":1,\"a\":[true,null,2.5,-3,\"\u00e9\"]}")
      << "member order kept";
  EXPECT_FALSE(json::Parse("{\"a\":}", parsed, &error));
  EXPECT_NE(error.find("malformed JSON"), std::string::npos);
  // The byte 0xFF cannot occur in UTF-8. It is written as the replacement character U+FFFD, whose
  // three bytes are EF BF BD, so the dump is still valid text.
  EXPECT_EQ(json::Dump(engine::Json("bad \xFF utf8")), "\"bad \xEF\xBF\xBD utf8\"");
  EXPECT_EQ(json::Dump(engine::Json(2.0)), "2.0");
  EXPECT_EQ(json::Dump(engine::Json(1e300)), "1E+300");
  // The outermost value need not be a record: lists, and the maps used further up, can be written
  // and read directly.
  EXPECT_EQ(json::Serialize(std::vector<std::string>{"a", "b"}), R"(["a","b"])");
  std::vector<int> numbers;
  EXPECT_TRUE(json::Deserialize("[1,2,3]", numbers));
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
}

}  // namespace
