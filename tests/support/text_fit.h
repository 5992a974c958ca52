#pragma once
// What a player would see wrong with the text of the screen as it is drawn now: every label that
// shows (under an enabled canvas, not transparent nor fading with its canvas group, not hidden
// behind an opaque graphic drawn later, on the screen and inside its masks) is checked for
//   - "spills": the ink of its glyphs passes its own rectangle;
//   - "off screen": the ink leaves the screen or touches its edge;
//   - "collides": the ink meets the ink of another label with nothing opaque drawn between them
//     (a copy of the same text drawn over it, as a title raised over a popup's dim, is none);
//   - "covered": an opaque graphic drawn later hides part of the ink (a label under a dimming
//     overlay, behind a popup, may be cut by the popup);
//   - "too small": its text is drawn smaller than reads (every label a player sees is text to
//     read: none is exempt), by the size it is drawn at once auto-sizing has shrunk it: its font
//     under `minimumPixels`, or its letters lower than `minimumLetters`. A text's letters are as
//     high as most of them reach above the baseline (the lower quartile of its letters' and
//     figures' ink tops, as the font draws them): a lowercase text reads by its x-height, one in
//     capitals or figures by their height;
//   - "broken word": one of its lines ends and the next begins inside one word;
//   - "broken term": a line break falls inside one of the limits' terms (a hand's name);
//   - "runs together": the ink comes closer than `wordGap` px to the ink of another label beside
//     it on the same line (two names side by side read as one);
//   - "touches": the ink comes closer than a few pixels to the edge of a solid graphic it sits
//     on or beside (its button, its panel, a switch, a divider) without being clear of it: the
//     edge as drawn (a panel's rounded corners, the inner edge of a frame or a ring, the ink of
//     a suit, a value or an icon, not its box);
//   - "out of reach": the ink lies (partly) outside the content of the scroll view it is in, so
//     no scrolling shows it whole; "cut": a mask that scrolling does not move off it cuts it (one
//     outside any scroll view, one inside the view's content, or the view along an axis it does
//     not scroll).
//   - "plates touch": the plate it sits on (the last opaque box drawn under all its ink before
//     it, with the rim that hugs that box) meets, or comes within `innerMargin` px of, the plate
//     of another label, neither holding the other (a badge laid over two boxes beside it); the
//     plates of one list's items (sibling objects) and a popup's are none of this;
// A card's value (a "value_" sprite) is checked as text too, by the ink it is painted with: its
// height is its letters', from the ink's top to the row they stand on.
// Texts of one row draw at one size ("sizes differ in a row", within `rowSizes` px of font
// size, a card value's ink within `tolerance` px or a tenth of the taller). A row is
//   - the buttons that stand beside each other in one height band (`rowBand`), each with the
//     largest text under its object (a button's face may be a child of it or beside its label);
//   - the labels of one role in one group: one name and one requested font size, on objects
//     that are siblings or children of siblings (Music/Title and Sound/Title, the tiles'
//     Caption of a figure strip, the tabs' Text), lined up in a row (one vertical centre) or a
//     column (one left edge or one horizontal centre), none behind a dimming layer the other
//     is not behind, nor a popup; their sizes as the group lays them out (a row scaled up for a
//     moment to show it is not drawn at another size); a number (a text without a letter)
//     shrinks to fit on its own;
//   - the values of the cards of one hand (value sprites of one name, on card objects that share
//     a parent up to three levels up, on one line), their heights as the hand lays them out (a
//     card scaled while it is dealt is not another size).
// And every button that shows is checked for
//   - "buttons overlap": its graphic meets another button's with no dimming layer between;
//   - "peeks out": a card (an opaque box or panel) drawn later hides most of it, and the rest
//     shows past the card's edge (a switch left under a message that took its place).
// And every floating button (the limits' `floating`: a tutorial's skip button over a game) is
// checked for
//   - "covers text": it comes within a margin of the ink of a label, dimmed or not;
//   - "buttons overlap": it comes within that margin of another button, dimmed or not;
//   - "touches": it comes within that margin of the edge of a solid graphic, or of the screen's;
//   what a list's content scrolls under it is none of these (the player scrolls it clear).
// Everything is measured in screen pixels, as the renderer maps the labels.
//
//   for (const std::string& fault : testing_support::TextFaults(world)) ADD_FAILURE() << fault;

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/sprite_painter.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/unicode.h"

namespace testing_support {

struct TextFitLimits {
  float tolerance = 1.5f;     // px an ink box may pass its rectangle or meet another
  float edgeMargin = 2.0f;    // px kept clear of the screen's edges
  float innerMargin = 3.0f;   // px the ink keeps clear of the edges of the graphics around it
  float minimumPixels = 14;   // drawn font size
  // px the letters reach above the baseline: most small letters of a 15 px font reach 8.4, of a
  // 14 px one 7.9; its capitals 10.2
  float minimumLetters = 8;
  float sizeNoise = 0.01f;    // px a size measured through a world-space camera may come short by
  float rowBand = 0.8f;       // share of the taller button's height two buttons of a row share
  float rowSizes = 0.1f;      // px the text sizes of one row may differ by
  float opaqueAlpha = 0.95f;  // a graphic at least this opaque hides what it covers
  float dimAlpha = 0.3f;      // a translucent graphic at least this opaque dims what it covers
  // Graphics whose object path holds one of these are popups the player looks at for a moment
  // (a dropdown's list, a tooltip, a shout-out): they may cut the labels under them.
  std::vector<std::string> popups;
  // Object paths of buttons that float over a screen, which must keep `floatingMargin` px clear
  // of everything else on it (the objects under them are theirs).
  std::vector<std::string> floating;
  float floatingMargin = 4.0f;
  float wordGap = 0;  // px between the inks of two labels side by side on a line (0: unchecked)
  // Names of several words that read as one and stay on one line (a space in them may be a
  // no-break space, a hyphen a no-break hyphen).
  std::vector<std::string> terms;
};

namespace text_fit_detail {

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  void Add(engine::Vector2 p) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  Box Clip(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  bool Covers(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
  Box Grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  // They share an area wider and taller than `t`.
  bool Meets(const Box& o, float t) const {
    const Box m = Clip(o);
    return m.x1 - m.x0 > t && m.y1 - m.y0 > t;
  }
};

// Maps an item's local or world points to screen pixels (origin bottom-left).
struct Mapper {
  const engine::Camera* camera = nullptr;
  bool ok = true;
  engine::Vector2 World(engine::Vector3 w) const {
    if (!camera) return {w.x, w.y};
    const engine::Vector3 s = camera->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
};

inline std::optional<Mapper> MapperFor(const engine::DrawItem& item) {
  Mapper m;
  if (!item.overlay) {
    engine::Canvas* root = item.canvas ? item.canvas->RootCanvas() : nullptr;
    m.camera = root ? root->EventCamera() : nullptr;
    if (!m.camera) return std::nullopt;
  }
  return m;
}

inline Box ScreenBox(const engine::RectTransform& rt, const engine::Rect& r, const Mapper& m) {
  Box b;
  for (engine::Vector3 c :
       {engine::Vector3{r.xMin(), r.yMin(), 0}, engine::Vector3{r.xMin(), r.yMax(), 0},
        engine::Vector3{r.xMax(), r.yMax(), 0}, engine::Vector3{r.xMax(), r.yMin(), 0}})
    b.Add(m.World(rt.LocalToWorld(c)));
  return b;
}

inline Box ClipOf(const engine::DrawItem& item, const Mapper& m) {
  Box clip{-1e9f, -1e9f, 1e9f, 1e9f};
  if (!item.clipped) return clip;
  if (!m.camera || item.masks.empty()) {
    const engine::Rect& r = item.clipRect;
    Box b;
    b.Add(m.World({r.xMin(), r.yMin(), 0}));
    b.Add(m.World({r.xMax(), r.yMax(), 0}));
    return clip.Clip(b);
  }
  for (const engine::RectTransform* mask : item.masks) {
    Box b;
    for (const engine::Vector3& c : mask->WorldCorners()) b.Add(m.World(c));
    clip = clip.Clip(b);
  }
  return clip;
}

inline std::string PathOf(const engine::SceneObject* o) {
  std::string path = o->Name();
  for (const engine::SceneObject* p = o->Parent(); p && path.size() < 160; p = p->Parent())
    path = p->Name() + "/" + path;
  return path;
}

inline bool IsPopup(const engine::SceneObject* o, const TextFitLimits& limits) {
  if (limits.popups.empty()) return false;
  const std::string path = PathOf(o);
  return std::any_of(limits.popups.begin(), limits.popups.end(),
                     [&](const std::string& p) { return path.find(p) != std::string::npos; });
}

inline bool IsFloating(const std::string& path, const TextFitLimits& limits) {
  return std::any_of(limits.floating.begin(), limits.floating.end(),
                     [&](const std::string& p) { return path.find(p) != std::string::npos; });
}

// For a disc filling `e`: it holds all of `b`, or some of `b` lies on it.
inline bool EllipseCovers(const Box& e, const Box& b) {
  const float cx = (e.x0 + e.x1) / 2, cy = (e.y0 + e.y1) / 2;
  const float rx = (e.x1 - e.x0) / 2, ry = (e.y1 - e.y0) / 2;
  for (float x : {b.x0, b.x1})
    for (float y : {b.y0, b.y1})
      if (std::pow((x - cx) / rx, 2.0f) + std::pow((y - cy) / ry, 2.0f) > 1) return false;
  return true;
}
inline bool EllipseMeets(const Box& e, const Box& b) {
  const float cx = (e.x0 + e.x1) / 2, cy = (e.y0 + e.y1) / 2;
  const float rx = (e.x1 - e.x0) / 2, ry = (e.y1 - e.y0) / 2;
  const float x = std::clamp(cx, b.x0, b.x1), y = std::clamp(cy, b.y0, b.y1);
  return std::pow((x - cx) / rx, 2.0f) + std::pow((y - cy) / ry, 2.0f) < 1;
}

// A solid graphic as it is drawn: a box, a rounded box (corner radius in px), or an ellipse
// filling its box; a frame or a ring is hollow, `hollow` px wide.
struct Shape {
  Box box;
  bool round = false;
  float radius = 0;
  float hollow = 0;

  Shape Inner() const {
    Shape in = *this;
    in.box = box.Grown(-hollow);
    in.radius = std::max(0.0f, radius - hollow);
    in.hollow = 0;
    return in;
  }
  // Some of `b` lies on the shape's area (its outline and what it encloses).
  bool Meets(const Box& b) const {
    if (!box.Meets(b, 0)) return false;
    if (round) return EllipseMeets(box, b);
    const float r = std::min({radius, (box.x1 - box.x0) / 2, (box.y1 - box.y0) / 2});
    if (r <= 0) return true;
    const Box core = box.Grown(-r);
    const float dx = std::max({core.x0 - b.x1, b.x0 - core.x1, 0.0f});
    const float dy = std::max({core.y0 - b.y1, b.y0 - core.y1, 0.0f});
    return std::hypot(dx, dy) < r;
  }
  // All of `b` lies on it.
  bool Covers(const Box& b) const {
    if (!box.Covers(b)) return false;
    if (round) return EllipseCovers(box, b);
    const float r = std::min({radius, (box.x1 - box.x0) / 2, (box.y1 - box.y0) / 2});
    if (r <= 0) return true;
    const Box core = box.Grown(-r);
    for (float x : {b.x0, b.x1})
      for (float y : {b.y0, b.y1}) {
        const float dx = std::max({core.x0 - x, x - core.x1, 0.0f});
        const float dy = std::max({core.y0 - y, y - core.y1, 0.0f});
        if (std::hypot(dx, dy) > r) return false;
      }
    return true;
  }
  // `b` comes near an edge: it lies partly on the shape, or in a hollow one's opening without
  // being clear of its inner edge.
  bool EdgeMeets(const Box& b) const {
    if (!Meets(b)) return false;
    return hollow > 0 ? !Inner().Covers(b) : !Covers(b);
  }
};

// "panel_N" and "outline_N" radii in UI units (24 without a number), -1 for other names.
inline int SpriteRadius(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix, 0) != 0) return -1;
  if (name.size() == prefix.size()) return 24;
  if (name[prefix.size()] != '_') return -1;
  int v = 0;
  for (size_t i = prefix.size() + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    v = v * 10 + (name[i] - '0');
  }
  return v;
}

// Sprites painted as a figure inside their box (a suit, a card value, an icon, a mark).
inline bool IsFigureSprite(const std::string& name) {
  for (const char* prefix : {"suit_", "value_", "icon_", "triangle_"})
    if (name.rfind(prefix, 0) == 0) return true;
  return name == "check" || name == "cross";
}

// The painted ink of a figure sprite drawn at w × h px, in px from its top left (empty when
// nothing is painted), and, for a card value, the row its letters stand on (-1 for others).
// Painted once per name and size.
struct PaintedFigure {
  Box ink;
  float baseline = -1;
};
inline PaintedFigure FigurePainted(const std::string& name, int w, int h, float ppu) {
  static std::map<std::string, PaintedFigure> cache;
  const std::string key = name + "|" + std::to_string(w) + "x" + std::to_string(h);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  PaintedFigure painted;
  const std::shared_ptr<const engine::TtfFontMetrics> fonts = engine::InstalledFontMetrics();
  if (std::optional<engine::SpriteBitmap> bmp = engine::PaintSprite(name, w, h, ppu, fonts.get())) {
    for (int y = 0; y < bmp->height; ++y)
      for (int x = 0; x < bmp->width; ++x)
        if ((bmp->At(x, y) >> 24) >= 128) {
          painted.ink.Add({static_cast<float>(x), static_cast<float>(y)});
          painted.ink.Add({x + 1.0f, y + 1.0f});
        }
    painted.baseline = static_cast<float>(bmp->baseline);
  }
  return cache[key] = painted;
}
inline Box FigureInk(const std::string& name, int w, int h, float ppu) {
  return FigurePainted(name, w, h, ppu).ink;
}

// The shape of an opaque image as drawn on the screen (`box`, clipped by its masks), or nothing
// for a figure that paints no ink.
inline std::optional<Shape> ShapeOf(const engine::Image& image, const Box& drawn, const Box& box) {
  Shape shape{box};
  const std::string& name = image.SpriteName();
  const engine::Rect r = image.GetRectTransform()->GetRect();
  const float ppu = r.width > 0 ? (drawn.x1 - drawn.x0) / r.width : 1;
  if (name == "circle" || name == "ring") {
    shape.round = true;
    if (name == "ring")
      shape.hollow = std::max(1.0f, 0.1f * std::min(drawn.x1 - drawn.x0, drawn.y1 - drawn.y0));
  } else if (int radius = SpriteRadius(name, "panel"); radius >= 0) {
    shape.radius = radius * ppu;
  } else if (int frame = SpriteRadius(name, "outline"); frame >= 0) {
    shape.radius = frame * ppu;
    shape.hollow = std::max(1.0f, 4 * ppu);
  } else if (IsFigureSprite(name)) {
    const int w = static_cast<int>(std::lround(drawn.x1 - drawn.x0));
    const int h = static_cast<int>(std::lround(drawn.y1 - drawn.y0));
    const Box ink = FigureInk(name, std::max(w, 1), std::max(h, 1), ppu);
    if (ink.Empty()) return std::nullopt;
    // Bitmap rows run down the screen, whose y runs up.
    const Box painted{drawn.x0 + ink.x0, drawn.y1 - ink.y1, drawn.x0 + ink.x1, drawn.y1 - ink.y0};
    shape.box = painted.Clip(box);
    if (shape.box.Empty()) return std::nullopt;
  }
  return shape;
}

// How high a card value's letters stand as drawn, in screen px: from the ink's top to the
// row they stand on (a J's or a Q's tail below it is none of their height); `painted` is the
// ink's screen box.
inline float ValueLetters(const engine::Image& image, const Box& drawn, const Box& painted) {
  const engine::Rect r = image.GetRectTransform()->GetRect();
  const float ppu = r.width > 0 ? (drawn.x1 - drawn.x0) / r.width : 1;
  const int w = static_cast<int>(std::lround(drawn.x1 - drawn.x0));
  const int h = static_cast<int>(std::lround(drawn.y1 - drawn.y0));
  const PaintedFigure figure = FigurePainted(image.SpriteName(), std::max(w, 1), std::max(h, 1), ppu);
  if (figure.baseline < 0 || figure.ink.Empty()) return painted.y1 - painted.y0;
  return std::min(figure.baseline, figure.ink.y1) - figure.ink.y0;
}

inline bool IsUnder(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

// The scroll view whose content holds `o`, if any.
inline const engine::ScrollRect* ScrollOf(const engine::SceneObject* o) {
  for (const engine::SceneObject* p = o ? o->Parent() : nullptr; p; p = p->Parent())
    if (const auto* scroll = p->GetComponent<engine::ScrollRect>())
      if (scroll->Content() && IsUnder(o, scroll->Content()->Owner())) return scroll;
  return nullptr;
}

// A line ends and the next begins inside one word (a break after a hyphen is a word's own).
inline bool BreaksAWord(const engine::TextInfo& info) {
  auto at = [&](int i) -> char32_t {
    return i >= 0 && i < static_cast<int>(info.characterInfo.size())
               ? info.characterInfo[i].character
               : U' ';
  };
  for (size_t k = 1; k < info.lineInfo.size(); ++k) {
    const char32_t end = at(info.lineInfo[k - 1].lastCharacterIndex);
    const char32_t begin = at(info.lineInfo[k].firstCharacterIndex);
    if (engine::ui_text::IsWordCharacter(end) && end != '-' && end != 0x2010 && end != 0xAD &&
        engine::ui_text::IsWordCharacter(begin))
      return true;
  }
  return false;
}

// A mask cuts `ink` where scrolling `scroll` never shows the rest: a mask inside its content
// moves with the label, and the view itself holds still along an axis it does not scroll (a
// pager of pages side by side cuts what passes a page's foot).
inline bool FixedMaskCuts(const engine::DrawItem& item, const engine::ScrollRect& scroll,
                          const Box& ink, const Mapper& m, float t) {
  if (!item.clipped || !m.camera) return false;
  const engine::SceneObject* content = scroll.Content()->Owner();
  for (const engine::RectTransform* mask : item.masks) {
    Box b;
    for (const engine::Vector3& c : mask->WorldCorners()) b.Add(m.World(c));
    const bool inner = IsUnder(mask->Owner(), content);
    const bool cutX = ink.x0 < b.x0 - t || ink.x1 > b.x1 + t;
    const bool cutY = ink.y0 < b.y0 - t || ink.y1 > b.y1 + t;
    if ((cutX && (inner || !scroll.Horizontal())) || (cutY && (inner || !scroll.Vertical())))
      return true;
  }
  return false;
}

// One of `terms` runs across a line break of the label.
inline bool BreaksATerm(const engine::TextInfo& info, const std::vector<std::string>& terms) {
  if (info.lineInfo.size() < 2 || terms.empty()) return false;
  auto plain = [](char32_t c) -> char32_t { return c == 0xA0 ? U' ' : c == 0x2011 ? U'-' : c; };
  std::u32string text;
  for (const engine::CharacterInfo& ch : info.characterInfo) text.push_back(plain(ch.character));
  for (const std::string& term : terms) {
    std::u32string t = engine::ui_text::DecodeUtf8(term);
    for (char32_t& c : t) c = plain(c);
    if (t.find(U' ') == std::u32string::npos && t.find(U'-') == std::u32string::npos) continue;
    for (size_t at = text.find(t); at != std::u32string::npos; at = text.find(t, at + 1))
      for (size_t k = 1; k < info.lineInfo.size(); ++k) {
        const size_t first = static_cast<size_t>(info.lineInfo[k].firstCharacterIndex);
        if (first > at && first < at + t.size()) return true;
      }
  }
  return false;
}

// Letters and figures (Latin, Greek, Cyrillic): the characters whose height a reader reads.
inline bool IsLetterOrFigure(char32_t c) {
  if (c < 0x80) return engine::ui_text::IsAsciiLetter(c) || engine::ui_text::IsAsciiDigit(c);
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  return (c >= 0x386 && c <= 0x3FF) || (c >= 0x400 && c <= 0x52F);
}

// How high the label's letters are drawn, in its own units: the lower quartile of the ink tops
// above their baselines of its visible letters and figures at its largest size (a superscript
// or a smaller part is not what it reads by); 0 when it shows none, or when its font draws no
// real glyphs.
inline float LetterHeight(const engine::Label& label, const engine::TextInfo& info) {
  const std::shared_ptr<const engine::FontMetrics> font = engine::FontLibrary::Find(label.Font());
  const auto* ttf = dynamic_cast<const engine::TtfFontMetrics*>(font.get());
  if (!ttf) return 0;
  auto counts = [](const engine::CharacterInfo& ch) {
    return ch.isVisible && ch.vertexIndex >= 0 &&
           ch.elementType == engine::CharacterInfo::Type::Character && IsLetterOrFigure(ch.character);
  };
  float largest = 0;
  for (const engine::CharacterInfo& ch : info.characterInfo)
    if (counts(ch)) largest = std::max(largest, ch.pointSize);
  std::vector<float> tops;
  for (const engine::CharacterInfo& ch : info.characterInfo)
    if (counts(ch) && ch.pointSize >= largest)
      tops.push_back(ttf->InkTop(ch.character, ch.style) * ch.pointSize);
  if (tops.empty()) return 0;
  std::sort(tops.begin(), tops.end());
  return tops[(tops.size() - 1) / 4];
}

// A text of words (it holds a letter that is not a figure), not a number.
inline bool HasWords(const engine::TextInfo& info) {
  return std::any_of(info.characterInfo.begin(), info.characterInfo.end(),
                     [](const engine::CharacterInfo& ch) {
                       return ch.isVisible && IsLetterOrFigure(ch.character) &&
                              !engine::ui_text::IsAsciiDigit(ch.character);
                     });
}

struct Shown {
  engine::Label* label = nullptr;  // or a card value's image:
  const engine::SceneObject* owner = nullptr;
  size_t order = 0;
  Box ink;    // clipped to its masks
  Box whole;  // before the masks
  Box rect;  // its rectangle
  float pixels = 0;   // font size as drawn
  float letters = 0;  // letters' height as drawn (0: none to measure)
  float fitted = 0;   // font size in its own units, as auto-sizing left it
  Mapper map;
  bool scrolled = false;  // partly out of its masks' view: a list scrolled, not a fault
  bool cut = false;       // partly out of a view that does not scroll
  bool unreachable = false;
  bool broken = false;
  bool brokenTerm = false;
  std::string path, text;
};

inline std::string Describe(const Shown& s) {
  std::ostringstream out;
  const Box& ink = s.ink.Empty() ? s.whole : s.ink;
  out << s.path << " \"" << s.text << "\" ink [" << ink.x0 << "," << ink.y0 << " – " << ink.x1
      << "," << ink.y1 << "]";
  return out.str();
}

}  // namespace text_fit_detail

inline std::vector<std::string> TextFaults(engine::World& world, const TextFitLimits& limits = {}) {
  using namespace text_fit_detail;
  engine::UISystem& ui = engine::UISystem::Of(world);
  ui.Update();
  const std::vector<engine::DrawItem> items = ui.BuildDrawList();
  // Each button by the graphic it shows (a face may sit on a child of the button's object).
  std::map<const engine::Graphic*, const engine::Button*> buttonOf;
  for (const engine::Button* b : world.FindAll<engine::Button>(false))
    if (b->TargetGraphic()) buttonOf[b->TargetGraphic()] = b;
  auto buttonShowing = [&](const engine::Graphic* g) -> const engine::Button* {
    auto it = buttonOf.find(g);
    return it == buttonOf.end() ? nullptr : it->second;
  };

  // Opaque covers, in draw order: the screen boxes of plain rectangles drawn (nearly) opaque.
  struct Cover {
    size_t order;
    Box box;
  };
  std::vector<Cover> covers;
  std::vector<Cover> dims;   // translucent layers, as a popup's overlay
  // Opaque graphics on the screen, with their shape, for the margin around the ink.
  struct Solid {
    size_t order;
    Shape shape;  // as drawn, before the masks
    Box seen;     // the part the masks show
    bool figure;  // a figure sprite's ink
  };
  std::vector<Solid> solids;
  std::vector<Solid> panes;  // translucent ones that still read as an element (a box, a bar)
  std::vector<Cover> buttons;
  std::vector<Shown> shown;
  const float screenW = static_cast<float>(engine::Screen::Width());
  const float screenH = static_cast<float>(engine::Screen::Height());
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::DrawItem& item = items[i];
    if (item.hidden || !item.graphic) continue;
    std::optional<Mapper> mapper = MapperFor(item);
    if (!mapper) continue;
    engine::RectTransform* rt = item.graphic->Owner()->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const float alpha = item.graphic->EffectiveColor().a * item.alpha;
    auto* label = dynamic_cast<engine::Label*>(item.graphic);
    // A floating button's own graphics hide nothing: what lies under them is its fault.
    if (!label && !limits.floating.empty() && IsFloating(PathOf(item.graphic->Owner()), limits))
      continue;
    if (!label) {
      // Images and shapes hide what lies under them; particles do not.
      const bool solid = dynamic_cast<engine::Image*>(item.graphic) ||
                         dynamic_cast<engine::UIShape*>(item.graphic);
      if (solid && alpha >= limits.dimAlpha) {
        const auto* image = dynamic_cast<engine::Image*>(item.graphic);
        const Box drawn = ScreenBox(*rt, rt->GetRect(), *mapper);
        const Box clip = ClipOf(item, *mapper);
        const Box whole = drawn.Clip({0, 0, screenW, screenH});
        const std::optional<Shape> shape = image ? ShapeOf(*image, drawn, whole) : Shape{whole};
        if (!shape) continue;
        // A figure hides what lies under its ink, a panel what lies in its box.
        const Box box =
            (image && IsFigureSprite(image->SpriteName()) ? shape->box : drawn).Clip(clip);
        (alpha >= limits.opaqueAlpha ? covers : dims).push_back({i, box});
        const Box onScreen = box.Clip({0, 0, screenW, screenH});
        const bool partial = image && image->GetType() == engine::Image::Type::Filled;
        if (!onScreen.Empty() && alpha < limits.opaqueAlpha && !shape->round &&
            !shape->box.Clip(clip).Empty())
          panes.push_back({i, *shape, shape->box.Clip(clip), false});
        if (!onScreen.Empty() && alpha >= limits.opaqueAlpha && !partial) {
          // A mask's edge is none of the graphic's own: the edge test takes the whole shape.
          const Box seen = shape->box.Clip(clip);
          if (!seen.Empty())
            solids.push_back({i, *shape, seen, image && IsFigureSprite(image->SpriteName())});
          // A card's value: checked as text, by its ink.
          if (image && image->SpriteName().rfind("value_", 0) == 0 &&
              item.alpha >= limits.opaqueAlpha && !seen.Empty()) {
            Shown s;
            s.owner = item.graphic->Owner();
            s.map = *mapper;
            s.order = i;
            s.ink = seen;
            s.rect = shape->box;
            s.scrolled = !s.ink.Covers(shape->box);
            s.cut = s.scrolled && !ScrollOf(s.owner);
            s.pixels = 1e9f;
            s.letters = ValueLetters(*image, drawn, shape->box);
            s.path = PathOf(s.owner);
            s.text = image->SpriteName();
            shown.push_back(std::move(s));
          }
        }
        const engine::Button* button = buttonShowing(item.graphic);
        if (button && button->IsInteractable() && item.interactable && !onScreen.Empty())
          buttons.push_back({i, onScreen});
      }
      continue;
    }
    // Faint, or fading in or out with its group: a moment of a transition, not a layout.
    if (alpha <= 0.05f || item.alpha < limits.opaqueAlpha) continue;
    const engine::TextInfo& info = label->GetTextInfo();
    Shown s;
    s.label = label;
    s.owner = label->Owner();
    s.order = i;
    float pointSize = 0;
    for (const engine::CharacterInfo& ch : info.characterInfo) {
      if (!ch.isVisible || ch.vertexIndex < 0) continue;
      s.ink.Add(mapper->World(rt->LocalToWorld(ch.bottomLeft)));
      s.ink.Add(mapper->World(rt->LocalToWorld(ch.topRight)));
      pointSize = std::max(pointSize, ch.pointSize);
    }
    if (s.ink.Empty()) continue;
    const Box whole = s.whole = s.ink;
    const engine::ScrollRect* scroll = ScrollOf(label->Owner());
    if (scroll) {
      const engine::RectTransform* content = scroll->Content();
      const Box reach = ScreenBox(*content, content->GetRect(), *mapper).Grown(limits.tolerance);
      s.unreachable = !reach.Covers(whole);
    }
    s.ink = s.ink.Clip(ClipOf(item, *mapper));
    // Out of sight: scrolled out of its view or on a page beside the screen, unless it lies on
    // the screen where no scrolling brings it into view (a figure past a fixed list's foot).
    const bool onScreen = !whole.Clip({0, 0, screenW, screenH}).Empty();
    const bool fixedCut =
        onScreen && (!scroll || FixedMaskCuts(item, *scroll, whole, *mapper, limits.tolerance));
    if (s.ink.Empty() && !s.unreachable && !fixedCut) continue;
    s.scrolled = !s.ink.Covers(whole);
    s.cut = s.scrolled && (!scroll || fixedCut);
    s.broken = BreaksAWord(info);
    s.brokenTerm = BreaksATerm(info, limits.terms);
    // A page beside the screen.
    if (s.ink.Clip({0, 0, screenW, screenH}).Empty() && !s.unreachable && !fixedCut) continue;
    s.rect = ScreenBox(*rt, rt->GetRect(), *mapper);
    const engine::Vector2 o = mapper->World(rt->LocalToWorld({0, 0, 0}));
    const engine::Vector2 up = mapper->World(rt->LocalToWorld({0, 1, 0}));
    const float scale = std::hypot(up.x - o.x, up.y - o.y);
    s.pixels = pointSize * scale;
    s.fitted = pointSize;
    s.map = *mapper;
    s.letters = LetterHeight(*label, info) * scale;
    s.path = PathOf(label->Owner());
    s.text = label->Text().substr(0, 60);
    shown.push_back(std::move(s));
  }
  // Hidden: an opaque graphic drawn later covers the whole ink.
  auto coveredBetween = [&](size_t from, size_t to, const Box& box) {
    for (const Cover& c : covers)
      if (c.order > from && c.order < to && c.box.Covers(box)) return true;
    return false;
  };
  std::erase_if(shown, [&](const Shown& s) {
    return !s.ink.Empty() && coveredBetween(s.order, items.size(), s.ink);
  });
  // A dimming layer drawn between `from` and `to` lies over the whole of `box` (it is behind a
  // popup).
  auto dimmedBetween = [&](size_t from, size_t to, const Box& box) {
    for (const Cover& d : dims)
      if (d.order > from && d.order < to && d.box.Covers(box)) return true;
    return false;
  };
  // Partly hidden: the first opaque graphic drawn later that meets the ink, unless a dimming
  // layer drawn before it lies over the whole label (the label is behind a popup).
  auto partCover = [&](const Shown& s) -> const Cover* {
    const float t = limits.tolerance;
    for (const Cover& c : covers) {
      if (c.order <= s.order) continue;
      const Box meet = c.box.Clip(s.ink);
      if (meet.x1 - meet.x0 <= t || meet.y1 - meet.y0 <= t) continue;
      if (IsPopup(items[c.order].graphic->Owner(), limits)) continue;
      if (dimmedBetween(s.order, c.order, s.ink)) return nullptr;
      return &c;
    }
    return nullptr;
  };

  std::vector<std::string> faults;
  const float t = limits.tolerance;
  const float w = screenW, h = screenH;
  for (const Shown& s : shown) {
    if (s.unreachable) {
      faults.push_back("out of reach: " + Describe(s) + " lies outside its scroll view's content");
      continue;
    }
    if (s.cut) faults.push_back("cut: " + Describe(s) + " by a mask that does not scroll");
    if (s.scrolled) continue;
    if (s.broken) faults.push_back("broken word: " + Describe(s) + " breaks a word between lines");
    if (s.brokenTerm)
      faults.push_back("broken term: " + Describe(s) + " breaks a name that reads as one");
    // The first graphic around it whose edge the ink comes near: one it sits on must hold it
    // with a margin, one beside it must stay that far off.
    const Box near = s.ink.Grown(limits.innerMargin);
    for (const Solid& g : solids) {
      const engine::SceneObject* owner = items[g.order].graphic->Owner();
      if (IsUnder(owner, s.owner) || IsPopup(owner, limits)) continue;
      // A card's value stands close to its suit, as on any card's index.
      if (!s.label && g.figure) continue;
      if (!g.seen.Meets(near, 0) || !g.shape.EdgeMeets(near)) continue;
      const Box& box = g.seen;
      if (g.order > s.order ? dimmedBetween(s.order, g.order, s.ink)
                            : dimmedBetween(g.order, s.order, box))
        continue;
      // Hidden by an opaque graphic between them (a panel over the graphic it sits on).
      if (g.order < s.order && coveredBetween(g.order, s.order, box.Clip(near))) continue;
      std::ostringstream out;
      out << "touches: " << Describe(s) << " comes within " << limits.innerMargin
          << " px of the edge of " << PathOf(owner) << " [" << box.x0 << "," << box.y0 << " – "
          << box.x1 << "," << box.y1 << "]";
      faults.push_back(out.str());
      break;
    }
    if (s.ink.x0 < s.rect.x0 - t || s.ink.x1 > s.rect.x1 + t || s.ink.y0 < s.rect.y0 - t ||
        s.ink.y1 > s.rect.y1 + t) {
      std::ostringstream out;
      out << "spills: " << Describe(s) << " out of its rectangle [" << s.rect.x0 << "," << s.rect.y0
          << " – " << s.rect.x1 << "," << s.rect.y1 << "]";
      faults.push_back(out.str());
    }
    const float e = limits.edgeMargin;
    if (s.ink.x0 < e || s.ink.y0 < e || s.ink.x1 > w - e || s.ink.y1 > h - e)
      faults.push_back("off screen: " + Describe(s));
    if (const Cover* c = partCover(s)) {
      std::ostringstream out;
      out << "covered: " << Describe(s) << " partly under "
          << PathOf(items[c->order].graphic->Owner());
      faults.push_back(out.str());
    }
    if (s.pixels < limits.minimumPixels - limits.sizeNoise) {
      std::ostringstream out;
      out << "too small: " << Describe(s) << " drawn at " << s.pixels << " px";
      faults.push_back(out.str());
    } else if (s.letters > 0 && s.letters < limits.minimumLetters - limits.sizeNoise) {
      std::ostringstream out;
      out << "too small: " << Describe(s) << " letters drawn " << s.letters << " px high";
      if (s.label) out << " (at " << s.pixels << " px)";
      faults.push_back(out.str());
    }
  }
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) {
      const Box meet = shown[a].ink.Clip(shown[b].ink);
      if (meet.x1 - meet.x0 <= t || meet.y1 - meet.y0 <= t) continue;
      if (coveredBetween(shown[a].order, shown[b].order, meet)) continue;
      // A copy drawn over the original (a title raised over a popup's dimming layer).
      const Box& x = shown[a].ink;
      const Box& y = shown[b].ink;
      if (shown[a].text == shown[b].text && std::abs(x.x0 - y.x0) <= t &&
          std::abs(x.y0 - y.y0) <= t && std::abs(x.x1 - y.x1) <= t && std::abs(x.y1 - y.y1) <= t)
        continue;
      faults.push_back("collides: " + Describe(shown[a]) + " with " + Describe(shown[b]));
    }
  // Side by side: on one line (each over the other's middle height) and apart, but closer than a
  // word's gap, with nothing opaque between them.
  for (size_t a = 0; a < shown.size() && limits.wordGap > 0; ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) {
      const Box& x = shown[a].ink;
      const Box& y = shown[b].ink;
      if (x.Empty() || y.Empty() || shown[a].scrolled || shown[b].scrolled) continue;
      const float xMid = (x.y0 + x.y1) / 2, yMid = (y.y0 + y.y1) / 2;
      if (xMid < y.y0 || xMid > y.y1 || yMid < x.y0 || yMid > x.y1) continue;
      const float gap = std::max(y.x0 - x.x1, x.x0 - y.x1);
      if (gap <= t || gap >= limits.wordGap) continue;  // meeting ones collide
      const Box between{std::min(x.x1, y.x1), std::max(x.y0, y.y0), std::max(x.x0, y.x0),
                        std::min(x.y1, y.y1)};
      if (coveredBetween(std::min(shown[a].order, shown[b].order), items.size(), between)) continue;
      std::ostringstream out;
      out << "runs together: " << Describe(shown[a]) << " and " << Describe(shown[b]) << " only "
          << gap << " px apart";
      faults.push_back(out.str());
    }
  for (size_t a = 0; a < buttons.size(); ++a)
    for (size_t b = a + 1; b < buttons.size(); ++b) {
      const Box& first = buttons[a].box;
      const Box& second = buttons[b].box;
      if (!first.Meets(second, t) || first.Covers(second) || second.Covers(first)) continue;
      if (dimmedBetween(buttons[a].order, buttons[b].order, first.Clip(second))) continue;
      faults.push_back("buttons overlap: " + PathOf(items[buttons[a].order].graphic->Owner()) +
                       " with " + PathOf(items[buttons[b].order].graphic->Owner()));
    }
  // Floating buttons: clear of every label, button and edge on the screen, dimmed or not. A
  // list's content scrolls under them by design and is scrolled clear by the player.
  auto scrollsUnder = [](const engine::SceneObject* o, const engine::SceneObject* floating) {
    const engine::ScrollRect* scroll = ScrollOf(o);
    return scroll && (scroll->Vertical() || scroll->Horizontal()) &&
           !IsUnder(floating, scroll->Content()->Owner());
  };
  for (size_t i = 0; i < items.size() && !limits.floating.empty(); ++i) {
    const engine::DrawItem& item = items[i];
    if (item.hidden || !item.graphic || item.alpha < limits.opaqueAlpha) continue;
    const engine::SceneObject* owner = item.graphic->Owner();
    const auto* button = owner->GetComponent<engine::Button>();
    if (!button || button->TargetGraphic() != item.graphic) continue;
    const std::string path = PathOf(owner);
    if (!IsFloating(path, limits)) continue;
    std::optional<Mapper> mapper = MapperFor(item);
    const auto* rt = owner->GetComponent<engine::RectTransform>();
    if (!mapper || !rt) continue;
    const Box box = ScreenBox(*rt, rt->GetRect(), *mapper);
    const float m = limits.floatingMargin;
    const Box near = box.Grown(m);
    std::ostringstream at;
    at << path << " [" << box.x0 << "," << box.y0 << " – " << box.x1 << "," << box.y1 << "]";
    if (near.x0 < 0 || near.y0 < 0 || near.x1 > w || near.y1 > h)
      faults.push_back("touches: " + at.str() + " comes within " + std::to_string(int(m)) +
                       " px of the screen's edge");
    for (const Shown& s : shown)
      if (!s.ink.Empty() && !IsUnder(s.owner, owner) && near.Meets(s.ink, 0) &&
          !scrollsUnder(s.owner, owner))
        faults.push_back("covers text: " + at.str() + " over " + Describe(s));
    for (const Cover& other : buttons) {
      const engine::SceneObject* o = items[other.order].graphic->Owner();
      if (o != owner && !IsUnder(o, owner) && near.Meets(other.box, 0) && !scrollsUnder(o, owner))
        faults.push_back("buttons overlap: " + at.str() + " with " + PathOf(o));
    }
    for (const std::vector<Solid>* list : {&solids, &panes})
      for (const Solid& g : *list) {
        const engine::SceneObject* o = items[g.order].graphic->Owner();
        if (IsUnder(o, owner) || IsUnder(owner, o) || !g.seen.Meets(near, 0) ||
            !g.shape.EdgeMeets(near) || scrollsUnder(o, owner))
          continue;
        std::ostringstream out;
        out << "touches: " << at.str() << " comes within " << m << " px of the edge of "
            << PathOf(o) << " [" << g.seen.x0 << "," << g.seen.y0 << " – " << g.seen.x1 << ","
            << g.seen.y1 << "]";
        faults.push_back(out.str());
      }
  }
  // Peeking out: a card (an opaque box or panel, not a piece of the button) drawn over most of
  // a button, which shows past the card's edge as a sliver that still takes taps (the card
  // should take the button's place or leave it clear). A popup's card is none.
  for (const Cover& button : buttons) {
    const engine::SceneObject* pressed = items[button.order].graphic->Owner();
    const Box& seen = button.box;
    const float area = (seen.x1 - seen.x0) * (seen.y1 - seen.y0);
    for (const Solid& card : solids) {
      if (card.order <= button.order || card.figure || card.shape.round || card.shape.hollow > 0)
        continue;
      const engine::SceneObject* top = items[card.order].graphic->Owner();
      if (IsUnder(top, pressed) || IsUnder(pressed, top) || IsPopup(top, limits)) continue;
      const Box hid = seen.Clip(card.seen);
      if (hid.x1 - hid.x0 <= t || hid.y1 - hid.y0 <= t) continue;
      // Even a pixel's sliver shows: the button's rim under the card's edge.
      if (card.seen.Covers(seen.Grown(-0.25f)) || seen.Covers(card.seen)) continue;
      if ((hid.x1 - hid.x0) * (hid.y1 - hid.y0) < 0.5f * area) continue;
      if (dimmedBetween(button.order, card.order, hid)) continue;
      std::ostringstream out;
      out << "peeks out: " << PathOf(pressed) << " [" << seen.x0 << "," << seen.y0 << " – "
          << seen.x1 << "," << seen.y1 << "] lies mostly under " << PathOf(top) << " ["
          << card.seen.x0 << "," << card.seen.y0 << " – " << card.seen.x1 << "," << card.seen.y1
          << "] and shows past its edge";
      faults.push_back(out.str());
      break;
    }
  }
  // The buttons that show a label, with the size of their largest text.
  struct Captioned {
    size_t order;
    Box box;
    float pixels;
  };
  std::vector<Captioned> captioned;
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::DrawItem& item = items[i];
    if (item.hidden || !item.graphic || item.alpha < limits.opaqueAlpha) continue;
    const engine::SceneObject* owner = item.graphic->Owner();
    const engine::Button* button = buttonShowing(item.graphic);
    if (!button) continue;
    std::optional<Mapper> mapper = MapperFor(item);
    const auto* rt = owner->GetComponent<engine::RectTransform>();
    if (!mapper || !rt) continue;
    const Box box = ScreenBox(*rt, rt->GetRect(), *mapper)
                        .Clip(ClipOf(item, *mapper))
                        .Clip({0, 0, screenW, screenH});
    float pixels = 0;
    for (const Shown& s : shown)
      if (s.label && !s.scrolled && IsUnder(s.label->Owner(), button->Owner()))
        pixels = std::max(pixels, s.pixels);
    if (!box.Empty() && pixels > 0) captioned.push_back({i, box, pixels});
  }
  for (size_t a = 0; a < captioned.size(); ++a)
    for (size_t b = a + 1; b < captioned.size(); ++b) {
      const Box& first = captioned[a].box;
      const Box& second = captioned[b].box;
      const float band = std::min(first.y1, second.y1) - std::max(first.y0, second.y0);
      const float taller = std::max(first.y1 - first.y0, second.y1 - second.y0);
      const bool beside = first.x1 <= second.x0 + t || second.x1 <= first.x0 + t;
      if (!beside || band < limits.rowBand * taller ||
          std::abs(captioned[a].pixels - captioned[b].pixels) <= limits.rowSizes)
        continue;
      // One behind a popup's dimming layer, the other on the popup.
      if (dimmedBetween(captioned[a].order, captioned[b].order, first)) continue;
      std::ostringstream out;
      out << "sizes differ in a row: " << PathOf(items[captioned[a].order].graphic->Owner())
          << " at " << captioned[a].pixels << " px beside "
          << PathOf(items[captioned[b].order].graphic->Owner()) << " at " << captioned[b].pixels
          << " px";
      faults.push_back(out.str());
    }
  // The labels of one role in one group, and the values of one hand's cards. Their common
  // ancestor within `levels`, or null.
  auto kin = [](const engine::SceneObject* a, const engine::SceneObject* b,
                int levels) -> const engine::SceneObject* {
    const engine::SceneObject* p = a->Parent();
    const engine::SceneObject* q = b->Parent();
    for (int level = 0; level < levels && p && q; ++level, p = p->Parent(), q = q->Parent())
      if (p == q) return p;
    return nullptr;
  };
  // Pixels per unit of `o` (1 without a rectangle).
  auto unitOf = [](const engine::SceneObject* o, const Mapper& m) {
    const auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return 1.0f;
    const engine::Vector2 a = m.World(rt->LocalToWorld({0, 0, 0}));
    const engine::Vector2 b = m.World(rt->LocalToWorld({0, 1, 0}));
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) {
      const Shown& x = shown[a];
      const Shown& y = shown[b];
      if (x.scrolled || y.scrolled || !x.label != !y.label || x.owner == y.owner ||
          x.owner->Name() != y.owner->Name())
        continue;
      const float xMid = (x.rect.y0 + x.rect.y1) / 2, yMid = (y.rect.y0 + y.rect.y1) / 2;
      if (IsPopup(x.owner, limits) || IsPopup(y.owner, limits)) continue;
      float xSize = x.letters, ySize = y.letters;
      if (x.label) {
        // Numbers shrink to fit on their own; words of one role are drawn alike.
        const engine::SceneObject* group = kin(x.owner, y.owner, 2);
        if (x.label->FontSize() != y.label->FontSize() || !group ||
            !HasWords(x.label->GetTextInfo()) || !HasWords(y.label->GetTextInfo()))
          continue;
        const bool row = std::abs(xMid - yMid) <= t;
        const bool column = std::abs(x.rect.x0 - y.rect.x0) <= t ||
                            std::abs((x.rect.x0 + x.rect.x1) / 2 - (y.rect.x0 + y.rect.x1) / 2) <= t;
        // Sized as the group lays them out: one raised by its own scale (a row that pops to
        // show it is the one that counts) is not another size.
        const float unit = unitOf(group, x.map);
        xSize = x.fitted * unit;
        ySize = y.fitted * unit;
        if ((!row && !column) || std::abs(xSize - ySize) <= limits.rowSizes) continue;
      } else {
        // Card values: on one line, their ink as high as each other's on cards as the hand lays
        // them out (a card scaled while it is dealt is not another size).
        const engine::SceneObject* hand = kin(x.owner, y.owner, 3);
        if (!hand || std::abs(xMid - yMid) > t) continue;
        const float unit = unitOf(hand, x.map);
        xSize = x.letters / std::max(unitOf(x.owner, x.map), 1e-6f) * unit;
        ySize = y.letters / std::max(unitOf(y.owner, y.map), 1e-6f) * unit;
        const float tall = std::max(xSize, ySize);
        if (std::abs(xSize - ySize) <= std::max(t, 0.1f * tall)) continue;
      }
      if (x.order < y.order ? dimmedBetween(x.order, y.order, x.ink)
                            : dimmedBetween(y.order, x.order, y.ink))
        continue;
      std::ostringstream out;
      out << "sizes differ in a row: " << Describe(x) << " at " << xSize << " px beside "
          << Describe(y) << " at " << ySize << " px";
      faults.push_back(out.str());
    }
  // Plates: the last solid box drawn under all of a label's ink before it, grown by a rim that
  // hugs it (its parent object's box, a few pixels larger).
  auto plateOf = [&](const Shown& s) -> std::optional<size_t> {
    std::optional<size_t> best;
    for (size_t k = 0; k < solids.size(); ++k) {
      const Solid& g = solids[k];
      if (g.order >= s.order || g.figure || g.shape.round || g.shape.hollow > 0) continue;
      if (!g.seen.Covers(s.ink)) continue;
      if (!best || g.order > solids[*best].order) best = k;
    }
    return best;
  };
  auto rimmed = [&](size_t k) {
    Box box = solids[k].seen;
    const engine::SceneObject* o = items[solids[k].order].graphic->Owner();
    for (bool grown = true; grown;) {
      grown = false;
      for (const Solid& g : solids) {
        const engine::SceneObject* owner = items[g.order].graphic->Owner();
        if (owner != o->Parent() || g.figure || g.shape.round || g.shape.hollow > 0) continue;
        if (!g.seen.Covers(box) || !box.Grown(2 * limits.innerMargin).Covers(g.seen)) continue;
        box = g.seen;
        o = owner;
        grown = true;
        break;
      }
    }
    return std::make_pair(box, o);
  };
  struct Plate {
    size_t shown;
    Box box;
    const engine::SceneObject* owner;
    size_t order;
  };
  std::vector<Plate> plates;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!shown[i].label || shown[i].scrolled || shown[i].ink.Empty()) continue;
    const std::optional<size_t> k = plateOf(shown[i]);
    if (!k) continue;
    const auto [box, owner] = rimmed(*k);
    if (std::none_of(plates.begin(), plates.end(), [&](const Plate& p) { return p.owner == owner; }))
      plates.push_back({i, box, owner, solids[*k].order});
  }
  for (size_t a = 0; a < plates.size(); ++a)
    for (size_t b = a + 1; b < plates.size(); ++b) {
      const Plate& x = plates[a];
      const Plate& y = plates[b];
      // The items of one list or row are laid out together (a list's rows may meet); a popup
      // may lie over what it points at.
      if (IsUnder(x.owner, y.owner) || IsUnder(y.owner, x.owner) ||
          x.owner->Parent() == y.owner->Parent() ||
          IsPopup(x.owner, limits) || IsPopup(y.owner, limits) || x.box.Covers(y.box) ||
          y.box.Covers(x.box))
        continue;
      const float gapX = std::max(x.box.x0 - y.box.x1, y.box.x0 - x.box.x1);
      const float gapY = std::max(x.box.y0 - y.box.y1, y.box.y0 - x.box.y1);
      if (std::max(gapX, gapY) >= limits.innerMargin) continue;
      if (x.order < y.order ? dimmedBetween(x.order, y.order, x.box)
                            : dimmedBetween(y.order, x.order, y.box))
        continue;
      std::ostringstream out;
      out << "plates touch: " << Describe(shown[x.shown]) << " on " << PathOf(x.owner) << " ["
          << x.box.x0 << "," << x.box.y0 << " – " << x.box.x1 << "," << x.box.y1 << "] within "
          << limits.innerMargin << " px of " << Describe(shown[y.shown]) << " on "
          << PathOf(y.owner) << " [" << y.box.x0 << "," << y.box.y0 << " – " << y.box.x1 << ","
          << y.box.y1 << "]";
      faults.push_back(out.str());
    }
  return faults;
}

}  // namespace testing_support
