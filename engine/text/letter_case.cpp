#include "engine/text/letter_case.h"

#include "engine/text/utf8.h"

namespace engine {
namespace {

// A run of code points whose case partner lies at a fixed distance (`delta` from lower to
// upper), or alternating upper/lower pairs (`pairs`, upper first when `upperEven` matches).
struct Range {
  char32_t first;
  char32_t last;  // inclusive
  enum Kind { kLowerRun, kPairsUpperEven, kPairsUpperOdd } kind;
  int delta;  // for kLowerRun: upper = lower - delta
};

constexpr Range kRanges[] = {
    {0x0061, 0x007A, Range::kLowerRun, 0x20},     // a-z
    {0x00E0, 0x00F6, Range::kLowerRun, 0x20},     // à-ö
    {0x00F8, 0x00FE, Range::kLowerRun, 0x20},     // ø-þ
    {0x0100, 0x012F, Range::kPairsUpperEven, 0},  // Ā ā ... Į į
    {0x0132, 0x0137, Range::kPairsUpperEven, 0},  // Ĳ ĳ ... Ķ ķ
    {0x0139, 0x0148, Range::kPairsUpperOdd, 0},   // Ĺ ĺ ... Ň ň
    {0x014A, 0x0177, Range::kPairsUpperEven, 0},  // Ŋ ŋ ... Ŷ ŷ (incl. Œ œ)
    {0x0179, 0x017E, Range::kPairsUpperOdd, 0},   // Ź ź ... Ž ž
    {0x0200, 0x021F, Range::kPairsUpperEven, 0},  // Ȁ ȁ ... Ș ș Ț ț ...
    {0x0222, 0x0233, Range::kPairsUpperEven, 0}, {0x0430, 0x044F, Range::kLowerRun, 0x20},  // а-я
    {0x0450, 0x045F, Range::kLowerRun, 0x50},                                               // ѐ-џ
    {0x0460, 0x0481, Range::kPairsUpperEven, 0}, {0x048A, 0x04BF, Range::kPairsUpperEven, 0},
    {0x04C1, 0x04CE, Range::kPairsUpperOdd, 0},  {0x04D0, 0x052F, Range::kPairsUpperEven, 0},
    {0x1E00, 0x1E95, Range::kPairsUpperEven, 0}, {0x1EA0, 0x1EFF, Range::kPairsUpperEven, 0},
};

bool IsUpperOfPair(char32_t cp, const Range& r) {
  return (cp % 2 == 0) == (r.kind == Range::kPairsUpperEven);
}

}  // namespace

char32_t ToUpper(char32_t cp) {
  switch (cp) {
    case 0x00FF:
      return 0x0178;  // ÿ
    case 0x0131:
      return 0x0049;  // ı
    case 0x017F:
      return 0x0053;  // ſ
    case 0x04CF:
      return 0x04C0;  // ӏ
    default:
      break;
  }
  for (const Range& r : kRanges) {
    if (r.kind == Range::kLowerRun) {
      if (cp >= r.first && cp <= r.last) return cp - r.delta;
    } else if (cp >= r.first && cp <= r.last) {
      return IsUpperOfPair(cp, r) ? cp : cp - 1;
    }
  }
  return cp;
}

char32_t ToLower(char32_t cp) {
  switch (cp) {
    case 0x0178:
      return 0x00FF;  // Ÿ
    case 0x0130:
      return 0x0069;  // İ
    case 0x1E9E:
      return 0x00DF;  // ẞ
    case 0x04C0:
      return 0x04CF;  // Ӏ
    default:
      break;
  }
  for (const Range& r : kRanges) {
    if (r.kind == Range::kLowerRun) {
      if (cp >= r.first - r.delta && cp <= r.last - r.delta) return cp + r.delta;
    } else if (cp >= r.first && cp <= r.last) {
      return IsUpperOfPair(cp, r) ? cp + 1 : cp;
    }
  }
  return cp;
}

namespace {

template <class Map>
std::string Convert(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    bool valid = true;
    const char32_t cp = utf8::Decode(text, pos, &valid);
    if (!valid) {
      out.append(text.substr(start, pos - start));  // keep malformed bytes as they are
      continue;
    }
    utf8::Append(out, map(cp));
  }
  return out;
}

}  // namespace

std::string ToUpper(std::string_view text) {
  return Convert(text, [](char32_t c) { return ToUpper(c); });
}

std::string ToLower(std::string_view text) {
  return Convert(text, [](char32_t c) { return ToLower(c); });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = utf8::Decode(a, i);
    const char32_t cb = utf8::Decode(b, j);
    if (ca != cb && ToUpper(ca) != ToUpper(cb)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace engine
