/*
 * Gives label layout its glyph sizes, worked out as fixed fractions of the font size, and keeps
 * one process-wide table from font names to metrics. A name that is not in the table gets the
 * default metrics. Registering, replacing the default and resetting each raise a counter, which
 * tells a holder of older results that they may be stale.
 */
#include "engine/ui/font_metrics.h"

#include <map>

namespace engine {

FaceMetrics HeadlessFontMetrics::Face(float size) const {
  return {kAscender * size, kDescender * size, kLineHeight * size};
}

GlyphMetrics HeadlessFontMetrics::Glyph(char32_t c, float size, uint32_t) const {
  float advance = kAdvance * size;
  if (c == '\t') advance = 2 * size;
  if (c < 0x20 && c != '\t') advance = 0;
  // Zero-width space, soft hyphen and byte order mark take no room, though HasCharacter() accepts
  // the first two.
  if (c == 0x200B || c == 0xAD || c == 0xFEFF) advance = 0;
  return {advance, 0, advance, kDescender * size, kAscender * size};
}

bool HeadlessFontMetrics::HasCharacter(char32_t c) const {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x24F) || (c >= 0x2000 && c <= 0x206F) ||
         c == 0x20AC;
}

namespace {
struct Library {
  // The transparent comparator lets Find() look up a string_view without building a string.
  std::map<std::string, std::shared_ptr<const FontMetrics>, std::less<>> fonts;
  std::shared_ptr<const FontMetrics> fallback = std::make_shared<HeadlessFontMetrics>();
  uint64_t version = 1;
};
Library& Lib() {
  static Library lib;
  return lib;
}
}  // namespace

void FontLibrary::Register(const std::string& name, std::shared_ptr<const FontMetrics> metrics) {
  if (metrics)
    Lib().fonts[name] = std::move(metrics);
  else
    Lib().fonts.erase(name);
  ++Lib().version;
}

// The caller shares ownership, so metrics in use outlive a later Register() or Reset().
std::shared_ptr<const FontMetrics> FontLibrary::Find(std::string_view name) {
  auto it = Lib().fonts.find(name);
  return it == Lib().fonts.end() ? Lib().fallback : it->second;
}

bool FontLibrary::IsRegistered(std::string_view name) {
  return Lib().fonts.find(name) != Lib().fonts.end();
}

void FontLibrary::SetDefault(std::shared_ptr<const FontMetrics> metrics) {
  Lib().fallback = metrics ? std::move(metrics) : std::make_shared<HeadlessFontMetrics>();
  ++Lib().version;
}

std::shared_ptr<const FontMetrics> FontLibrary::Default() {
  return Lib().fallback;
}

void FontLibrary::Reset() {
  Lib().fonts.clear();
  Lib().fallback = std::make_shared<HeadlessFontMetrics>();
  ++Lib().version;
}

uint64_t FontLibrary::Version() {
  return Lib().version;
}

}  // namespace engine
