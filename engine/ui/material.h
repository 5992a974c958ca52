#pragma once
// A material: a named shader with float, integer and colour properties by name and the main
// texture's offset and scale. Graphics share a material through a shared pointer; code that
// needs its own copy makes one (`std::make_shared<Material>(*other)`) and assigns it.

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string name = "Default UI Material", std::string shader = "UI/Default")
      : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  float GetFloat(const std::string& property) const;  // 0 when unset
  bool HasFloat(const std::string& property) const { return floats_.count(property) > 0; }
  void SetInt(const std::string& property, int value) { ints_[property] = value; }
  int GetInt(const std::string& property) const;  // 0 when unset
  bool HasInt(const std::string& property) const { return ints_.count(property) > 0; }
  void SetColor(const std::string& property, Color value) { colors_[property] = value; }
  Color GetColor(const std::string& property) const;  // white when unset
  const std::map<std::string, float>& Floats() const { return floats_; }
  const std::map<std::string, int>& Ints() const { return ints_; }
  const std::map<std::string, Color>& Colors() const { return colors_; }

  const std::string& MainTexture() const { return mainTexture_; }
  void SetMainTexture(std::string name) { mainTexture_ = std::move(name); }
  Vector2 MainTextureOffset() const { return offset_; }
  void SetMainTextureOffset(Vector2 offset) { offset_ = offset; }
  Vector2 MainTextureScale() const { return scale_; }
  void SetMainTextureScale(Vector2 scale) { scale_ = scale; }

  // The shared default UI material (do not change it; copy it).
  static std::shared_ptr<Material> Default();

 private:
  std::string name_;
  std::string shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, Color> colors_;
  std::string mainTexture_;
  Vector2 offset_{0, 0};
  Vector2 scale_{1, 1};
};

}  // namespace engine
