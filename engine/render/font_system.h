#pragma once
// Real fonts for labels: the DejaVu faces through SDL2_ttf, as layout metrics and as the fonts
// the renderer rasterizes glyphs with.
//
// - `FindFontFiles` looks for DejaVuSans.ttf and DejaVuSans-Bold.ttf in the folder named by the
//   environment variable TRAINER_FONT_DIR, then in the usual Debian font folders.
// - `TtfFontMetrics` answers the layout's questions from a reference size of the face, scaled
//   linearly to the asked size. A glyph's box is the box SDL2_ttf renders that glyph into:
//   from min(0, ink left) to max(advance, ink right) across, from the face's descent to its
//   ascent up. So the renderer maps each rendered glyph exactly onto the quad the layout gave it,
//   and what is drawn is what the layout measured.
// - Bold text (style bit or the bold metrics) uses the bold face; other styles change no sizes.
// - `InstallDefaultFonts` makes these metrics the label default (and registers them as
//   "DejaVuSans" and "DejaVuSans-Bold"). Without the font files it warns once and labels keep the
//   headless metrics; the renderer then draws placeholder bars for text.
// Main thread only. SDL2_ttf stays initialised for the rest of the process once a face is open.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/font_metrics.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFiles {
  std::string regular;
  std::string bold;  // empty: bold text uses the regular face
};

// Folders searched by default: $TRAINER_FONT_DIR, then the Debian DejaVu folders.
std::vector<std::string> DefaultFontFolders();
// The first folder holding DejaVuSans.ttf (and DejaVuSans-Bold.ttf when present there).
std::optional<FontFiles> FindFontFiles(const std::vector<std::string>& folders);

// One font file opened at any pixel size on demand.
class FontFace {
 public:
  // Null (engine warning) when the file cannot be opened as a font.
  static std::shared_ptr<FontFace> Open(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& Path() const { return path_; }
  // The face at a pixel size (em size, clamped to 1..1024); cached, owned by the face.
  TTF_Font* AtSize(int pixelSize) const;

 private:
  explicit FontFace(std::string path) : path_(std::move(path)) {}
  std::string path_;
  mutable std::map<int, TTF_Font*> sizes_;
};

class TtfFontMetrics : public FontMetrics {
 public:
  static constexpr int kReferenceSize = 128;

  // `bold` may be null (bold text then uses the regular face). With `alwaysBold`, every glyph
  // comes from the bold face.
  TtfFontMetrics(std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold,
                 bool alwaysBold = false);

  FaceMetrics Face(float size) const override;
  GlyphMetrics Glyph(char32_t c, float size, uint32_t style) const override;
  bool HasCharacter(char32_t c) const override;

  // The face a glyph of this style is drawn with.
  const FontFace& FaceFor(uint32_t style) const;
  bool UsesBold(uint32_t style) const;
  // How far the ink of `c` reaches above the baseline, in ems: a capital's or a figure's cap
  // height, a small letter's x-height or ascender; 0 for a glyph without ink.
  float InkTop(char32_t c, uint32_t style) const;

 private:
  struct Box {
    float advance, xMin, xMax;
  };
  const Box& Measure(char32_t c, bool bold) const;
  mutable std::map<std::pair<char32_t, bool>, float> inkTops_;

  std::shared_ptr<FontFace> regular_, bold_;
  bool alwaysBold_;
  float ascent_ = 0, descent_ = 0, lineSkip_ = 0;  // at the reference size
  mutable std::map<std::pair<char32_t, bool>, Box> boxes_;
};

// The metrics `InstallDefaultFonts` installed, or null.
std::shared_ptr<const TtfFontMetrics> InstalledFontMetrics();

// Finds the fonts (in `folders`, or the default folders when empty) and installs them as
// described above. Installing again with the same files is a no-op. False, with an engine
// warning, when no font was found or opened.
bool InstallDefaultFonts(const std::vector<std::string>& folders = {});

}  // namespace engine
