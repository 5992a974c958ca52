/*
 * Turns text into integers and floating values with std::from_chars, which ignores the locale.
 * Both paths trim the text with Prepare, convert into a local, demand that the whole text was
 * consumed, and write the output only on success. The floating path also filters the characters
 * beforehand and, when from_chars reports a value out of range, lets Tiny decide between a zero
 * and a failure.
 */
#include "engine/text/parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Trims white space and a leading '+'; false when nothing number-like is left.
bool Prepare(std::string_view& text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars accepts a leading '-' but no '+', so the plus is dropped here. The second test
  // stops "+-5" from passing as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
  }
  return !text.empty();
}

template <class I>
bool ParseInteger(std::string_view text, I& out) {
  if (!Prepare(text)) return false;
  I value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  // "12x" converts without an error but stops at the 'x'; comparing ptr with the end rejects it.
  if (ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

// Checks the character set and that a digit exists, not the order: "1-2" passes here and fails
// later because from_chars stops at the '-'.
bool FloatingShape(std::string_view text) {
  // from_chars would also take "inf", "nan" and hexadecimal-looking text; allow digits only.
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') {
      return false;
    }
  }
  return digit;
}

// For text out of range: true when the magnitude is tiny (underflow), false when huge.
bool Tiny(std::string_view text) {
  const size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    size_t i = e + 1;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // Growth stops once the exponent reaches 100000, so a long run of digits cannot overflow it.
    for (; i < text.size(); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    if (negative) exponent = -exponent;
  }
  // Without a '.', the point counts as standing just after the last mantissa digit.
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return true;
  // The order is the power of ten that puts the first nonzero digit right after the point.
  // "1e-400" has order 1, and 1 - 400 is not positive, so it is tiny; "1e400" gives 401, so it is
  // huge.
  const long order =
      first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
  return order + exponent <= 0;
}

template <class F>
bool ParseFloating(std::string_view text, F& out) {
  if (!Prepare(text) || !FloatingShape(text)) return false;
  F value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars moves ptr past the number even when it is out of range, so trailing characters are
  // rejected before the range is judged.
  if (ptr != end) return false;
  if (ec == std::errc::result_out_of_range) {
    if (!Tiny(text)) return false;  // overflow
    // Underflow keeps the sign: "-1e-400" gives negative zero.
    out = text.front() == '-' ? -F(0) : F(0);
    return true;
  }
  if (ec != std::errc() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace

bool TryParseInt(std::string_view text, int32_t& out) {
  return ParseInteger(text, out);
}
bool TryParseInt64(std::string_view text, int64_t& out) {
  return ParseInteger(text, out);
}
bool TryParseFloat(std::string_view text, float& out) {
  return ParseFloating(text, out);
}
bool TryParseDouble(std::string_view text, double& out) {
  return ParseFloating(text, out);
}

}  // namespace engine
