#pragma once
// What a player would see wrong with the text of the screen as it is drawn now: every label that
// shows (under an enabled canvas, not transparent nor fading with its canvas group, not hidden
// behind an opaque graphic drawn later, on the screen and inside its masks) is checked for
//   - "spills": the ink of its glyphs passes its own rectangle;
//   - "off screen": the ink leaves the screen or touches its edge;
//   - "collides": the ink meets the ink of another label with nothing opaque drawn between them;
//   - "covered": an opaque graphic drawn later hides part of the ink (a label under a dimming
//     overlay, behind a popup, may be cut by the popup);
//   - "too small": its glyphs are drawn smaller than a readable size (every label a player sees
//     is text to read: none is exempt);
//   - "broken word": one of its lines ends and the next begins inside one word;
//   - "touches": the ink comes closer than a few pixels to the edge of a solid graphic it sits
//     on or beside (its button, its panel, a switch, a divider) without being clear of it;
//   - "out of reach": the ink lies (partly) outside the content of the scroll view it is in, so
//     no scrolling shows it whole; "cut": a mask that does not scroll cuts it.
// And every button that shows is checked for
//   - "buttons overlap": its graphic meets another button's with no dimming layer between;
//   - "sizes differ in a row": its text is drawn at another size than that of a button beside
//     it in the same height band (buttons of one row share one text size).
// Everything is measured in screen pixels, as the renderer maps the labels.
//
//   for (const std::string& fault : testing_support::TextFaults(world)) ADD_FAILURE() << fault;

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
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
  float sizeNoise = 0.01f;    // px a size measured through a world-space camera may come short by
  float rowBand = 0.8f;       // share of the taller button's height two buttons of a row share
  float rowSizes = 0.1f;      // px the text sizes of the buttons of a row may differ by
  float opaqueAlpha = 0.95f;  // a graphic at least this opaque hides what it covers
  float dimAlpha = 0.3f;      // a translucent graphic at least this opaque dims what it covers
  // Graphics whose object path holds one of these are popups the player looks at for a moment
  // (a dropdown's list, a tooltip, a shout-out): they may cut the labels under them.
  std::vector<std::string> popups;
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

struct Shown {
  engine::Label* label = nullptr;
  size_t order = 0;
  Box ink;   // clipped to its masks
  Box rect;  // its rectangle
  float pixels = 0;
  bool scrolled = false;  // partly out of its masks' view: a list scrolled, not a fault
  bool cut = false;       // partly out of a view that does not scroll
  bool unreachable = false;
  bool broken = false;
  std::string path, text;
};

inline std::string Describe(const Shown& s) {
  std::ostringstream out;
  out << s.path << " \"" << s.text << "\" ink [" << s.ink.x0 << "," << s.ink.y0 << " – " << s.ink.x1
      << "," << s.ink.y1 << "]";
  return out.str();
}

}  // namespace text_fit_detail

inline std::vector<std::string> TextFaults(engine::World& world, const TextFitLimits& limits = {}) {
  using namespace text_fit_detail;
  engine::UISystem& ui = engine::UISystem::Of(world);
  ui.Update();
  const std::vector<engine::DrawItem> items = ui.BuildDrawList();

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
    Box box;
    bool round;  // a disc or an ellipse filling its box
  };
  std::vector<Solid> solids;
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
    if (!label) {
      // Images and shapes hide what lies under them; particles do not.
      const bool solid = dynamic_cast<engine::Image*>(item.graphic) ||
                         dynamic_cast<engine::UIShape*>(item.graphic);
      if (solid && alpha >= limits.dimAlpha) {
        const Box box = ScreenBox(*rt, rt->GetRect(), *mapper).Clip(ClipOf(item, *mapper));
        (alpha >= limits.opaqueAlpha ? covers : dims).push_back({i, box});
        const Box onScreen = box.Clip({0, 0, screenW, screenH});
        const auto* image = dynamic_cast<engine::Image*>(item.graphic);
        const bool partial = image && image->GetType() == engine::Image::Type::Filled;
        if (!onScreen.Empty() && alpha >= limits.opaqueAlpha && !partial)
          solids.push_back({i, onScreen, image && image->SpriteName() == "circle"});
        const auto* button = item.graphic->Owner()->GetComponent<engine::Button>();
        if (button && button->TargetGraphic() == item.graphic && button->IsInteractable() &&
            item.interactable && !onScreen.Empty())
          buttons.push_back({i, onScreen});
      }
      continue;
    }
    // Faint, or fading in or out with its group: a moment of a transition, not a layout.
    if (alpha <= 0.05f || item.alpha < limits.opaqueAlpha) continue;
    const engine::TextInfo& info = label->GetTextInfo();
    Shown s;
    s.label = label;
    s.order = i;
    float pointSize = 0;
    for (const engine::CharacterInfo& ch : info.characterInfo) {
      if (!ch.isVisible || ch.vertexIndex < 0) continue;
      s.ink.Add(mapper->World(rt->LocalToWorld(ch.bottomLeft)));
      s.ink.Add(mapper->World(rt->LocalToWorld(ch.topRight)));
      pointSize = std::max(pointSize, ch.pointSize);
    }
    if (s.ink.Empty()) continue;
    const Box whole = s.ink;
    const engine::ScrollRect* scroll = ScrollOf(label->Owner());
    if (scroll) {
      const engine::RectTransform* content = scroll->Content();
      const Box reach = ScreenBox(*content, content->GetRect(), *mapper).Grown(limits.tolerance);
      s.unreachable = !reach.Covers(whole);
    }
    s.ink = s.ink.Clip(ClipOf(item, *mapper));
    if (s.ink.Empty() && !s.unreachable) continue;  // scrolled out of its view
    s.scrolled = !s.ink.Covers(whole);
    s.cut = s.scrolled && !scroll;
    s.broken = BreaksAWord(info);
    // A page beside the screen.
    if (s.ink.Clip({0, 0, screenW, screenH}).Empty() && !s.unreachable) continue;
    s.rect = ScreenBox(*rt, rt->GetRect(), *mapper);
    const engine::Vector2 o = mapper->World(rt->LocalToWorld({0, 0, 0}));
    const engine::Vector2 up = mapper->World(rt->LocalToWorld({0, 1, 0}));
    s.pixels = pointSize * std::hypot(up.x - o.x, up.y - o.y);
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
    // The first graphic around it whose edge the ink comes near: one it sits on must hold it
    // with a margin, one beside it must stay that far off.
    const Box near = s.ink.Grown(limits.innerMargin);
    for (const Solid& g : solids) {
      const engine::SceneObject* owner = items[g.order].graphic->Owner();
      if (IsUnder(owner, s.label->Owner()) || IsPopup(owner, limits)) continue;
      if (g.round ? !EllipseMeets(g.box, near) || EllipseCovers(g.box, near)
                  : !g.box.Meets(near, 0) || g.box.Covers(near))
        continue;
      if (g.order > s.order ? dimmedBetween(s.order, g.order, s.ink)
                            : dimmedBetween(g.order, s.order, g.box))
        continue;
      // Hidden by an opaque graphic between them (a panel over the graphic it sits on).
      if (g.order < s.order && coveredBetween(g.order, s.order, g.box.Clip(near))) continue;
      std::ostringstream out;
      out << "touches: " << Describe(s) << " comes within " << limits.innerMargin
          << " px of the edge of " << PathOf(owner) << " [" << g.box.x0 << "," << g.box.y0
          << " – " << g.box.x1 << "," << g.box.y1 << "]";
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
    }
  }
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) {
      const Box meet = shown[a].ink.Clip(shown[b].ink);
      if (meet.x1 - meet.x0 <= t || meet.y1 - meet.y0 <= t) continue;
      if (coveredBetween(shown[a].order, shown[b].order, meet)) continue;
      faults.push_back("collides: " + Describe(shown[a]) + " with " + Describe(shown[b]));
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
    const auto* button = owner->GetComponent<engine::Button>();
    if (!button || button->TargetGraphic() != item.graphic) continue;
    std::optional<Mapper> mapper = MapperFor(item);
    const auto* rt = owner->GetComponent<engine::RectTransform>();
    if (!mapper || !rt) continue;
    const Box box = ScreenBox(*rt, rt->GetRect(), *mapper)
                        .Clip(ClipOf(item, *mapper))
                        .Clip({0, 0, screenW, screenH});
    float pixels = 0;
    for (const Shown& s : shown)
      if (!s.scrolled && IsUnder(s.label->Owner(), owner)) pixels = std::max(pixels, s.pixels);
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
  return faults;
}

}  // namespace testing_support
