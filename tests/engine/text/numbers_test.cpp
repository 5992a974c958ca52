/*
 * Checks number parsing and rounding to even. The parsers are tried under French and German
 * cultures to show that the current culture has no say, and they report failure through their
 * return value. The rounding tests cover doubles and floats, a given number of decimals, and
 * conversion to int. Each table row is independent, so new edge cases can be added as rows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/text/culture.h"
#include "engine/text/parse.h"
#include "engine/text/rounding.h"

namespace {

TEST(Parse, IntegersStrictlyAndWithoutCulture) {
  engine::ScopedCulture fr("fr");  // must not matter
  struct Row {
    const char* text;
    // Empty when the text must be refused.
    std::optional<int32_t> value;
  };
  for (Row r : {Row{"42", 42}, Row{" -7 ", -7}, Row{"+5", 5}, Row{"0042", 42},
                Row{"-2147483648", INT_MIN}, Row{"2147483647", INT_MAX}, Row{"2147483648", {}},
                Row{"", {}}, Row{"   ", {}}, Row{"-", {}}, Row{"+-1", {}}, Row{"1.5", {}},
                Row{"12a", {}}, Row{"1 234", {}}, Row{"0x10", {}}, Row{"1,000", {}}}) {
    // 99 is a marker that no row expects as a result, so finding it afterwards shows that a
    // refused text left the variable untouched.
    int32_t out = 99;
    EXPECT_EQ(engine::TryParseInt(r.text, out), r.value.has_value()) << '"' << r.text << '"';
    EXPECT_EQ(out, r.value.value_or(99))
        << '"' << r.text << "\" leaves the output alone on failure";
  }
  // The lowest 64-bit value must be read although its digits without the sign are one more than
  // the highest value, which is why the second text fails.
  int64_t big = 0;
  EXPECT_TRUE(engine::TryParseInt64("-9223372036854775808", big));
  EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(engine::TryParseInt64("9223372036854775808", big));
}

TEST(Parse, FloatsWithPointDecimalsOnly) {
  engine::ScopedCulture de("de");  // "," is de's decimal separator, yet never accepted
  struct Row {
    const char* text;
    std::optional<float> value;
  };
  // Too small and too large are treated differently: 1e-50 is accepted and becomes 0, while 1e40
  // exceeds the largest float and is refused. Words such as "nan" and hexadecimal forms are
  // refused too.
  for (Row r : {Row{"1.5", 1.5f},    Row{"-0.25", -0.25f},  Row{".5", 0.5f},      Row{"2.", 2.0f},
                Row{"1e3", 1000.0f}, Row{"+2.5E-1", 0.25f}, Row{" 3.25 ", 3.25f}, Row{"7", 7.0f},
                Row{"0.1", 0.1f},    Row{"1e-50", 0.0f},    Row{"1,5", {}},       Row{"", {}},
                Row{"nan", {}},      Row{"inf", {}},        Row{"Infinity", {}},  Row{"1e40", {}},
                Row{"--1", {}},      Row{"1.5.2", {}},      Row{"0x1p3", {}},     Row{"e5", {}},
                Row{"1e", {}},       Row{".", {}}}) {
    float out = 99;
    EXPECT_EQ(engine::TryParseFloat(r.text, out), r.value.has_value()) << '"' << r.text << '"';
    EXPECT_EQ(out, r.value.value_or(99.0f)) << '"' << r.text << '"';
  }
  double d = 0;
  EXPECT_TRUE(engine::TryParseDouble("1e308", d));
  EXPECT_EQ(d, 1e308);
  EXPECT_FALSE(engine::TryParseDouble("1e309", d));
  EXPECT_TRUE(engine::TryParseDouble("-1e-400", d));
  EXPECT_EQ(d, 0.0);
  // Negative zero equals 0.0, so the comparison above cannot see the sign that has to survive.
  EXPECT_TRUE(std::signbit(d));
  EXPECT_TRUE(engine::TryParseDouble("0.30000000000000004", d));
  EXPECT_EQ(d, 0.1 + 0.2);
}

TEST(Rounding, HalfToEven) {
  struct Row {
    double value;
    double rounded;
  };
  // The last value is 2^52 + 1, already whole. Adding 0.5 and taking the floor would turn it into
  // ...498, as doubles of that size have no halves.
  for (Row r : {Row{0.5, 0}, Row{1.5, 2}, Row{2.5, 2}, Row{3.5, 4}, Row{-0.5, 0}, Row{-1.5, -2},
                Row{-2.5, -2}, Row{2.4999999, 2}, Row{2.5000001, 3}, Row{12.5, 12}, Row{-7.2, -7},
                Row{4503599627370497.0, 4503599627370497.0}}) {
    EXPECT_EQ(engine::RoundHalfToEven(r.value), r.rounded) << r.value;
  }
  EXPECT_EQ(engine::RoundHalfToEven(0.5f), 0.0f);
  EXPECT_EQ(engine::RoundHalfToEven(1.5f), 2.0f);
  EXPECT_EQ(engine::RoundHalfToEven(2.5f), 2.0f);
  // NaN is unequal even to itself, so it needs isnan.
  EXPECT_TRUE(std::isnan(engine::RoundHalfToEven(std::nan(""))));
}

TEST(Rounding, ToDigits) {
  struct Row {
    double value;
    int digits;
    double rounded;
  };
  // Asking for more digits than a double holds, or rounding a huge value, must return the number
  // unchanged.
  for (Row r : {Row{100.0 / 3.0, 1, 33.3}, Row{0.125, 2, 0.12}, Row{0.375, 2, 0.38},
                Row{2.675, 2, 2.68},  // 2.675 * 100 is exactly 267.5: a tie, to even
                Row{1.005, 2, 1.0},   // 1.005 * 100 is 100.4999...
                Row{1.25, 1, 1.2}, Row{-1.25, 1, -1.2}, Row{12.5, 0, 12}, Row{1.23456, 20, 1.23456},
                Row{1e17, 2, 1e17}}) {
    EXPECT_DOUBLE_EQ(engine::RoundHalfToEven(r.value, r.digits), r.rounded)
        << r.value << " to " << r.digits;
  }
  EXPECT_FLOAT_EQ(engine::RoundHalfToEven(100.0f / 3.0f, 1), 33.3f);
  EXPECT_FLOAT_EQ(engine::RoundHalfToEven(12.5f / 100.0f * 100.0f, 0), 12.0f);
}

// Converting an out-of-range double to int is undefined in C++, so the ends clamp to INT_MAX and
// INT_MIN, and NaN gives 0.
TEST(Rounding, ToIntClamps) {
  EXPECT_EQ(engine::RoundHalfToEvenToInt(12.5), 12);
  EXPECT_EQ(engine::RoundHalfToEvenToInt(-3.5), -4);
  EXPECT_EQ(engine::RoundHalfToEvenToInt(1e20), INT_MAX);
  EXPECT_EQ(engine::RoundHalfToEvenToInt(-1e20), INT_MIN);
  EXPECT_EQ(engine::RoundHalfToEvenToInt(std::nan("")), 0);
}

}  // namespace
