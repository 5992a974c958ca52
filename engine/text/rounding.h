#pragma once
// Rounding half to even ("banker's rounding"): 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
//
// With `digits` (0 to 15) the value is scaled by 10^digits, rounded and scaled back, so the
// binary value of the scaled product decides: RoundHalfToEven(1.005, 2) is 1.0 because
// 1.005 * 100 is 100.49999..., while RoundHalfToEven(2.675, 2) is 2.68 (the product is exactly
// 267.5, a tie that goes to 268). Values too large to carry fraction digits come back unchanged.
// The float overloads compute in double and return the nearest float. NaN and infinities pass
// through.

namespace engine {

double RoundHalfToEven(double value);
double RoundHalfToEven(double value, int digits);
float RoundHalfToEven(float value);
float RoundHalfToEven(float value, int digits);

// Rounded half to even and clamped to the int range (NaN gives 0).
int RoundHalfToEvenToInt(double value);

}  // namespace engine
