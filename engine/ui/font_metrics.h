#pragma once
// Font metrics for laying out labels.
//
// Labels name a font; the library maps names to metrics and falls back to the default. The
// default is the headless model below, so layout is the same everywhere; the renderer can
// register real metrics (from SDL2_ttf) under the fonts' names, or replace the default.
// Glyph boxes are relative to the pen position on the baseline, y up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum FontStyle : uint32_t {
  kFontStyleNormal = 0,
  kFontStyleBold = 1u << 0,
  kFontStyleItalic = 1u << 1,
  kFontStyleUnderline = 1u << 2,
  kFontStyleStrikethrough = 1u << 3,
  kFontStyleSuperscript = 1u << 4,
  kFontStyleSubscript = 1u << 5,
};

struct FaceMetrics {
  float ascender = 0;    // above the baseline (positive)
  float descender = 0;   // below the baseline (negative)
  float lineHeight = 0;  // baseline to baseline
};

struct GlyphMetrics {
  float advance = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual FaceMetrics Face(float size) const = 0;
  virtual GlyphMetrics Glyph(char32_t c, float size, uint32_t style) const = 0;
  virtual bool HasCharacter(char32_t c) const = 0;
};

// Deterministic metrics: every printable character advances 0.5 em, a tab 2 em, control
// characters and zero-width spaces nothing; the box of a glyph spans its advance from the
// descender (−0.2 em) to the ascender (0.8 em); lines are 1.2 em apart. Style does not change
// sizes. Knows Basic Latin, Latin-1, Latin Extended-A/B, general punctuation and the euro sign.
class HeadlessFontMetrics : public FontMetrics {
 public:
  static constexpr float kAdvance = 0.5f;
  static constexpr float kAscender = 0.8f;
  static constexpr float kDescender = -0.2f;
  static constexpr float kLineHeight = 1.2f;

  FaceMetrics Face(float size) const override;
  GlyphMetrics Glyph(char32_t c, float size, uint32_t style) const override;
  bool HasCharacter(char32_t c) const override;
};

class FontLibrary {
 public:
  static void Register(const std::string& name, std::shared_ptr<const FontMetrics> metrics);
  // The named font, else the default.
  static std::shared_ptr<const FontMetrics> Find(std::string_view name);
  static bool IsRegistered(std::string_view name);
  static void SetDefault(std::shared_ptr<const FontMetrics> metrics);  // null: the headless model
  static std::shared_ptr<const FontMetrics> Default();
  // Back to the headless default with no named fonts.
  static void Reset();
  // Bumped by every change, so labels lay out again.
  static uint64_t Version();
};

}  // namespace engine
