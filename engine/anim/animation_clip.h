#pragma once
// Animation clips: a length, a loop flag, property tracks and events.
//
// - A track animates one property (see animated_property.h) of the animator's object or of a
//   descendant found by a relative path of child names ("" is the animator's own object,
//   "Panel/Title" the child "Title" of its child "Panel"). It holds one curve per channel,
//   evaluated at the clip time.
// - An event names a function; at its time the animator calls the receivers bound to that
//   name (see animator.h). Events are kept in time order; an event at the clip's length fires
//   at the end of each pass.
// Clips are shared, immutable data once a controller uses them.

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"

namespace engine {

struct PropertyTrack {
  std::string path;
  std::string property;
  std::vector<AnimationCurve> curves;  // one per channel of the property
};

struct AnimationEvent {
  float time = 0;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name, float length = 1.0f, bool loop = false);

  const std::string& Name() const { return name_; }
  float Length() const { return length_; }
  bool Loop() const { return loop_; }
  const std::vector<PropertyTrack>& Tracks() const { return tracks_; }
  const std::vector<AnimationEvent>& Events() const { return events_; }

  AnimationClip& AddTrack(std::string path, std::string property,
                          std::vector<AnimationCurve> curves);
  AnimationClip& AddCurve(std::string path, std::string property, AnimationCurve curve) {
    return AddTrack(std::move(path), std::move(property), {std::move(curve)});
  }
  // Straight segments through (time, value) points, per channel.
  AnimationClip& AddVector3Track(std::string path, std::string property,
                                 const std::vector<std::pair<float, Vector3>>& points);
  AnimationClip& AddColorTrack(std::string path, const std::vector<std::pair<float, Color>>& points,
                               std::string property = "color");
  // On/off at the given times; holds each value until the next key.
  AnimationClip& AddActivationTrack(std::string path,
                                    const std::vector<std::pair<float, bool>>& keys);
  AnimationClip& AddEvent(AnimationEvent event);
  AnimationClip& AddEvent(float time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(function);
    return AddEvent(std::move(e));
  }

 private:
  std::string name_;
  float length_;
  bool loop_;
  std::vector<PropertyTrack> tracks_;
  std::vector<AnimationEvent> events_;  // stable-sorted by time
};

}  // namespace engine
