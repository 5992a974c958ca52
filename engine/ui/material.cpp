#include "engine/ui/material.h"

namespace engine {

float Material::GetFloat(const std::string& property) const {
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
