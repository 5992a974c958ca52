/*
 * Drives two per-frame animations, a scrolling texture and a drifting object, and writes shader
 * values once at creation. The two material components change an instance of the material, so
 * other users of the original keep their look. The drifting object runs in cycles: DrawTarget
 * picks a point and restarts the clock, and OnFrame moves out and back until the cycle's time is
 * up.
 */
#include "ui/effects/visual_effects.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

// --- ScrollingTexture ---------------------------------------------------------------------------

void ScrollingTexture::OnStart() {
  engine::Image* image = Owner()->GetComponent<engine::Image>();
  if (!image) return;
  image_ = image;
  _material = engine::Material::Instance(image->MaterialRef());
  image->SetMaterial(_material);
}

void ScrollingTexture::OnFrame() {
  if (!_material) return;
  // Tested before the step, so the offset shown can pass ±1 by one step before it resets.
  if (offsetX >= 1 || offsetX <= -1) offsetX = 0;
  // At the default speed of -0.05 a full texture width takes 1 / 0.05 = 20 seconds.
  offsetX += scrollSpeed * time().DeltaTime();
  _material->SetMainTextureOffset({offsetX, 0});
}

void ScrollingTexture::OnDestroyed() {
  engine::Image* image = image_.Get();
  // Compared by address, so a material that something else has since put on the image is left in
  // place. The copy must still be held here for the comparison.
  if (image && _material && &image->MaterialRef() == _material.get()) image->SetMaterial(nullptr);
  _material.reset();
}

// --- SetMaterialInstanceProperty ----------------------------------------------------------------

engine::Material* SetMaterialInstanceProperty::TargetMaterial() {
  if (!_useGraphicInsteadOfRenderer) {
    engine::Graphic* renderer = _renderer.Get();
    return renderer ? &renderer->MaterialInstance() : nullptr;
  }
  // Without a graphic nothing is stored, so a later call tries again.
  if (!_materialInstance) {
    engine::Graphic* graphic = _graphic.Get();
    if (!graphic) return nullptr;
    _materialInstance = engine::Material::Instance(graphic->MaterialRef());
    graphic->SetMaterial(_materialInstance);
  }
  return _materialInstance.get();
}

void SetMaterialInstanceProperty::SetProperties() {
  engine::Material* target = TargetMaterial();
  if (!target) return;
  for (const MaterialInstancePropertySet& set : propertySets) {
    switch (set._valueType) {
      case MaterialInstancePropertySet::TargetTypes::Float:
        target->SetFloat(set._property, set._value);
        break;
      case MaterialInstancePropertySet::TargetTypes::Int:
        // 2.9 is written as 2 and -2.9 as -2.
        target->SetInt(set._property, static_cast<int>(std::trunc(set._value)));
        break;
    }
  }
}

void SetMaterialInstanceProperty::OnCreated() {
  SetProperties();
}

// --- RandomMotionBehavior -----------------------------------------------------------------------

void RandomMotionBehavior::OnStart() {
  startPos = Owner()->Position();
  DrawTarget();
}

void RandomMotionBehavior::DrawTarget() {
  engine::Random& random = engine::Random::Shared();
  float r1 = random.Range(-1.0f, 1.0f);
  float r2 = random.Range(-1.0f, 1.0f);
  float r3 = random.Range(-1.0f, 1.0f);
  // With distance.x at 10 and r1 at -0.5, the target lies 5 below startPos on x. It is measured
  // from startPos, not from the current position, so the drift never wanders off.
  toPos = startPos + engine::Vector3{r1 * distance.x, r2 * distance.y, r3 * distance.z};
  timeStart = time().TimeSinceStart();
}

void RandomMotionBehavior::OnFrame() {
  // A speed of 0 gives t = 2, which avoids the division and draws a new target each frame without
  // moving the object.
  float t = speed != 0 ? (time().TimeSinceStart() - timeStart) / speed : 2.0f;
  float a = curve.Evaluate(t);
  if (t > 1) {
    DrawTarget();
    return;
  }
  auto lerp = [](engine::Vector3 from, engine::Vector3 to, float f) {
    f = engine::mathf::Clamp01(f);
    return from + (to - from) * f;
  };
  // With a linear curve, t = 0.25 is halfway out and t = 0.75 halfway back. The leg is chosen by t
  // but the fraction by the curve, which has to give 0.5 at t = 0.5 for the legs to meet at toPos.
  Owner()->SetPosition(t < 0.5f ? lerp(startPos, toPos, 2 * a) : lerp(toPos, startPos, 2 * a - 1));
}
