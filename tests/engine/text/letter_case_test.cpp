#include <gtest/gtest.h>

#include "engine/text/letter_case.h"
#include "engine/text/utf8.h"

namespace {

TEST(LetterCase, UpperCasingTable) {
  struct Row {
    const char* text;
    const char* upper;
  };
  for (Row r : {Row{"abc xyz 123!", "ABC XYZ 123!"}, Row{"école", "ÉCOLE"}, Row{"ñandú", "ÑANDÚ"},
                Row{"ça va", "ÇA VA"}, Row{"à bientôt", "À BIENTÔT"}, Row{"straße", "STRAßE"},
                Row{"über", "ÜBER"}, Row{"œuvre", "ŒUVRE"}, Row{"ÿ", "Ÿ"},
                Row{"português ã õ", "PORTUGUÊS Ã Õ"}, Row{"perché", "PERCHÉ"},
                Row{"привет, ёжик", "ПРИВЕТ, ЁЖИК"}, Row{"і ї є ў", "І Ї Є Ў"},
                Row{"ș ț ă", "Ș Ț Ă"}, Row{"ı", "I"}, Row{"日本 ✓", "日本 ✓"}, Row{"", ""},
                Row{"\xFF"
                    "ab\xC3",
                    "\xFF"
                    "AB\xC3"}}) {
    EXPECT_EQ(engine::ToUpper(r.text), r.upper) << r.text;
  }
}

TEST(LetterCase, LowerCasingTable) {
  struct Row {
    const char* text;
    const char* lower;
  };
  for (Row r :
       {Row{"ÉCOLE", "école"}, Row{"ПРИВЕТ ЁЖИК", "привет ёжик"}, Row{"ẞ", "ß"}, Row{"İ", "i"},
        Row{"Ÿ", "ÿ"}, Row{"JANV.", "janv."}, Row{"ÄÖÜ", "äöü"}, Row{"ABC-é", "abc-é"}}) {
    EXPECT_EQ(engine::ToLower(r.text), r.lower) << r.text;
  }
}

TEST(LetterCase, MappingsArePairs) {
  // Every letter the tables upper-case comes back by lower-casing, except the two
  // one-way letters (dotless i, long s).
  int mapped = 0;
  for (char32_t cp = 0; cp < 0x2000; ++cp) {
    const char32_t up = engine::ToUpper(cp);
    if (up == cp || cp == 0x0131 || cp == 0x017F) continue;
    ++mapped;
    EXPECT_EQ(engine::ToLower(up), cp) << std::hex << static_cast<uint32_t>(cp);
    EXPECT_EQ(engine::ToUpper(up), up) << std::hex << static_cast<uint32_t>(cp);
  }
  EXPECT_GT(mapped, 300);
  for (char32_t cp = 0x0410; cp <= 0x042F; ++cp) EXPECT_EQ(engine::ToLower(cp), cp + 0x20);
}

TEST(LetterCase, EqualsIgnoreCase) {
  EXPECT_TRUE(engine::EqualsIgnoreCase("TotalScore", "totalscore"));
  EXPECT_TRUE(engine::EqualsIgnoreCase("Ёлка", "ЁЛКА"));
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
