#pragma once
// Registry of properties that clip tracks can animate, looked up by property name.
//
// - A binder reads and writes `channels` floats of one scene object (a position has 3, a
//   colour 4). Built in: "localPosition", "localScale", "localEulerAngles" (3 channels each)
//   and "active" (1 channel: on when the value is above 0.5).
// - Other layers register their own ("color", "alpha" from the UI layer) with
//   `RegisterAnimatedProperty`, normally once at start-up; a later registration under the
//   same name replaces the earlier one.
// - A track may name one channel of a property: "localPosition.x", "color.a". Channel suffixes
//   are x y z w or r g b a. Writing one channel needs the binder's `read`.
// - A binder's `write` is only called with an object that has what it animates, or it checks
//   that itself (a "color" binder on an object without a graphic does nothing).
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;

struct AnimatedPropertyBinder {
  int channels = 1;  // 1 to 16
  // Fills `out[0..channels)`; false when the object has nothing to read.
  std::function<bool(const SceneObject&, float* out)> read;
  std::function<void(SceneObject&, const float* values)> write;
};

void RegisterAnimatedProperty(std::string name, AnimatedPropertyBinder binder);
void UnregisterAnimatedProperty(std::string_view name);

// A resolved property name: the binder and which channel (-1: all channels).
struct AnimatedPropertyRef {
  const AnimatedPropertyBinder* binder = nullptr;
  int channel = -1;
  int Width() const { return channel < 0 ? binder->channels : 1; }
  explicit operator bool() const { return binder != nullptr; }
};

// Null binder when the name (or its channel) is not known.
AnimatedPropertyRef FindAnimatedProperty(std::string_view name);

// Reads / writes the referenced channels (Width() floats). Read fails without a reader.
bool ReadAnimatedProperty(const AnimatedPropertyRef& ref, const SceneObject& object, float* out);
void WriteAnimatedProperty(const AnimatedPropertyRef& ref, SceneObject& object,
                           const float* values);

}  // namespace engine
