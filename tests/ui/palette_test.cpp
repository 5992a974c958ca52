/*
 * Checks how palette records become colours: ColorPaletteData parses the JSON, ColorPaletteManager
 * indexes its records by role name in NQInitialize, and GetColor, HasColor and HexifyColor then
 * answer by role. PaletteFixture hands records to the manager in memory, while the last test lets
 * the manager load the shipped palette itself. Data must be in place before NQInitialize, and
 * asking earlier yields the fallback colour and an error. ZJDebug::Capture objects are created
 * ahead of the calls they watch, so the tests can count and search the errors those calls log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"
#include "ui/palette/color_palette.h"

using engine::Color;
using engine::LogLevel;

namespace {

// The manager is added but not initialised, so a test sees the uninitialised state until it calls
// Use. `world` has to stay declared first, because the initialiser of `manager` creates its object
// in it.
struct PaletteFixture : ::testing::Test {
  engine::World world;
  ColorPaletteManager* manager = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();

  // Replaces the whole palette and runs NQInitialize again, so one test can call it several times
  // and look at the newest records. The records come by value, so a caller can keep and reshuffle
  // its own vector.
  void Use(std::vector<ColorPaletteData::ColorPaletteInfo> records) {
    auto data = std::make_shared<ColorPaletteData>();
    data->Data = std::move(records);
    manager->_colorPaletteData = data;
    manager->NQInitialize();
  }
};

ColorPaletteData::ColorPaletteInfo Record(std::string key, float r, float g, float b, float a = 1) {
  return {std::move(key), {r, g, b, a}};
}

}  // namespace

TEST(ColorPalette, HexifyRoundsAndClampsEachChannel) {
  struct Row {
    Color color;
    const char* hex;
  };
  // Each channel is multiplied by 255 and rounded: 0.5 gives 127.5, then 128, written 80; 0.0431
  // gives 10.99, then 11, written 0B. Out-of-range values end at 00 or FF, and a NaN channel is
  // written as 00.
  const Row rows[] = {
      {{1, 0, 0, 1}, "#FF0000FF"},
      {{1, 1, 1, 0.5f}, "#FFFFFF80"},
      {{0, 0, 0, 0}, "#00000000"},
      {{0.0431f, 0.2392f, 0.1804f, 1}, "#0B3D2EFF"},
      {{1.5f, -0.2f, 0.5f / 255, 254.4f / 255}, "#FF0001FE"},  // clamped; 0.5 rounds up
      {{std::nanf(""), 1, 1, 1}, "#00FFFFFF"},
  };
  for (const Row& r : rows) EXPECT_EQ(ColorPaletteManager::Hexify(r.color), r.hex);
}

TEST_F(PaletteFixture, LookupIsByMemberNameWhateverTheRecordOrder) {
  std::vector<ColorPaletteData::ColorPaletteInfo> records = {
      Record("CardRed", 0.8f, 0.1f, 0.1f), Record("CardBlack", 0.1f, 0.1f, 0.1f),
      Record("Background", 0.0f, 0.25f, 0.2f), Record("Highlight", 0.9f, 0.7f, 0.2f),
      Record("Links", 0.47f, 0.67f, 0.87f)};
  // The constant seed makes a failing order come back on the next run.
  std::mt19937 shuffle(7);
  for (int round = 0; round < 4; ++round) {
    std::shuffle(records.begin(), records.end(), shuffle);
    Use(records);
    EXPECT_EQ(manager->GetColor(ColorPaletteLookups::CardRed), Color(0.8f, 0.1f, 0.1f));
    EXPECT_EQ(manager->GetColor(ColorPaletteLookups::Background), Color(0.0f, 0.25f, 0.2f));
    // The expected text follows from 0.47 * 255 = 119.85, rounded to 120 or 78; 0.67 * 255 =
    // 170.85, rounded to 171 or AB; 0.87 * 255 = 221.85, rounded to 222 or DE.
    EXPECT_EQ(manager->HexifyColor(ColorPaletteLookups::Links), "#78ABDEFF");
  }
  EXPECT_EQ(ColorPaletteManager::Instance(), manager);
}

TEST_F(PaletteFixture, MissingRolesFallBackToMagentaAndAreLoggedOnce) {
  ZJDebug::Capture log;
  // A palette with a single role initialises without an error. The errors counted below come from
  // asking for a role that has no record.
  Use({Record("Background", 0, 0.25f, 0.2f)});
  struct Row {
    ColorPaletteLookups key;
    bool present;
  };
  // None is an ordinary key: without a record named "None" it has no colour.
  for (Row r : {Row{ColorPaletteLookups::None, false}, Row{ColorPaletteLookups::Background, true},
                Row{ColorPaletteLookups::CardRed, false}}) {
    // Asking three times shows that repeated lookups keep their answer without adding to the log.
    for (int ask = 0; ask < 3; ++ask) {
      EXPECT_EQ(manager->HasColor(r.key), r.present);
      EXPECT_EQ(manager->GetColor(r.key) == ColorPaletteManager::kFallbackColor, !r.present);
    }
  }
  // An enum value without a record, even one made by a cast, takes the same path as a missing
  // role. It is the third error after None and CardRed.
  EXPECT_EQ(manager->HexifyColor(static_cast<ColorPaletteLookups>(99)), "#FF00FFFF");
  EXPECT_EQ(log.Count(LogLevel::Error), 3) << "once per missing role";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no colour for None"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no colour for CardRed"));

  // None was already reported as missing above, so a new initialisation must also drop what was
  // remembered about missing roles.
  Use({Record("None", 0.2f, 0.2f, 0.2f)});
  EXPECT_EQ(manager->GetColor(ColorPaletteLookups::None), Color(0.2f, 0.2f, 0.2f));
}

TEST_F(PaletteFixture, DuplicateKeysAreReportedAndTheFirstRecordKept) {
  ZJDebug::Capture log;
  // Border stands after the duplicate on purpose: it is found only if the build skips the second
  // Title and carries on.
  Use({Record("Title", 1, 0, 0), Record("Title", 0, 1, 0), Record("Border", 0, 0, 1)});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Title\" more than once"));
  EXPECT_EQ(manager->GetColor(ColorPaletteLookups::Title), Color(1, 0, 0));
  EXPECT_EQ(manager->GetColor(ColorPaletteLookups::Border), Color(0, 0, 1)) << "the build goes on";
}

TEST_F(PaletteFixture, AskingBeforeInitializationGivesTheFallback) {
  ZJDebug::Capture log;
  EXPECT_EQ(manager->GetColor(ColorPaletteLookups::Title), ColorPaletteManager::kFallbackColor);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "before NQInitialize"));
}

TEST(ColorPaletteData, ReadsTheFileFormatAndRejectsWrongKinds) {
  struct Row {
    const char* name;
    const char* json;
    bool ok;
    size_t records;
    Color first;
  };
  // An absent channel counts as 1, so {"r":0} reads as 0, 1, 1, 1. The values 0.5, 0.25 and 0.75
  // are exact in binary floating point, so parsing adds no rounding to the comparison.
  const Row rows[] = {
      {"full",
       R"({"Data":[{"LookupKey":"Title","ColorValue":{"r":0.5,"g":0.25,"b":0,"a":0.75}}]})",
       true,
       1,
       {0.5f, 0.25f, 0, 0.75f}},
      {"missing channels and colour are white",
       R"({"Data":[{"LookupKey":"Title","ColorValue":{"r":0}},{"LookupKey":"Border"}]})",
       true,
       2,
       {0, 1, 1, 1}},
      {"member names ignore case",
       R"({"data":[{"lookupkey":"Title","colorvalue":{"R":0.5}}]})",
       true,
       1,
       {0.5f, 1, 1, 1}},
      {"a channel as text",
       R"({"Data":[{"LookupKey":"Title","ColorValue":{"r":"red"}}]})",
       false,
       0,
       {}},
      {"not JSON", R"({"Data":[)", false, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ZJDebug::Capture log;
    engine::LogCapture engineLog;
    ColorPaletteData data;
    EXPECT_EQ(ColorPaletteData::FromJsonText(r.json, data), r.ok);
    // This has to be an ASSERT, since the lines below index Data[0]. On a rejected text it also
    // shows that no records are left behind.
    ASSERT_EQ(data.Data.size(), r.records);
    if (r.ok) {
      EXPECT_EQ(data.Data[0].LookupKey, "Title");
      EXPECT_EQ(data.Data[0].ColorValue.ToColor(), r.first);
    } else {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "ColorPaletteData: cannot read the palette"));
    }
  }
}

// The shipped palette: one record per role, opaque where text and cards need it, and suits that
// read on a white card.
TEST(ColorPaletteData, ShippedPaletteHasEveryRoleOnce) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::World world;
  auto* manager = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();
  ZJDebug::Capture log;
  // No data is assigned by hand, so NQInitialize has to load the palette from the resource root
  // set above.
  manager->NQInitialize();
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  ASSERT_NE(manager->_colorPaletteData, nullptr);
  // As many records as roles, together with a colour for each role below, leaves no room for a
  // duplicate or an unknown key.
  EXPECT_EQ(manager->_colorPaletteData->Data.size(),
            engine::EnumTableOf<ColorPaletteLookups>().Entries().size());
  for (const auto& e : engine::EnumTableOf<ColorPaletteLookups>().Entries())
    EXPECT_TRUE(manager->HasColor(static_cast<ColorPaletteLookups>(e.value))) << e.name;

  // Relative luminance contrast of the suits against a white card face, and of body text on the
  // background (WCAG contrast ratio, at least 4.5).
  auto luminance = [](Color c) {
    // Turns an sRGB channel into linear light, as luminance needs: 0.5 becomes about 0.214. Below
    // the threshold the curve is a straight line.
    auto lin = [](float v) {
      return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  // The lighter colour goes on top, so the argument order does not matter. White on black gives
  // 1.05 / 0.05 = 21, and the added 0.05 keeps the divisor above zero.
  auto contrast = [&](Color a, Color b) {
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
  };
  const Color white = Color::White();
  // Against white, a ratio of 4.5 allows a luminance of at most 1.05 / 4.5 - 0.05, about 0.183.
  EXPECT_GE(contrast(manager->GetColor(ColorPaletteLookups::CardRed), white), 4.5f);
  EXPECT_GE(contrast(manager->GetColor(ColorPaletteLookups::CardBlack), white), 4.5f);
  const Color background = manager->GetColor(ColorPaletteLookups::Background);
  for (ColorPaletteLookups text :
       {ColorPaletteLookups::BodyPrimary, ColorPaletteLookups::Title,
        ColorPaletteLookups::Highlight, ColorPaletteLookups::BodySecondary})
    EXPECT_GE(contrast(manager->GetColor(text), background), 4.5f) << engine::NameOf(text);
  EXPECT_GT(background.g, background.r) << "a green table";
  EXPECT_GT(background.g, background.b);
}
