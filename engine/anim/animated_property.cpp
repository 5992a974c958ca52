/*
 * Resolves property names to binders and moves floats between clip tracks and scene objects
 * through them. FindAnimatedProperty does the name lookup once and returns a ref with a raw binder
 * pointer, which the read and write functions then use without a lookup. Registry entries are
 * changed in place and never erased, which keeps those pointers valid.
 */
#include "engine/anim/animated_property.h"

#include <map>
#include <memory>

#include "engine/core/scene_object.h"

namespace engine {
namespace {

using Registry = std::map<std::string, std::unique_ptr<AnimatedPropertyBinder>, std::less<>>;

// Channels 0, 1 and 2 are x, y and z, matching ChannelIndex.
AnimatedPropertyBinder Vector3Binder(Vector3 (SceneObject::*get)() const,
                                     void (SceneObject::*set)(Vector3)) {
  AnimatedPropertyBinder b;
  b.channels = 3;
  b.read = [get](const SceneObject& o, float* out) {
    Vector3 v = (o.*get)();
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    return true;
  };
  b.write = [set](SceneObject& o, const float* v) { (o.*set)(Vector3{v[0], v[1], v[2]}); };
  return b;
}

// The built-in binders are added on first use, before any other registration can reach the map, so
// a registration under a built-in name replaces it. The transparent comparator lets find take a
// string_view without building a string.
Registry& registry() {
  static Registry r = [] {
    Registry built;
    built["localPosition"] = std::make_unique<AnimatedPropertyBinder>(
        Vector3Binder(&SceneObject::LocalPosition, &SceneObject::SetLocalPosition));
    built["localScale"] = std::make_unique<AnimatedPropertyBinder>(
        Vector3Binder(&SceneObject::LocalScale, &SceneObject::SetLocalScale));
    built["localEulerAngles"] = std::make_unique<AnimatedPropertyBinder>(
        Vector3Binder(&SceneObject::LocalEulerAngles, &SceneObject::SetLocalEulerAngles));
    AnimatedPropertyBinder active;
    active.channels = 1;
    active.read = [](const SceneObject& o, float* out) {
      out[0] = o.ActiveSelf() ? 1.0f : 0.0f;
      return true;
    };
    active.write = [](SceneObject& o, const float* v) { o.SetActive(v[0] > 0.5f); };
    built["active"] = std::make_unique<AnimatedPropertyBinder>(std::move(active));
    return built;
  }();
  return r;
}

// Both spellings share an index, so "g" and "y" are channel 1. Anything but one known letter gives
// -1.
int ChannelIndex(std::string_view suffix) {
  if (suffix.size() != 1) return -1;
  switch (suffix[0]) {
    case 'x':
    case 'r':
      return 0;
    case 'y':
    case 'g':
      return 1;
    case 'z':
    case 'b':
      return 2;
    case 'w':
    case 'a':
      return 3;
    default:
      return -1;
  }
}

}  // namespace

void RegisterAnimatedProperty(std::string name, AnimatedPropertyBinder binder) {
  // Only the lower bound is enforced here; above 16 channels, reads and single-channel writes
  // refuse the binder.
  if (binder.channels < 1) binder.channels = 1;
  // Replaced in place, so that refs resolved earlier stay valid.
  auto& slot = registry()[std::move(name)];
  if (slot) {
    *slot = std::move(binder);
  } else {
    slot = std::make_unique<AnimatedPropertyBinder>(std::move(binder));
  }
}

void UnregisterAnimatedProperty(std::string_view name) {
  auto& r = registry();
  auto it = r.find(name);
  if (it == r.end()) return;
  // Outstanding refs may still point here: leave an inert binder rather than free it.
  it->second->read = nullptr;
  // An empty write also makes FindAnimatedProperty treat the name as unknown. Registering the name
  // again brings old refs back to life.
  it->second->write = nullptr;
}

AnimatedPropertyRef FindAnimatedProperty(std::string_view name) {
  auto& r = registry();
  auto usable = [](const AnimatedPropertyBinder& b) { return static_cast<bool>(b.write); };
  // The full name is tried first, so a registered name that contains a dot wins over its reading
  // as property and channel.
  if (auto it = r.find(name); it != r.end() && usable(*it->second)) return {it->second.get(), -1};
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  // "localPosition.y" splits into "localPosition" and channel 1. "localPosition.w" gives channel
  // 3, which a 3-channel binder doesn't have, so the result is a null ref.
  int channel = ChannelIndex(name.substr(dot + 1));
  auto it = r.find(name.substr(0, dot));
  if (channel < 0 || it == r.end() || !usable(*it->second) || channel >= it->second->channels)
    return {};
  return {it->second.get(), channel};
}

bool ReadAnimatedProperty(const AnimatedPropertyRef& ref, const SceneObject& object, float* out) {
  if (!ref || !ref.binder->read) return false;
  float all[16];
  int n = ref.binder->channels;
  // Checked before the reader runs, which would otherwise write past the buffer.
  if (n > 16) return false;
  if (!ref.binder->read(object, all)) return false;
  if (ref.channel < 0) {
    for (int i = 0; i < n; ++i) out[i] = all[i];
  } else {
    out[0] = all[ref.channel];
  }
  return true;
}

void WriteAnimatedProperty(const AnimatedPropertyRef& ref, SceneObject& object,
                           const float* values) {
  if (!ref || !ref.binder->write) return;
  if (ref.channel < 0) {
    ref.binder->write(object, values);
    return;
  }
  float all[16];
  // A binder can only write all its channels, so the present values are read first and one is
  // replaced: (1, 2, 3) with 9 for channel 1 becomes (1, 9, 3). If the read fails nothing is
  // written, as the other channels would be garbage.
  if (ref.binder->channels > 16 || !ref.binder->read || !ref.binder->read(object, all)) return;
  all[ref.channel] = values[0];
  ref.binder->write(object, all);
}

}  // namespace engine
