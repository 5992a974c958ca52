/*
 * Builds up a clip by appending tracks and inserting events in time order; each call returns the
 * clip, so calls can be chained. The typed track functions split their points into one curve per
 * channel and end in AddTrack. The length is fixed at construction because AddEvent limits event
 * times to it.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A length that is NaN, infinite, zero or negative becomes 0, and all events of such a clip then
// land at time 0.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)),
      length_(std::isfinite(length) && length > 0 ? length : 0),
      loop_(loop) {}

AnimationClip& AnimationClip::AddTrack(std::string path, std::string property,
                                       std::vector<AnimationCurve> curves) {
  tracks_.push_back({std::move(path), std::move(property), std::move(curves)});
  return *this;
}

AnimationClip& AnimationClip::AddVector3Track(
    std::string path, std::string property, const std::vector<std::pair<float, Vector3>>& points) {
  // The curves must be passed on in the order x, y, z, the channel order of the Vector3 binders.
  std::vector<std::pair<float, float>> x, y, z;
  for (auto& [t, v] : points) {
    x.emplace_back(t, v.x);
    y.emplace_back(t, v.y);
    z.emplace_back(t, v.z);
  }
  return AddTrack(
      std::move(path), std::move(property),
      {AnimationCurve::Polyline(x), AnimationCurve::Polyline(y), AnimationCurve::Polyline(z)});
}

AnimationClip& AnimationClip::AddColorTrack(std::string path,
                                            const std::vector<std::pair<float, Color>>& points,
                                            std::string property) {
  std::vector<std::pair<float, float>> ch[4];
  for (auto& [t, c] : points) {
    ch[0].emplace_back(t, c.r);
    ch[1].emplace_back(t, c.g);
    ch[2].emplace_back(t, c.b);
    ch[3].emplace_back(t, c.a);
  }
  return AddTrack(std::move(path), std::move(property),
                  {AnimationCurve::Polyline(ch[0]), AnimationCurve::Polyline(ch[1]),
                   AnimationCurve::Polyline(ch[2]), AnimationCurve::Polyline(ch[3])});
}

AnimationClip& AnimationClip::AddActivationTrack(std::string path,
                                                 const std::vector<std::pair<float, bool>>& keys) {
  std::vector<Keyframe> k;
  // The values 1 and 0 lie on either side of the "active" binder's 0.5 threshold. The zero
  // tangents are placeholders that Steps overwrites.
  for (auto [t, on] : keys) k.push_back({t, on ? 1.0f : 0.0f, 0, 0});
  return AddCurve(std::move(path), "active", AnimationCurve::Steps(std::move(k)));
}

AnimationClip& AnimationClip::AddEvent(AnimationEvent event) {
  // Infinity is caught here too and goes to 0, not to the end of the clip.
  if (!std::isfinite(event.time) || event.time < 0) event.time = 0;
  if (event.time > length_) event.time = length_;
  // Finds the place after events of equal time, so these keep the order in which they were added.
  auto it = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(it, std::move(event));
  return *this;
}

}  // namespace engine
