#pragma once
// A material: a named shader with float, integer and colour properties by name and the main
// texture's offset and scale. Graphics share a material through a shared pointer; code that
// needs its own copy makes one (`Material::Instance(*other)`, or
// `std::make_shared<Material>(*other)`) and assigns it.
//
// What the renderer honours (render/renderer.h draws it; other names are kept but not drawn):
//
//   property        kind           default  effect
//   _Color          colour         white    multiplies the graphic's colour (alpha too)
//   _AddColor       colour         clear    added over what is drawn: rgb × alpha, additively
//   _FillAmount     float or int   1        images: only this fraction of the rectangle shows,
//                                           cut from the side `_FillOrigin` names (0 left,
//                                           1 right, 2 bottom, 3 top; default 0); the sprite is
//                                           not squeezed, its far part is cut off
//   _FillU          float or int   1        lines and polygons: the fraction of a poly-line
//                                           drawn from its first point (by length); of an
//                                           image, the same as `_FillAmount` from the left
//   _Grayscale      float or int   0        0..1: mixes the sprite's and colour's pixels
//                                           toward their grey (luma); 1 is fully grey; the
//                                           shader name "UI/Grayscale" means 1
//   main texture offset and scale            images: the sprite repeats (wraps) across the
//                                           rectangle; texture coordinate = local fraction ×
//                                           scale + offset, in texture widths and heights, so
//                                           an offset of (0.25, 0) moves the picture a quarter
//                                           of its width to the left
// A float and an integer of the same name are one value to the renderer: the latest write wins.
// Fractions are clamped to [0, 1]. Labels honour `_Color` only; particle emitters, polygons
// and lines honour `_Color`, `_AddColor` and `_FillU`.

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

// The properties of a material that the renderer reads, kept up to date by the setters.
struct MaterialParams {
  Color color = Color::White();    // _Color
  Color addColor{0, 0, 0, 0};      // _AddColor
  float fillAmount = 1;            // _FillAmount
  int fillOrigin = 0;              // _FillOrigin
  float fillU = 1;                 // _FillU
  float grayscale = 0;             // _Grayscale (or the "UI/Grayscale" shader)
  Vector2 textureOffset{0, 0};
  Vector2 textureScale{1, 1};

  bool HasColor() const { return !(color == Color::White()); }
  bool HasAdd() const { return addColor.a > 0 && (addColor.r > 0 || addColor.g > 0 || addColor.b > 0); }
  bool Tiles() const { return !(textureOffset == Vector2{0, 0}) || !(textureScale == Vector2{1, 1}); }
};

class Material {
 public:
  explicit Material(std::string name = "Default UI Material", std::string shader = "UI/Default")
      : name_(std::move(name)), shader_(std::move(shader)) {
    Recompute();
  }

  // A new material copied from `source` (the per-object copy that instance components make).
  static std::shared_ptr<Material> Instance(const Material& source) {
    return std::make_shared<Material>(source);
  }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader);

  void SetFloat(const std::string& property, float value);
  float GetFloat(const std::string& property) const;  // 0 when unset
  bool HasFloat(const std::string& property) const { return floats_.count(property) > 0; }
  void SetInt(const std::string& property, int value);
  int GetInt(const std::string& property) const;  // 0 when unset
  bool HasInt(const std::string& property) const { return ints_.count(property) > 0; }
  void SetColor(const std::string& property, Color value);
  Color GetColor(const std::string& property) const;  // white when unset
  bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }
  const std::map<std::string, float>& Floats() const { return floats_; }
  const std::map<std::string, int>& Ints() const { return ints_; }
  const std::map<std::string, Color>& Colors() const { return colors_; }

  const std::string& MainTexture() const { return mainTexture_; }
  void SetMainTexture(std::string name) { mainTexture_ = std::move(name); }
  Vector2 MainTextureOffset() const { return params_.textureOffset; }
  void SetMainTextureOffset(Vector2 offset);
  Vector2 MainTextureScale() const { return params_.textureScale; }
  void SetMainTextureScale(Vector2 scale);

  // What the renderer honours (see above); cheap to read every frame.
  const MaterialParams& Params() const { return params_; }
  // Bumped by every change; renderers key cached pictures by it.
  uint64_t Version() const { return version_; }

  // The shared default UI material (do not change it; copy it).
  static std::shared_ptr<Material> Default();

 private:
  void Honour(const std::string& property, float value);
  void Recompute();

  std::string name_;
  std::string shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, Color> colors_;
  std::string mainTexture_;
  MaterialParams params_;
  float grayscaleProperty_ = 0;
  uint64_t version_ = 0;
};

}  // namespace engine
