/*
 * Rasterizes procedural sprites (panels, suits, card faces, icons, marks, value text) from a name
 * and a pixel size into ARGB bitmaps with straight alpha. `PaintSprite` checks the name, starts
 * from a transparent bitmap, wraps it in a `Painter` and hands `Fill` a signed distance function,
 * which becomes edge coverage pixel by pixel. Text takes another path: SDL_ttf renders it into an
 * `Ink`, the fitting functions resize that to a box, and `PaintInk` blends it through the same
 * `Painter`. Shapes are mostly defined y up around the origin while pixels run y down, so the
 * callers flip y and scale distances back to pixels. `MaskWithPolygon` and `PaintStroke` change
 * the alpha of an existing bitmap directly.
 */
#include "engine/render/sprite_painter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font_system.h"

namespace engine {
namespace {

// --- signed distances (negative inside), in the units of their arguments ---------------------

struct P {
  // Serves both as a point and as a vector. Neither the axis direction nor the unit is part of the
  // type, so each caller has to keep them consistent within one distance call.
  float x, y;
};
P operator-(P a, P b) {
  return {a.x - b.x, a.y - b.y};
}
P operator*(P a, float s) {
  return {a.x * s, a.y * s};
}
float Dot(P a, P b) {
  return a.x * b.x + a.y * b.y;
}
float Len(P a) {
  return std::sqrt(Dot(a, a));
}
float Sign(float v) {
  return v < 0 ? -1.0f : (v > 0 ? 1.0f : 0.0f);
}

float SdRoundBox(P p, P half, float r) {
  // Limiting the radius to the shorter half side turns an oversized radius into round ends: half
  // sizes 50 × 10 with r = 24 use r = 10. At (50, 0) that gives q = (10, 0), so 10 + 0 - 10 = 0,
  // on the edge; at the centre the result is -10, the distance to the nearer side.
  r = std::min({r, half.x, half.y});
  P q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r};
  P m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SdCircle(P p, P c, float r) {
  return Len(p - c) - r;
}

// Close to the true distance for moderate aspect ratios, exact for circles.
float SdEllipse(P p, P half) {
  float k = std::min(half.x, half.y);
  // Measures in a space where the ellipse is a unit circle, then scales by the shorter half axis.
  // With half axes 40 × 20, a point 4 beyond the long end gives (1.1 - 1) * 20 = 2, so the edge
  // there is softer than on the short side.
  return (Len({p.x / half.x, p.y / half.y}) - 1.0f) * k;
}

float SdSegment(P p, P a, P b) {
  P pa = p - a, ba = b - a;
  // The nearest point is found as a fraction along the segment; clamping it to 0..1 gives round
  // ends. The two end points must differ, or this divides zero by zero.
  float h = mathf::Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Len(pa - ba * h);
}

float SdTriangle(P p, P p0, P p1, P p2) {
  P e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  P v0 = p - p0, v1 = p - p1, v2 = p - p2;
  P pq0 = v0 - e0 * mathf::Clamp01(Dot(v0, e0) / Dot(e0, e0));
  P pq1 = v1 - e1 * mathf::Clamp01(Dot(v1, e1) / Dot(e1, e1));
  P pq2 = v2 - e2 * mathf::Clamp01(Dot(v2, e2) / Dot(e2, e2));
  // The orientation of the corners goes into the sign, so they may be listed clockwise or
  // anticlockwise. The smallest of the three edge tests below is positive exactly when the point
  // is inside.
  float s = Sign(e0.x * e2.y - e0.y * e2.x);
  float dx = std::min({Dot(pq0, pq0), Dot(pq1, pq1), Dot(pq2, pq2)});
  float dy = std::min({s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x),
                       s * (v2.x * e2.y - v2.y * e2.x)});
  return -std::sqrt(dx) * Sign(dy);
}

float SdRhombus(P p, P b) {
  // Symmetry folds the point into the first quadrant, leaving one edge to measure; `b` holds the
  // half diagonals. At the centre of the diamond suit, b = (0.36, 0.48) gives h = -0.28, nearest
  // point (0.2304, 0.1728) and distance -0.288.
  p = {std::fabs(p.x), std::fabs(p.y)};
  auto ndot = [](P a, P c) { return a.x * c.x - a.y * c.y; };
  float h = std::clamp(ndot(b - p * 2.0f, b) / Dot(b, b), -1.0f, 1.0f);
  float d = Len(p - P{b.x * (1 - h), b.y * (1 + h)} * 0.5f);
  return d * Sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

// Tip at the origin, lobes up to y ≈ 1.1, x within ±0.61.
float SdHeartUnit(P p) {
  p.x = std::fabs(p.x);
  // Beyond the line x + y = 1 the outline is a circle around (0.25, 0.75) with radius about 0.354,
  // which puts the top of a lobe at 0.75 + 0.354 = 1.104. Below that line the nearest outline is
  // either the notch at (0, 1) or the straight side y = x.
  if (p.y + p.x > 1.0f) return Len(p - P{0.25f, 0.75f}) - std::sqrt(2.0f) / 4.0f;
  P a = p - P{0.0f, 1.0f};
  float m = std::max(p.x + p.y, 0.0f) * 0.5f;
  P b = p - P{m, m};
  return std::sqrt(std::min(Dot(a, a), Dot(b, b))) * Sign(p.x - p.y);
}

// Suits in a unit square centred on the origin, y up.
float SdSuit(char suit, P p) {
  switch (suit) {
    case 'h': {
      // Scales the 1.104 high unit heart to 0.9, with its tip at y = -0.45 and its top at 0.45.
      // The distance is divided by `k` again so that it stays in units of the square; otherwise
      // the edge softness would change with the scale.
      const float k = 1.104f / 0.9f;
      return SdHeartUnit({p.x * k, (p.y + 0.45f) * k}) / k;
    }
    case 'd':
      return SdRhombus(p, {0.36f, 0.48f});
    case 's': {
      // The spade's body is the heart upside down, 0.74 high: tip at y = 0.48, lobes down to
      // -0.26. The triangle joined to it with `min` is the stem, reaching down to -0.48.
      const float k = 1.104f / 0.74f;
      float body = SdHeartUnit({p.x * k, (0.48f - p.y) * k}) / k;
      float stem = SdTriangle(p, {0, -0.05f}, {0.17f, -0.48f}, {-0.17f, -0.48f});
      return std::min(body, stem);
    }
    case 'c': {
      float d = SdCircle(p, {0, 0.235f}, 0.205f);
      d = std::min(d, SdCircle(p, {-0.235f, -0.09f}, 0.205f));
      d = std::min(d, SdCircle(p, {0.235f, -0.09f}, 0.205f));
      // The three lobes leave a gap around the middle: (0, 0.02) is 0.215 from the top centre,
      // more than the radius 0.205. This small circle closes it.
      d = std::min(d, SdCircle(p, {0, 0.02f}, 0.12f));
      d = std::min(d, SdTriangle(p, {0, 0.05f}, {0.16f, -0.48f}, {-0.16f, -0.48f}));
      return d;
    }
    default:
      // An unknown suit is infinitely far away for practical purposes, so `Fill` covers no pixel.
      return 1e9f;
  }
}

// --- icons (a unit square centred on the origin, y up) --------------------------------------

// Any simple polygon, concave too.
float SdPolygon(P p, std::initializer_list<P> points) {
  const P* v = points.begin();
  const size_t n = points.size();
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    // Neighbouring points must differ here, since a zero-length edge would divide by zero in the
    // next line. The overload taking a vector handles repeated points.
    P e = v[j] - v[i], w = p - v[i];
    P b = w - e * mathf::Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    // Counts how often a horizontal ray crosses the outline; each crossing flips the sign, which
    // starts as outside. One comparison includes equality and the other does not, so a corner at
    // exactly the height of `p` is not counted for both of its edges.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// The border of a shape, `t` thick, inside its edge.
float Outline(float d, float t) { return std::max(d, -(d + t)); }

float SdStar(P p) {
  const float kPi = 3.14159265f;
  P v[10];
  for (int i = 0; i < 10; ++i) {
    const float a = kPi / 2 + i * kPi / 5;
    const float r = i % 2 ? 0.19f : 0.46f;
    // Points of the star alternate between the radii 0.46 and 0.19, starting at the top. Its lower
    // tips reach only to -0.372, so the shift of 0.03 evens out the height: from 0.43 down to
    // about -0.402.
    v[i] = {r * std::cos(a), r * std::sin(a) - 0.03f};
  }
  return SdPolygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

// The icons of the statistics screens' figures ("icon_<name>").
float SdIcon(std::string_view name, P p) {
  const float t = 0.075f;  // line width
  if (name == "cards") {
    float back = Outline(SdRoundBox(p - P{0.09f, 0.07f}, {0.2f, 0.28f}, 0.05f), t);
    float front = SdRoundBox(p - P{-0.09f, -0.07f}, {0.2f, 0.28f}, 0.05f);
    // Cuts the front card, grown by 0.04, out of the back card's outline. `max` with a negated
    // distance subtracts a shape, so a visible gap remains between the two cards.
    return std::min(std::max(back, -(front - 0.04f)), Outline(front, t));
  }
  if (name == "star") return SdStar(p);
  if (name == "crown")
    return SdPolygon(p, {{-0.42f, -0.3f}, {-0.42f, 0.26f}, {-0.2f, 0.02f}, {0, 0.36f},
                         {0.2f, 0.02f}, {0.42f, 0.26f}, {0.42f, -0.3f}});
  if (name == "bars")
    return std::min({SdRoundBox(p - P{-0.27f, -0.17f}, {0.09f, 0.2f}, 0.03f),
                     SdRoundBox(p - P{0, -0.05f}, {0.09f, 0.32f}, 0.03f),
                     SdRoundBox(p - P{0.27f, -0.23f}, {0.09f, 0.14f}, 0.03f)});
  if (name == "flame") {
    float outer = SdPolygon(p, {{0, 0.46f}, {0.17f, 0.2f}, {0.3f, 0.0f}, {0.3f, -0.2f},
                                {0.16f, -0.4f}, {-0.16f, -0.4f}, {-0.3f, -0.2f}, {-0.3f, 0.05f},
                                {-0.18f, 0.22f}, {-0.12f, 0.08f}});
    float inner = SdPolygon(p, {{0.02f, 0.12f}, {0.14f, -0.1f}, {0.1f, -0.3f}, {-0.1f, -0.3f},
                                {-0.14f, -0.12f}});
    return std::max(outer, -inner);
  }
  if (name == "clock") {
    float face = Outline(SdCircle(p, {0, -0.02f}, 0.4f), t);
    // Subtracting half the line width from the distance to a segment thickens it into a stroke
    // with round ends. The hands both start at the centre of the face, and `min` joins them.
    float hands = std::min(SdSegment(p, {0, -0.02f}, {0, 0.22f}), SdSegment(p, {0, -0.02f}, {0.16f, -0.1f})) - t / 2;
    return std::min(face, hands);
  }
  if (name == "check") {
    float ring = Outline(SdCircle(p, {0, 0}, 0.42f), t);
    float mark = std::min(SdSegment(p, {-0.2f, 0.0f}, {-0.05f, -0.16f}), SdSegment(p, {-0.05f, -0.16f}, {0.22f, 0.16f})) - t / 2;
    return std::min(ring, mark);
  }
  if (name == "percent")
    return std::min({Outline(SdCircle(p, {-0.22f, 0.24f}, 0.13f), t),
                     Outline(SdCircle(p, {0.22f, -0.24f}, 0.13f), t),
                     SdSegment(p, {0.3f, 0.38f}, {-0.3f, -0.38f}) - t / 2});
  if (name == "bolt")
    return SdPolygon(p, {{0.08f, 0.46f}, {-0.28f, -0.04f}, {-0.02f, -0.04f}, {-0.1f, -0.46f},
                         {0.28f, 0.06f}, {0.02f, 0.06f}});
  if (name == "fold") {
    float card = Outline(SdRoundBox(p - P{-0.06f, 0.04f}, {0.22f, 0.32f}, 0.05f), t);
    float arrow = std::min({SdSegment(p, {0.3f, 0.14f}, {0.3f, -0.3f}) - t / 2,
                            SdTriangle(p, {0.3f, -0.44f}, {0.44f, -0.24f}, {0.16f, -0.24f})});
    return std::min(card, arrow);
  }
  if (name == "stack")
    return std::min({SdRoundBox(p - P{0, 0.26f}, {0.36f, 0.08f}, 0.04f),
                     SdRoundBox(p - P{0, 0.0f}, {0.36f, 0.08f}, 0.04f),
                     SdRoundBox(p - P{0, -0.26f}, {0.36f, 0.08f}, 0.04f)});
  if (name == "flag")
    return std::min(SdSegment(p, {-0.3f, -0.44f}, {-0.3f, 0.42f}) - t / 2,
                    SdPolygon(p, {{-0.3f, 0.42f}, {0.38f, 0.26f}, {-0.3f, 0.06f}}));
  // A name without a branch above covers nothing. A new icon needs a branch here and an entry in
  // `IsIconName`, because `PaintSprite` refuses names which that list lacks.
  return 1e9f;
}

bool IsIconName(std::string_view name) {
  static const char* kIcons[] = {"cards", "star",  "crown",   "bars", "flame", "clock",
                                 "check", "percent", "bolt", "fold", "stack", "flag"};
  for (const char* icon : kIcons)
    if (name == icon) return true;
  return false;
}

// --- the canvas ------------------------------------------------------------------------------

struct Rgba {
  // Channels from 0 to 1 with straight alpha: the colour is not multiplied by `a`.
  float r, g, b, a;
};

class Painter {
 public:
  // Keeps a reference, so the bitmap must outlive the painter, and its pixels must already be
  // sized to width × height before anything is drawn.
  explicit Painter(SpriteBitmap& bmp) : bmp_(bmp) {}

  // Composites `color` with the coverage of the shape whose distance (in pixels, pixel
  // centres at x + 0.5, y + 0.5, y down) `sd` gives, over the pixel box [x0, x1) × [y0, y1).
  void Fill(const std::function<float(float, float)>& sd, Rgba color, int x0 = 0, int y0 = 0,
            int x1 = -1, int y1 = -1) {
    // A negative maximum stands for the full width or height. The clipping that follows is what
    // keeps `Blend` within the pixel array.
    if (x1 < 0) x1 = bmp_.width;
    if (y1 < 0) y1 = bmp_.height;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, bmp_.width), y1 = std::min(y1, bmp_.height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // The edge is a ramp one pixel wide: a distance of -0.5 or less covers fully, 0 covers
        // half and 0.5 or more not at all. This works only for distances in pixels, so functions
        // in a unit square have their result multiplied by the side.
        float cover = mathf::Clamp01(0.5f - sd(x + 0.5f, y + 0.5f));
        if (cover > 0) Blend(x, y, color, cover);
      }
  }

  // Source-over blending on straight alpha, without a bounds check: the caller must pass a pixel
  // inside the bitmap. The division by `oa` undoes the alpha weighting. White at half coverage
  // over a transparent pixel gives 1 * 0.5 / 0.5 = 1, so it stays white with alpha 0.5 instead of
  // turning grey.
  void Blend(int x, int y, Rgba c, float cover) {
    uint32_t& px = bmp_.pixels[static_cast<size_t>(y) * bmp_.width + x];
    float sa = c.a * cover;
    float da = ((px >> 24) & 255) / 255.0f;
    float oa = sa + da * (1 - sa);
    // Two transparent layers leave the pixel as it is, which also avoids dividing by zero below.
    if (oa <= 0) return;
    auto ch = [&](int shift, float s) {
      float d = ((px >> shift) & 255) / 255.0f;
      return (s * sa + d * da * (1 - sa)) / oa;
    };
    px = Pack({ch(16, c.r), ch(8, c.g), ch(0, c.b), oa});
  }

  static uint32_t Pack(Rgba c) {
    // Clamps before rounding, so a channel slightly out of range cannot spill into its neighbour's
    // bits. `kCardRed` packs to 0xFFCC1721: alpha 255, red 204, green 23, blue 33.
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(mathf::Clamp01(v) * 255)); };
    return (b(c.a) << 24) | (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
  }

  int Width() const { return bmp_.width; }
  int Height() const { return bmp_.height; }

 private:
  SpriteBitmap& bmp_;
};

const Rgba kWhite{1, 1, 1, 1};
const Rgba kCardRed{0.80f, 0.09f, 0.13f, 1};
const Rgba kCardBlack{0.10f, 0.10f, 0.12f, 1};

Rgba SuitColor(char suit) {
  return suit == 'h' || suit == 'd' ? kCardRed : kCardBlack;
}

// Suit of side `side` pixels centred at (cx, cy).
void PaintSuit(Painter& p, char suit, float cx, float cy, float side, Rgba color) {
  // The lambda below divides by `side`, so an empty suit has to leave here.
  if (side <= 0) return;
  // The box is one pixel larger than the suit on each side to keep its soft edge, while the rest
  // of the bitmap is not evaluated.
  int x0 = static_cast<int>(std::floor(cx - side / 2 - 1)),
      y0 = static_cast<int>(std::floor(cy - side / 2 - 1));
  int x1 = static_cast<int>(std::ceil(cx + side / 2 + 1)),
      y1 = static_cast<int>(std::ceil(cy + side / 2 + 1));
  p.Fill(
      [&](float x, float y) {
        // Maps the pixel into the unit square, turning y upwards with `cy - y`, and brings the
        // distance back to pixels.
        return SdSuit(suit, {(x - cx) / side, (cy - y) / side}) * side;
      },
      color, x0, y0, x1, y1);
}

std::string ValueText(char value) {
  return value == 'T' ? "10" : std::string(1, value);
}

bool IsValueChar(char c) {
  return (c >= '2' && c <= '9') || c == 'T' || c == 'J' || c == 'Q' || c == 'K' || c == 'A';
}
bool IsSuitChar(char c) {
  return c == 'c' || c == 'd' || c == 'h' || c == 's';
}

// Rendered text coverage with its ink box.
struct Ink {
  // The struct owns this surface and frees it in the destructor. Ink therefore travels by
  // reference or through `Take`; a plain copy would free the same surface twice.
  SDL_Surface* surface = nullptr;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink box in the surface, exclusive max
  int baseline = 0;                     // the surface row the text stands on
  ~Ink() {
    if (surface) SDL_FreeSurface(surface);
  }
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
  // Takes the surface and boxes of `other`, which frees this one's old surface.
  void Take(Ink& other) {
    // The swap leaves this ink's old surface to be freed by the destructor of `other`. The boxes
    // are copied one way only, so `other` no longer describes what it holds and should just be
    // dropped.
    std::swap(surface, other.surface);
    x0 = other.x0, y0 = other.y0, x1 = other.x1, y1 = other.y1;
    baseline = other.baseline;
  }
};

bool RenderInk(const TtfFontMetrics* fonts, const std::string& text, int pixelSize, Ink& ink) {
  if (!fonts || pixelSize < 2) return false;
  TTF_Font* font = fonts->FaceFor(kFontStyleBold).AtSize(pixelSize);
  if (!font) return false;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  // The other ink functions read alpha as the top byte of a 32-bit pixel, so the surface is
  // brought into that format whatever SDL_ttf returned.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!conv) return false;
  // The pointer is overwritten without freeing anything, so `ink` must come in empty. If a later
  // check fails, the surface still belongs to `ink` and goes with it.
  ink.surface = conv;
  ink.baseline = TTF_FontAscent(font);
  // The box starts inside out, so the first inked pixel sets all four sides. Text without ink
  // leaves it that way, and the final test then returns false.
  ink.x0 = conv->w, ink.y0 = conv->h, ink.x1 = 0, ink.y1 = 0;
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                  static_cast<size_t>(y) * conv->pitch);
    // Alpha of 8 or less out of 255 does not count as ink, so a faint fringe does not widen the
    // box and push the text off centre.
    for (int x = 0; x < conv->w; ++x)
      if ((row[x] >> 24) > 8) {
        ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x + 1);
        ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y + 1);
      }
  }
  SDL_UnlockSurface(conv);
  return ink.x1 > ink.x0 && ink.y1 > ink.y0;
}

// Composites the ink with its box's top-left corner at (x, y); `flip` turns it by 180°
// (then (x, y) is still the top-left corner of where the ink lands).
void PaintInk(Painter& p, const Ink& ink, int x, int y, Rgba color, bool flip = false) {
  SDL_LockSurface(ink.surface);
  for (int iy = ink.y0; iy < ink.y1; ++iy) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ink.surface->pixels) +
                                                  static_cast<size_t>(iy) * ink.surface->pitch);
    for (int ix = ink.x0; ix < ink.x1; ++ix) {
      float cover = (row[ix] >> 24) / 255.0f;
      if (cover <= 0) continue;
      // The last ink column or row lands first when turned. For ink 10 wide at x = 5, the first
      // column goes to 5 + 9 = 14 and the last one to 5.
      int tx = flip ? x + (ink.x1 - 1 - ix) : x + (ix - ink.x0);
      int ty = flip ? y + (ink.y1 - 1 - iy) : y + (iy - ink.y0);
      // Ink may hang over the edge of the bitmap; such pixels are dropped here because `Blend`
      // does not check.
      if (tx >= 0 && ty >= 0 && tx < p.Width() && ty < p.Height()) p.Blend(tx, ty, color, cover);
    }
  }
  SDL_UnlockSurface(ink.surface);
}

// How far the ink of `ink` reaches below its baseline, in rows; 0 for a letter that stands on
// it (a round figure's overshoot of a pixel or two is none).
int BelowBaseline(const Ink& ink) {
  const int below = ink.y1 - ink.baseline;
  // The tolerance grows with the letter. With 50 rows above the baseline it is 50 / 25 = 2, so 2
  // rows below count as overshoot, while 3 count as a tail and are returned as 3.
  return below > std::max(1, (ink.baseline - ink.y0) / 25) ? below : 0;
}

// The ink of `ink` resampled to `width` columns, its rows above its baseline into `above` rows
// and those below it into `below` (each pixel of the result averages the span it covers).
bool ResampleInk(Ink& ink, int width, int above, int below) {
  // The ink is cut at the baseline and its two parts are scaled separately, so a tail can be
  // squeezed without lowering the letter. A part without source rows gets no output rows either,
  // whatever was asked for, since there would be nothing to average.
  const int split = std::clamp(ink.baseline, ink.y0, ink.y1);
  const int fromAbove = split - ink.y0, fromBelow = ink.y1 - split;
  if (fromBelow == 0) below = 0;
  if (fromAbove == 0) above = 0;
  // When the size already fits, the ink keeps its surface and its box, which may then start away
  // from (0, 0). After a resampling the box starts at (0, 0), so callers must go by the box.
  if (width == ink.Width() && above == fromAbove && below == fromBelow) return true;
  const int w = ink.Width(), h = ink.Height();
  std::vector<float> source(static_cast<size_t>(w) * h);
  SDL_LockSurface(ink.surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ink.surface->pixels) +
                                                        static_cast<size_t>(ink.y0 + y) * ink.surface->pitch);
    for (int x = 0; x < w; ++x) source[static_cast<size_t>(y) * w + x] = (row[ink.x0 + x] >> 24) / 255.0f;
  }
  SDL_UnlockSurface(ink.surface);
  // Output cell `o` of `count` covers [o * n / count, (o + 1) * n / count) of `n` source cells:
  // the average of `at(i)` over that span.
  auto span = [](int o, int count, int n, auto&& at) {
    // Ten cells into four gives k = 0.4, so output cell 1 covers 2.5 to 5: half of source cell 2
    // and all of 3 and 4. When enlarging, a span can lie within a single source cell and simply
    // takes its value.
    const float k = static_cast<float>(count) / static_cast<float>(n);
    const float from = o / k, to = std::min(static_cast<float>(n), (o + 1) / k);
    float sum = 0, weight = 0;
    for (int i = static_cast<int>(from); i < n && i < to; ++i) {
      const float part = std::min(to, i + 1.0f) - std::max(from, static_cast<float>(i));
      if (part <= 0) continue;
      sum += part * at(i);
      weight += part;
    }
    return weight > 0 ? sum / weight : 0.0f;
  };
  // Columns are resampled first and rows afterwards, so each pass averages in one direction.
  std::vector<float> across(static_cast<size_t>(width) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < width; ++x)
      across[static_cast<size_t>(y) * width + x] =
          span(x, width, w, [&](int i) { return source[static_cast<size_t>(y) * w + i]; });
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, above + below), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
  if (!out) return false;
  SDL_LockSurface(out);
  for (int oy = 0; oy < above + below; ++oy) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                            static_cast<size_t>(oy) * out->pitch);
    const bool up = oy < above;
    const int first = up ? 0 : fromAbove;
    for (int x = 0; x < width; ++x) {
      auto at = [&](int i) { return across[static_cast<size_t>(first + i) * width + x]; };
      const float c = up ? span(oy, above, fromAbove, at) : span(oy - above, below, fromBelow, at);
      row[x] = (static_cast<uint32_t>(std::lround(c * 255)) << 24) | 0x00FFFFFFu;
    }
  }
  SDL_UnlockSurface(out);
  // The old surface is released only once the new one is complete; when creating it fails, `ink`
  // is still as it was.
  SDL_FreeSurface(ink.surface);
  ink.surface = out;
  // The baseline follows the cut. Where the ink ends above its baseline, the gap between them is
  // kept unscaled.
  ink.baseline = above + std::max(0, ink.baseline - split);
  ink.x0 = 0, ink.y0 = 0, ink.x1 = width, ink.y1 = above + below;
  return true;
}

// A letter's ink fitted to maxW × maxH, as high as the box allows: a letter that reaches below
// its baseline (the tail of a J or a Q) stands nearly as high as one that does not (its tail
// gets at most a sixteenth of the box, squeezed into it as needed, and the letter the rest), and
// a wide letter (a Q in a square box) is narrowed by up to `kNarrowest` before it is lowered.
// Font sizes step by whole pixels: the last pixel or two are resampled in.
bool FitSingleInk(const TtfFontMetrics* fonts, const std::string& text, float maxW, float maxH,
                  Ink& ink) {
  constexpr float kNarrowest = 0.85f;
  const int room = std::max(1, static_cast<int>(std::lround(maxH / 16)));
  // Cap height of DejaVu Sans Bold is about 0.73 em.
  int size = static_cast<int>(maxH / 0.73f);
  // Shrinks the font until the letter fits, as each size can round differently. The sixth attempt
  // is accepted whatever its `k`, and the resampling below does the rest. A box too low for size 2
  // never enters the loop and gives false.
  for (int tries = 0; tries < 6 && size >= 2; ++tries) {
    Ink attempt;
    if (!RenderInk(fonts, text, size, attempt)) return false;
    // The rows that count against the box: all of an untailed letter's (a round figure's
    // overshoot below the baseline too), a tailed one's above its baseline.
    const bool tailed = BelowBaseline(attempt) > 0;
    const int below = tailed ? attempt.y1 - attempt.baseline : 0;
    const int tail = std::min(below, room);
    const int letters = attempt.Height() - below;
    const float share = std::floor(maxH) - static_cast<float>(tail);
    // Takes the tighter of the two limits, with the width limit relaxed by `kNarrowest`. A letter
    // 40 wide in a box 34 wide gives 34 / (0.85 * 40) = 1: it keeps its height and is then
    // squeezed to 34 columns.
    const float k = std::min(share / static_cast<float>(letters),
                             maxW / (kNarrowest * static_cast<float>(attempt.Width())));
    if (k < 0.999f && tries + 1 < 6) {
      size = std::max(2, static_cast<int>(std::floor(size * k)));
      continue;
    }
    // Scaled by `k` (a few percent at most, up or down), then narrowed into the box.
    const int rows = std::max(1, std::min(static_cast<int>(share),
                                          static_cast<int>(std::lround(letters * k))));
    const float scale = static_cast<float>(rows) / static_cast<float>(letters);
    const int width = std::max(1, std::min(static_cast<int>(std::floor(maxW)),
                                           static_cast<int>(std::lround(attempt.Width() * scale))));
    const int split = std::clamp(attempt.baseline, attempt.y0, attempt.y1);
    // An untailed letter keeps its rows' share on either side of the baseline.
    const int aboveRows = tailed ? rows
                                 : std::max(1, static_cast<int>(std::lround((split - attempt.y0) * scale)));
    // A tail gets its own few rows, outside the letter's scale. In a box 32 high, `room` is 2, so
    // a tail of 6 rows is squeezed into 2 and the letter has 30 rows for itself.
    const int belowRows = tailed ? tail : std::max(0, rows - aboveRows);
    if (!ResampleInk(attempt, width, aboveRows, belowRows)) return false;
    ink.Take(attempt);
    return true;
  }
  return false;
}

// The ink of `text` at `size`, its characters `gap` px apart ink to ink (on one baseline), and
// squeezed across to at most `maxW` px (no narrower than `narrowest` of its width): the two
// figures of a "10" in the box one figure fills.
bool CondensedInk(const TtfFontMetrics* fonts, const std::string& text, int size, int gap,
                  float maxW, float narrowest, Ink& ink) {
  std::vector<Ink> parts(text.size());
  // `top` and `bottom` start beyond any real row, so the first character sets them. `text` must
  // not be empty: the baseline at the end is taken from the first part.
  int width = 0, top = 1 << 20, bottom = -(1 << 20);
  for (size_t i = 0; i < text.size(); ++i) {
    if (!RenderInk(fonts, text.substr(i, 1), size, parts[i])) return false;
    width += parts[i].Width() + (i ? gap : 0);
    // Each surface starts at the line's top, so their rows share one baseline.
    top = std::min(top, parts[i].y0);
    bottom = std::max(bottom, parts[i].y1);
  }
  // Figures 30 and 34 wide with a gap of 2 make 66; for maxW = 44 they are squeezed to 44. For
  // maxW = 30 the factor stops at 0.55, which gives 36 columns, so the result can be wider than
  // `maxW` and the caller has to check.
  const float k =
      std::max(narrowest, std::min(1.0f, std::floor(maxW) / static_cast<float>(width)));
  const int outW = std::max(1, static_cast<int>(std::lround(width * k)));
  const int outH = bottom - top;
  std::vector<float> cover(static_cast<size_t>(width) * outH, 0.0f);
  int x = 0;
  for (const Ink& part : parts) {
    SDL_LockSurface(part.surface);
    for (int iy = part.y0; iy < part.y1; ++iy) {
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(part.surface->pixels) +
                                                    static_cast<size_t>(iy) * part.surface->pitch);
      for (int ix = part.x0; ix < part.x1; ++ix)
        cover[static_cast<size_t>(iy - top) * width + (x + ix - part.x0)] = (row[ix] >> 24) / 255.0f;
    }
    SDL_UnlockSurface(part.surface);
    x += part.Width() + gap;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return false;
  SDL_LockSurface(out);
  // Each column of the result averages the span of source columns it covers.
  for (int ox = 0; ox < outW; ++ox) {
    const float from = ox / k, to = std::min(static_cast<float>(width), (ox + 1) / k);
    for (int oy = 0; oy < outH; ++oy) {
      float sum = 0, weight = 0;
      for (int sx = static_cast<int>(from); sx < width && sx < to; ++sx) {
        const float w = std::min(to, sx + 1.0f) - std::max(from, static_cast<float>(sx));
        if (w <= 0) continue;
        sum += w * cover[static_cast<size_t>(oy) * width + sx];
        weight += w;
      }
      const float c = weight > 0 ? sum / weight : 0;
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                              static_cast<size_t>(oy) * out->pitch);
      row[ox] = (static_cast<uint32_t>(std::lround(c * 255)) << 24) | 0x00FFFFFFu;
    }
  }
  SDL_UnlockSurface(out);
  ink.surface = out;
  ink.x0 = 0, ink.y0 = 0, ink.x1 = outW, ink.y1 = outH;
  // The row of the shared baseline, counted from the new top row because the rows above the
  // tallest character were cut off.
  ink.baseline = parts[0].baseline - top;
  return true;
}

// The value text rendered so that its ink fits within maxW × maxH. A "10" stands as high as a
// one-figure value in the same box: its figures closer together and, where the box is still
// too narrow, squeezed across (to no less than 0.55 of their width).
bool FitValueInk(const TtfFontMetrics* fonts, char value, float maxW, float maxH, Ink& ink) {
  // The caller's `ink` is filled only on success; the attempts live in local inks, so after false
  // it is unchanged and must not be painted.
  std::string text = ValueText(value);
  if (text.size() == 1) return FitSingleInk(fonts, text, maxW, maxH, ink);
  Ink figure;
  // A fitted "0" gives the height that "10" has to match, so both sorts of value look equally tall
  // in the same box.
  if (!FitSingleInk(fonts, "0", maxW, maxH, figure)) return false;
  // The size whose "0" has that height.
  int size = static_cast<int>(maxH / 0.73f);
  for (int tries = 0; tries < 6 && size >= 2; ++tries) {
    Ink zero;
    if (!RenderInk(fonts, "0", size, zero)) return false;
    if (zero.Height() <= figure.Height()) break;
    // Steps down in proportion to the excess, by at least one size: a zero 44 high against a
    // figure of 40 at size 60 drops by 4 * 60 / 44 = 5 to size 55.
    size = std::max(2, size - std::max(1, (zero.Height() - figure.Height()) * size / zero.Height()));
  }
  constexpr float kNarrowest = 0.55f;
  // The pair can still be too wide at the narrowest squeeze, so each further try takes a tenth off
  // the font size. The height lost that way is resampled back in once the width fits.
  for (int tries = 0; tries < 8 && size >= 2; ++tries) {
    const int gap = std::max(1, static_cast<int>(std::lround(0.04f * figure.Height())));
    Ink attempt;
    if (!CondensedInk(fonts, text, size, gap, maxW, kNarrowest, attempt)) return false;
    if (attempt.Width() <= maxW + 0.5f && attempt.Height() <= maxH + 0.5f) {
      // The rows of the figure's own height (a font size short of it, resampled in).
      if (attempt.Height() < figure.Height() &&
          !ResampleInk(attempt, attempt.Width(), figure.baseline - figure.y0,
                       figure.y1 - figure.baseline))
        return false;
      ink.Take(attempt);
      return true;
    }
    size = std::max(2, static_cast<int>(size * 0.9f));
  }
  return false;
}

void PaintRoundedFill(Painter& p, float radius, Rgba color) {
  float w = p.Width(), h = p.Height();
  p.Fill(
      [&](float x, float y) {
        return SdRoundBox({x - w / 2, y - h / 2}, {w / 2, h / 2}, radius);
      },
      color);
}

void PaintCardBase(Painter& p, Rgba face) {
  float w = p.Width(), h = p.Height();
  float r = std::max(1.0f, 0.08f * std::min(w, h));
  float border = std::max(1.0f, 0.012f * w);
  PaintRoundedFill(p, r, Rgba{0.55f, 0.56f, 0.60f, 1});
  p.Fill(
      [&](float x, float y) {
        // The face lies over the grey shape, smaller by `border` on each side. Its radius shrinks
        // by the same amount, which keeps the rim equally wide around the corners: a 200 × 280
        // card has radii 16 and 13.6 with a rim of 2.4.
        return SdRoundBox({x - w / 2, y - h / 2}, {w / 2 - border, h / 2 - border}, r - border);
      },
      face);
}

void PaintCardFace(Painter& p, char value, char suit, const TtfFontMetrics* fonts) {
  float w = p.Width(), h = p.Height();
  PaintCardBase(p, kWhite);
  Rgba color = SuitColor(suit);
  // On a 200 × 280 card the index column is centred at x = 32, starts at y = 14 and gives the
  // value a box of 52 × 47.6. A value 47 rows high puts the small suit's top at 14 + 47 + 7 = 68.
  float indexX = 0.16f * w;  // centre of the corner index column
  float top = 0.05f * h;
  float valueH = 0.17f * h;
  Ink ink;
  float suitTop = top;
  // Without a usable font the card is still drawn: the value is left out and the small suit moves
  // up to the top margin.
  if (FitValueInk(fonts, value, 0.26f * w, valueH, ink)) {
    int x = static_cast<int>(std::lround(indexX - ink.Width() / 2.0f));
    int y = static_cast<int>(std::lround(top));
    PaintInk(p, ink, x, y, color);
    PaintInk(p, ink, static_cast<int>(w) - x - ink.Width(), static_cast<int>(h) - y - ink.Height(),
             color, true);
    suitTop = top + ink.Height() + 0.025f * h;
  }
  float small = 0.17f * w;
  PaintSuit(p, suit, indexX, suitTop + small / 2, small, color);
  // `PaintSuit` cannot turn a suit, so the fill below evaluates it with both axes reversed around
  // this mirrored centre.
  P mirror{w - indexX, h - (suitTop + small / 2)};
  // The lower index is the upper one turned by 180°.
  p.Fill(
      [&](float x, float y) {
        return SdSuit(suit, {(mirror.x - x) / small, (y - mirror.y) / small}) * small;
      },
      color, static_cast<int>(mirror.x - small), static_cast<int>(mirror.y - small),
      static_cast<int>(mirror.x + small), static_cast<int>(mirror.y + small));
  PaintSuit(p, suit, w / 2, h * 0.53f, std::min(0.5f * w, 0.42f * h), color);
}

void PaintCardBack(Painter& p) {
  float w = p.Width(), h = p.Height();
  Rgba base{0.10f, 0.22f, 0.52f, 1};
  Rgba line{0.30f, 0.48f, 0.85f, 1};
  PaintCardBase(p, kWhite);
  float inset = std::max(2.0f, 0.07f * w);
  float r = std::max(1.0f, 0.05f * std::min(w, h));
  P half{w / 2 - inset, h / 2 - inset};
  p.Fill([&](float x, float y) { return SdRoundBox({x - w / 2, y - h / 2}, half, r); }, base);
  float period = std::max(4.0f, 0.11f * w);
  float halfLine = std::max(0.5f, 0.012f * w);
  p.Fill(
      [&](float x, float y) {
        // Insetting the lattice area by three half line widths leaves a plain band of the base
        // colour around the pattern.
        float inner = SdRoundBox({x - w / 2, y - h / 2},
                                 {half.x - halfLine * 3, half.y - halfLine * 3}, r * 0.6f);
        auto dist = [&](float v) {
          float f = v / period;
          // Distance to the nearest line where `v` is a multiple of `period`. As `v` is x + y or x
          // - y, it grows by √2 per pixel across the line, hence the division. With period 22, v =
          // 27 is 5 past a line, so about 3.5 pixels away.
          return std::fabs(f - std::round(f)) * period / std::sqrt(2.0f);
        };
        float lattice = std::min(dist(x + y), dist(x - y)) - halfLine;
        return std::max(inner, lattice);
      },
      line);
}

int ParseRadius(std::string_view name, std::string_view prefix, int fallback) {
  // "panel" alone gives the fallback and "panel_16" gives 16, while "panel_" and "panel16" give
  // -1, which `IsProceduralSprite` takes as an unknown name.
  if (name.size() == prefix.size()) return fallback;
  if (name.size() < prefix.size() + 2 || name[prefix.size()] != '_') return -1;
  int v = 0;
  for (char c : name.substr(prefix.size() + 1)) {
    // The limit is tested before the next digit is added, so `v` reaches 1000009 at most and
    // cannot overflow.
    if (c < '0' || c > '9' || v > 100000) return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Distance to a simple polygon, negative inside (even-odd rule).
float SdPolygon(const std::vector<P>& v, P p) {
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    P e = v[j] - v[i], w = p - v[i];
    float ee = Dot(e, e);
    // For a repeated point the edge has no length, so the distance to that point is used instead
    // of dividing by zero. The list must hold at least one point.
    P b = ee > 0 ? w - e * mathf::Clamp01(Dot(w, e) / ee) : w;
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

}  // namespace

SpriteBitmap SolidBitmap(int width, int height, uint32_t argb) {
  SpriteBitmap bmp;
  // Negative sizes become an empty bitmap instead of a huge allocation.
  bmp.width = std::max(width, 0);
  bmp.height = std::max(height, 0);
  bmp.pixels.assign(static_cast<size_t>(bmp.width) * bmp.height, argb);
  return bmp;
}

void MaskWithPolygon(SpriteBitmap& bitmap, const std::vector<std::pair<float, float>>& polygon) {
  if (polygon.size() < 3) {
    // Fewer than three points enclose no area, so everything becomes transparent. The colour bits
    // stay, as they do in the masking below.
    for (uint32_t& px : bitmap.pixels) px &= 0x00FFFFFFu;
    return;
  }
  std::vector<P> v;
  for (auto& [x, y] : polygon) v.push_back({x, y});
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) {
      uint32_t& px = bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
      if ((px >> 24) == 0) continue;
      // The polygon is in pixels of the bitmap with y down, and pixels are tested at their
      // centres. Coverage multiplies the alpha already there, so alpha 200 on the very edge
      // becomes 100 and transparent pixels can be skipped.
      float cover = mathf::Clamp01(0.5f - SdPolygon(v, {x + 0.5f, y + 0.5f}));
      uint32_t a = static_cast<uint32_t>(std::lround(((px >> 24) & 255) * cover));
      px = (px & 0x00FFFFFFu) | (a << 24);
    }
}

void PaintStroke(SpriteBitmap& bitmap, const std::vector<std::pair<float, float>>& points,
                 float halfWidth, bool closed) {
  // Coverage per pixel, the largest over the segments near it.
  std::vector<float> cover(bitmap.pixels.size(), 0.0f);
  auto segment = [&](P a, P b) {
    // The extra pixel leaves room for the soft edge. With halfWidth 1.5, coverage is full up to
    // distance 1 and ends at distance 2.
    float reach = halfWidth + 1;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
    int x1 = std::min(bitmap.width, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
    int y1 = std::min(bitmap.height, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
    P e = b - a;
    float ee = Dot(e, e);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        P w = P{x + 0.5f, y + 0.5f} - a;
        P d = ee > 0 ? w - e * mathf::Clamp01(Dot(w, e) / ee) : w;
        float c = mathf::Clamp01(halfWidth + 0.5f - std::sqrt(Dot(d, d)));
        float& slot = cover[static_cast<size_t>(y) * bitmap.width + x];
        // Taking the maximum instead of adding keeps the joint of two segments as even as the rest
        // of the line.
        slot = std::max(slot, c);
      }
  };
  size_t n = points.size();
  for (size_t i = 0; i + 1 < n; ++i)
    segment({points[i].first, points[i].second}, {points[i + 1].first, points[i + 1].second});
  // A single point is drawn as a round dot, through the branch for segments without length.
  if (n == 1) segment({points[0].first, points[0].second}, {points[0].first, points[0].second});
  // With two points the closing segment would only repeat the one already drawn.
  if (closed && n > 2)
    segment({points[n - 1].first, points[n - 1].second}, {points[0].first, points[0].second});
  // Every pixel is replaced by white with the stroke's alpha, so earlier content of the bitmap is
  // lost. It only supplies the size.
  for (size_t i = 0; i < cover.size(); ++i)
    bitmap.pixels[i] = (static_cast<uint32_t>(std::lround(cover[i] * 255)) << 24) | 0x00FFFFFFu;
}

bool IsProceduralSprite(std::string_view name) {
  static const char* kFixed[] = {"circle",      "ring",          "check",         "cross",
                                 "triangle_up", "triangle_down", "triangle_left", "triangle_right",
                                 "card_back",   "card_blank"};
  for (const char* f : kFixed)
    if (name == f) return true;
  if (name.starts_with("panel")) return ParseRadius(name, "panel", 24) >= 0;
  if (name.starts_with("outline")) return ParseRadius(name, "outline", 24) >= 0;
  // The exact lengths matter: they guarantee that the characters read here exist, and
  // `PaintSprite` later reads the same positions without checking again.
  if (name.size() == 6 && name.starts_with("suit_")) return IsSuitChar(name[5]);
  if (name.size() == 7 && name.starts_with("value_")) return IsValueChar(name[6]);
  if (name.size() == 7 && name.starts_with("card_"))
    return IsValueChar(name[5]) && IsSuitChar(name[6]);
  if (name.starts_with("icon_")) return IsIconName(name.substr(5));
  return false;
}

std::optional<SpriteBitmap> PaintSprite(std::string_view name, int width, int height,
                                        float pixelsPerUnit, const TtfFontMetrics* fonts) {
  // Names are checked once, here. The branches below rely on it, for example on a radius that is
  // not -1 and on one of the four triangle names.
  if (width <= 0 || height <= 0 || !IsProceduralSprite(name)) return std::nullopt;
  SpriteBitmap bmp;
  bmp.width = width;
  bmp.height = height;
  // Starts as transparent white, not black, so that filtering the finished image does not mix dark
  // colour into its soft edges.
  bmp.pixels.assign(static_cast<size_t>(width) * height, 0x00FFFFFFu);
  Painter p(bmp);
  float w = static_cast<float>(width), h = static_cast<float>(height);
  float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
  // Turns a pixel position into an offset from the centre with y up, as the shape functions
  // expect.
  auto centred = [&](float x, float y) { return P{x - w / 2, h / 2 - y}; };

  if (name.starts_with("panel")) {
    // Radii in names are in units: "panel_16" at 2 pixels per unit has corners of 32 pixels.
    PaintRoundedFill(p, ParseRadius(name, "panel", 24) * ppu, kWhite);
  } else if (name.starts_with("outline")) {
    float r = ParseRadius(name, "outline", 24) * ppu;
    float t = std::max(1.0f, 4 * ppu);
    p.Fill(
        [&](float x, float y) {
          float d = SdRoundBox(centred(x, y), {w / 2, h / 2}, r);
          // Keeps a band `t` thick inside the edge. With t = 4, a pixel at d = -1 gives max(-1,
          // -3) = -1 and is drawn; at d = -6 it gives max(-6, 2) = 2 and stays empty.
          return std::max(d, -(d + t));
        },
        kWhite);
  } else if (name == "circle") {
    p.Fill([&](float x, float y) { return SdEllipse(centred(x, y), {w / 2, h / 2}); }, kWhite);
  } else if (name == "ring") {
    float t = std::max(1.0f, 0.1f * std::min(w, h));
    p.Fill(
        [&](float x, float y) {
          float d = SdEllipse(centred(x, y), {w / 2, h / 2});
          return std::max(d, -(d + t));
        },
        kWhite);
  } else if (name == "check" || name == "cross") {
    float s = std::min(w, h);
    // This is half the line's thickness, as it is subtracted from the distance to the centre line.
    // Measuring by the shorter side keeps the mark's proportions in a bitmap that is not square.
    float stroke = 0.07f * s;
    bool check = name == "check";
    p.Fill(
        [&](float x, float y) {
          P q = centred(x, y) * (1.0f / s);
          float d = check ? std::min(SdSegment(q, {-0.30f, 0.02f}, {-0.09f, -0.22f}),
                                     SdSegment(q, {-0.09f, -0.22f}, {0.32f, 0.26f}))
                          : std::min(SdSegment(q, {-0.28f, -0.28f}, {0.28f, 0.28f}),
                                     SdSegment(q, {-0.28f, 0.28f}, {0.28f, -0.28f}));
          return d * s - stroke;
        },
        kWhite);
  } else if (name.starts_with("triangle_")) {
    P a, b, c;
    if (name == "triangle_up") a = {0, h / 2}, b = {w / 2, -h / 2}, c = {-w / 2, -h / 2};
    if (name == "triangle_down") a = {0, -h / 2}, b = {-w / 2, h / 2}, c = {w / 2, h / 2};
    if (name == "triangle_left") a = {-w / 2, 0}, b = {w / 2, h / 2}, c = {w / 2, -h / 2};
    if (name == "triangle_right") a = {w / 2, 0}, b = {-w / 2, -h / 2}, c = {-w / 2, h / 2};
    p.Fill([&](float x, float y) { return SdTriangle(centred(x, y), a, b, c); }, kWhite);
  } else if (name.starts_with("suit_")) {
    PaintSuit(p, name[5], w / 2, h / 2, std::min(w, h), kWhite);
  } else if (name.starts_with("value_")) {
    Ink ink;
    // If no ink can be made, the sprite is still returned, fully transparent and with its baseline
    // left at the default.
    if (FitValueInk(fonts, name[6], w, h, ink)) {
      // Odd room goes below: a value with a tail stands as high as one without.
      const int top = static_cast<int>(std::floor((h - ink.Height()) / 2));
      PaintInk(p, ink, static_cast<int>(std::lround((w - ink.Width()) / 2)), top, kWhite);
      // The bitmap row the value stands on: the ink's top row plus the rows from there to its
      // baseline.
      bmp.baseline = top + ink.baseline - ink.y0;
    }
  } else if (name == "card_back") {
    PaintCardBack(p);
  } else if (name == "card_blank") {
    PaintCardBase(p, kWhite);
  } else if (name.starts_with("card_")) {
    // This prefix also matches "card_back" and "card_blank", so their branches must come first;
    // otherwise their letters would be read as a value and a suit.
    PaintCardFace(p, name[5], name[6], fonts);
  } else if (name.starts_with("icon_")) {
    const float side = std::min(w, h);
    const std::string_view icon = name.substr(5);
    p.Fill([&](float x, float y) { return SdIcon(icon, centred(x, y) * (1.0f / side)) * side; },
           kWhite);
  }
  return bmp;
}

}  // namespace engine
