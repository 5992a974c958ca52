/*
 * Rounds by comparing a value's distance above its floor with one half, sending ties to the even
 * neighbour. The digits form scales by a power of ten around that same step, the float forms go
 * through double, and the int form clamps the result.
 */
#include "engine/text/rounding.h"

#include <climits>
#include <cmath>

namespace engine {

double RoundHalfToEven(double value) {
  // From 2^52 up a double has no fraction bits left, so the value is already whole.
  if (!std::isfinite(value) || std::fabs(value) >= 4503599627370496.0) return value;  // 2^52
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  // For -2.5 the floor is -3, which is odd, so the result is -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double RoundHalfToEven(double value, int digits) {
  if (digits < 0) digits = 0;
  if (digits > 15) digits = 15;
  if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double power = kPowers[digits];
  return RoundHalfToEven(value * power) / power;
}

float RoundHalfToEven(float value) {
  return static_cast<float>(RoundHalfToEven(static_cast<double>(value)));
}

float RoundHalfToEven(float value, int digits) {
  return static_cast<float>(RoundHalfToEven(static_cast<double>(value), digits));
}

int RoundHalfToEvenToInt(double value) {
  if (std::isnan(value)) return 0;
  const double r = RoundHalfToEven(value);
  // Clamping comes before the cast, because converting an out-of-range double to int is undefined.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

}  // namespace engine
