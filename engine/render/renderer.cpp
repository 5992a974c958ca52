/*
 * Draws a world's UI with SDL, into a window or an offscreen surface. DrawWorld takes the sorted
 * draw list from the UI system, projects each item to target pixels, sets its clip and hands it to
 * the drawing method for its kind, then puts the immediate-mode GUI on top. Sprites, glyphs, fills
 * and shapes are painted on the CPU at their final pixel size and cached as textures, with a frame
 * counter deciding what is dropped. Textures belong to the SDL renderer, so the caches are emptied
 * before it is replaced or destroyed. Snapshots carry finished pictures to and from PNG.
 */
#include "engine/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/gui_pass.h"
#include "engine/render/sprite_painter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/material.h"
#include "engine/ui/particles.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui_system.h"

namespace engine {

// --- Snapshot --------------------------------------------------------------------------------

Color32 Snapshot::At(int x, int y) const {
  // Points outside the picture read as transparent black, so callers may probe past the edges.
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Four bytes per pixel in rows without padding: at width 100, pixel (3, 2) starts at byte (2 ×
  // 100 + 3) × 4 = 812.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

Color32 Snapshot::AtScreenPoint(float x, float y) const {
  // Screen y runs upwards and rows run downwards: at height 1080, y = 0 reads row 1079. Floor,
  // unlike a plain cast, sends -0.5 to -1, which At treats as outside instead of the edge pixel.
  return At(static_cast<int>(std::floor(x)), height - 1 - static_cast<int>(std::floor(y)));
}

bool Snapshot::SavePng(const std::string& path) const {
  if (Empty()) {
    log::Error("screenshot: nothing drawn to write to " + path);
    return false;
  }
  // The surface only borrows the pixels, so rgba must stay alive until the surface is freed; the
  // cast is needed because SDL takes a non-const pointer.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    log::Error(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  // Its own temporary name: two processes may write the same picture at once.
  std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
  bool ok = IMG_SavePNG(s, temp.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) {
    log::Error("screenshot: cannot write " + path + ": " + IMG_GetError());
    std::remove(temp.c_str());
    return false;
  }
  // The rename swaps the finished picture in as one step, so a reader of the path never meets a
  // half-written file.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    log::Error("screenshot: cannot move the picture to " + path);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Every failure returns an empty snapshot without logging, so callers check Empty().
Snapshot Snapshot::LoadPng(const std::string& path) {
  Snapshot out;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return out;
  out.width = s->w;
  out.height = s->h;
  out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  // Copied row by row, because a surface's pitch may be larger than its width times four while
  // rgba has no padding.
  for (int y = 0; y < s->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                s->w * 4, out.rgba.data() + static_cast<size_t>(y) * s->w * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return out;
}

// --- caches and drawing ----------------------------------------------------------------------

namespace {

constexpr int kMaxTextureSide = 4096;
// These caps are where Trim starts to evict, not hard limits: pictures in use in the current or
// previous frame stay even above them.
constexpr size_t kMaxSpriteTextures = 384;
constexpr size_t kMaxGlyphTextures = 4096;

struct CachedTexture {
  SDL_Texture* texture = nullptr;
  uint64_t lastFrame = 0;
  std::shared_ptr<const SpriteBitmap> pixels;  // kept for the software renderer's turned quads
};

// A texture and, where kept, its pixels.
struct Tex {
  // Both pointers are borrowed from a cache entry. Trim spares entries used in the current frame,
  // so they hold while the item is being drawn but must not be kept beyond that.
  SDL_Texture* texture = nullptr;
  const SpriteBitmap* pixels = nullptr;
};

// Straight-alpha bilinear sample at texel coordinates (x, y), clamped to the edges.
void Sample(const SpriteBitmap& b, float x, float y, float out[4]) {
  x = std::clamp(x, 0.0f, static_cast<float>(b.width - 1));
  y = std::clamp(y, 0.0f, static_cast<float>(b.height - 1));
  int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  int x1 = std::min(x0 + 1, b.width - 1), y1 = std::min(y0 + 1, b.height - 1);
  float fx = x - x0, fy = y - y0;
  const uint32_t p[4] = {b.At(x0, y0), b.At(x1, y0), b.At(x0, y1), b.At(x1, y1)};
  const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  float a = 0, r = 0, g = 0, bl = 0;
  for (int i = 0; i < 4; ++i) {
    // Colours are weighted by alpha as well as by distance, so the hidden colour of a transparent
    // texel does not bleed into an edge. Halfway between opaque red and a clear texel, a = 127.5
    // and r = 255 × 127.5 / 127.5 = 255: still pure red, half as opaque.
    float pa = ((p[i] >> 24) & 255) * w[i];
    a += pa;
    r += ((p[i] >> 16) & 255) * pa;
    g += ((p[i] >> 8) & 255) * pa;
    bl += (p[i] & 255) * pa;
  }
  out[3] = a;
  if (a > 0) {
    out[0] = r / a, out[1] = g / a, out[2] = bl / a;
  } else {
    // With no alpha there is no colour to recover, and white avoids the division by zero.
    out[0] = out[1] = out[2] = 255;
  }
}

struct GlyphKey {
  char32_t c;
  int size;
  bool bold, italic;
  const void* face;
  bool operator<(const GlyphKey& o) const {
    return std::tie(c, size, bold, italic, face) < std::tie(o.c, o.size, o.bold, o.italic, o.face);
  }
};

SDL_Color ToSdl(Color c) {
  Color32 b = c.ToColor32();
  return {b.r, b.g, b.b, b.a};
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// World points to target pixels (y down).
struct Projection {
  const Camera* camera = nullptr;  // null: overlay
  // Target pixels per screen pixel on each axis; height is the target's, used to turn y around.
  float sx = 1, sy = 1;
  float height = 0;
  bool Map(Vector3 world, SDL_FPoint& out) const {
    if (!camera) {
      out = {world.x * sx, height - world.y * sy};
      return true;
    }
    Vector3 s = camera->WorldToScreenPoint(world);
    // Written as a negated comparison so that NaN fails too. A false result means the point has no
    // place on the target, and callers skip the item or piece.
    if (!(s.z > 0) || !std::isfinite(s.x) || !std::isfinite(s.y)) return false;
    out = {s.x * sx, height - s.y * sy};
    return true;
  }
};

float Distance(SDL_FPoint a, SDL_FPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Corners bottom-left, top-left, top-right, bottom-right form an upright, unmirrored box.
bool AxisAligned(const SDL_FPoint q[4]) {
  // A hundredth of a pixel absorbs rounding in the transforms. Mirrored boxes fail the last two
  // tests on purpose, as a plain copy would draw them unflipped.
  const float e = 0.01f;
  return std::fabs(q[0].x - q[1].x) < e && std::fabs(q[1].y - q[2].y) < e &&
         std::fabs(q[2].x - q[3].x) < e && std::fabs(q[3].y - q[0].y) < e && q[1].x < q[2].x &&
         q[1].y < q[0].y;
}

// Grayscale is rounded to sixteenths because it is part of the texture key: 0.53 gives step 8 and
// is drawn as 0.5. A smooth fade thus reuses a few pictures instead of painting one per frame.
constexpr int kGraySteps = 16;

float Luma(float r, float g, float b) {
  // The weights add up to 1, so greys and white keep their brightness.
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

Color DesaturateColor(Color c, float amount) {
  float y = Luma(c.r, c.g, c.b);
  return {c.r + (y - c.r) * amount, c.g + (y - c.g) * amount, c.b + (y - c.b) * amount, c.a};
}

void Desaturate(SpriteBitmap& b, float amount) {
  for (uint32_t& p : b.pixels) {
    float r = (p >> 16) & 255, g = (p >> 8) & 255, bl = p & 255;
    float y = Luma(r, g, bl);
    auto mix = [&](float v) {
      // Each channel moves towards the pixel's luma: pure red has luma 76.2, so at amount 0.5 it
      // becomes 166, 38, 38. Alpha is left alone.
      return static_cast<uint32_t>(std::clamp(std::lround(v + (y - v) * amount), 0L, 255L));
    };
    p = (p & 0xFF000000u) | (mix(r) << 16) | (mix(g) << 8) | mix(bl);
  }
}

// A piece of one axis of a rectangle: fractions a0..a1 of the rectangle show texture
// coordinates t0..t1 (in [0, 1], of one repeat of the texture).
struct TexSegment {
  float a0, a1, t0, t1;
};
// Enough for any input: the scale is clamped to 32, so a whole axis meets at most 33 pieces, for
// example with scale 32 and offset 0.5.
constexpr int kMaxSegments = 40;

// Splits a0..a1 where the texture coordinate a × scale + offset crosses a whole number.
int Segments(float a0, float a1, float scale, float offset, TexSegment* out) {
  // Negated so that NaN bounds give no pieces, like an empty range.
  if (!(a1 > a0)) return 0;
  if (!std::isfinite(scale) || !std::isfinite(offset)) scale = 1, offset = 0;
  scale = std::clamp(scale, -32.0f, 32.0f);
  // The coordinate hardly moves, and the divisions by scale below would blow up, so one piece with
  // a single constant coordinate is returned.
  if (std::fabs(scale) < 1e-6f) {
    float t = a0 * scale + offset;
    t -= std::floor(t);
    out[0] = {a0, a1, t, t};
    return 1;
  }
  int n = 0;
  float a = a0, t = a0 * scale + offset, tEnd = a1 * scale + offset;
  while (n < kMaxSegments) {
    // Scale 2 with offset 0.5 over 0..1 runs from t = 0.5 to 2.5 and gives three pieces: 0..0.25
    // shows 0.5..1, 0.25..0.75 shows 0..1, and 0.75..1 shows 0..0.5. If slots ran out, the last
    // one would take the whole rest.
    if (scale > 0) {
      float base = std::floor(t);
      float next = base + 1;
      if (tEnd <= next || n == kMaxSegments - 1) {
        out[n++] = {a, a1, t - base, std::min(1.0f, tEnd - base)};
        break;
      }
      float an = (next - offset) / scale;
      out[n++] = {a, an, t - base, 1};
      a = an, t = next;
    } else {
      // For a falling coordinate, ceil minus one puts a start on a whole number into the interval
      // below it. Scale -1 with offset 1 starts at t = 1 and gives one piece from 1 to 0; floor
      // would first yield an empty piece.
      float base = std::ceil(t) - 1;
      float next = base;
      if (tEnd >= next || n == kMaxSegments - 1) {
        out[n++] = {a, a1, t - base, std::max(0.0f, tEnd - base)};
        break;
      }
      float an = (next - offset) / scale;
      out[n++] = {a, an, t - base, 0};
      a = an, t = next;
    }
  }
  return n;
}

}  // namespace

// All drawing state tied to one SDL renderer: the texture caches, the clip and blend mode now in
// force, and the frame counter that ages the caches. Its textures must be destroyed before that
// renderer, which is why Renderer calls Clear in Resize and drops this object first in its
// destructor.
struct Renderer::Impl {
  SDL_Renderer* renderer = nullptr;
  std::unordered_map<std::string, CachedTexture> sprites;
  std::map<GlyphKey, CachedTexture> glyphs;
  // One entry per image, holding only its latest picture; `key` tells whether that picture still
  // fits.
  struct FillTexture {
    std::string key;
    SDL_Texture* texture = nullptr;
    uint64_t lastFrame = 0;
    std::shared_ptr<const SpriteBitmap> pixels;
  };
  // SDL's software renderer samples turned quads without filtering or edge smoothing, so there
  // images are turned here instead (`Turned`).
  bool software = false;
  // Source for solid quads that go through Turned, which needs a bitmap to sample.
  SpriteBitmap white = SolidBitmap(1, 1);
  std::map<uint64_t, FillTexture> fills;  // by image id
  // A shape's picture over its pixel bounds, keyed by what it was drawn from.
  struct ShapeTexture {
    uint64_t key = 0;
    SDL_Texture* texture = nullptr;
    uint64_t lastFrame = 0;
  };
  std::map<uint64_t, ShapeTexture> shapes;  // by graphic id
  std::vector<std::pair<float, float>> shapePixels;  // reused between draws
  // Shared by Sprite and Filled and kept by Clear, so each unknown name is logged once per
  // renderer.
  std::set<std::string> warnedSprites;
  bool warnedFallbackText = false;
  // DrawWorld raises it before drawing; entries stamped with the present value count as used in
  // this frame.
  uint64_t frame = 0;
  // Points into the owning Renderer, whose constructor sets it; Upload and the drawing methods
  // rely on it being non-null.
  RenderStats* stats = nullptr;

  // Blend mode of the quads being drawn: blended, or added for a material's `_AddColor`.
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  // Current clip, to skip redundant state changes.
  bool clipOn = false;
  SDL_Rect clip{};

  ~Impl() { Clear(); }

  void Clear() {
    // The SDL renderer that made these textures must still exist here.
    for (auto& [k, t] : sprites) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : glyphs) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : fills) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : shapes) SDL_DestroyTexture(t.texture);
    sprites.clear();
    glyphs.clear();
    fills.clear();
    shapes.clear();
  }

  template <class Map>
  void Trim(Map& map, size_t cap) {
    if (map.size() < cap) return;
    for (auto it = map.begin(); it != map.end();) {
      // Only entries unused in both this frame and the one before go: at frame 12 an entry last
      // used in 10 is dropped and one from 11 stays. Sparing the current frame protects textures
      // already handed out to the item being drawn.
      if (it->second.lastFrame + 1 < frame) {
        SDL_DestroyTexture(it->second.texture);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  }

  // `cached`: counted in the frame's stats as a texture made for the caches.
  SDL_Texture* Upload(const SpriteBitmap& bmp, bool cached = true) {
    // The format matches the bitmap's packed pixels, alpha in the top byte, then red, green and
    // blue.
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       bmp.width, bmp.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, bmp.pixels.data(), bmp.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (cached) ++stats->texturesCreated;
    return t;
  }

  // Nothing for no sprite or an unknown one (which is reported once).
  Tex Sprite(const std::string& name, float widthPx, float heightPx, float ppu, int gray = 0) {
    if (name.empty()) return {};
    if (!IsProceduralSprite(name)) {
      if (warnedSprites.insert(name).second)
        log::Warning("renderer: unknown sprite \"" + name + "\" drawn as a solid rectangle");
      return {};
    }
    // Painted at the size it covers on the target, so that it can be copied pixel for pixel. The
    // lower bound of 1 keeps slivers from asking for an empty texture.
    int w = std::clamp(static_cast<int>(std::lround(widthPx)), 1, kMaxTextureSide);
    int h = std::clamp(static_cast<int>(std::lround(heightPx)), 1, kMaxTextureSide);
    // A panel of 120 by 48 pixels at scale 1.5 and gray step 8 gets the key "panel|120x48|96|g8",
    // where 96 is 1.5 × 64. Anything that changes the painted pixels has to be part of it.
    std::string key = name + '|' + std::to_string(w) + 'x' + std::to_string(h);
    // Radii and strokes of these are in UI units, so they depend on the scale too.
    if (name.starts_with("panel") || name.starts_with("outline"))
      key += '|' + std::to_string(std::lround(ppu * 64));
    if (gray > 0) key += "|g" + std::to_string(gray);
    auto it = sprites.find(key);
    if (it != sprites.end()) {
      it->second.lastFrame = frame;
      return {it->second.texture, it->second.pixels.get()};
    }
    Trim(sprites, kMaxSpriteTextures);
    std::shared_ptr<const TtfFontMetrics> fonts = InstalledFontMetrics();
    std::optional<SpriteBitmap> bmp = PaintSprite(name, w, h, ppu, fonts.get());
    if (bmp && gray > 0) Desaturate(*bmp, gray / static_cast<float>(kGraySteps));
    SDL_Texture* t = bmp ? Upload(*bmp) : nullptr;
    // A failure is not cached, so the next draw tries again; the caller falls back to drawing
    // without a texture.
    if (!t) return {};
    // The bitmap is moved out only after Upload has read it, and kept only for the software
    // renderer, where Turned samples it.
    auto pixels = software ? std::make_shared<const SpriteBitmap>(std::move(*bmp)) : nullptr;
    sprites[key] = {t, frame, pixels};
    return {t, pixels.get()};
  }

  SDL_Texture* Glyph(const TtfFontMetrics& metrics, char32_t c, uint32_t style, int px) {
    const FontFace& face = metrics.FaceFor(style);
    bool italic = (style & kFontStyleItalic) != 0;
    // The face's address is part of the key, so the same character at the same size from two fonts
    // does not share a texture.
    GlyphKey key{c, px, metrics.UsesBold(style), italic, &face};
    auto it = glyphs.find(key);
    if (it != glyphs.end()) {
      it->second.lastFrame = frame;
      return it->second.texture;
    }
    Trim(glyphs, kMaxGlyphTextures);
    TTF_Font* font = face.AtSize(px);
    if (!font) return nullptr;
    // The style is state of the font object, not of the call, so it is reset right after rendering
    // and before any return. Otherwise later upright glyphs from the same object would come out
    // slanted.
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    // Rendered in white, so one texture serves every text colour through the colour given when it
    // is drawn.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ++stats->texturesCreated;
    glyphs[key] = {t, frame, nullptr};
    return t;
  }

  // Pictures of one graphic that were not drawn this frame go.
  template <class Map>
  void DropUnused(Map& map) {
    for (auto it = map.begin(); it != map.end();) {
      // Stricter than Trim: these maps are keyed by graphic, so a hidden or destroyed graphic
      // loses its picture at the end of the first frame that does not draw it.
      if (it->second.lastFrame != frame) {
        SDL_DestroyTexture(it->second.texture);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Call only after all items are drawn; earlier, graphics still waiting for their turn would lose
  // their pictures.
  void DropUnusedFills() {
    DropUnused(fills);
    DropUnused(shapes);
  }

  // Each live particle as its sprite, scaled from one picture at the largest particle size.
  void DrawParticles(ParticleEmitter& emitter, const DrawItem& item, const Projection& proj) {
    RectTransform* rt = emitter.GetRectTransform();
    if (!rt || emitter.ParticleCount() == 0) return;
    const MaterialParams& mp = emitter.MaterialRef().Params();
    Color base = Multiply(Multiply(emitter.GetColor(), emitter.TintColor()), mp.color);
    base.a *= item.alpha;
    // Less than half a step of 8-bit alpha rounds to zero, so nothing would show.
    if (base.a <= 0.5f / 255) return;
    SDL_FPoint o, up, right;
    if (!proj.Map(rt->LocalToWorld({0, 0, 0}), o) || !proj.Map(rt->LocalToWorld({0, 1, 0}), up) ||
        !proj.Map(rt->LocalToWorld({1, 0, 0}), right))
      return;
    // The projected length of one local unit, so the number of target pixels per UI unit at the
    // emitter's origin.
    float ppu = Distance(o, up);
    if (ppu <= 0) return;
    const ParticleEmitter::Settings& s = emitter.GetSettings();
    // One picture at the larger of the start and end sizes serves all particles, so they are
    // mostly scaled down, which looks better than up. The limits keep tiny emitters from painting
    // below 4 pixels and huge ones above 512.
    int side = std::clamp(static_cast<int>(std::lround(std::max(s.startSize, s.endSize) * ppu)), 4,
                          512);
    Tex tex = Sprite(s.sprite, static_cast<float>(side), static_cast<float>(side), ppu);
    SDL_BlendMode mode = s.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (tex.texture) SDL_SetTextureBlendMode(tex.texture, mode);
    SDL_SetRenderDrawBlendMode(renderer, mode);
    SDL_FPoint ax{right.x - o.x, right.y - o.y}, ay{up.x - o.x, up.y - o.y};
    const Particle* particles = emitter.Particles();
    auto one = [&](const Particle& p, Color c) {
      SDL_FPoint at;
      // A camera may add perspective, so each position is projected. An overlay is affine, and the
      // origin and two axis vectors give the same place with a few multiplications.
      if (proj.camera) {
        if (!proj.Map(rt->LocalToWorld({p.position.x, p.position.y, 0}), at)) return;
      } else {
        at = {o.x + ax.x * p.position.x + ay.x * p.position.y,
              o.y + ax.y * p.position.x + ay.y * p.position.y};
      }
      float px = p.size * ppu;
      if (px < 0.05f) return;
      SDL_Color sc = ToSdl(c);
      if (sc.a == 0) return;
      // The square is centred on the particle and stays upright; the emitter's rotation moves
      // positions only.
      SDL_FRect dst{at.x - px / 2, at.y - px / 2, px, px};
      if (tex.texture) {
        SDL_SetTextureColorMod(tex.texture, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(tex.texture, sc.a);
        SDL_RenderCopyF(renderer, tex.texture, nullptr, &dst);
      } else {
        SDL_SetRenderDrawColor(renderer, sc.r, sc.g, sc.b, sc.a);
        SDL_RenderFillRectF(renderer, &dst);
      }
    };
    for (int i = 0; i < emitter.ParticleCount(); ++i) one(particles[i], Multiply(particles[i].color, base));
    // The material's added colour is a second pass over the same squares, weighted by each
    // particle's own alpha so that it fades along with the particle.
    if (mp.HasAdd() && tex.texture) {
      SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_ADD);
      for (int i = 0; i < emitter.ParticleCount(); ++i) {
        Color a = mp.addColor;
        a.a *= particles[i].color.a * base.a;
        one(particles[i], a);
      }
    }
    // The texture comes from the shared sprite cache and images may use it too, so its blend mode
    // is put back.
    if (tex.texture) SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    ++stats->items;
  }

  // A filled polygon or a thick poly-line, anti-aliased into a picture over its pixel bounds.
  void DrawShape(UIShape& shape, const DrawItem& item, const Projection& proj) {
    RectTransform* rt = shape.GetRectTransform();
    if (!rt) return;
    const MaterialParams& mp = shape.MaterialRef().Params();
    Color color = Multiply(Multiply(shape.GetColor(), shape.TintColor()), mp.color);
    color.a *= item.alpha;
    if (color.a <= 0.5f / 255) return;
    auto* line = dynamic_cast<UIPolyline*>(&shape);
    std::vector<Vector2> local = shape.LocalPoints();
    // The material's fillU shortens the line's path before projection, so the cut is part of the
    // picture and of its key.
    if (line) local = UIPolyline::CutAt(local, line->Closed(), mp.fillU);
    if (local.size() < (line ? 1u : 3u)) return;
    SDL_FPoint o, up;
    if (!proj.Map(rt->LocalToWorld({0, 0, 0}), o) || !proj.Map(rt->LocalToWorld({0, 1, 0}), up))
      return;
    float ppu = Distance(o, up);
    float half = line ? line->Thickness() * ppu * 0.5f : 0.0f;
    if (line && half < 0.05f) return;
    shapePixels.clear();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Vector2 p : local) {
      SDL_FPoint q;
      // One point without a place on the target drops the whole shape, as its outline could not be
      // closed correctly.
      if (!proj.Map(rt->LocalToWorld({p.x, p.y, 0}), q)) return;
      shapePixels.emplace_back(q.x, q.y);
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    // Bounds grow by half the stroke plus one pixel for the smoothed edge. With points from x =
    // 10.3 to 50.6 and half = 2, x0 = floor(7.3) = 7 and the width is ceil(53.6) - 7 = 47.
    int x0 = static_cast<int>(std::floor(minX - half - 1));
    int y0 = static_cast<int>(std::floor(minY - half - 1));
    int w = std::clamp(static_cast<int>(std::ceil(maxX + half + 1)) - x0, 1, kMaxTextureSide);
    int h = std::clamp(static_cast<int>(std::ceil(maxY + half + 1)) - y0, 1, kMaxTextureSide);
    // The key: the points relative to the picture's corner, so a shape that only moves by whole
    // pixels keeps its picture.
    uint64_t key = 1469598103934665603ull;
    // Each value is folded in by xor and multiply, so the order of the points counts as well as
    // their values.
    auto mix = [&key](int64_t v) {
      key ^= static_cast<uint64_t>(v);
      key *= 1099511628211ull;
    };
    mix(line ? 1 : 2), mix(w), mix(h), mix(std::lround(half * 16));
    for (auto& [x, y] : shapePixels) {
      x -= x0, y -= y0;
      // Sixteenths of a pixel: smaller jitter mostly keeps the key, and with it the picture.
      mix(std::lround(x * 16)), mix(std::lround(y * 16));
    }
    uint64_t id = (static_cast<uint64_t>(shape.Id().index) << 32) | shape.Id().generation;
    auto it = shapes.find(id);
    SDL_Texture* texture = nullptr;
    if (it != shapes.end() && it->second.key == key) {
      it->second.lastFrame = frame;
      texture = it->second.texture;
    } else {
      // The shape is painted in white and tinted when copied, so a change of colour or alpha does
      // not repaint it.
      SpriteBitmap bmp = SolidBitmap(w, h);
      if (line)
        PaintStroke(bmp, shapePixels, half, false);
      else
        MaskWithPolygon(bmp, shapePixels);
      texture = Upload(bmp);
      if (!texture) return;
      // The old texture goes only after the new one exists. When the upload fails, the old entry
      // stays until DropUnused removes it.
      if (it != shapes.end()) SDL_DestroyTexture(it->second.texture);
      shapes[id] = {key, texture, frame};
    }
    ++stats->items;
    // The same size as the picture, so the anti-aliased edge painted above is copied without
    // resampling.
    SDL_Rect dst{x0, y0, w, h};
    SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    if (mp.HasAdd()) {
      SDL_Color a = ToSdl(Color{mp.addColor.r, mp.addColor.g, mp.addColor.b,
                                mp.addColor.a * color.a});
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
      SDL_SetTextureColorMod(texture, a.r, a.g, a.b);
      SDL_SetTextureAlphaMod(texture, a.a);
      SDL_RenderCopy(renderer, texture, nullptr, &dst);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
  }

  void SetClip(const SDL_Rect* r) {
    if (!r) {
      if (clipOn) SDL_RenderSetClipRect(renderer, nullptr);
      clipOn = false;
      return;
    }
    // Neighbouring items often share a mask, so an unchanged rectangle is not sent to SDL again.
    if (clipOn && clip.x == r->x && clip.y == r->y && clip.w == r->w && clip.h == r->h) return;
    SDL_RenderSetClipRect(renderer, r);
    clip = *r;
    clipOn = true;
  }

  // A textured (or, without a texture, solid) quad from corners BL, TL, TR, BR with one colour
  // per corner; `uv` in the same order.
  void Quad(SDL_Texture* texture, const SDL_FPoint q[4], const SDL_Color colors[4],
            const SDL_FPoint uv[4]) {
    // Three routes follow: a pixel copy of part of the texture, a pixel copy of all of it, and two
    // triangles for everything turned, mirrored or with differing corner colours. The copies are
    // preferred because they avoid resampling.
    bool uniform = true;
    for (int i = 1; i < 4; ++i)
      uniform = uniform && colors[i].r == colors[0].r && colors[i].g == colors[0].g &&
                colors[i].b == colors[0].b && colors[i].a == colors[0].a;
    bool fullUv = uv[0].x == 0 && uv[0].y == 1 && uv[2].x == 1 && uv[2].y == 0;
    bool uprightUv = uv[0].x == uv[1].x && uv[1].y == uv[2].y && uv[2].x == uv[3].x &&
                     uv[3].y == uv[0].y && uv[1].x < uv[2].x && uv[1].y < uv[0].y;
    if (texture && uniform && !fullUv && uprightUv && AxisAligned(q)) {
      // A part of the texture over an upright box: copied pixel for pixel too.
      int tw = 0, th = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
      SDL_Rect src;
      src.x = std::clamp(static_cast<int>(std::lround(uv[1].x * tw)), 0, tw - 1);
      src.y = std::clamp(static_cast<int>(std::lround(uv[1].y * th)), 0, th - 1);
      // Source edges are rounded to texels: in a texture 100 wide, u from 0.25 to 0.75 gives x =
      // 25 and width 75 - 25 = 50. At least one texel is kept, so very thin pieces still have a
      // source.
      src.w = std::max(1, std::min(tw, static_cast<int>(std::lround(uv[2].x * tw))) - src.x);
      src.h = std::max(1, std::min(th, static_cast<int>(std::lround(uv[0].y * th))) - src.y);
      SDL_Rect dst;
      dst.x = static_cast<int>(std::lround(q[1].x));
      dst.y = static_cast<int>(std::lround(q[1].y));
      dst.w = static_cast<int>(std::lround(q[2].x)) - dst.x;
      dst.h = static_cast<int>(std::lround(q[0].y)) - dst.y;
      // Both edges are rounded on their own, so neighbouring pieces meet without gap or overlap. A
      // piece whose edges round to the same pixel leaves nothing to draw.
      if (dst.w <= 0 || dst.h <= 0) return;
      const SDL_Color& c = colors[0];
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, c.a);
      SDL_SetTextureBlendMode(texture, blend);
      SDL_RenderCopy(renderer, texture, &src, &dst);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      return;
    }
    if (uniform && fullUv && AxisAligned(q)) {
      // Whole pixels whose centres lie inside (at least one pixel across), so edges land the
      // same way on every target.
      auto snap = [](float a, float b, int& start, int& size) {
        // Edges at 10.4 and 12.6 give start 10 and size 13 - 10 = 3. The minimum of 1 keeps
        // hairlines visible at small scales, unlike the pieces above.
        start = static_cast<int>(std::lround(a));
        size = std::max(1, static_cast<int>(std::lround(b)) - start);
      };
      SDL_Rect dst;
      snap(q[1].x, q[2].x, dst.x, dst.w);
      snap(q[1].y, q[0].y, dst.y, dst.h);
      const SDL_Color& c = colors[0];
      if (texture) {
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_SetTextureBlendMode(texture, blend);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      } else {
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &dst);
      }
      return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {q[i], colors[i], uv[i]};
    // Two triangles that share the diagonal from bottom-left to top-right.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    if (texture) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
      SDL_SetTextureBlendMode(texture, blend);
    }
    // SDL takes the blend mode from the texture when there is one and from this draw state when
    // there is none, so both are set.
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_RenderGeometry(renderer, texture, v, 4, kIndices, 6);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }

  // Whole-rectangle clip of the masks above the item, in target pixels; false when nothing of
  // it can show.
  bool ClipFor(const DrawItem& item, const Projection& proj, SDL_Rect& out) {
    // Starts unbounded; each mask added below can only shrink the box.
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    auto add = [&](const std::array<Vector3, 4>& corners) {
      // Takes the box around the projected corners, so a turned mask clips to its upright bounding
      // box and not to its slanted sides.
      float a0 = 1e9f, b0 = 1e9f, a1 = -1e9f, b1 = -1e9f;
      for (const Vector3& c : corners) {
        SDL_FPoint p;
        if (!proj.Map(c, p)) return false;
        a0 = std::min(a0, p.x), a1 = std::max(a1, p.x);
        b0 = std::min(b0, p.y), b1 = std::max(b1, p.y);
      }
      x0 = std::max(x0, a0), x1 = std::min(x1, a1);
      y0 = std::max(y0, b0), y1 = std::min(y1, b1);
      return true;
    };
    // In an overlay the combined clipRect is enough. Under a camera the masks may lie in different
    // planes, so each one is projected and intersected by itself.
    if (!proj.camera || item.masks.empty()) {
      const Rect& r = item.clipRect;
      if (!add({Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
                Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}}))
        return false;
    } else {
      for (const RectTransform* m : item.masks)
        if (!add(m->WorldCorners())) return false;
    }
    int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
    int ix1 = static_cast<int>(std::lround(x1)), iy1 = static_cast<int>(std::lround(y1));
    // Masks that do not overlap, or overlap by less than a rounded pixel, leave nothing to draw.
    if (ix1 <= ix0 || iy1 <= iy0) return false;
    out = {ix0, iy0, ix1 - ix0, iy1 - iy0};
    return true;
  }

  // Fills q in the order the rest of the drawing relies on: bottom-left, top-left, top-right,
  // bottom-right. When it returns false, q may be partly written and must not be used.
  bool MapCorners(const RectTransform& rt, const Rect& r, const Projection& proj, SDL_FPoint q[4]) {
    const Vector3 local[4] = {{r.xMin(), r.yMin(), 0},
                              {r.xMin(), r.yMax(), 0},
                              {r.xMax(), r.yMax(), 0},
                              {r.xMax(), r.yMin(), 0}};
    for (int i = 0; i < 4; ++i)
      if (!proj.Map(rt.LocalToWorld(local[i]), q[i])) return false;
    return true;
  }

  void DrawImage(Image& image, const DrawItem& item, const Projection& proj) {
    RectTransform* rt = image.GetRectTransform();
    if (!rt) return;
    const MaterialParams& mp = image.MaterialRef().Params();
    Color color = Multiply(Multiply(image.GetColor(), image.TintColor()), mp.color);
    color.a *= item.alpha;
    if (color.a <= 0.5f / 255) return;
    int gray = static_cast<int>(std::lround(mp.grayscale * kGraySteps));
    // The tint is greyed by the same rounded step as the picture; greying only one of them would
    // let the other's colour through.
    if (gray > 0) color = DesaturateColor(color, gray / static_cast<float>(kGraySteps));
    Rect r = rt->GetRect();
    if (r.width <= 0 || r.height <= 0) return;
    Image::Type type = image.GetType();
    // A horizontal or vertical fill at 100 % covers the full rectangle, so it can use the shared
    // sprite cache. Other fills take the polygon route even when full.
    bool whole =
        type != Image::Type::Filled ||
        (image.FillAmount() >= 1 && (image.GetFillMethod() == Image::FillMethod::Horizontal ||
                                     image.GetFillMethod() == Image::FillMethod::Vertical));
    if (whole && image.PreserveAspect()) {
      Vector2 s = image.SpriteSize();
      if (s.x > 0 && s.y > 0) {
        // The largest size that fits without distortion: a 50 by 50 sprite in a 200 by 100
        // rectangle gets k = min(4, 2) = 2 and is drawn 100 by 100 in the centre.
        float k = std::min(r.width / s.x, r.height / s.y);
        Vector2 size{s.x * k, s.y * k};
        r = Rect(r.center() - size * 0.5f, size);
      }
    }
    // The material's cut: the shown fractions of the rectangle.
    float fx0 = 0, fx1 = 1, fy0 = 0, fy1 = 1;
    // The fractions run rightwards and upwards. An amount of 0.3 keeps the right 0.3 for origin 1,
    // the bottom for 2, the top for 3 and the left otherwise.
    if (mp.fillAmount < 1) {
      switch (mp.fillOrigin) {
        case 1: fx0 = 1 - mp.fillAmount; break;
        case 2: fy1 = mp.fillAmount; break;
        case 3: fy0 = 1 - mp.fillAmount; break;
        default: fx1 = mp.fillAmount; break;
      }
    }
    // fillU is a second limit on the right edge and combines with the cut above; when they leave
    // no width, nothing is drawn.
    fx1 = std::min(fx1, mp.fillU);
    if (fx1 - fx0 <= 1e-5f || fy1 - fy0 <= 1e-5f) return;
    SDL_FPoint q[4];
    if (!MapCorners(*rt, r, proj, q)) return;
    float wPx = Distance(q[1], q[2]), hPx = Distance(q[0], q[1]);
    if (wPx < 0.01f || hPx < 0.01f) return;
    // Measured after the aspect fit, so border radii in the painted sprite match the size at which
    // it is shown.
    float ppu = wPx / r.width;
    Tex tex;
    if (whole) {
      tex = Sprite(image.SpriteName(), wPx, hPx, ppu, gray);
    } else {
      std::vector<Vector2> polygon = image.FillPolygon();
      if (polygon.size() < 3) return;
      tex = Filled(image, polygon, r, wPx, hPx, ppu, gray);
      // Without its mask a filled image would show as a full rectangle, so a failure draws
      // nothing. A missing plain sprite, in contrast, goes on as a solid rectangle.
      if (!tex.texture) return;
    }
    SDL_Color c = ToSdl(color);
    ++stats->items;
    bool plain = fx0 == 0 && fx1 == 1 && fy0 == 0 && fy1 == 1 && !mp.Tiles();
    SDL_Color add{0, 0, 0, 0};
    if (mp.HasAdd()) {
      add = ToSdl(Color{mp.addColor.r, mp.addColor.g, mp.addColor.b, mp.addColor.a * color.a});
    }
    // The software renderer takes turned quads through Turned, which samples the kept pixels;
    // everything else goes to Quad.
    auto pass = [&](const SDL_FPoint pq[4], SDL_FPoint uvMin, SDL_FPoint uvMax, SDL_Color col) {
      if (software && !AxisAligned(pq)) {
        Turned(tex.texture ? tex.pixels : &white, pq, col, uvMin, uvMax);
        return;
      }
      const SDL_FPoint uv[4] = {{uvMin.x, uvMax.y}, uvMin, {uvMax.x, uvMin.y}, uvMax};
      const SDL_Color colors[4] = {col, col, col, col};
      Quad(tex.texture, pq, colors, uv);
    };
    auto both = [&](const SDL_FPoint pq[4], SDL_FPoint uvMin, SDL_FPoint uvMax) {
      pass(pq, uvMin, uvMax, c);
      if (add.a > 0) {
        // Quad and Turned read this member, so it is set back right after the added pass; left on,
        // later items would be added instead of blended.
        blend = SDL_BLENDMODE_ADD;
        pass(pq, uvMin, uvMax, add);
        blend = SDL_BLENDMODE_BLEND;
      }
    };
    if (plain) {
      both(q, {0, 0}, {1, 1});
      return;
    }
    // Tiled or cut: one quad per piece of the rectangle between texture seams.
    TexSegment xs[kMaxSegments], ys[kMaxSegments];
    Vector2 scale = mp.textureScale, offset = mp.textureOffset;
    // With scale 1 and offset 0, a cut to 0..0.3 gives one piece with texture coordinates 0..0.3,
    // so the cut hides part of the picture instead of squeezing it.
    int nx = Segments(fx0, fx1, scale.x, offset.x, xs);
    int ny = Segments(fy0, fy1, scale.y, offset.y, ys);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        Rect part = Rect::MinMax(r.xMin() + r.width * xs[i].a0, r.yMin() + r.height * ys[j].a0,
                                 r.xMin() + r.width * xs[i].a1, r.yMin() + r.height * ys[j].a1);
        SDL_FPoint pq[4];
        if (!MapCorners(*rt, part, proj, pq)) continue;
        // Texture v runs downwards; the rectangle's fractions upwards.
        SDL_FPoint uvMin{std::min(xs[i].t0, xs[i].t1), 1 - std::max(ys[j].t0, ys[j].t1)};
        // For a bottom piece with coordinates 0..0.25, v runs from 0.75 to 1, the lowest quarter
        // of the texture.
        SDL_FPoint uvMax{std::max(xs[i].t0, xs[i].t1), 1 - std::min(ys[j].t0, ys[j].t1)};
        if (uvMax.x - uvMin.x < 1e-6f || uvMax.y - uvMin.y < 1e-6f) {
          // A texture scaled to nothing: one texel stretched over the piece.
          uvMax.x = std::max(uvMax.x, uvMin.x + 1e-3f);
          uvMax.y = std::max(uvMax.y, uvMin.y + 1e-3f);
        }
        both(pq, uvMin, uvMax);
      }
  }

  // Maps the bitmap onto the parallelogram BL, TL, TR (BR follows) with bilinear sampling and
  // smoothed edges, into a texture over its bounding box.
  void Turned(const SpriteBitmap* src, const SDL_FPoint q[4], SDL_Color tint,
              SDL_FPoint uvMin = {0, 0}, SDL_FPoint uvMax = {1, 1}) {
    if (!src || src->width <= 0 || src->height <= 0) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (int i = 1; i < 4; ++i) {
      minX = std::min(minX, q[i].x), maxX = std::max(maxX, q[i].x);
      minY = std::min(minY, q[i].y), maxY = std::max(maxY, q[i].y);
    }
    // One pixel of margin leaves room for the smoothed edge. The box is then limited to the target
    // and the clip, so a huge turned image costs no more than what can be seen.
    int x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    int x1 = std::min(w, static_cast<int>(std::ceil(maxX)) + 1);
    int y1 = std::min(h, static_cast<int>(std::ceil(maxY)) + 1);
    if (clipOn) {
      x0 = std::max(x0, clip.x), y0 = std::max(y0, clip.y);
      x1 = std::min(x1, clip.x + clip.w), y1 = std::min(y1, clip.y + clip.h);
    }
    if (x1 <= x0 || y1 <= y0) return;
    // The top-left corner is the origin, ex runs along the top and ey down the left side, so u and
    // v follow the bitmap's columns and rows.
    SDL_FPoint o = q[1];
    SDL_FPoint ex{q[2].x - o.x, q[2].y - o.y}, ey{q[0].x - o.x, q[0].y - o.y};
    float det = ex.x * ey.y - ex.y * ey.x;
    // The determinant is the parallelogram's area; near zero it is seen edge-on, and the divisions
    // below would fail.
    if (std::fabs(det) < 1e-6f) return;
    // Distances in pixels to the sides: across the u sides and across the v sides.
    float acrossU = std::fabs(det) / std::hypot(ey.x, ey.y);
    // Area divided by a side's length is the distance to the opposite side. An unturned 40 by 20
    // box has area 800, so acrossU = 800 / 20 = 40 and acrossV = 800 / 40 = 20.
    float acrossV = std::fabs(det) / std::hypot(ex.x, ex.y);
    SpriteBitmap out = SolidBitmap(x1 - x0, y1 - y0, 0x00FFFFFFu);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        float dx = x + 0.5f - o.x, dy = y + 0.5f - o.y;
        // Solves offset = u × ex + v × ey for the pixel's centre.
        float u = (dx * ey.y - dy * ey.x) / det, v = (ex.x * dy - ex.y * dx) / det;
        // The signed distance in pixels to the nearest side, negative outside. In the 40 wide box,
        // u = 0.01 is 0.4 pixels inside and gives a cover of 0.9; a centre right on the side gives
        // 0.5, and one half a pixel outside gives 0.
        float edge = std::min(std::min(u, 1 - u) * acrossU, std::min(v, 1 - v) * acrossV);
        float cover = std::clamp(edge + 0.5f, 0.0f, 1.0f);
        if (cover <= 0) continue;
        float px[4];
        // In the outer fringe u and v lie slightly outside 0..1; Sample clamps to the edge texels,
        // so the fringe takes the border's colour.
        float su = uvMin.x + u * (uvMax.x - uvMin.x), sv = uvMin.y + v * (uvMax.y - uvMin.y);
        Sample(*src, su * src->width - 0.5f, sv * src->height - 0.5f, px);
        auto a = static_cast<uint32_t>(std::lround(px[3] * cover));
        if (a == 0) continue;
        out.pixels[static_cast<size_t>(y - y0) * out.width + (x - x0)] =
            (a << 24) | (static_cast<uint32_t>(std::lround(px[0])) << 16) |
            (static_cast<uint32_t>(std::lround(px[1])) << 8) |
            static_cast<uint32_t>(std::lround(px[2]));
      }
    SDL_Texture* t = Upload(out, false);  // a buffer for this draw only
    if (!t) return;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_SetTextureBlendMode(t, blend);
    SDL_Rect dst{x0, y0, out.width, out.height};
    SDL_RenderCopy(renderer, t, nullptr, &dst);
    SDL_DestroyTexture(t);
  }

  // The image's sprite (or a solid rectangle) cut to its fill polygon, anti-aliased; one texture
  // per image, made again when the fill or the size changes.
  Tex Filled(Image& image, const std::vector<Vector2>& fill, const Rect& r, float wPx, float hPx,
             float ppu, int gray) {
    int w = std::clamp(static_cast<int>(std::lround(wPx)), 1, kMaxTextureSide);
    int h = std::clamp(static_cast<int>(std::lround(hPx)), 1, kMaxTextureSide);
    const std::string& name = image.SpriteName();
    // Everything that shapes the picture goes into the key. The fill amount counts in steps of
    // 1/4096, so 0.5 is stored as 2048 and smaller changes reuse the texture.
    std::string key = name + '|' + std::to_string(w) + 'x' + std::to_string(h) + '|' +
                      std::to_string(std::lround(ppu * 64)) + '|' +
                      std::to_string(static_cast<int>(image.GetFillMethod())) + '|' +
                      std::to_string(image.FillOrigin()) + (image.FillClockwise() ? "cw" : "cc") +
                      '|' + std::to_string(std::lround(image.FillAmount() * 4096)) + "|g" +
                      std::to_string(gray);
    uint64_t id = (static_cast<uint64_t>(image.Id().index) << 32) | image.Id().generation;
    auto it = fills.find(id);
    if (it != fills.end() && it->second.key == key) {
      it->second.lastFrame = frame;
      return {it->second.texture, it->second.pixels.get()};
    }
    std::optional<SpriteBitmap> bmp;
    if (!name.empty() && IsProceduralSprite(name)) {
      std::shared_ptr<const TtfFontMetrics> fonts = InstalledFontMetrics();
      bmp = PaintSprite(name, w, h, ppu, fonts.get());
    } else if (!name.empty() && warnedSprites.insert(name).second) {
      log::Warning("renderer: unknown sprite \"" + name + "\" drawn as a solid rectangle");
    }
    if (!bmp) bmp = SolidBitmap(w, h);
    if (gray > 0) Desaturate(*bmp, gray / static_cast<float>(kGraySteps));
    std::vector<std::pair<float, float>> polygon;
    // Local points become bitmap pixels with y turned downwards. With xMin = -50, width 100 and w
    // = 200, x = 0 lands at 0.5 × 200 = 100; a point on the bottom edge lands at row h.
    for (const Vector2& p : fill)
      polygon.emplace_back((p.x - r.xMin()) / r.width * w, (1 - (p.y - r.yMin()) / r.height) * h);
    MaskWithPolygon(*bmp, polygon);
    SDL_Texture* t = Upload(*bmp);
    if (!t) return {};
    // Replaced only once the new texture exists, since the map keeps a single picture per image.
    if (it != fills.end()) SDL_DestroyTexture(it->second.texture);
    auto pixels = software ? std::make_shared<const SpriteBitmap>(std::move(*bmp)) : nullptr;
    fills[id] = {key, t, frame, pixels};
    return {t, pixels.get()};
  }

  void DrawLabel(Label& label, const DrawItem& item, const Projection& proj) {
    RectTransform* rt = label.GetRectTransform();
    if (!rt) return;
    const TextInfo& info = label.GetTextInfo();
    if (info.characterCount == 0) return;
    Color tint = Multiply(label.TintColor(), label.MaterialRef().Params().color);
    tint.a *= item.alpha;
    if (tint.a <= 0.5f / 255) return;
    SDL_FPoint o, up;
    if (!proj.Map(rt->LocalToWorld({0, 0, 0}), o) || !proj.Map(rt->LocalToWorld({0, 1, 0}), up))
      return;
    float ppu = Distance(o, up);
    if (ppu <= 0) return;
    // The shared pointer is held for the whole method because ttf points into the same object.
    std::shared_ptr<const FontMetrics> metrics = FontLibrary::Find(label.Font());
    const auto* ttf = dynamic_cast<const TtfFontMetrics*>(metrics.get());
    if (!ttf && !warnedFallbackText) {
      warnedFallbackText = true;
      log::Warning("renderer: labels use the headless font metrics; text is drawn as bars");
    }
    ++stats->items;
    // Overlays map the label's plane to pixels affinely: three points give the whole mapping,
    // which spares a transform per vertex. Cameras may add perspective, so map each point.
    SDL_FPoint ax{0, 0}, ay{0, 0};
    SDL_FPoint right;
    bool affine = !proj.camera && proj.Map(rt->LocalToWorld({1, 0, 0}), right);
    if (affine) {
      ax = {right.x - o.x, right.y - o.y};
      ay = {up.x - o.x, up.y - o.y};
    }
    auto mapLocal = [&](Vector3 v, SDL_FPoint& out) {
      if (affine) {
        out = {o.x + ax.x * v.x + ay.x * v.y, o.y + ax.y * v.x + ay.y * v.y};
        return true;
      }
      return proj.Map(rt->LocalToWorld(v), out);
    };
    auto colorOf = [&](Color32 v) {
      // Vertices carry the text's own colours, so the label's tint, material and alpha are
      // multiplied in per corner.
      Color cv = Multiply(v.ToColor(), tint);
      return ToSdl(cv);
    };
    // Covers the full texture in Quad's terms, so an upright glyph of one colour takes the pixel
    // copy and stays sharp.
    static const SDL_FPoint kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (const CharacterInfo& ch : info.characterInfo) {
      if (!ch.isVisible || ch.vertexIndex < 0) continue;
      if (ch.materialReferenceIndex < 0 || ch.materialReferenceIndex >= info.MaterialCount())
        continue;
      const MeshInfo& mesh = info.meshInfo[ch.materialReferenceIndex];
      size_t vi = static_cast<size_t>(ch.vertexIndex);
      // Each character owns four vertices from vertexIndex on; a mesh too short for them is
      // skipped instead of read past its end.
      if (vi + 4 > mesh.vertices.size()) continue;
      SDL_FPoint q[4];
      SDL_Color colors[4];
      bool ok = true;
      for (int k = 0; k < 4; ++k) {
        ok = ok && mapLocal(mesh.vertices[vi + k], q[k]);
        colors[k] = colorOf(vi + k < mesh.colors32.size() ? mesh.colors32[vi + k] : ch.color);
      }
      if (!ok) continue;
      if (ch.elementType == CharacterInfo::Type::Sprite) {
        // Inline sprites are painted at the size of their quad and get no underline or
        // strikethrough, as the loop goes on before DecorationLines.
        Tex t = Sprite(ch.spriteName, Distance(q[1], q[2]), Distance(q[0], q[1]), ppu);
        if (t.texture) Quad(t.texture, q, colors, kUv);
        ++stats->glyphs;
        continue;
      }
      if (ttf) {
        // A point size of 18 at 1.5 pixels per unit renders at 27 pixels. Above 1024 the texture
        // stays at that size and the quad stretches it.
        int px = static_cast<int>(std::lround(ch.pointSize * ppu));
        if (px < 1) continue;
        SDL_Texture* t = Glyph(*ttf, ch.character, ch.style, std::min(px, 1024));
        if (t) {
          // A slanted (italic) glyph renders wider than its box: keep its own proportions.
          int tw = 0, th = 0;
          SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
          float boxW = Distance(q[1], q[2]);
          // A texture 24 wide for a box of 20 gives k = 1.2, and both right corners move out by
          // that factor while the left edge stays. Differences up to 1.5 pixels are left as
          // rounding.
          if (boxW > 0 && tw - boxW > 1.5f) {
            float k = tw / boxW;
            q[2] = {q[1].x + (q[2].x - q[1].x) * k, q[1].y + (q[2].y - q[1].y) * k};
            q[3] = {q[0].x + (q[3].x - q[0].x) * k, q[0].y + (q[3].y - q[0].y) * k};
          }
          Quad(t, q, colors, kUv);
        }
      } else {
        // A bar over the lower middle of the glyph box.
        auto lerp = [](SDL_FPoint a, SDL_FPoint b, float t) {
          return SDL_FPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        // The bar covers 25 % to 65 % of the box's height and 12 % to 88 % of its width, so
        // neighbouring characters stay apart.
        SDL_FPoint bl = lerp(q[0], q[1], 0.25f), tl = lerp(q[0], q[1], 0.65f);
        SDL_FPoint br = lerp(q[3], q[2], 0.25f), tr = lerp(q[3], q[2], 0.65f);
        SDL_FPoint bar[4] = {lerp(bl, br, 0.12f), lerp(tl, tr, 0.12f), lerp(tl, tr, 0.88f),
                             lerp(bl, br, 0.88f)};
        Quad(nullptr, bar, colors, kUv);
      }
      ++stats->glyphs;
      DecorationLines(ch, mapLocal, colors[0]);
    }
  }

  template <class MapLocal>
  void DecorationLines(const CharacterInfo& ch, MapLocal& mapLocal, SDL_Color color) {
    auto line = [&](float y, float thickness) {
      SDL_FPoint q[4];
      // Each character draws its own stretch from its origin to its advance, so lines under
      // neighbouring characters join up.
      if (!mapLocal(Vector3{ch.origin, y - thickness / 2, 0}, q[0]) ||
          !mapLocal(Vector3{ch.origin, y + thickness / 2, 0}, q[1]) ||
          !mapLocal(Vector3{ch.xAdvance, y + thickness / 2, 0}, q[2]) ||
          !mapLocal(Vector3{ch.xAdvance, y - thickness / 2, 0}, q[3]))
        return;
      static const SDL_FPoint kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      const SDL_Color colors[4] = {color, color, color, color};
      Quad(nullptr, q, colors, kUv);
    };
    float em = ch.pointSize;
    // Sizes follow the text: at 20 points the line is 1.2 thick, the underline's centre lies 2.2
    // below the baseline and the strikethrough's 5.6 above it. The floor of 0.5 keeps lines of
    // small text visible.
    float thickness = std::max(0.06f * em, 0.5f);
    if (ch.style & kFontStyleUnderline) line(ch.baseLine - 0.11f * em, thickness);
    if (ch.style & kFontStyleStrikethrough) line(ch.baseLine + 0.28f * em, thickness);
  }

  void Draw(const DrawItem& item, const Projection& screenProj, float sx, float sy, float h) {
    if (item.hidden || !item.graphic) return;
    // Copied per item, so a camera set for one canvas does not carry over to the next item.
    Projection proj = screenProj;
    if (!item.overlay) {
      Canvas* root = item.canvas ? item.canvas->RootCanvas() : nullptr;
      // A canvas that is not an overlay is seen through its root canvas's camera; without one
      // there is no projection, and the item is skipped.
      proj.camera = root ? root->EventCamera() : nullptr;
      if (!proj.camera) return;
    }
    proj.sx = sx, proj.sy = sy, proj.height = h;
    if (item.clipped) {
      SDL_Rect clipRect;
      // Set before any drawing of the item, because Turned also reads the stored clip.
      if (!ClipFor(item, proj, clipRect)) return;
      SetClip(&clipRect);
    } else {
      SetClip(nullptr);
    }
    if (auto* label = dynamic_cast<Label*>(item.graphic)) {
      DrawLabel(*label, item, proj);
    } else if (auto* image = dynamic_cast<Image*>(item.graphic)) {
      DrawImage(*image, item, proj);
    } else if (auto* shape = dynamic_cast<UIShape*>(item.graphic)) {
      DrawShape(*shape, item, proj);
    } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(item.graphic)) {
      DrawParticles(*emitter, item, proj);
    }
  }
};

// --- Renderer --------------------------------------------------------------------------------

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, bool vsync)
    : renderer_(renderer),
      surface_(surface),
      window_(window),
      vsync_(vsync),
      impl_(std::make_unique<Impl>()) {
  // Impl keeps its own copy of the renderer pointer, so Resize has to update both.
  impl_->renderer = renderer_;
  impl_->stats = &stats_;
  SDL_RendererInfo info{};
  // A window's renderer can be the software one too, through the fallback in CreateForWindow, so
  // the name decides and not the way it was created.
  impl_->software = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                    std::string(info.name) == "software";
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
  width = std::clamp(width, 1, 16384);
  height = std::clamp(height, 1, 16384);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface) {
    log::Error(std::string("renderer: cannot make an offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  // This renderer draws straight into the surface's memory, so the surface has to outlive it; the
  // destructor and Resize free them in that order.
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    log::Error(std::string("renderer: no software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(r, surface, nullptr, false));
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync) {
  if (!window) return nullptr;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  // The fallback is asked for without vsync; what was really obtained is read from the renderer's
  // info below, so callers are not told of a vsync that is absent.
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    log::Error(std::string("renderer: no renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  bool hasVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return std::unique_ptr<Renderer>(new Renderer(r, nullptr, window, hasVsync));
}

// The order matters: leave the world's render pass first so no draw can follow, let the GUI passes
// free their textures, drop the caches, then destroy the renderer and last the surface it draws
// into.
Renderer::~Renderer() {
  Detach();
  if (renderer_) GuiPass::ForgetRenderer(renderer_);
  impl_.reset();  // textures go before their renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

int Renderer::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Renderer::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void Renderer::Resize(int width, int height) {
  // Only offscreen targets own a surface; a window's output size is read afresh by Width and
  // Height.
  if (!surface_) return;
  width = std::clamp(width, 1, 16384);
  height = std::clamp(height, 1, 16384);
  if (width == surface_->w && height == surface_->h) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  // The new pair is made before the old one is touched, so a failure leaves the renderer usable at
  // its former size.
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    if (surface) SDL_FreeSurface(surface);
    log::Error(std::string("renderer: cannot resize the offscreen surface: ") + SDL_GetError());
    return;
  }
  // Cached textures and the GUI's font texture belong to the old renderer and cannot be used with
  // the new one, so they go before it is destroyed. The clip flag is reset because the new
  // renderer starts without a clip.
  impl_->Clear();
  impl_->clipOn = false;
  GuiPass::ForgetRenderer(renderer_);
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  renderer_ = r;
  surface_ = surface;
  impl_->renderer = r;
}

void Renderer::DrawWorld(World& world) {
  stats_ = {};
  // Raised before any item is drawn, since the caches compare their stamps with it.
  ++impl_->frame;
  UISystem& ui = UISystem::Of(world);
  // Runs before the list is built, so the items reflect this frame's layout.
  ui.Update();
  std::vector<DrawItem> items = ui.BuildDrawList();

  impl_->SetClip(nullptr);
  SDL_Color clear = ToSdl(clear_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(renderer_);

  float w = static_cast<float>(Width()), h = static_cast<float>(Height());
  // The UI is laid out in screen pixels: a 960 wide target for a 1920 wide screen gives sx = 0.5.
  // An empty screen falls back to 1 instead of dividing by zero.
  float sx = Screen::Width() > 0 ? w / Screen::Width() : 1;
  float sy = Screen::Height() > 0 ? h / Screen::Height() : 1;
  Projection overlay;
  for (const DrawItem& item : items) impl_->Draw(item, overlay, sx, sy, h);
  impl_->SetClip(nullptr);
  // Here every visible graphic has stamped its picture, so what is left unstamped can go.
  impl_->DropUnusedFills();
  // The immediate-mode GUI goes over the game.
  if (GuiPass* gui = world.FindService<GuiPass>()) gui->Draw(*this);
  // SDL may batch commands; flushing makes an offscreen surface hold the finished picture when
  // this returns.
  SDL_RenderFlush(renderer_);
}

void Renderer::Present() {
  if (window_) SDL_RenderPresent(renderer_);
}

Snapshot Renderer::Capture() {
  Snapshot out;
  int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return out;
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) !=
      0) {
    log::Error(std::string("renderer: cannot read the frame: ") + SDL_GetError());
    return Snapshot{};
  }
  // The frame is opaque, so alpha is forced to 255 whatever the target delivers in that byte, and
  // saved pictures do not turn out see-through.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return out;
}

void Renderer::Attach(World& world) {
  Detach();
  // Held as a plain pointer, which Detach uses to unregister, so detach before the world is
  // destroyed. Attaching again first leaves the previous world.
  attached_ = &world;
  world.renderPass.Add(
      [this] {
        // Both are checked at each step, so drawing can be switched off without leaving the render
        // pass.
        if (drawing_ && attached_) DrawWorld(*attached_);
      },
      this);
}

void Renderer::Detach() {
  if (!attached_) return;
  attached_->renderPass.RemoveAllByKey(this);
  attached_ = nullptr;
}

size_t Renderer::CachedTextureCount() const {
  return impl_->sprites.size() + impl_->glyphs.size() + impl_->fills.size();
}

void Renderer::ClearCaches() {
  // Pictures are painted again as soon as something needs them, so this costs time but loses
  // nothing.
  impl_->Clear();
}

}  // namespace engine
