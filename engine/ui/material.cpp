/*
 * Stores material properties by name and folds the ones the renderer reads into `params_`. Float
 * and integer setters keep the raw value in separate maps, then hand it to `Honour`, which ends in
 * `Recompute` for names it knows; colours and texture transforms go straight to `params_`. Each
 * setter here raises `version_`, which outdates pictures cached under the old number.
 */
#include "engine/ui/material.h"

namespace engine {

namespace {
constexpr const char* kGrayscaleShader = "UI/Grayscale";
}

// The shader name outranks the stored property without erasing it: with `_Grayscale` at 0.4,
// "UI/Grayscale" gives 1, and switching to another shader gives 0.4 again.
void Material::Recompute() {
  params_.grayscale = shader_ == kGrayscaleShader ? 1.0f : mathf::Clamp01(grayscaleProperty_);
  ++version_;
}

void Material::SetShader(std::string shader) {
  shader_ = std::move(shader);
  Recompute();
}

void Material::Honour(const std::string& property, float value) {
  if (property.size() < 2 || property[0] != '_') return;
  if (property == "_FillAmount") {
    params_.fillAmount = mathf::Clamp01(value);
  } else if (property == "_FillU") {
    params_.fillU = mathf::Clamp01(value);
  } else if (property == "_FillOrigin") {
    // The cast drops the fraction before the range check, so 2.9 selects 2 and 4 falls back to 0.
    int o = static_cast<int>(value);
    params_.fillOrigin = o < 0 || o > 3 ? 0 : o;
  } else if (property == "_Grayscale") {
    grayscaleProperty_ = value;
  } else {
    return;
  }
  Recompute();
}

void Material::SetFloat(const std::string& property, float value) {
  floats_[property] = value;
  ++version_;
  Honour(property, value);
}

void Material::SetInt(const std::string& property, int value) {
  ints_[property] = value;
  ++version_;
  Honour(property, static_cast<float>(value));
}

void Material::SetColor(const std::string& property, Color value) {
  colors_[property] = value;
  if (property == "_Color")
    params_.color = value;
  else if (property == "_AddColor")
    params_.addColor = value;
  ++version_;
}

void Material::SetMainTextureOffset(Vector2 offset) {
  params_.textureOffset = offset;
  ++version_;
}

void Material::SetMainTextureScale(Vector2 scale) {
  params_.textureScale = scale;
  ++version_;
}

float Material::GetFloat(const std::string& property) const {
  // Looks only at floats: a name written just through `SetInt` reads as 0 here.
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

int Material::GetInt(const std::string& property) const {
  auto it = ints_.find(property);
  return it == ints_.end() ? 0 : it->second;
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

std::shared_ptr<Material> Material::Default() {
  static std::shared_ptr<Material> material = std::make_shared<Material>();
  return material;
}

}  // namespace engine
