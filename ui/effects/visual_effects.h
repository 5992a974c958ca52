#pragma once
// Small scene components for animated backgrounds and per-object material values.
//
// - `ScrollingTexture` (on an object with a UI image): before its first frame the image gets its
//   own copy of its material; every frame `offsetX` returns to 0 when it has reached ±1, then
//   moves by `scrollSpeed` × the frame time (texture widths), and becomes the copy's main texture
//   offset (offsetX, 0), which the renderer shows as the picture scrolling sideways. The copy
//   lives as long as the component: when the component goes, the image returns to the default
//   material if it still shows the copy.
// - `SetMaterialInstanceProperty`: sets shader parameters on one object's own material when it
//   is created (`SetProperties`, in `propertySets` order). `TargetMaterial` is, with
//   `_useGraphicInsteadOfRenderer` off, the renderer's (`_renderer`, a graphic) own material
//   instance on every read; with it on, a copy of `_graphic`'s material made on the first read,
//   assigned to it and kept. A `Float` set writes the float, an `Int` set the value truncated
//   toward zero with the integer setter.
// - `RandomMotionBehavior`: drifts its object out to a random point near where it started and
//   back, once per `speed` seconds, shaped by `curve` (engine time, scaled).

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/material.h"

class ScrollingTexture : public engine::Component {
 public:
  float scrollSpeed = -0.05f;
  float offsetX = 0;

  // The image's copy of its material (null before the first frame).
  engine::Material* MaterialCopy() const { return _material.get(); }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  std::shared_ptr<engine::Material> _material;
  engine::Handle<engine::Image> image_;
};

struct MaterialInstancePropertySet {
  enum class TargetTypes { Float = 0, Int = 1 };
  std::string _property;
  float _value = 0;
  TargetTypes _valueType = TargetTypes::Float;
};

class SetMaterialInstanceProperty : public engine::Component {
 public:
  std::vector<MaterialInstancePropertySet> propertySets;
  engine::Handle<engine::Graphic> _renderer;  // settings group "Renderer"
  bool _useGraphicInsteadOfRenderer = false;   // settings group "UI Element"
  engine::Handle<engine::Graphic> _graphic;

  // The material that is changed; null without a renderer or graphic.
  engine::Material* TargetMaterial();
  void SetProperties();

 protected:
  void OnCreated() override;

 private:
  std::shared_ptr<engine::Material> _materialInstance;
};

class RandomMotionBehavior : public engine::Component {
 public:
  engine::AnimationCurve curve;  // linear 0 → 1 unless set
  engine::Vector3 distance{};
  float speed = 1;
  engine::Vector3 startPos{};
  engine::Vector3 toPos{};
  float timeStart = 0;

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void DrawTarget();
};
