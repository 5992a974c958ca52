#pragma once
// Keyframed float curves evaluated at a ratio or a clip time.
//
// - Keys hold a time, a value and in/out tangents (slope, value per unit time). Between two keys
//   the curve is a cubic Hermite segment; values may overshoot the keys' range.
// - Outside the keys' time range the curve holds the first or last key's value.
// - An infinite tangent (out of the left key or into the right key) makes that segment hold the
//   left key's value: a step, as activation tracks need.
// - A default-constructed curve is linear from (0, 0) to (1, 1). A curve with no keys reads 0.

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  static constexpr float kStep = std::numeric_limits<float>::infinity();
};

class AnimationCurve {
 public:
  AnimationCurve();  // linear 0 → 1 over [0, 1]
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: slow start, slow finish.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  // Holds each key's value until the next key (for on/off and other discrete values).
  static AnimationCurve Steps(std::vector<Keyframe> keys);
  // Straight segments through the points (time, value).
  static AnimationCurve Polyline(const std::vector<std::pair<float, float>>& points);
  static AnimationCurve Empty() { return AnimationCurve(std::vector<Keyframe>{}); }

  float Evaluate(float time) const;

  // Inserts keeping time order; a key at an existing time replaces it. Returns its index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  const std::vector<Keyframe>& Keys() const { return keys_; }
  size_t Length() const { return keys_.size(); }
  float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;  // sorted by time, unique times
};

}  // namespace engine
