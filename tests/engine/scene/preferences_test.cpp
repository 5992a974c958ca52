/*
 * Tests a store of ints, floats and strings kept as one JSON object in a file. Setters and deletes
 * work in memory and Save writes the file, so a second Preferences on the same path plays the part
 * of the next run of the program. Most tests send values through that round trip; others start
 * from a damaged file, from members of foreign kinds or with a save made to fail. The last one
 * covers the shared default store, whose file depends on the data folder set when it is created.
 */
#include "engine/scene/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"
#include "temp_folder.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;

namespace {

TEST(Preferences, ValuesSurviveARestart) {
  TempFolder dir;
  const std::string file = dir / "prefs.json";
  // Values that are easily spoilt on the way through text: one near the top of the float range,
  // one small enough to need an exponent, and a sum with its rounding error in it.
  const float floats[] = {0.8f, 1.0f, -2.5f, 1e-7f, 3.4e38f, 0.1f + 0.2f};
  {
    Preferences prefs(file);
    prefs.SetInt("musicOn", 1);
    prefs.SetInt("sfxOn", 0);
    // The lowest int has no positive counterpart, so reading its digits first and negating
    // afterwards would overflow.
    prefs.SetInt("min", std::numeric_limits<int>::min());
    prefs.SetString("username", "Zoë \"ace\" Дмитриева");
    prefs.SetString("empty", "");
    for (size_t i = 0; i < std::size(floats); ++i)
      prefs.SetFloat("f" + std::to_string(i), floats[i]);
    prefs.SetInt("deleted", 5);
    prefs.DeleteKey("deleted");
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("unsaved", 7);  // never saved: lost with the store
  }
  Preferences again(file);
  EXPECT_EQ(again.GetInt("musicOn", 0), 1);
  EXPECT_EQ(again.GetInt("sfxOn", 1), 0);
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.GetString("username"), "Zoë \"ace\" Дмитриева");
  EXPECT_TRUE(again.HasKey("empty"));
  // The default of -1 is not among the floats, so a lost key cannot pass for a value that came
  // back.
  for (size_t i = 0; i < std::size(floats); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again.GetFloat("f" + std::to_string(i), -1), floats[i]) << "bit-exact";
  }
  EXPECT_FALSE(again.HasKey("deleted"));
  EXPECT_FALSE(again.HasKey("unsaved"));
  // The file holds the short form that reads back to the same float. Widened to a double, 0.8f
  // would be written as 0.800000011920929.
  EXPECT_NE(dir.Get("prefs.json").find("\"f0\": 0.8"), std::string::npos) << dir.Get("prefs.json");
}

TEST(Preferences, GettersGiveTheDefaultForMissingKeysAndOtherKinds) {
  TempFolder dir;
  Preferences prefs(dir / "prefs.json");
  prefs.SetInt("int", 3);
  prefs.SetFloat("float", 1.0f);
  prefs.SetString("string", "7");
  // Kinds are not converted into each other: the string "7" read as an int gives the default, and
  // so does the int 3 read as a float.
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  } cases[] = {
      {"int", 3, -1.0f, "default"},
      {"float", -1, 1.0f, "default"},
      {"string", -1, -1.0f, "7"},
      {"missing", -1, -1.0f, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(prefs.GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(prefs.GetString(c.key, "default"), c.asString);
  }
  // A key takes the kind of its latest value; a float 1.0 stays a float across a restart.
  prefs.SetInt("float", 2);
  EXPECT_EQ(prefs.GetInt("float"), 2);
  EXPECT_EQ(prefs.GetFloat("float", -1.0f), -1.0f);
  prefs.SetFloat("int", 1.0f);
  // At this point the key "int" holds a float and "float" holds an int, so the file has to record
  // the kind by itself; the names are no help.
  ASSERT_TRUE(prefs.Save());
  Preferences again(dir / "prefs.json");
  EXPECT_EQ(again.GetFloat("int", -1.0f), 1.0f);
  EXPECT_EQ(again.GetInt("int", -1), -1);

  again.DeleteAll();
  EXPECT_FALSE(again.HasKey("string"));
  ASSERT_TRUE(again.Save());
  EXPECT_FALSE(Preferences(dir / "prefs.json").HasKey("string"));
}

TEST(Preferences, CorruptFileIsLoggedTreatedAsEmptyAndKeptAsideOnTheNextSave) {
  // Brackets nested 600 deep and properly closed: a reader that calls itself for each level has to
  // cope with the depth, and the outermost value is no object anyway.
  const std::string nested = std::string(600, '[') + std::string(600, ']');
  // The explicit length of 18 keeps the NUL and the four letters after it: 13 characters of
  // object, then 5 more. Without it the string would end at the NUL and be a well-formed object.
  const std::string texts[] = {"{\"musicOn\": 1", "[1, 2]", "", "\"musicOn\"", "\xFF\xFE{}",
                               "{} {}", std::string("{\"musicOn\":1}\0junk", 18), nested};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    TempFolder dir;
    dir.Put("prefs.json", text);
    // The name with number 1 is taken, so the damaged file has to be kept under number 2 and the
    // older copy must stay as it is.
    dir.Put("prefs.json.corrupt-1", "an older one");
    LogCapture log;
    Preferences prefs(dir / "prefs.json");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a JSON object; starting empty"));
    // Nothing is salvaged, not even from the texts where "musicOn" can be read before the damage.
    EXPECT_FALSE(prefs.HasKey("musicOn"));
    prefs.SetInt("sfxOn", 0);
    EXPECT_EQ(dir.Get("prefs.json"), text) << "not rewritten by reading or setting";
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(dir / "prefs.json").GetInt("sfxOn", 1), 0);
    EXPECT_EQ(dir.Get("prefs.json.corrupt-2"), text) << "kept, beside the older copy";
    EXPECT_EQ(dir.Get("prefs.json.corrupt-1"), "an older one");
    // The file is now the store's own good one, so a second save has nothing to put aside.
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(engine::files::FileExists(dir / "prefs.json.corrupt-3")) << "only once";
  }
}

TEST(Preferences, MembersOfOtherKindsAreDroppedAndTheRestKept) {
  TempFolder dir;
  dir.Put("prefs.json",
          R"({"flag": true, "list": [1], "nested": {}, "big": 4294967296, "huge": 1e300,
              "nan": null, "musicOn": 1, "volume": 0.5, "name": "x", "neg": -3})");
  LogCapture log;
  Preferences prefs(dir / "prefs.json");
  EXPECT_EQ(log.Count(LogLevel::Warning), 5);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // Numbers out of range are dropped and not clipped: 4294967296 is 2 to the power 32, too big for
  // a 32-bit int, and 1e300 is far above the float limit of about 3.4e38.
  for (const char* dropped : {"flag", "list", "nested", "big", "huge", "nan"})
    EXPECT_FALSE(prefs.HasKey(dropped)) << dropped;
  EXPECT_EQ(prefs.GetInt("musicOn"), 1);
  EXPECT_EQ(prefs.GetFloat("volume"), 0.5f);
  EXPECT_EQ(prefs.GetString("name"), "x");
  EXPECT_EQ(prefs.GetInt("neg"), -3);
}

TEST(Preferences, FailedSaveKeepsTheOldFile) {
  TempFolder dir;
  Preferences prefs(dir / "prefs.json");
  prefs.SetInt("language", 3);
  ASSERT_TRUE(prefs.Save());
  std::string saved = dir.Get("prefs.json");
  // From here memory says 5 and the file says 3, so the new store opened at the end shows which of
  // them the failed save left on disk.
  prefs.SetInt("language", 5);
  LogCapture log;
  engine::files::SetWriteFaultForTesting(engine::files::WriteFault::FailRename);
  EXPECT_FALSE(prefs.Save());
  engine::files::SetWriteFaultForTesting(engine::files::WriteFault::None);
  EXPECT_EQ(dir.Get("prefs.json"), saved);
  EXPECT_EQ(Preferences(dir / "prefs.json").GetInt("language"), 3);
}

TEST(Preferences, DefaultStoreLivesInThePersistentDataFolder) {
  TempFolder dir;
  engine::SetPersistentDataPath(dir.path());
  // The folder is set first and the shared store dropped after it, so that the next Default()
  // opens its file in the new folder.
  Preferences::ResetDefault();
  Preferences::Default().SetString("backendEnv", "Development");
  ASSERT_TRUE(Preferences::Default().Save());
  EXPECT_EQ(Preferences::Default().FilePath(), dir / "prefs.json");
  // Drops the copy in memory, so the value read next must come from the file.
  Preferences::ResetDefault();
  EXPECT_EQ(Preferences::Default().GetString("backendEnv"), "Development");
  // Dropped once more before the folder setting goes, or later users of Default() would get a
  // store tied to this temporary folder.
  Preferences::ResetDefault();
  engine::SetPersistentDataPath("");
}

}  // namespace
