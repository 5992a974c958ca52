#pragma once
// What a player would see wrong with the text of the screen as it is drawn now: every label that
// shows (under an enabled canvas, not transparent nor fading with its canvas group, not hidden
// behind an opaque graphic drawn later, on the screen and inside its masks) is checked for
//   - "spills": the ink of its glyphs passes its own rectangle;
//   - "off screen": the ink leaves the screen or touches its edge;
//   - "collides": the ink meets the ink of another label with nothing opaque drawn between them;
//   - "covered": an opaque graphic drawn later hides part of the ink (a label under a dimming
//     overlay, behind a popup, may be cut by the popup);
//   - "too small": its glyphs are drawn smaller than a readable size.
// Everything is measured in screen pixels, as the renderer maps the labels.
//
//   for (const std::string& fault : testing_support::TextFaults(world)) ADD_FAILURE() << fault;

#include <algorithm>
#include <array>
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
#include "engine/ui/shapes.h"
#include "engine/ui/ui_system.h"

namespace testing_support {

struct TextFitLimits {
  float tolerance = 1.5f;     // px an ink box may pass its rectangle or meet another
  float edgeMargin = 2.0f;    // px kept clear of the screen's edges
  float minimumPixels = 12;   // drawn font size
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

struct Shown {
  engine::Label* label = nullptr;
  size_t order = 0;
  Box ink;   // clipped to its masks
  Box rect;  // its rectangle
  float pixels = 0;
  bool scrolled = false;  // partly out of its masks' view: a list scrolled, not a fault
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
  std::vector<Cover> dims;  // translucent layers, as a popup's overlay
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
      if (solid && alpha >= limits.dimAlpha)
        (alpha >= limits.opaqueAlpha ? covers : dims)
            .push_back({i, ScreenBox(*rt, rt->GetRect(), *mapper).Clip(ClipOf(item, *mapper))});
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
    s.ink = s.ink.Clip(ClipOf(item, *mapper));
    if (s.ink.Empty()) continue;  // scrolled out of its view
    s.scrolled = !s.ink.Covers(whole);
    if (s.ink.Clip({0, 0, screenW, screenH}).Empty()) continue;  // a page beside the screen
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
  std::erase_if(shown,
                [&](const Shown& s) { return coveredBetween(s.order, items.size(), s.ink); });
  // Partly hidden: the first opaque graphic drawn later that meets the ink, unless a dimming
  // layer drawn before it lies over the whole label (the label is behind a popup).
  auto partCover = [&](const Shown& s) -> const Cover* {
    const float t = limits.tolerance;
    for (const Cover& c : covers) {
      if (c.order <= s.order) continue;
      const Box meet = c.box.Clip(s.ink);
      if (meet.x1 - meet.x0 <= t || meet.y1 - meet.y0 <= t) continue;
      if (IsPopup(items[c.order].graphic->Owner(), limits)) continue;
      for (const Cover& d : dims)
        if (d.order > s.order && d.order < c.order && d.box.Covers(s.ink)) return nullptr;
      return &c;
    }
    return nullptr;
  };

  std::vector<std::string> faults;
  const float t = limits.tolerance;
  const float w = screenW, h = screenH;
  for (const Shown& s : shown) {
    if (s.scrolled) continue;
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
    if (s.pixels < limits.minimumPixels) {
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
  return faults;
}

}  // namespace testing_support
