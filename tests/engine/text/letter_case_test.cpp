#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/text/letter_case.h"
#include "engine/text/utf8.h"
#include "support/process_locale.h"

namespace {

// Capitals and small letters by the language's rules: full mappings (ß to SS, the ligature fi
// to FI), Greek with its final sigma, accented Latin, Cyrillic; text already in the case asked
// for, signs and scripts without case stay; malformed bytes pass through.
TEST(LetterCase, UpperCasingTable) {
  struct Row {
    const char* text;
    const char* upper;
  };
  for (Row r : {Row{"abc xyz 123!", "ABC XYZ 123!"}, Row{"école", "ÉCOLE"}, Row{"ñandú", "ÑANDÚ"},
                Row{"ça va", "ÇA VA"}, Row{"à bientôt", "À BIENTÔT"}, Row{"straße", "STRASSE"},
                Row{"Straße", "STRASSE"}, Row{"ﬁnal", "FINAL"}, Row{"über", "ÜBER"},
                Row{"œuvre", "ŒUVRE"}, Row{"ÿ", "Ÿ"}, Row{"português ã õ", "PORTUGUÊS Ã Õ"},
                Row{"perché", "PERCHÉ"}, Row{"привет, ёжик", "ПРИВЕТ, ЁЖИК"},
                Row{"і ї є ў", "І Ї Є Ў"}, Row{"ș ț ă", "Ș Ț Ă"}, Row{"ı", "I"},
                Row{"καλημέρα ς", "ΚΑΛΗΜΈΡΑ Σ"}, Row{"ΦΟΥΛ ΧΑΟΥΣ", "ΦΟΥΛ ΧΑΟΥΣ"},
                Row{"FULL HOUSE", "FULL HOUSE"}, Row{"日本 ✓ 😀", "日本 ✓ 😀"}, Row{"", ""},
                Row{"\xFF"
                    "aß\xC3",
                    "\xFF"
                    "ASS\xC3"}}) {
    EXPECT_EQ(engine::ToUpper(r.text), r.upper) << r.text;
  }
}

TEST(LetterCase, LowerCasingTable) {
  struct Row {
    const char* text;
    const char* lower;
  };
  for (Row r :
       {Row{"ÉCOLE", "école"}, Row{"ПРИВЕТ ЁЖИК", "привет ёжик"}, Row{"ẞ", "ß"},
        Row{"Ÿ", "ÿ"}, Row{"JANV.", "janv."}, Row{"ÄÖÜ", "äöü"}, Row{"ABC-é", "abc-é"},
        Row{"ΟΔΥΣΣΕΥΣ ΣΑΣ", "οδυσσευς σας"}, Row{"ΣΑ.", "σα."}, Row{"straße", "straße"}}) {
    EXPECT_EQ(engine::ToLower(r.text), r.lower) << r.text;
  }
}

// GLib's own mapping of `text` in the process's current locale.
std::string GLibCase(const std::string& text, bool upper) {
  gchar* mapped = (upper ? g_utf8_strup : g_utf8_strdown)(text.c_str(), static_cast<gssize>(text.size()));
  std::string out(mapped);
  g_free(mapped);
  return out;
}

// Every code point of the first planes between neighbours that give context (a following
// letter, a space, a dot above), so that splits and sigma's context are tried everywhere.
std::string EveryCharacter() {
  std::string text;
  for (char32_t cp = 1; cp < 0x3000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;
    engine::utf8::Append(text, cp);
    engine::utf8::Append(text, cp % 3 == 0 ? U' ' : cp % 3 == 1 ? U'I' : U'\u0307');
  }
  return text;
}

// The web view's start puts the process in the environment's locale; labels must not follow
// it. Under tr_TR GLib and the C library give "İ" and keep "I" ("STRAİGHT FLUSH").
TEST(LetterCase, TheSameUnderEveryProcessLocale) {
  const std::string every = EveryCharacter();
  std::string upper, lower;
  {
    testing_support::ProcessLocale c("C.UTF-8");
    ASSERT_TRUE(c.Active()) << c.Missing();
    upper = engine::ToUpper(every);
    lower = engine::ToLower(every);
    // Outside the Turkic and Lithuanian locales the mappings are GLib's own.
    EXPECT_TRUE(upper == GLibCase(every, true));
    EXPECT_TRUE(lower == GLibCase(every, false));
  }
  for (const char* name : {"tr_TR.UTF-8", "fr_FR.UTF-8"}) {
    testing_support::ProcessLocale locale(name);
    ASSERT_TRUE(locale.Active()) << locale.Missing();
    EXPECT_EQ(engine::ToUpper("straight flush, tutorial"), "STRAIGHT FLUSH, TUTORIAL") << name;
    EXPECT_EQ(engine::ToLower("TUTORIAL İ ΣI"), "tutorial i\u0307 σi") << name;
    EXPECT_EQ(engine::ToUpper("ı i"), "I I") << name;
    EXPECT_TRUE(engine::ToUpper(every) == upper) << name;
    EXPECT_TRUE(engine::ToLower(every) == lower) << name;
    EXPECT_TRUE(engine::EqualsIgnoreCase("Tutorial", "TUTORIAL")) << name;
  }
}

TEST(LetterCase, MappingsArePairs) {
  // The one-to-one mappings: every letter upper-cased comes back by lower-casing, but for the
  // one-way ones: micro sign, dotless i, long s, the title-case digraphs, final sigma and the
  // Greek symbol forms, the old Cyrillic forms, long s with dot, Greek prosgegrammeni.
  const std::u32string oneWay = U"\u00B5\u0131\u017F\u01C5\u01C8\u01CB\u01F2\u03C2\u03D0\u03D1\u03D5"
                                U"\u03D6\u03F0\u03F1\u03F5\u1C80\u1C81\u1C82\u1C83\u1C84\u1C85\u1C86"
                                U"\u1C87\u1C88\u1E9B\u1FBE";
  int mapped = 0;
  for (char32_t cp = 0; cp < 0x2000; ++cp) {
    const char32_t up = engine::ToUpper(cp);
    if (up == cp || oneWay.find(cp) != std::u32string::npos) continue;
    ++mapped;
    EXPECT_EQ(engine::ToLower(up), cp) << std::hex << static_cast<uint32_t>(cp);
    EXPECT_EQ(engine::ToUpper(up), up) << std::hex << static_cast<uint32_t>(cp);
  }
  EXPECT_GT(mapped, 700);
  for (char32_t cp = 0x0410; cp <= 0x042F; ++cp) EXPECT_EQ(engine::ToLower(cp), cp + 0x20);
}

TEST(LetterCase, EqualsIgnoreCase) {
  EXPECT_TRUE(engine::EqualsIgnoreCase("TotalScore", "totalscore"));
  EXPECT_TRUE(engine::EqualsIgnoreCase("Ёлка", "ЁЛКА"));
  EXPECT_TRUE(engine::EqualsIgnoreCase("Σοφία", "ΣΟΦΊΑ"));
  EXPECT_TRUE(engine::EqualsIgnoreCase("", ""));
  EXPECT_FALSE(engine::EqualsIgnoreCase("ab", "abc"));
  EXPECT_FALSE(engine::EqualsIgnoreCase("Straße", "STRASSE"));
}

TEST(Utf8, DecodesAndCounts) {
  EXPECT_EQ(engine::utf8::CodePointCount("aé日😀"), 4u);
  EXPECT_EQ(engine::utf8::CodePointCount("\xC3"), 1u);
  // Overlong, surrogate and truncated forms are one replacement per bad byte.
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97"}) {
    size_t pos = 0;
    bool valid = true;
    EXPECT_EQ(engine::utf8::Decode(bad, pos, &valid), engine::utf8::kReplacement);
    EXPECT_FALSE(valid);
    EXPECT_EQ(pos, 1u);
  }
  std::string out;
  engine::utf8::Append(out, 0x1F600);
  EXPECT_EQ(out, "😀");
}

}  // namespace
