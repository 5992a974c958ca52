#pragma once
// The code points the game's text draws visibly, as ranges: the service refuses names that hold
// any other character but spaces (server/display_name_glyphs.inc is this table, written by
// make_name_glyphs from the fonts the game finds).
//
// A code point counts when both DejaVu faces the labels draw with (regular and bold) have a glyph
// for it, the layout gives it a width (it is no space, control or zero-width character, by the
// game's own metrics) and the glyph the renderer draws at the metrics' reference size leaves ink.

#include <string>
#include <vector>

#include "engine/render/font_system.h"

namespace tools {

struct GlyphRange {
  char32_t first = 0;
  char32_t last = 0;  // inclusive
  bool operator==(const GlyphRange&) const = default;
};

// Empty, with an engine warning, when a face cannot be opened.
std::vector<GlyphRange> VisibleGlyphRanges(const engine::FontFiles& files);

// The table's source text (one "{0xFIRST, 0xLAST}," line a range, after a comment naming the
// fonts by file name).
std::string GlyphTableSource(const std::vector<GlyphRange>& ranges, const engine::FontFiles& files);

}  // namespace tools
