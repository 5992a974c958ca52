#pragma once
// Drawable UI elements.
//
// - `Graphic`: colour, raycast target flag, material, and a transition tint that selectables
//   cross-fade. What a renderer draws is `EffectiveColor()`: colour × tint, with the alpha also
//   multiplied by the canvas groups above (`InheritedAlpha()`). A graphic draws and hit-tests
//   within its object's rectangle, and only under an enabled canvas (see ui_system.h).
// - `Image`: a sprite by name, the way it is drawn (simple, sliced, tiled, filled) and, when
//   filled, the fill method, origin, direction and amount. `FillPolygon` gives the visible part.
// - `Mask`, `RectMask2D`: clip the drawing and the hit tests of everything below them to their
//   rectangle. A mask whose graphic is hidden (`ShowMaskGraphic` off) still clips and still
//   takes hits.
// - `Sprites`: optional sizes of named sprites (for native sizes and preferred layout sizes).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/camera.h"
#include "engine/ui/layout.h"
#include "engine/ui/material.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // The assigned material, or the shared default. The renderer honours its parameters
  // (material.h: `_Color`, `_AddColor`, `_FillAmount`, `_FillU`, `_Grayscale`, texture offset
  // and scale).
  std::shared_ptr<Material> GetMaterial() const;
  // The same without a shared-pointer copy (for reading every frame).
  const Material& MaterialRef() const { return material_ ? *material_ : DefaultMaterialRef(); }
  void SetMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsInstance_ = false;
  }
  bool HasOwnMaterial() const { return material_ != nullptr; }
  // The graphic's own copy of its material: made from the current one on first call and
  // assigned; later calls return that copy (what material-instance components change).
  Material& MaterialInstance();

  // --- transition tint
  Color TintColor() const;
  // Fades the tint to `target` over `duration` seconds of unscaled (or scaled) time; 0 is at
  // once. Without `useAlpha` the tint's alpha stays.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true,
                      bool useAlpha = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);

  // Product of the canvas groups' alphas above (up to one that ignores its parents).
  float InheritedAlpha() const;
  Color EffectiveColor() const;

  RectTransform* GetRectTransform() const;
  // The nearest enabled canvas at or above this object.
  Canvas* GetCanvas() const;
  std::array<Vector3, 4> WorldCorners() const;
  // Whether a screen point hits this graphic's rectangle (masks and groups not considered).
  virtual bool Raycast(Vector2 screen, const Camera* camera) const;
  virtual void SetNativeSize() {}

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
  Color tint_ = Color::White();
  static const Material& DefaultMaterialRef();
  bool ownsInstance_ = false;
  Color fadeFrom_ = Color::White(), fadeTo_ = Color::White();
  float FadeClock() const;
  float fadeDuration_ = 0, fadeStart_ = 0;
  bool fading_ = false, fadeUnscaled_ = true;
};

struct SpriteInfo {
  Vector2 size{0, 0};             // pixels
  std::array<float, 4> border{};  // left, bottom, right, top (for sliced drawing)
  float pixelsPerUnit = 100;
};

class Sprites {
 public:
  static void Register(const std::string& name, SpriteInfo info);
  static const SpriteInfo* Find(const std::string& name);
  static void Clear();
};

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins per method. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  // Radial180: 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.

  const std::string& SpriteName() const { return sprite_; }
  void SetSprite(std::string name);
  Type GetType() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = mathf::Clamp01(amount); }
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  // The visible part in the rectangle's local space, counter-clockwise: the whole rectangle
  // unless filled; empty when nothing shows.
  std::vector<Vector2> FillPolygon() const;
  // Size of the registered sprite, or zero.
  Vector2 SpriteSize() const;
  void SetNativeSize() override;

  float MinWidth() const override { return 0; }
  float MinHeight() const override { return 0; }
  float PreferredWidth() const override { return SpriteSize().x; }
  float PreferredHeight() const override { return SpriteSize().y; }

 private:
  std::string sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

// Clips what is below to this object's rectangle.
class Mask : public Component {
 public:
  bool ShowMaskGraphic() const { return showGraphic_; }
  void SetShowMaskGraphic(bool show) { showGraphic_ = show; }

 private:
  bool showGraphic_ = true;
};

class RectMask2D : public Component {};

}  // namespace engine
