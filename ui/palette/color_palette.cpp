/*
 * Reads palette JSON into records and serves them as colours by role. NQInitialize turns the
 * records into a hash table keyed by the role's member name, and GetColor, HasColor and
 * HexifyColor read that table. ThemeColor is the static route that also works without an
 * initialised manager, because it can fall back on a second table built from the default resource.
 * Renaming an enum member therefore breaks its match with the palette file.
 */
#include "ui/palette/color_palette.h"

#include <cmath>

#include "engine/data/json.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"

const engine::TypeInfo& ColorPaletteData::ColorRGBA::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<ColorRGBA>("ColorPaletteData+ColorRGBA")
          .Field("r", &ColorRGBA::r)
          .Field("g", &ColorRGBA::g)
          .Field("b", &ColorRGBA::b)
          .Field("a", &ColorRGBA::a)
          .Done();
  return type;
}

const engine::TypeInfo& ColorPaletteData::ColorPaletteInfo::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<ColorPaletteInfo>("ColorPaletteData+ColorPaletteInfo")
          .Field("LookupKey", &ColorPaletteInfo::LookupKey)
          .Field("ColorValue", &ColorPaletteInfo::ColorValue)
          .Done();
  return type;
}

const engine::TypeInfo& ColorPaletteData::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<ColorPaletteData>("ColorPaletteData")
                                           .Field("Data", &ColorPaletteData::Data)
                                           .Done();
  return type;
}

bool ColorPaletteData::FromJsonText(std::string_view text, ColorPaletteData& out) {
  std::string error;
  if (engine::json::Deserialize(text, out, &error)) return true;
  ZJDebug::LogError("ColorPaletteData: cannot read the palette: " + error);
  return false;
}

bool ColorPaletteData::LoadResource(std::string_view resourcePath, ColorPaletteData& out) {
  std::optional<std::string> text = engine::LoadTextResource(resourcePath);
  if (!text) {
    ZJDebug::LogError("ColorPaletteData: palette resource not found: " + std::string(resourcePath));
    return false;
  }
  return FromJsonText(*text, out);
}

void ColorPaletteManager::NQInitialize() {
  SetUpInstance();
  // Both containers are emptied so that a repeated call rebuilds the table from the current
  // palette and lets missing roles be logged again.
  _lookup.clear();
  reported_.clear();
  // Set before loading, so after a failed load GetColor reports a role as missing from the
  // palette, not as asked for too early.
  initialized_ = true;
  std::shared_ptr<const ColorPaletteData> data = _colorPaletteData;
  if (!data) {
    auto loaded = std::make_shared<ColorPaletteData>();
    // On failure _colorPaletteData stays null, so another NQInitialize tries the resource again.
    if (!ColorPaletteData::LoadResource(kDefaultDataResource, *loaded)) return;
    data = _colorPaletteData = std::move(loaded);
  }
  // emplace leaves an existing key alone, so the first record wins, as it does in the catalogue's
  // own palette search.
  for (const ColorPaletteData::ColorPaletteInfo& info : data->Data) {
    if (!_lookup.emplace(info.LookupKey, info.ColorValue.ToColor()).second)
      ZJDebug::LogError("ColorPaletteManager: the palette has the key \"" + info.LookupKey +
                        "\" more than once; the later record is skipped");
  }
}

void ColorPaletteManager::ReportMissing(const std::string& name, const char* why) const {
  // Only the role name is remembered, not the reason, so a role is logged once until NQInitialize
  // clears the set.
  if (!reported_.insert(name).second) return;
  ZJDebug::LogError("ColorPaletteManager: " + std::string(why) + " " + name + "; using magenta");
}

engine::Color ColorPaletteManager::GetColor(ColorPaletteLookups key) const {
  const std::string name = engine::NameOf(key);
  if (!initialized_) {
    ReportMissing(name, "colour asked for before NQInitialize:");
    return kFallbackColor;
  }
  auto it = _lookup.find(name);
  if (it == _lookup.end()) {
    ReportMissing(name, "the palette has no colour for");
    return kFallbackColor;
  }
  return it->second;
}

bool ColorPaletteManager::HasColor(ColorPaletteLookups key) const {
  // Before NQInitialize the table is empty, so this gives false without logging.
  return _lookup.contains(engine::NameOf(key));
}

std::string ColorPaletteManager::HexifyColor(ColorPaletteLookups key) const {
  return Hexify(GetColor(key));
}

engine::Color ColorPaletteManager::ThemeColor(ColorPaletteLookups key) {
  if (Exists()) {
    const ColorPaletteManager* manager = Instance();
    // HasColor is asked first because GetColor would log a missing role and return magenta, and
    // the shipped palette would not be tried.
    if (manager->IsInitialized() && manager->HasColor(key)) return manager->GetColor(key);
  }
  // Built on the first call that gets past the manager, then kept for the life of the process. If
  // that read fails the table stays empty and later calls do not retry. The text is deserialized
  // directly because LoadResource would log a failure.
  static const std::unordered_map<std::string, engine::Color> shipped = [] {
    std::unordered_map<std::string, engine::Color> table;
    std::optional<std::string> text = engine::LoadTextResource(kDefaultDataResource);
    ColorPaletteData data;
    std::string error;
    if (text && engine::json::Deserialize(*text, data, &error))
      for (const auto& info : data.Data) table.emplace(info.LookupKey, info.ColorValue.ToColor());
    return table;
  }();
  auto it = shipped.find(engine::NameOf(key));
  return it == shipped.end() ? kFallbackColor : it->second;
}

std::string ColorPaletteManager::Hexify(engine::Color color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  for (float channel : {color.r, color.g, color.b, color.a}) {
    float scaled = std::isnan(channel) ? 0.0f : std::round(channel * 255.0f);
    // The range is checked while the value is still a float, since converting an out-of-range
    // float to int is undefined. For example, 0.2392 × 255 is about 60.996, which rounds to 61.
    int v = scaled <= 0 ? 0 : (scaled >= 255 ? 255 : static_cast<int>(scaled));
    // The high four bits give the first digit and the low four the second: 61 is 3 and 13, written
    // "3D".
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
  return out;
}
