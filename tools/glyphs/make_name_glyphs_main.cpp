// Writes the table of the code points the game's text draws visibly (server/display_name_glyphs.inc)
// from the fonts the game finds:
//   cmake --build build --target make_name_glyphs && build/tools/make_name_glyphs [OUTPUT]

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/render/font_system.h"
#include "tools/glyphs/name_glyphs.h"

int main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : std::string(TRAINER_SOURCE_DIR) + "/server/display_name_glyphs.inc";
  const auto files = engine::FindFontFiles(engine::DefaultFontFolders());
  if (!files) {
    std::fprintf(stderr, "make_name_glyphs: no DejaVuSans.ttf in the font folders\n");
    return 1;
  }
  const auto ranges = tools::VisibleGlyphRanges(*files);
  if (ranges.empty()) {
    std::fprintf(stderr, "make_name_glyphs: the fonts could not be read\n");
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << tools::GlyphTableSource(ranges, *files);
  if (!out.flush()) {
    std::fprintf(stderr, "make_name_glyphs: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("%s: %zu ranges\n", output.c_str(), ranges.size());
  return 0;
}
