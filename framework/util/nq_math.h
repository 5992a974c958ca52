#pragma once
// Small single-precision calculations.

#include <cstdint>

#include "engine/core/math.h"

class NQMath {
 public:
  // (v.x, 0, v.z) normalised; the zero vector when it is too short to normalise.
  static engine::Vector3 HorizontalUnitVector(engine::Vector3 v);
  // Length of (v.x, 0, v.z).
  static float HorizontalDistance(engine::Vector3 v);
  // 0 at 0, 0.5 at 0.5, 1 at 1; slow at both ends.
  static float QuadraticEaseInOut(float t);
  // bytes x 2^-20.
  static float BytesToMb(int64_t bytes);
  static engine::Vector3 VectorAtYPos(engine::Vector3 v, float yPos) { return {v.x, yPos, v.z}; }
  // -allowedDelta <= src - dst <= allowedDelta, both bounds included.
  static bool IsNearlyEqual(float src, float dst, float allowedDelta);
};
