/*
 * Tries Unicode code points one by one against the regular and bold faces and turns the survivors
 * into source text. The walk yields inclusive ranges in ascending order, which GlyphTableSource
 * prints in the order given, below a comment with the font names. An empty result means that a
 * face did not open or that nothing passed, so a caller has to check for it before writing a
 * table.
 */
#include "tools/glyphs/name_glyphs.h"

#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/ui/unicode.h"

namespace tools {
namespace {

// The glyph SDL2_ttf renders for `c` has a pixel that is not fully transparent.
bool LeavesInk(TTF_Font* font, char32_t c) {
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  bool ink = false;
  // A failed lock counts as no ink, but the surface is still freed below.
  if (SDL_LockSurface(s) == 0) {
    for (int y = 0; y < s->h && !ink; ++y) {
      // pitch is in bytes and may include padding, so the row offset is added before the cast to
      // 32-bit pixels.
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w && !ink; ++x) ink = (row[x] & s->format->Amask) != 0;
    }
    SDL_UnlockSurface(s);
  }
  SDL_FreeSurface(s);
  return ink;
}

}  // namespace

std::vector<GlyphRange> VisibleGlyphRanges(const engine::FontFiles& files) {
  std::shared_ptr<engine::FontFace> regular = engine::FontFace::Open(files.regular);
  std::shared_ptr<engine::FontFace> bold = files.bold.empty() ? regular : engine::FontFace::Open(files.bold);
  if (!regular || !bold) return {};
  const int size = engine::TtfFontMetrics::kReferenceSize;
  const engine::TtfFontMetrics regularMetrics(regular, nullptr);
  const engine::TtfFontMetrics boldMetrics(bold, nullptr);
  struct Face {
    const engine::TtfFontMetrics& metrics;
    TTF_Font* font;
  };
  const Face faces[] = {{regularMetrics, regular->AtSize(size)}, {boldMetrics, bold->AtSize(size)}};
  std::vector<GlyphRange> ranges;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (engine::ui_text::IsWhitespace(c)) continue;
    bool shown = true;
    for (const Face& face : faces) {
      // && stops at the first failure, so only a code point with a glyph and a width is rendered,
      // which is the costly step.
      shown = TTF_GlyphIsProvided32(face.font, static_cast<Uint32>(c)) != 0 &&
              face.metrics.Glyph(c, static_cast<float>(size), 0).advance > 0 && LeavesInk(face.font, c);
      if (!shown) break;
    }
    if (!shown) continue;
    // Walking upwards lets a neighbour extend the last range: 0x41, 0x42 and 0x44 give {0x41,
    // 0x42} and {0x44, 0x44}.
    if (!ranges.empty() && ranges.back().last + 1 == c)
      ranges.back().last = c;
    else
      ranges.push_back({c, c});
  }
  return ranges;
}

std::string GlyphTableSource(const std::vector<GlyphRange>& ranges, const engine::FontFiles& files) {
  auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  std::string out = "// The code points the game's text draws visibly: both " + name(files.regular) + " and " +
                    name(files.bold.empty() ? files.regular : files.bold) +
                    "\n// have a glyph with ink and a width for them. Written by make_name_glyphs "
                    "(tools/glyphs);\n// tests/tools compares it with the fonts.\n";
  // The longest line, with 0x10FFFF twice, takes 23 bytes including its terminator.
  char line[40];
  for (const GlyphRange& r : ranges) {
    std::snprintf(line, sizeof line, "{0x%04X, 0x%04X},\n", static_cast<unsigned>(r.first),
                  static_cast<unsigned>(r.last));
    out += line;
  }
  return out;
}

}  // namespace tools
