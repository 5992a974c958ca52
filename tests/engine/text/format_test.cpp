/*
 * Checks composite formatting, where items such as {0,5:N2} are filled from a list of arguments by
 * the rules of a culture, and the culture lookup behind it. Tables of cases go through Check,
 * which calls TryFormat with an explicit culture and so depends on no shared state. Format and
 * ToString instead read the current culture and write errors to the log, so their tests use scoped
 * cultures and a log capture. A test that sets the current culture directly has to put the default
 * back itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"

namespace {

using engine::Culture;
using engine::FormatArg;

// The no-break space that French and Russian put between digit groups. It looks like a plain space
// in test output but does not compare equal to one.
constexpr const char* kNbsp = "\u00A0";

enum class Game : int { none, VizoRevov, ZudorovodIviz };
// The function stands in the same namespace as Game, where argument-dependent lookup can find it.
// Plain has no such function, and the expected texts differ to match: "VizoRevov" for Game, "7"
// for Plain.
std::string EngineEnumName(Game g) {
  switch (g) {
    case Game::none:
      return "none";
    case Game::VizoRevov:
      return "VizoRevov";
    case Game::ZudorovodIviz:
      return "ZudorovodIviz";
  }
  // A value outside the list prints as its number, so static_cast<Game>(9) gives "9".
  return std::to_string(static_cast<int>(g));
}
enum class Plain : short { A = 7 };

// For known codes only: Find returns null for others, and the result is dereferenced without a
// check.
const Culture& C(const char* code) {
  return *Culture::Find(code);
}

struct Case {
  const char* culture;
  const char* format;
  std::vector<FormatArg> args;
  std::string expected;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // The text is compared even when the call reports an error, and a failed row does not stop the
    // ones after it.
    const auto r = engine::TryFormat(C(c.culture), c.format, c.args);
    EXPECT_TRUE(r.ok) << c.culture << " " << c.format << ": " << r.error;
    EXPECT_EQ(r.text, c.expected) << c.culture << " \"" << c.format << "\"";
  }
}

// The general form is the shortest text that reads back to the same value in the argument's own
// type, so a third is 0.33333334 as a float but has sixteen digits as a double. Very large and
// very small values switch to an exponent: 0.0001 stays plain, 0.00001 becomes 1E-05. Negative
// zero loses its sign, an empty argument prints nothing, and text and booleans ignore a number
// format.
TEST(Format, GeneralTextOfNumbersBoolsTextAndEnumerations) {
  Check({
      {"en", "{0}", {0.1f}, "0.1"},
      {"en", "{0}", {1.25f}, "1.25"},
      {"fr", "{0}", {1.25f}, "1,25"},
      {"de", "{0}", {-0.5f}, "-0,5"},
      {"en", "{0}", {3.0f}, "3"},
      {"en", "{0}", {0.3f}, "0.3"},
      {"en", "{0}", {1.0f / 3.0f}, "0.33333334"},
      {"en", "{0}", {1.0 / 3.0}, "0.3333333333333333"},
      {"en", "{0}", {0.1}, "0.1"},
      {"en", "{0}", {16777216.0f}, "16777216"},
      {"en", "{0}", {1e9f}, "1E+09"},
      {"en", "{0}", {1e20f}, "1E+20"},
      {"en", "{0}", {2.5e-7}, "2.5E-07"},
      {"en", "{0}", {0.0001f}, "0.0001"},
      {"en", "{0}", {0.00001f}, "1E-05"},
      {"en", "{0}", {0.0f}, "0"},
      {"en", "{0}", {-0.0f}, "0"},
      {"en", "{0}", {1234567}, "1234567"},
      {"en", "{0}", {-9223372036854775807LL - 1}, "-9223372036854775808"},
      {"en", "{0}", {18446744073709551615ULL}, "18446744073709551615"},
      {"en", "{0} {1}", {true, false}, "True False"},
      {"en", "{0}{1}{2}", {"a", std::string("b"), 'c'}, "abc"},
      {"en", "[{0}]", {FormatArg()}, "[]"},
      {"en", "{0}", {Game::VizoRevov}, "VizoRevov"},
      {"en", "{0:D}", {Game::ZudorovodIviz}, "2"},
      {"en", "{0:X}", {Game::VizoRevov}, "00000001"},
      {"en", "{0}", {static_cast<Game>(9)}, "9"},
      {"en", "{0}", {Plain::A}, "7"},
      {"en", "{0}", {FormatArg::Named("Weekly", 1)}, "Weekly"},
      {"en", "{0:N2}", {"text ignores formats"}, "text ignores formats"},
      {"en", "{0:0.00}", {true}, "True"},
  });
}

// The culture picks the separators and the space before the percent sign; the letter picks the
// layout. Without a digit count, N and F use two decimals. E writes at least three exponent
// digits, G two. P multiplies by 100 first, so 0.1234 with P1 is 12.3%. X takes its width from the
// argument's type: -1 is FFFFFFFF as an int but FF as an int8_t.
TEST(Format, NumberFormatsPerCulture) {
  const std::string nb = kNbsp;
  Check({
      {"en", "{0:N0}", {1234567}, "1,234,567"},
      {"de", "{0:N0}", {1234567}, "1.234.567"},
      {"es", "{0:N0}", {1234567}, "1.234.567"},
      {"fr", "{0:N0}", {1234567}, "1" + nb + "234" + nb + "567"},
      {"it", "{0:N0}", {1234}, "1.234"},
      {"pt", "{0:N0}", {1234}, "1.234"},
      {"ru", "{0:N0}", {1234}, "1" + nb + "234"},
      {"", "{0:N0}", {1234}, "1,234"},
      {"en", "{0:n0}", {-1234}, "-1,234"},
      {"en", "{0:N0}", {999}, "999"},
      {"en", "{0:N}", {1234}, "1,234.00"},
      {"en", "{0:N2}", {1234.5}, "1,234.50"},
      {"de", "{0:N2}", {1234.5}, "1.234,50"},
      {"fr", "{0:N2}", {1234.5f}, "1" + nb + "234,50"},
      {"ru", "{0:N1}", {-1234.5f}, "-1" + nb + "234,5"},
      {"fr", "{0:0.00}", {1.25f}, "1,25"},
      {"fr", "{0:0.0}", {0.5f}, "0,5"},
      {"en", "{0:F1}", {1234.56}, "1234.6"},
      {"de", "{0:F3}", {2.0f}, "2,000"},
      {"en", "{0:F}", {2}, "2.00"},
      {"en", "{0:D2}", {5}, "05"},
      {"en", "{0:D2}", {-5}, "-05"},
      {"en", "{0:D}", {123}, "123"},
      {"en", "{0:P0}", {0.25f}, "25%"},
      {"en", "{0:P1}", {0.1234}, "12.3%"},
      {"fr", "{0:P0}", {0.25f}, "25" + nb + "%"},
      {"de", "{0:P1}", {0.1234}, "12,3" + nb + "%"},
      {"en", "{0:E2}", {1234.5}, "1.23E+003"},
      {"en", "{0:e}", {-0.00012}, "-1.200000e-004"},
      {"en", "{0:G3}", {1234.5}, "1.23E+03"},
      {"en", "{0:G3}", {100.0}, "100"},
      {"en", "{0:R}", {0.1f}, "0.1"},
      {"en", "{0:X}", {255}, "FF"},
      {"en", "{0:x4}", {255}, "00ff"},
      {"en", "{0:X}", {-1}, "FFFFFFFF"},
      {"en", "{0:X}", {static_cast<int8_t>(-1)}, "FF"},
  });
}

// A 0 forces a digit and a # shows one only when it counts, so zero under "#" is empty text.
// Commas at the end of the integer part divide by a thousand each: 1234567890 with "0,," is
// 1234.56789, shown as 1235. Sections after a semicolon serve negatives, then zero. A negative
// section supplies its own marks, giving "(1.50)" with no minus; 0.001 rounds to zero and so takes
// the third; an empty second section falls back to the first, minus included.
TEST(Format, CustomPatterns) {
  const std::string nb = kNbsp;
  Check({
      {"en", "{0:0.0}", {2.0f}, "2.0"},
      {"en", "{0:0.00}", {0.125f}, "0.12"},
      {"en", "{0:0.##}", {1.0f}, "1"},
      {"en", "{0:0.##}", {1.5f}, "1.5"},
      {"en", "{0:0.##}", {0.125}, "0.12"},
      {"en", "{0:0.##}", {2.675}, "2.68"},
      {"de", "{0:0.##}", {1.2345f}, "1,23"},
      {"en", "{1:0.}", {0, 59.6f}, "60"},
      {"en", "{0:0.0} ms ({1:0.} fps)", {16.666f, 60.0f}, "16.7 ms (60 fps)"},
      {"en", "{0:00.0}", {5.25}, "05.2"},
      {"en", "{0:#}", {0}, ""},
      {"en", "{0:#.#}", {0.04}, ""},
      {"en", "{0:.00}", {12.5}, "12.50"},
      {"en", "{0:#,0}", {1234567}, "1,234,567"},
      {"en", "{0:#,##0.00}", {-1234.5}, "-1,234.50"},
      {"fr", "{0:#,##0.00}", {1234.5}, "1" + nb + "234,50"},
      {"en", "{0:0,,}", {1234567890}, "1235"},
      {"en", "{0:0%}", {0.25}, "25%"},
      {"en", "{0:0.0'x'}", {2.5f}, "2.5x"},
      {"en", "{0:\\#0}", {7}, "#7"},
      {"en", "{0:(###) ###-####}", {5551234567LL}, "(555) 123-4567"},
      {"en", "{0:0.00;(0.00);zero}", {-1.5}, "(1.50)"},
      {"en", "{0:0.00;(0.00);zero}", {1.5}, "1.50"},
      {"en", "{0:0.00;(0.00);zero}", {0.001}, "zero"},
      {"en", "{0:0;;z}", {-3}, "-3"},
      {"en", "{0:0.0}", {-0.04f}, "0.0"},
      {"en", "{0:0}", {3}, "3"},
      {"en", "{0:0.0}", {std::numeric_limits<float>::quiet_NaN()}, "NaN"},
      {"en", "{0:N0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
  });
}

TEST(Format, RoundsHalfToEven) {
  struct Row {
    double value;
    const char* zeroDigits;  // "0" and "N0"
  };
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. -0.5 rounds to zero and must print
  // without a minus.
  for (Row r : {Row{0.5, "0"}, Row{1.5, "2"}, Row{2.5, "2"}, Row{3.5, "4"}, Row{-2.5, "-2"},
                Row{-0.5, "0"}, Row{0.49, "0"}, Row{0.51, "1"}, Row{1234.5, "1234"}}) {
    const FormatArg a[] = {r.value};
    EXPECT_EQ(engine::TryFormat(Culture::Invariant(), "{0:0}", a).text, r.zeroDigits) << r.value;
    std::string grouped = engine::TryFormat(Culture::Invariant(), "{0:N0}", a).text;
    // N0 also groups digits, so "1,234" has its comma removed before it is compared with "1234".
    std::erase(grouped, ',');
    EXPECT_EQ(grouped, r.zeroDigits) << r.value;
  }
  // Decimals round on the value's shortest text: 1.25f and 0.35f are ties there.
  Check({
      {"en", "{0:0.0}", {1.25f}, "1.2"},
      {"en", "{0:0.0}", {1.35f}, "1.4"},
      {"en", "{0:0.0}", {0.35f}, "0.4"},
      {"en", "{0:N1}", {0.25}, "0.2"},
      {"en", "{0:F2}", {1.005}, "1.00"},
      {"en", "{0:P0}", {0.125}, "12%"},
      {"en", "{0:0.0}", {9.95}, "10.0"},
      {"en", "{0:N0}", {999999.5}, "1,000,000"},
  });
}

// Doubled braces are literal and pair up from the left, so "{{{0}}}" is a brace, an item and a
// brace. A positive width pads on the left, a negative one on the right, and longer text is never
// cut. Width counts characters, not bytes: "é" takes two bytes in UTF-8 yet gets two spaces in a
// field of three.
TEST(Format, EscapesAndAlignment) {
  Check({
      {"en", "{{0}} is {0}", {7}, "{0} is 7"},
      {"en", "}}{{", {}, "}{"},
      {"en", "{{{0}}}", {1}, "{1}"},
      {"en", "[{0,5}]", {"ab"}, "[   ab]"},
      {"en", "[{0,-5}]", {"ab"}, "[ab   ]"},
      {"en", "[{0,3}]", {"abcd"}, "[abcd]"},
      {"en", "[{0,4:0.0}]", {1.5f}, "[ 1.5]"},
      {"en", "[{0,3}]", {"é"}, "[  é]"},
      {"en", "{0} {0} {1}", {1, 2}, "1 1 2"},
      {"en", "no items", {}, "no items"},
  });
}

TEST(Format, ErrorsAreReportedWithBestEffortText) {
  struct Row {
    const char* format;
    std::vector<FormatArg> args;
    std::string text;
    // Part of the expected message, or null when the row must succeed.
    const char* error;
  };
  // An item that cannot be filled stays in the text as written, while the items around it are
  // still filled: "{} {0}" with 5 gives "{} 5". The reasons include a missing argument, broken
  // braces, and a format that does not suit the type, such as D2 for a float or N0 for an
  // enumeration.
  const std::vector<Row> rows = {
      {"Hello {0} {1}", {"x"}, "Hello x {1}", "beyond"},
      {"{0", {1}, "{0", "malformed"},
      {"a}b", {}, "a}b", "unmatched"},
      {"{x}", {1}, "{x}", "malformed"},
      {"{} {0}", {5}, "{} 5", "malformed"},
      {"{0,}", {1}, "{0,}", "malformed"},
      {"{0:Q}", {1}, "{0:Q}", "unknown format"},
      {"{0:C}", {1.5}, "{0:C}", "unknown format"},
      {"{0:D2}", {1.5f}, "{0:D2}", "integer"},
      {"{0:0.0E+0}", {1.5}, "{0:0.0E+0}", "exponent"},
      {"{0:G}", {Game::none}, "none", nullptr},
      {"{0:N0}", {Game::none}, "{0:N0}", "enumeration"},
      {"{0:{1}}", {1, 2}, "{0:{1}}", "malformed"},
  };
  for (const Row& r : rows) {
    const auto result = engine::TryFormat(Culture::Invariant(), r.format, r.args);
    EXPECT_EQ(result.text, r.text) << r.format;
    if (r.error) {
      EXPECT_FALSE(result.ok) << r.format;
      EXPECT_NE(result.error.find(r.error), std::string::npos) << r.format << ": " << result.error;
    } else {
      EXPECT_TRUE(result.ok) << r.format;
    }
  }
}

TEST(Format, FormatLogsErrorsAndUsesTheCurrentCulture) {
  // The capture has to exist before the first call, or the error that call logs would be missed.
  engine::LogCapture log;
  EXPECT_EQ(engine::Format("{0} of {1}", 3), "3 of {1}");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "beyond the 1 argument"));
  // Empties the capture so that the count below covers the valid call alone.
  log.Clear();
  EXPECT_EQ(engine::Format("{0:N0} pts", 12345), "12,345 pts");
  EXPECT_EQ(log.Entries().size(), 0u);
  {
    engine::ScopedCulture fr("fr");
    EXPECT_EQ(engine::Format("{0}", 1.25f), "1,25");
    EXPECT_EQ(engine::Format(C("de"), "{0:N1}", 1234.5f), "1.234,5") << "an explicit culture wins";
  }
  // With the block closed, the point is back, which shows that the scope restored the earlier
  // culture.
  EXPECT_EQ(engine::Format("{0}", 1.25f), "1.25");
}

TEST(Format, ToStringHelpers) {
  EXPECT_EQ(engine::ToString(0.125f, "0.00"), "0.12");
  EXPECT_EQ(engine::ToString(1.5f), "1.5");
  EXPECT_EQ(engine::ToString(1234, "N0", C("fr")), std::string("1") + kNbsp + "234");
  {
    engine::ScopedCulture de("de");
    EXPECT_EQ(engine::ToString(2.5, "0.00"), "2,50");
  }
  engine::LogCapture log;
  // Unlike an item in a longer text, which stays as written, a single value with a bad format is
  // still printed, and the error goes to the log.
  EXPECT_EQ(engine::ToString(1.5f, "Q"), "1.5") << "bad formats fall back to the general text";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown format"));
  const auto r = engine::TryFormatValue(Culture::Invariant(), 7, "D3");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.text, "007");
}

TEST(Culture, LookupAndCurrentCulture) {
  EXPECT_EQ(Culture::All().size(), 7u);
  for (const char* code : {"en", "de", "es", "fr", "it", "pt", "ru"}) {
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(Culture::Find(code), nullptr) << code;
    EXPECT_EQ(Culture::Find(code)->code, code);
  }
  // A region after "-" or "_" is ignored, as is letter case, so "FR_fr" finds the same object as
  // "fr".
  EXPECT_EQ(Culture::Find("pt-PT"), Culture::Find("pt"));
  EXPECT_EQ(Culture::Find("FR_fr"), Culture::Find("fr"));
  EXPECT_EQ(Culture::Find(""), &Culture::Invariant());
  EXPECT_EQ(Culture::Find("zh-cn"), nullptr);
  EXPECT_EQ(C("fr").groupSeparator, "\u00A0");
  EXPECT_EQ(C("ru").groupSeparator, "\u00A0");

  // Holds only if earlier tests in the process restored the culture they changed.
  EXPECT_EQ(&engine::CurrentCulture(), &Culture::Invariant()) << "the default";
  EXPECT_TRUE(engine::SetCurrentCulture("it"));
  EXPECT_EQ(engine::CurrentCulture().code, "it");
  EXPECT_FALSE(engine::SetCurrentCulture("xx"));
  EXPECT_EQ(engine::CurrentCulture().code, "it") << "unknown codes change nothing";
  // SetCurrentCulture has no scope to undo it; without this line later tests would print with
  // Italian separators.
  engine::SetCurrentCulture(Culture::Invariant());
}

}  // namespace
