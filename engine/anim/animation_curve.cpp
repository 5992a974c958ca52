/*
 * Keeps keyframes sorted by time without duplicates and interpolates between them. All keys enter
 * through AddKey, and Evaluate relies on the order it keeps for its binary search and on distinct
 * times for its division.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve() : keys_{{0, 0, 1, 1}, {1, 1, 1, 1}} {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  // Input may be unsorted; of two keys at the same time the later one in the list wins.
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Avoids dividing by zero. Constant then stores just one key, as its second key replaces the
  // first.
  if (t1 == t0) return Constant(t0, t1, v1);
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t1 == t0) return Constant(t0, t1, v1);
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Steps(std::vector<Keyframe> keys) {
  for (Keyframe& k : keys) k.inTangent = k.outTangent = Keyframe::kStep;
  return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::Polyline(const std::vector<std::pair<float, float>>& points) {
  AnimationCurve c = Empty();
  for (auto [t, v] : points) c.AddKey(t, v);
  auto& k = c.keys_;
  // Slopes are set only after all points are sorted and merged, so no time difference is 0. Points
  // (0, 0), (1, 2), (3, 0) give slopes 2 and -1, and the middle key gets 2 in and -1 out.
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    float slope = (k[i + 1].value - k[i].value) / (k[i + 1].time - k[i].time);
    k[i].outTangent = slope;
    k[i + 1].inTangent = slope;
  }
  return c;
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
  } else {
    it = keys_.insert(it, key);
  }
  return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // NaN fails both range tests below and would make the search return the end iterator.
  if (std::isnan(time)) time = keys_.front().time;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;

  // The time is now strictly inside the range, so a key exists on both sides. A time exactly on a
  // key makes that key the left one, so a step changes right at its key.
  auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  // Must come before the formula, where an infinite tangent times 0 would give NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  float dt = k1.time - k0.time;
  // Tangents are slopes per time unit, hence the factor dt below. With flat tangents from (0, 0)
  // to (2, 10), time 0.5 gives s = 0.25, h01 = 0.15625 and the result 1.5625.
  float s = (time - k0.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
