#pragma once
// How a screen fills its height, as it is drawn now: the vertical spans of what it shows over its
// background, and the largest band of its lower half that shows nothing but background.
//
// What counts is every graphic drawn at least `visibleAlpha` opaque (with its canvas group),
// clipped to its masks and to the screen: an image or a shape by its rectangle, a label by the
// ink of its glyphs. A graphic that spans the screen's width and `backgroundShare` of its height
// or more is background (the felt, a table, a dimming layer) and does not count.
//
//   const testing_support::ScreenFill fill = testing_support::MeasureFill(world);
//   fill.lowerGap  // share of the screen's height
//
// A taller screen than the layout's reference that shows the same screen with a larger empty
// band in its lower half (as a share of its height) leaves its lower part empty.

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "support/text_fit.h"

namespace testing_support {

struct ScreenFill {
  float height = 0;  // px
  // The largest band of the lower half free of anything shown, as a share of the height, and
  // where it lies (px from the bottom edge).
  float lowerGap = 0;
  float gapFrom = 0, gapTo = 0;
  std::string above;  // what borders the band from above
};

inline ScreenFill MeasureFill(engine::World& world, float visibleAlpha = 0.3f,
                              float backgroundShare = 0.5f) {
  using namespace text_fit_detail;
  engine::UISystem& ui = engine::UISystem::Of(world);
  ui.Update();
  const std::vector<engine::DrawItem> items = ui.BuildDrawList();
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  const Box screen{0, 0, w, h};
  struct Span {
    float y0, y1;
    const engine::SceneObject* owner;
  };
  std::vector<Span> spans;
  for (const engine::DrawItem& item : items) {
    if (item.hidden || !item.graphic) continue;
    if (item.graphic->EffectiveColor().a * item.alpha < visibleAlpha) continue;
    const std::optional<Mapper> mapper = MapperFor(item);
    engine::RectTransform* rt = item.graphic->Owner()->GetComponent<engine::RectTransform>();
    if (!mapper || !rt) continue;
    Box box;
    if (auto* label = dynamic_cast<engine::Label*>(item.graphic)) {
      for (const engine::CharacterInfo& ch : label->GetTextInfo().characterInfo) {
        if (!ch.isVisible || ch.vertexIndex < 0) continue;
        box.Add(mapper->World(rt->LocalToWorld(ch.bottomLeft)));
        box.Add(mapper->World(rt->LocalToWorld(ch.topRight)));
      }
    } else {
      box = ScreenBox(*rt, rt->GetRect(), *mapper);
    }
    box = box.Clip(ClipOf(item, *mapper)).Clip(screen);
    if (box.Empty()) continue;
    if (box.x1 - box.x0 >= 0.95f * w && box.y1 - box.y0 >= backgroundShare * h) continue;
    spans.push_back({box.y0, box.y1, item.graphic->Owner()});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.y0 < b.y0; });
  ScreenFill fill;
  fill.height = h;
  // Walk up from the bottom edge to the middle, through the spans in order of their feet.
  float reached = 0;
  auto gap = [&](float to, const engine::SceneObject* above) {
    const float top = std::min(to, h / 2);
    if (top - reached > fill.lowerGap * h) {
      fill.lowerGap = (top - reached) / h;
      fill.gapFrom = reached, fill.gapTo = top;
      fill.above = above ? text_fit_detail::PathOf(above) : "the middle";
    }
  };
  for (const Span& s : spans) {
    if (reached >= h / 2) break;
    if (s.y0 > reached) gap(s.y0, s.owner);
    reached = std::max(reached, s.y1);
  }
  if (reached < h / 2) gap(h / 2, nullptr);
  return fill;
}

inline std::string Describe(const ScreenFill& fill) {
  std::ostringstream out;
  out << static_cast<int>(fill.lowerGap * 1000 + 0.5f) / 10.0f << " % of the height empty, "
      << fill.gapFrom << " – " << fill.gapTo << " px from the bottom, under " << fill.above;
  return out.str();
}

// A taller screen than `reference` (the same screen, as wide) that leaves the height it adds
// empty in its lower half: its largest empty band there grew by more than `share` of the added
// height. A layout that keeps its middle in the middle grows that band by half the added height
// at most; one hung from the top grows it by all of it.
inline std::optional<std::string> LeftEmpty(const ScreenFill& reference, const ScreenFill& tall,
                                            float share = 0.6f) {
  const float added = tall.height - reference.height;
  const float grown = tall.lowerGap * tall.height - reference.lowerGap * reference.height;
  if (added <= 0 || grown <= share * added) return std::nullopt;
  std::ostringstream out;
  out << "leaves its lower part empty: " << Describe(tall) << " (at " << reference.height
      << " px high: " << Describe(reference) << ")";
  return out.str();
}

}  // namespace testing_support
