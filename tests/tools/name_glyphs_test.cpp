// The table of what the game's text draws, taken from the fonts the game finds: the service's copy
// (server/display_name_glyphs.inc) is what the fonts give today, and the rule behind it holds for
// the characters that matter.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/font_system.h"
#include "server/display_name.h"
#include "tools/glyphs/name_glyphs.h"

namespace {

// Each test gets a fresh copy of the fonts and the ranges worked out from them. A failed ASSERT in
// SetUp keeps the test body from running, so the tests may dereference files without checking it
// again.
struct NameGlyphs : ::testing::Test {
  void SetUp() override {
    files = engine::FindFontFiles(engine::DefaultFontFolders());
    ASSERT_TRUE(files) << "the game's fonts (fonts-dejavu-core) are not installed";
    ranges = tools::VisibleGlyphRanges(*files);
    ASSERT_FALSE(ranges.empty());
  }
  // Both ends of a range belong to it, so a range of one character has first equal to last. Every
  // range is tried in turn, so the answer does not depend on their order.
  bool InRanges(char32_t c) const {
    for (const tools::GlyphRange& r : ranges)
      if (c >= r.first && c <= r.last) return true;
    return false;
  }
  std::optional<engine::FontFiles> files;
  std::vector<tools::GlyphRange> ranges;
};

// A font update that changes what shows fails here until make_name_glyphs writes the table again.
TEST_F(NameGlyphs, TheServicesTableIsTheOneTheFontsGive) {
  // Opened as binary so that no line ending is translated: the comparison below is of the exact
  // text.
  std::ifstream in(std::string(TRAINER_RESOURCE_DIR) + "/../server/display_name_glyphs.inc", std::ios::binary);
  ASSERT_TRUE(in) << "no server/display_name_glyphs.inc";
  std::stringstream committed;
  committed << in.rdbuf();
  // The whole text is compared, so a change in how the table is laid out fails here just as a
  // changed range does.
  EXPECT_EQ(committed.str(), tools::GlyphTableSource(ranges, *files))
      << "the fonts changed: run build/tools/make_name_glyphs";
}

TEST_F(NameGlyphs, LettersDrawAndBlanksDoNot) {
  struct Case {
    char32_t c;
    bool drawn;
    const char* what;
  } cases[] = {
      {U'A', true, "Latin"},
      {U'é', true, "accented Latin (precomposed)"},
      {U'ß', true, "sharp s"},
      {U'Щ', true, "Cyrillic"},
      {U'Ω', true, "Greek"},
      {U'ש', true, "Hebrew"},
      {U'ب', true, "Arabic"},
      {U'9', true, "digit"},
      {U'♠', true, "a suit"},
      {U' ', false, "space"},
      {0x3000, false, "ideographic space"},
      {0x00A0, false, "no-break space"},
      {0x00AD, false, "soft hyphen: no width in the game's layout"},
      {0x0301, false, "combining accent: no width of its own"},
      {0x200D, false, "zero width joiner"},
      {0xFE0F, false, "variation selector"},
      {0x115F, false, "Hangul filler: no glyph"},
      {0x3164, false, "Hangul filler: no glyph"},
      {0x2800, false, "blank Braille pattern: a glyph without ink"},
      {0xE000, false, "private use: no glyph"},
      {0xF0000, false, "supplementary private use: no glyph"},
      {0xFFFC, false, "object replacement: no width"},
      {0x1D159, false, "null notehead: no glyph"},
      {0x1F468, false, "an emoji the fonts lack"},
      {0x1F600, true, "an emoji the fonts have"},
      {0x1F0A1, true, "a playing card"},
      {0x4E00, false, "a CJK ideograph: no glyph"},
  };
  // Each character is asked of both sources: the ranges just taken from the installed fonts, and
  // the service's own lookup. When only the second check fails, the service disagrees with the
  // fonts; when both fail, the expectation or the fonts have changed.
  for (const Case& c : cases) {
    EXPECT_EQ(InRanges(c.c), c.drawn) << c.what;
    EXPECT_EQ(display_name::Drawn(c.c), c.drawn) << c.what << " (the service's table)";
  }
}

}  // namespace
