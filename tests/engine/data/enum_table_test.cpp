/*
 * Checks the lookup tables that the ENGINE_ENUM macros attach to an enumeration. Each table is
 * declared beside its enumeration in namespace locales or in records.h, and the tests reach it
 * through free functions such as NameOf, TryParse and DescriptionOf, or directly through
 * EnumTableOf. The enumerations cover gaps, a negative value, two names for one value, and a long
 * list. No test changes a table, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/data/enum_table.h"
#include "engine/text/format.h"
#include "records.h"

namespace locales {
// The values leave a gap at 5 and 6 and start below zero, so an entry's position in the table is
// not its value. The tests use 5 as a value that no entry has.
enum class SupportedLocales : int32_t {
  Unknown = -1,
  English = 0,
  German = 1,
  Spanish = 2,
  French = 3,
  Italian = 4,
  Portuguese = 7,
  Russian = 8
};
// Each entry pairs an enumerator with its description text. The name and the description are
// separate lookups: German has the name "German" and the description "RM".
ENGINE_ENUM_DESCRIBED(SupportedLocales, "SupportedLocales", (Unknown, ""), (English, "F2P,RM"),
                      (German, "RM"), (Spanish, "F2P,RM"), (French, "F2P,RM"), (Italian, "F2P"),
                      (Portuguese, "F2P"), (Russian, "F2P"))

// A long table, as the sound-effect names are.
enum class Many : uint8_t {
  // Values run from 0 without gaps, so M69 is 69 and the list holds 70 entries, the count that
  // LongTablesAndFormatting expects.
  M0,
  M1,
  M2,
  M3,
  M4,
  M5,
  M6,
  M7,
  M8,
  M9,
  M10,
  M11,
  M12,
  M13,
  M14,
  M15,
  M16,
  M17,
  M18,
  M19,
  M20,
  M21,
  M22,
  M23,
  M24,
  M25,
  M26,
  M27,
  M28,
  M29,
  M30,
  M31,
  M32,
  M33,
  M34,
  M35,
  M36,
  M37,
  M38,
  M39,
  M40,
  M41,
  M42,
  M43,
  M44,
  M45,
  M46,
  M47,
  M48,
  M49,
  M50,
  M51,
  M52,
  M53,
  M54,
  M55,
  M56,
  M57,
  M58,
  M59,
  M60,
  M61,
  M62,
  M63,
  M64,
  M65,
  M66,
  M67,
  M68,
  M69
};
ENGINE_ENUM(Many, "Many", M0, M1, M2, M3, M4, M5, M6, M7, M8, M9, M10, M11, M12, M13, M14, M15, M16,
            M17, M18, M19, M20, M21, M22, M23, M24, M25, M26, M27, M28, M29, M30, M31, M32, M33,
            M34, M35, M36, M37, M38, M39, M40, M41, M42, M43, M44, M45, M46, M47, M48, M49, M50,
            M51, M52, M53, M54, M55, M56, M57, M58, M59, M60, M61, M62, M63, M64, M65, M66, M67,
            M68, M69)

enum Unscoped { kFirst = 10, kSecond = 20, kAlias = 10 };
// kFirst and kAlias are both 10, so the order here decides which name a lookup by value returns.
// Listing kAlias first would break the kAlias check in NamesAndParsing.
ENGINE_ENUM(Unscoped, "Unscoped", kFirst, kSecond, kAlias)
}  // namespace locales

namespace {

using fixture::GameType;
using locales::SupportedLocales;

TEST(EnumTable, NamesAndParsing) {
  EXPECT_EQ(engine::NameOf(GameType::none), "none");
  EXPECT_EQ(engine::NameOf(GameType::VuzOvIzIver), "VuzOvIzIver");
  // The cast is well defined because GameType has a fixed underlying type, int32_t, which can hold
  // 42.
  EXPECT_EQ(engine::NameOf(static_cast<GameType>(42)), "42")
      << "values without a name read as numbers";
  EXPECT_EQ(engine::NameOf(SupportedLocales::Unknown), "Unknown");
  EXPECT_EQ(engine::NameOf(locales::kAlias), "kFirst") << "the first entry of a value wins";

  EXPECT_EQ(engine::TryParse<GameType>("ZudorovodIviz"), GameType::ZudorovodIviz);
  EXPECT_EQ(engine::TryParse<GameType>("zudorovodiviz"), std::nullopt) << "case matters by default";
  EXPECT_EQ(engine::TryParse<GameType>("zudorovodiviz", true), GameType::ZudorovodIviz);
  // 2 is the value of ZudorovodIviz, so this text would succeed if TryParse also accepted numbers.
  EXPECT_EQ(engine::TryParse<GameType>("2"), std::nullopt) << "numbers are not names";
  EXPECT_EQ(engine::TryParse<GameType>(""), std::nullopt);
  EXPECT_EQ(engine::TryParse<SupportedLocales>("Russian"), SupportedLocales::Russian);

  EXPECT_TRUE(engine::IsDefined(SupportedLocales::Portuguese));
  EXPECT_FALSE(engine::IsDefined(static_cast<SupportedLocales>(5)));
  EXPECT_EQ(engine::EnumTableOf<GameType>().FullName(), "MiniGames+GameType");
  EXPECT_EQ(engine::EnumTableOf<SupportedLocales>().Entries().size(), 8u);
}

TEST(EnumTable, DescriptionsFallBackToNameThenNumber) {
  struct Row {
    SupportedLocales locale;
    const char* description;
  };
  // The rows cover the three outcomes: a description of its own, the name, and for 5, which has no
  // entry, the number as text.
  for (Row r : {Row{SupportedLocales::English, "F2P,RM"}, Row{SupportedLocales::German, "RM"},
                Row{SupportedLocales::Italian, "F2P"}, Row{SupportedLocales::Unknown, "Unknown"},
                Row{static_cast<SupportedLocales>(5), "5"}}) {
    EXPECT_EQ(engine::DescriptionOf(r.locale), r.description);
  }
  // GameType is declared with plain ENGINE_ENUM, which takes no descriptions, so its name is the
  // answer.
  EXPECT_EQ(engine::DescriptionOf(GameType::VizoRevov), "VizoRevov");
}

TEST(EnumTable, LongTablesAndFormatting) {
  EXPECT_EQ(engine::EnumTableOf<locales::Many>().Entries().size(), 70u);
  EXPECT_EQ(engine::NameOf(locales::Many::M69), "M69");
  EXPECT_EQ(engine::TryParse<locales::Many>("M37"), locales::Many::M37);
  // An enumeration argument formats as its name, while the D specifier asks for the number:
  // VizoRevov is 1.
  EXPECT_EQ(
      engine::Format("{0} {1:D} {2}", GameType::VizoRevov, GameType::VizoRevov, locales::kSecond),
      "VizoRevov 1 kSecond");
}

}  // namespace
