/*
 * Locates the font files, opens them through SDL2_ttf and installs the resulting metrics for
 * labels. `InstallDefaultFonts` drives this: `FindFontFiles` picks a folder, `FontFace::Open`
 * opens each file, and `TtfFontMetrics` measures glyphs at the reference size and scales the
 * results. Open sizes, glyph boxes and ink tops are cached in mutable maps that const methods fill
 * without locking. Two function-local statics hold the outcome of the library start and the
 * installed fonts.
 */
#include "engine/render/font_system.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {
namespace {

// The lambda runs once per process, so a failed start is remembered, warned about once and not
// retried.
bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    log::Warning(std::string("fonts: SDL2_ttf failed to start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// The `error_code` overload makes a missing or unreadable folder count as "no file" instead of
// throwing.
bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::vector<std::string> DefaultFontFolders() {
  std::vector<std::string> folders;
  // An empty variable is skipped, as an empty folder name would make the search look in the
  // current directory.
  if (const char* dir = std::getenv("TRAINER_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
  folders.emplace_back("/usr/share/fonts/truetype/dejavu");
  folders.emplace_back("/usr/share/fonts/dejavu");
  folders.emplace_back("/usr/share/fonts/TTF");
  folders.emplace_back("/usr/local/share/fonts");
  return folders;
}

std::optional<FontFiles> FindFontFiles(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::filesystem::path dir(folder);
    // The regular face is required, so a folder with only the bold one is passed over. Bold is
    // taken from the same folder or not at all.
    if (!IsFile(dir / "DejaVuSans.ttf")) continue;
    FontFiles files;
    files.regular = (dir / "DejaVuSans.ttf").string();
    if (IsFile(dir / "DejaVuSans-Bold.ttf")) files.bold = (dir / "DejaVuSans-Bold.ttf").string();
    return files;
  }
  return std::nullopt;
}

// --- FontFace --------------------------------------------------------------------------------

std::shared_ptr<FontFace> FontFace::Open(const std::string& path) {
  if (!EnsureTtf()) return nullptr;
  std::shared_ptr<FontFace> face(new FontFace(path));
  // Opening the reference size tests the file and also caches that size, so later requests for it
  // on this face return a non-null font.
  if (!face->AtSize(TtfFontMetrics::kReferenceSize)) {
    log::Warning("fonts: cannot open " + path + ": " + TTF_GetError());
    return nullptr;
  }
  return face;
}

FontFace::~FontFace() {
  for (auto& [size, font] : sizes_)
    if (font) TTF_CloseFont(font);
}

// Sizes are clamped before the lookup, so 0 and 1 share an entry. Do not keep the returned pointer
// for a size other than the reference: a later call may close that font.
TTF_Font* FontFace::AtSize(int pixelSize) const {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  auto it = sizes_.find(pixelSize);
  if (it != sizes_.end()) return it->second;
  // Window resizes and auto-sized labels ask for many sizes; keep the reference size and a
  // bounded set of others.
  if (sizes_.size() > 48) {
    // Reached only when a new size is asked for. With 49 entries including the reference size, 48
    // are closed and the new one makes two.
    for (auto i = sizes_.begin(); i != sizes_.end();) {
      if (i->first != TtfFontMetrics::kReferenceSize) {
        if (i->second) TTF_CloseFont(i->second);
        i = sizes_.erase(i);
      } else {
        ++i;
      }
    }
  }
  TTF_Font* font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 0);  // the layout places glyphs one by one
  }
  // A failed open is stored as null, so that size is not tried again while the entry lasts; the
  // destructor and the eviction above check for it.
  sizes_[pixelSize] = font;
  return font;
}

// --- TtfFontMetrics --------------------------------------------------------------------------

TtfFontMetrics::TtfFontMetrics(std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold,
                               bool alwaysBold)
    : regular_(std::move(regular)), bold_(std::move(bold)), alwaysBold_(alwaysBold && bold_) {
  // `regular` must not be null. The font needs no check, because `FontFace::Open` hands out only
  // faces whose reference size opened. `alwaysBold_` tests the member `bold_`, which is declared
  // before it, since the parameter has already been moved from.
  TTF_Font* f = regular_->AtSize(kReferenceSize);
  ascent_ = static_cast<float>(TTF_FontAscent(f));
  descent_ = static_cast<float>(TTF_FontDescent(f));
  lineSkip_ = static_cast<float>(TTF_FontLineSkip(f));
}

// True only when a bold face exists, which lets callers dereference `bold_` on a true result.
bool TtfFontMetrics::UsesBold(uint32_t style) const {
  return bold_ && (alwaysBold_ || (style & kFontStyleBold));
}

const FontFace& TtfFontMetrics::FaceFor(uint32_t style) const {
  return UsesBold(style) ? *bold_ : *regular_;
}

// At size 32 the factor is 0.25, so an ascent of 120 at the reference size becomes 30.
FaceMetrics TtfFontMetrics::Face(float size) const {
  float k = size / kReferenceSize;
  return {ascent_ * k, descent_ * k, lineSkip_ * k};
}

// The returned reference stays valid as the cache grows, because `std::map` does not move its
// nodes. A glyph without metrics is cached as a zero box.
const TtfFontMetrics::Box& TtfFontMetrics::Measure(char32_t c, bool bold) const {
  auto key = std::make_pair(c, bold);
  auto it = boxes_.find(key);
  if (it != boxes_.end()) return it->second;
  TTF_Font* f = (bold ? bold_ : regular_)->AtSize(kReferenceSize);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  Box box{0, 0, 0};
  if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    box.advance = static_cast<float>(advance);
    // Ink from -3 to 70 with an advance of 68 gives a box from -3 to 70; ink from 5 to 60 gives 0
    // to 68.
    box.xMin = static_cast<float>(std::min(0, minx));
    box.xMax = static_cast<float>(std::max(advance, maxx));
  }
  return boxes_.emplace(key, box).first->second;
}

GlyphMetrics TtfFontMetrics::Glyph(char32_t c, float size, uint32_t style) const {
  float k = size / kReferenceSize;
  // Zero-width space, soft hyphen, byte order mark and control characters take no width but keep
  // the face's full height.
  if (c == 0x200B || c == 0xAD || c == 0xFEFF || (c < 0x20 && c != '\t'))
    return {0, 0, 0, descent_ * k, ascent_ * k};
  if (c == '\t') {
    // A tab is four spaces of the regular face, even in bold text: a space of 40 at the reference
    // size gives 40 * 4 * 0.25 = 40 at size 32.
    float advance = Measure(' ', false).advance * 4 * k;
    return {advance, 0, advance, descent_ * k, ascent_ * k};
  }
  const Box& b = Measure(c, UsesBold(style));
  return {b.advance * k, b.xMin * k, b.xMax * k, descent_ * k, ascent_ * k};
}

// Dividing by the reference size makes the result independent of text size: a top of 64 gives 0.5.
// Ink wholly below the baseline gives 0.
float TtfFontMetrics::InkTop(char32_t c, uint32_t style) const {
  const bool bold = UsesBold(style);
  auto key = std::make_pair(c, bold);
  auto it = inkTops_.find(key);
  if (it != inkTops_.end()) return it->second;
  TTF_Font* f = (bold ? bold_ : regular_)->AtSize(kReferenceSize);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  float top = 0;
  if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) == 0 && maxx > minx)
    top = std::max(0, maxy) / static_cast<float>(kReferenceSize);
  return inkTops_.emplace(key, top).first->second;
}

// Asks the regular face alone, so a character found only in the bold face counts as absent.
bool TtfFontMetrics::HasCharacter(char32_t c) const {
  return TTF_GlyphIsProvided32(regular_->AtSize(kReferenceSize), c) != 0;
}

// --- installation ----------------------------------------------------------------------------

namespace {
struct Installed {
  FontFiles files;
  std::shared_ptr<const TtfFontMetrics> metrics;
};
Installed& InstalledState() {
  static Installed state;
  return state;
}
}  // namespace

std::shared_ptr<const TtfFontMetrics> InstalledFontMetrics() {
  return InstalledState().metrics;
}

bool InstallDefaultFonts(const std::vector<std::string>& folders) {
  std::vector<std::string> searched = folders.empty() ? DefaultFontFolders() : folders;
  std::optional<FontFiles> files = FindFontFiles(searched);
  if (!files) {
    std::string where;
    for (auto& f : searched) where += (where.empty() ? "" : ", ") + f;
    log::Warning("fonts: DejaVuSans.ttf not found (looked in " + where +
                 "); text uses the headless metrics and is drawn as bars");
    return false;
  }
  Installed& state = InstalledState();
  // With the same files the loaded metrics are reused, but they are made the default again if
  // something else has replaced them.
  if (state.metrics && state.files.regular == files->regular && state.files.bold == files->bold) {
    if (FontLibrary::Default() != state.metrics) FontLibrary::SetDefault(state.metrics);
    return true;
  }
  // Nothing installed changes until the regular face has opened, so a failure here leaves earlier
  // fonts in place.
  std::shared_ptr<FontFace> regular = FontFace::Open(files->regular);
  if (!regular) return false;
  // A bold file that fails to open leaves a null face, and the installation goes on with regular
  // glyphs for bold text.
  std::shared_ptr<FontFace> bold = files->bold.empty() ? nullptr : FontFace::Open(files->bold);
  auto metrics = std::make_shared<const TtfFontMetrics>(regular, bold);
  state.files = *files;
  state.metrics = metrics;
  FontLibrary::SetDefault(metrics);
  FontLibrary::Register("DejaVuSans", metrics);
  // Both metrics share the same faces and their open sizes, but each keeps its own glyph caches.
  if (bold)
    FontLibrary::Register("DejaVuSans-Bold", std::make_shared<TtfFontMetrics>(regular, bold, true));
  return true;
}

}  // namespace engine
