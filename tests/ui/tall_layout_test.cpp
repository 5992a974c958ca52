// Rectangles laid out for the 1080 × 1920 reference, re-anchored so that a taller parent spreads
// its extra height over them.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "ui/screen/tall_layout.h"

namespace {

struct Case {
  std::string name;
  engine::Vector2 anchor;  // of the rectangle as placed, with its centre 400 units below the top
  float bottomShare, topShare;
  float parentHeight;
  float bottom, top;  // its edges afterwards, in units from the parent's bottom edge
};

TEST(TallLayout, AnchorInHeightKeepsTheReferenceAndSpreadsTheExtra) {
  const Case cases[] = {
      // At the reference height nothing moves, whatever it was anchored at.
      {"hung from the top, reference", {0.5f, 1}, 0, 0, 1920, 1420, 1620},
      {"centred, reference", {0.5f, 0.5f}, 0.3f, 0.8f, 1920, 1420, 1620},
      // 420 units more: a share of 1 stays under the top, 0 over the bottom, 0.5 half way.
      {"stays under the top", {0.5f, 1}, 1, 1, 2340, 1840, 2040},
      {"stays over the bottom", {0.5f, 1}, 0, 0, 2340, 1420, 1620},
      {"keeps to the middle", {0.5f, 1}, 0.5f, 0.5f, 2340, 1630, 1830},
      {"from a centred anchor", {0.5f, 0.5f}, 0.25f, 0.25f, 2340, 1525, 1725},
      // Edges at different shares: it grows by the difference times the extra height.
      {"grows", {0.5f, 1}, 0.15f, 0.85f, 2340, 1483, 1977},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas", engine::RenderMode::WorldSpace);
    canvas.rect->SetSizeDelta({1080, 1920});
    engine::SceneObject* o = engine::CreateUIObject(world, "Box", canvas.object);
    engine::RectTransform* rect = engine::UiRect(o);
    // The centre 400 below the top of a 1920-unit parent: 1520 above its bottom.
    const float y = c.anchor.y == 1 ? -400.0f : 1520.0f - 960.0f;
    engine::PlaceRect(rect, c.anchor, c.anchor, {0, y}, {300, 200});
    TallLayout::AnchorInHeight(rect, c.bottomShare, c.topShare);
    canvas.rect->SetSizeDelta({1080, c.parentHeight});
    const float parentBottom = canvas.rect->WorldCorners()[0].y;
    const auto corners = rect->WorldCorners();
    EXPECT_NEAR(corners[0].y - parentBottom, c.bottom, 0.01f);
    EXPECT_NEAR(corners[1].y - parentBottom, c.top, 0.01f);
    EXPECT_NEAR(corners[2].x - corners[0].x, 300, 0.01f);  // the width stays
  }
}

}  // namespace
