/*
 * Stateless float helpers; the horizontal ones drop y, so a height difference changes neither a
 * direction nor a distance.
 */
#include "framework/util/nq_math.h"

#include <cmath>

engine::Vector3 NQMath::HorizontalUnitVector(engine::Vector3 v) {
  return engine::Vector3{v.x, 0, v.z}.Normalized();
}

float NQMath::HorizontalDistance(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

float NQMath::QuadraticEaseInOut(float t) {
  const float u = 2 * t;
  if (u < 1) return 0.5f * u * u;
  const float w = u - 1;
  // At t = 0.75, w is 0.5 and the result 0.875; at t = 0.5 both halves give 0.5.
  return -0.5f * (w * (w - 2) - 1);
}

float NQMath::BytesToMb(int64_t bytes) {
  return static_cast<float>(bytes) * (1.0f / 1048576.0f);
}

bool NQMath::IsNearlyEqual(float src, float dst, float allowedDelta) {
  const float d = src - dst;
  return -allowedDelta <= d && d <= allowedDelta;
}
