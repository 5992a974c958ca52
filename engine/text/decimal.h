#pragma once
// Decimal digit strings for number formatting (internal to engine/text).

#include <cstdint>
#include <string>

namespace engine::detail {

// value = (negative ? -1 : 1) * 0.DIGITS * 10^point. `digits` has no leading or trailing zeros;
// empty digits mean zero. Floats and doubles enter as their shortest round-trip text.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;

  bool IsZero() const { return digits.empty(); }

  static Decimal FromInt(int64_t v);
  static Decimal FromUInt(uint64_t v);
  static Decimal FromFloat(float v);    // finite values only
  static Decimal FromDouble(double v);  // finite values only

  // Rounds half to even, keeping `fraction` digits after the point.
  void RoundToFraction(int fraction);
  // Rounds half to even, keeping `count` significant digits (count >= 1).
  void RoundToSignificant(int count);

  std::string IntegerDigits() const;   // "" when the value is below 1
  std::string FractionDigits() const;  // without trailing zeros

 private:
  void RoundAt(int keep);
  void Normalize();
};

}  // namespace engine::detail
