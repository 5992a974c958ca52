/*
 * Binds the track names "color" and "alpha" to the graphics and canvas group of a scene object.
 * Each binder pairs a read, which returns false when it finds no component, with a write that
 * looks the components up again on each call. Nothing is cached between calls, so a track keeps
 * working when components come or go.
 */
#include "engine/render/ui_animation.h"

#include "engine/anim/animated_property.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// Every graphic of the object, without building a list (tracks write every frame).
template <class F>
void ForEachGraphic(SceneObject& o, F&& fn) {
  // A component can be marked destroyed while the object still lists it, so such graphics are
  // skipped.
  for (size_t i = 0; i < o.ComponentCount(); ++i)
    if (auto* g = dynamic_cast<Graphic*>(o.ComponentAt(i)); g && !g->IsDestroyed()) fn(*g);
}

}  // namespace

void RegisterUIAnimatedProperties() {
  AnimatedPropertyBinder color;
  color.channels = 4;
  color.read = [](const SceneObject& o, float* out) {
    const Graphic* g = o.GetComponent<Graphic>();
    if (!g) return false;
    Color c = g->GetColor();
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
    return true;
  };
  color.write = [](SceneObject& o, const float* v) {
    ForEachGraphic(o, [&](Graphic& g) { g.SetColor(Color{v[0], v[1], v[2], v[3]}); });
  };
  RegisterAnimatedProperty("color", std::move(color));

  AnimatedPropertyBinder alpha;
  alpha.channels = 1;
  alpha.read = [](const SceneObject& o, float* out) {
    if (const CanvasGroup* group = o.GetComponent<CanvasGroup>()) {
      out[0] = group->Alpha();
      return true;
    }
    const Graphic* g = o.GetComponent<Graphic>();
    if (!g) return false;
    out[0] = g->Alpha();
    return true;
  };
  alpha.write = [](SceneObject& o, const float* v) {
    // Tests for the group first, as the read does; with a different order a track could read one
    // alpha and drive another.
    if (CanvasGroup* group = o.GetComponent<CanvasGroup>()) {
      group->SetAlpha(v[0]);
      return;
    }
    ForEachGraphic(o, [&](Graphic& g) { g.SetAlpha(v[0]); });
  };
  RegisterAnimatedProperty("alpha", std::move(alpha));
}

}  // namespace engine
