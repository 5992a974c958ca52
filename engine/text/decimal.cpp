/*
 * Turns integers and floating-point values into decimal digit strings and rounds them there, so a
 * rounding is decided on decimal digits rather than on binary fractions. Each conversion strips
 * the zeros at both ends. Both public rounding calls go through RoundAt, after which the integer
 * and fraction digits are cut out at `point`.
 */
#include "engine/text/decimal.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace engine::detail {
namespace {

// The single digit before the dot makes `point` one more than the printed exponent: 1234.5 prints
// as "1.2345e+03", giving digits 12345 and point 4.
template <class F>
Decimal FromFloating(F v) {
  Decimal d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  size_t i = 0;
  if (text[i] == '-') d.negative = true, ++i;
  const size_t e = text.find('e');
  for (; i < e; ++i)
    if (text[i] != '.') d.digits.push_back(text[i]);
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  d.point = exponent + 1;
  // Strip zeros (a zero value gives "0e+00").
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  d.point -= static_cast<int>(lead);
  return d;
}

}  // namespace

Decimal Decimal::FromUInt(uint64_t v) {
  Decimal d;
  d.digits = std::to_string(v);
  d.point = static_cast<int>(d.digits.size());
  d.Normalize();
  return d;
}

Decimal Decimal::FromInt(int64_t v) {
  // Negating as unsigned keeps the lowest int64_t valid, whose magnitude 2^63 does not fit the
  // signed type.
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  Decimal d = FromUInt(magnitude);
  d.negative = v < 0;
  return d;
}

Decimal Decimal::FromFloat(float v) {
  return FromFloating(v);
}
Decimal Decimal::FromDouble(double v) {
  return FromFloating(v);
}

void Decimal::Normalize() {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  point -= static_cast<int>(lead);
  if (digits.empty()) point = 0;
}

// `keep` counts digits from the front of `digits`, not places after the point. 9.96 kept to two
// digits has a 6 next, so 99 carries into 100 and point goes from 1 to 2; Normalize then leaves
// digit 1, value 10.
void Decimal::RoundAt(int keep) {
  if (keep >= static_cast<int>(digits.size())) return;
  if (keep < 0) {  // every kept position is left of the first digit: below half
    digits.clear();
    point = 0;
    return;
  }
  const char first = digits[keep];
  bool up;
  if (first != '5') {
    up = first > '5';
  } else if (keep + 1 < static_cast<int>(digits.size())) {
    up = true;  // above half (digits carry no trailing zeros)
  } else {
    const char last = keep > 0 ? digits[keep - 1] : '0';
    up = (last - '0') % 2 == 1;  // a tie goes to the even neighbour
  }
  digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }
  Normalize();
}

void Decimal::RoundToFraction(int fraction) {
  if (IsZero()) return;
  RoundAt(point + fraction);
}

void Decimal::RoundToSignificant(int count) {
  if (IsZero()) return;
  RoundAt(count);
}

std::string Decimal::IntegerDigits() const {
  if (point <= 0 || IsZero()) return {};
  const size_t n = static_cast<size_t>(point);
  if (n <= digits.size()) return digits.substr(0, n);
  return digits + std::string(n - digits.size(), '0');
}

std::string Decimal::FractionDigits() const {
  if (IsZero()) return {};
  // 0.00123 is digits 123 with point -2, so two zeros go in front.
  if (point < 0) return std::string(static_cast<size_t>(-point), '0') + digits;
  const size_t n = static_cast<size_t>(point);
  return n < digits.size() ? digits.substr(n) : std::string();
}

}  // namespace engine::detail
