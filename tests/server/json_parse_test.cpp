// ParseJson against nlohmann's parser: the same value, with the same kinds of numbers and the
// same order of members, or discarded for the same texts.

#include "server/json_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using server::Json;

// Equal and of the same kinds all the way down (Json's == takes 1 and 1u and 1.0 as equal).
bool SameValue(const Json& a, const Json& b) {
  // The kind is checked first, so 1 against 1.0 fails here, and everything below may assume that
  // both sides hold the same kind.
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    // Equal sizes let the loop below watch only x for the end, as y then runs out at the same
    // step.
    if (a.size() != b.size()) return false;
    // The two are walked in step, so members that are equal but stand in a different order fail on
    // the key.
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
      if (x.key() != y.key() || !SameValue(*x, *y)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameValue(a[i], b[i])) return false;
    return true;
  }
  // A NaN differs from itself, so the second half lets two NaNs count as the same. Zeros compare
  // by value: -0.0 equals 0.0.
  if (a.is_number_float()) return a.get<double>() == b.get<double>() || (a != a && b != b);
  return a == b;
}

// One text and whether it is JSON; `what` names it in a failure's trace.
struct Case {
  const char* what;
  std::string text;
  bool valid;
};

TEST(JsonParseTest, ReadsEveryTextAsNlohmannsParserDoes) {
  // This text is used twice: as it stands, and as a string inside a batch, where dump() puts a
  // backslash before each of its quotes.
  const std::string log =
      R"({"BonusStatus":1,"HandRankHistogram":[1,4,2,2,1,1,1,0,0,0],"BestHandCardSuits":[99,100],)"
      R"("TotalScore":4210,"GameType":"VizoRevov","RunType":null,"Leaderboards":[{"Name":"Daily",)"
      R"("ID":"VizoRevov_Daily","ResetPeriod":0}],"LogKey":"k-1:2.3_x","Equity":0.625})";
  // In the raw literals each backslash reaches the parser as written. In the odd-run case three of
  // them precede the quote: two make a pair, the third escapes the quote, so the string never
  // closes.
  const Case cases[] = {
      {"a game log", log, true},
      {"a batch holding logs as texts", Json{{"Parameter", {log, log}}}.dump(), true},
      {"blanks everywhere", " \t\r\n{ \"a\" : [ 1 , { } , [ ] ] , \"b\" : \"\" }\n ", true},
      {"scalars at the top", "  true ", true},
      {"null", "null", true},
      {"a string alone", R"("x")", true},
      {"a repeated key keeps its place and takes the later value", R"({"a":1,"b":2,"a":[3]})", true},
      {"the short escapes", R"(["\"\\\/\b\f\n\r\t", "a\\b"])", true},
      {"backslashes right before quotes", R"(["\\", "\\\\", "a\\\"b", "\\\\\"\\", "\"\\"])", true},
      {"a quote after an odd run of backslashes ends nothing", R"(["a\\\"])", false},
      {"\\u escapes", R"(["\u00e9\u20ac\ud83d\ude00", "\u0000"])", true},
      {"UTF-8 in a string", "[\"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\"]", true},
      {"DEL in a string", "[\"\x7F\"]", true},
      {"whole numbers of each kind",
       "[0, -0, 7, -7, 9223372036854775807, 9223372036854775808, -9223372036854775808,"
       " 18446744073709551615]",
       true},
      {"whole numbers past 64 bits become doubles",
       "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]", true},
      {"decimals and exponents",
       "[0.5, -0.0, 1e3, 1E-3, 2.5e+10, 0.1, 1.7976931348623157e308, 4.9e-324, 1e-400]", true},
      {"an invalid lone surrogate", R"(["\ud800"])", false},
      {"a number past a double", "[1e400]", false},
      {"a leading zero", "[01]", false},
      {"a bare point", "[1.]", false},
      {"no digit before the point", "[.5]", false},
      {"a minus alone", "[-]", false},
      {"a plus sign", "[+1]", false},
      {"an empty exponent", "[1e]", false},
      {"a comma too many", R"({"a":1,})", false},
      {"a comma too many in a list", "[1,]", false},
      {"a missing colon", R"({"a" 1})", false},
      {"a key that is no string", "{1:2}", false},
      {"text after the value", R"({"a":1} x)", false},
      {"two values", "1 2", false},
      {"a leading byte-order mark", "\xEF\xBB\xBF{\"a\":1}", true},
      {"a control character in a string", "[\"a\nb\"]", false},
      {"an unknown escape", R"(["\x"])", false},
      {"an unclosed string", R"(["abc)", false},
      {"an unclosed list", "[1, 2", false},
      {"invalid UTF-8", "[\"\xC3\"]", false},
      {"a cut literal", "[tru]", false},
      {"a literal in capitals", "[True]", false},
      {"empty text", "", false},
      {"blanks only", "  ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The false turns exceptions off, so a bad text gives a discarded value to compare with.
    const Json expected = Json::parse(c.text, nullptr, false);
    // This checks the table against nlohmann's parser before ParseJson is tried; a mismatch ends
    // the whole test.
    ASSERT_EQ(!expected.is_discarded(), c.valid) << "the case's own expectation";
    const Json got = server::ParseJson(c.text);
    EXPECT_EQ(got.is_discarded(), expected.is_discarded());
    // A discarded value has no content to compare. If only `got` is discarded, its kind differs
    // and SameValue returns false.
    if (!expected.is_discarded()) EXPECT_TRUE(SameValue(got, expected)) << got.dump();
  }
}

TEST(JsonParseTest, ReadsDeepNestingAsNlohmannsParserDoes) {
  // The depths lie on both sides of 256 and well past it; the result has to match at each.
  for (int depth : {1, 32, 255, 256, 257, 600}) {
    SCOPED_TRACE(depth);
    // Depth 2 gives "[[1]]".
    const std::string text = std::string(depth, '[') + "1" + std::string(depth, ']');
    EXPECT_TRUE(SameValue(server::ParseJson(text), Json::parse(text)));
  }
}

// Brackets in strings count for nothing: a string ends at its first quote after an even run of
// backslashes (none, or pairs).
TEST(JsonParseTest, NestingCountsNoBracketInAString) {
  // In the last case the openings less the closings run 1, 0, -1, -2, -1, 0, so the deepest is 1;
  // a count held at zero would reach 2.
  const struct {
    const char* text;
    int depth;
  } cases[] = {
      {R"(["[[[[", {"{{": "]]"}])", 2},
      {R"(["\"[[[[", 1])", 1},
      {R"(["\\", [[1]]])", 3},
      {R"(["\\\"[[", [1]])", 2},
      {R"(["a\\\\\"\\", [[]]])", 3},
      {"[\"[[[[", 1},  // an unclosed string holds the rest
      {"[]]][[", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The cap of 8 is above each depth in the table, so it cuts none of these scans short.
    EXPECT_EQ(server::JsonNestingDepth(c.text, 8), c.depth);
  }
  // The scan stops at the first level past its cap.
  EXPECT_EQ(server::JsonNestingDepth("[[[[[[1]]]]]]", 2), 3);
}

// Where nlohmann's parser stops at a NUL byte and reads what came before it.
TEST(JsonParseTest, ATextHoldingANulByteIsNoJson) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL; built from a plain literal, each string would end
  // just before it.
  for (const std::string& text : {"{\"a\":1}\0"s, "{\"a\":1}\0 not json"s, "[1,\0 2]"s, "[\"a\0b\"]"s, "\0"s}) {
    // dump() writes the NUL as an escape, so the trace shows the whole text.
    SCOPED_TRACE(Json(text).dump());
    EXPECT_TRUE(server::ParseJson(text).is_discarded());
  }
}

}  // namespace
