/*
 * Checks how anchors, pivot, offsets and size delta produce a rectangle, and how that rectangle
 * follows its parent, the screen and direct moves of the object. A table of anchor setups runs on
 * two screen heights, and single tests cover conversions, reparenting and insets. Setters on a
 * RectTransform take effect at once, whereas a new screen size reaches an existing canvas at the
 * next Frame(). Corner 0 is the bottom-left and corner 2 the top-right, with y pointing up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// An edge position as a fraction of the canvas size plus an offset in units.
struct Edge {
  float fraction;
  float offset;
  float At(float size) const { return fraction * size + offset; }
};

// Inputs for one rectangle and the four edges expected from them. The edges are stored relative to
// the canvas size so that one entry serves both screens.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot;
  Vector2 anchoredPosition, sizeDelta;
  bool useOffsets;  // then anchoredPosition / sizeDelta hold offsetMin / offsetMax
  Edge xMin, yMin, xMax, yMax;
};

// An edge follows from its anchor, the pivot and the size. In the top band both y anchors are 1
// and the pivot is the top edge, so that edge lies at H - 100 and the bottom 150 lower, at H -
// 250. In the left half the anchors span half the width and a size delta of -20 shortens it; with
// the pivot on the left, all 20 come off the right edge, giving 520 of 540 units.
const LayoutCase kCases[] = {
    {"stretch",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     false,
     {0, 0},
     {0, 0},
     {1, 0},
     {1, 0}},
    {"stretch with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {10, 20},
     {-30, -40},
     true,
     {0, 10},
     {0, 20},
     {1, -30},
     {1, -40}},
    {"top band",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, -100},
     {0, 150},
     false,
     {0, 0},
     {1, -250},
     {1, 0},
     {1, -100}},
    {"top-left corner",
     {0, 1},
     {0, 1},
     {0, 1},
     {15, -25},
     {200, 100},
     false,
     {0, 15},
     {1, -125},
     {0, 215},
     {1, -25}},
    {"bottom-right corner",
     {1, 0},
     {1, 0},
     {1, 0},
     {-10, 10},
     {100, 50},
     false,
     {1, -110},
     {0, 10},
     {1, -10},
     {0, 60}},
    {"centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {300, 200},
     false,
     {0.5f, -150},
     {0.5f, -100},
     {0.5f, 150},
     {0.5f, 100}},
    {"centre anchor, corner pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {20, -30},
     {100, 100},
     false,
     {0.5f, 20},
     {0.5f, -30},
     {0.5f, 120},
     {0.5f, 70}},
    {"left half",
     {0, 0},
     {0.5f, 1},
     {0, 0.5f},
     {0, 0},
     {-20, 0},
     false,
     {0, 0},
     {0, 0},
     {0.5f, -20},
     {1, 0}},
};

// Both sizes used below are 1080 wide, so the scale stays 1 and only the vertical fractions give
// different results.
struct ScreenSize {
  int w, h;
};

class AnchorLayout : public ui_test::UiTest,
                     public ::testing::WithParamInterface<std::tuple<LayoutCase, ScreenSize>> {};

// World corners of an overlay canvas are screen pixels; with the default scaler (match width)
// both screens are 1080 units wide, one pixel per unit.
TEST_P(AnchorLayout, PlacesTheRectangleOnTheCanvas) {
  auto [c, screen] = GetParam();
  // Set before the canvas is made, so that the canvas is laid out for this screen from the start.
  engine::Screen::SetSize(screen.w, screen.h);
  auto canvas = MakeCanvas();
  engine::SceneObject* panel = engine::CreateUIObject(world, "Panel", canvas.object);
  RectTransform* rt = panel->GetComponent<RectTransform>();
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  // The two offsets fix position and size together, so neither of the other two setters is needed
  // in this branch.
  if (c.useOffsets) {
    rt->SetOffsetMin(c.anchoredPosition);
    rt->SetOffsetMax(c.sizeDelta);
  } else {
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
  }
  Frame();
  float W = static_cast<float>(screen.w), H = static_cast<float>(screen.h);
  auto corners = rt->WorldCorners();
  EXPECT_NEAR(corners[0].x, c.xMin.At(W), 1e-3f);
  EXPECT_NEAR(corners[0].y, c.yMin.At(H), 1e-3f);
  EXPECT_NEAR(corners[2].x, c.xMax.At(W), 1e-3f);
  EXPECT_NEAR(corners[2].y, c.yMax.At(H), 1e-3f);
  // Width and height are in canvas units while corners are in pixels; they can be compared
  // directly because the scale is 1 here.
  EXPECT_NEAR(rt->Width(), c.xMax.At(W) - c.xMin.At(W), 1e-3f);
  EXPECT_NEAR(rt->Height(), c.yMax.At(H) - c.yMin.At(H), 1e-3f);
  // The object's world position is the pivot.
  Vector3 pivot = panel->Position();
  // The pivot is a fraction of the rectangle: with pivot x 0.5, a left edge at 390 and a width of
  // 300 the object stands at 540.
  EXPECT_NEAR(pivot.x, c.xMin.At(W) + c.pivot.x * rt->Width(), 1e-3f);
  EXPECT_NEAR(pivot.y, c.yMin.At(H) + c.pivot.y * rt->Height(), 1e-3f);
  // The top-left corner is the second corner.
  EXPECT_NEAR(corners[1].x, corners[0].x, 1e-3f);
  EXPECT_NEAR(corners[1].y, corners[2].y, 1e-3f);
}

// Combine pairs the eight layouts with both screens, which makes sixteen tests.
INSTANTIATE_TEST_SUITE_P(TwoScreens, AnchorLayout,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(ScreenSize{1080, 1920},
                                                              ScreenSize{1080, 2340})),
                         [](const auto& info) {
                           std::string n = std::get<0>(info.param).name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           // The height is appended because both screens share the layout's name
                           // and the width, and test names must be unique within the suite.
                           return n + "_" + std::to_string(std::get<1>(info.param).h);
                         });

class RectTransformTest : public ui_test::UiTest {};

TEST_F(RectTransformTest, OffsetsAndSizeDeltaDescribeTheSameRectangle) {
  auto canvas = MakeCanvas();
  RectTransform* rt = engine::UiRect(engine::CreateUIObject(world, "R", canvas.object));
  // Horizontally the anchors are 540 units apart on the 1080-wide canvas; vertically they
  // coincide, so there the size delta is the height itself.
  rt->SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
  rt->SetPivot({0.2f, 0.8f});
  rt->SetOffsetMin({10, -40});
  rt->SetOffsetMax({-30, 60});
  EXPECT_NEAR(rt->OffsetMin().x, 10, 1e-4f);
  EXPECT_NEAR(rt->OffsetMin().y, -40, 1e-4f);
  EXPECT_NEAR(rt->OffsetMax().x, -30, 1e-4f);
  EXPECT_NEAR(rt->OffsetMax().y, 60, 1e-4f);
  // The size delta is the upper offset minus the lower one: -30 - 10 = -40 and 60 - (-40) = 100.
  // The pivot plays no part in it.
  EXPECT_NEAR(rt->SizeDelta().x, -40, 1e-4f);
  EXPECT_NEAR(rt->SizeDelta().y, 100, 1e-4f);
  EXPECT_NEAR(rt->Width(), 1080 * 0.5f - 40, 1e-3f);
  EXPECT_NEAR(rt->Height(), 100, 1e-3f);
  // Changing the pivot keeps the size and moves the rectangle around its anchor point.
  rt->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, 200);
  EXPECT_NEAR(rt->Width(), 200, 1e-3f);
  // The anchors still span 540 units, so a width of 200 is stored as a size delta of -340.
  EXPECT_NEAR(rt->SizeDelta().x, 200 - 540, 1e-3f);
}

TEST_F(RectTransformTest, ChildrenFollowWhenTheParentResizes) {
  auto canvas = MakeCanvas();
  RectTransform* panel = engine::UiRect(engine::CreateUIObject(world, "Panel", canvas.object));
  engine::PlaceRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  RectTransform* child = engine::UiRect(engine::CreateUIObject(world, "Child", panel->Owner()));
  // Anchor and pivot are both the top-right corner, so the child's corner 2 keeps its distance of
  // 10 from the panel's corner whatever the panel's size.
  engine::PlaceRect(child, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {1, 1});  // top-right, inset 10
  auto before = child->WorldCorners();
  EXPECT_NEAR(before[2].x, 540 + 200 - 10, 1e-3f);
  EXPECT_NEAR(before[2].y, 960 + 150 - 10, 1e-3f);
  // The panel grows about its centre, so 200 more in each direction moves its top-right corner by
  // 100: the child goes from (730, 1100) to (830, 1200).
  panel->SetSizeDelta({600, 500});
  // No frame needed: setters update the rectangles below at once.
  auto after = child->WorldCorners();
  EXPECT_NEAR(after[2].x, 540 + 300 - 10, 1e-3f);
  EXPECT_NEAR(after[2].y, 960 + 250 - 10, 1e-3f);
  // With the pivot at the top-right, the object's own position has to move along with that corner.
  EXPECT_NEAR(child->Owner()->Position().x, 540 + 300 - 10, 1e-3f);
}

TEST_F(RectTransformTest, ScreenChangesReachStretchedPanelsInTheNextUpdate) {
  auto canvas = MakeCanvas();
  RectTransform* panel = engine::UiRect(engine::CreateUIObject(world, "Panel", canvas.object));
  panel->Stretch();
  RectTransform* header = engine::UiRect(engine::CreateUIObject(world, "Header", panel->Owner()));
  // Spans the full width and hangs from the top edge, 120 high, so a taller parent moves it up
  // without stretching it.
  engine::PlaceRect(header, {0, 1}, {1, 1}, {0, 0}, {0, 120}, {0.5f, 1});
  Frame();
  EXPECT_NEAR(panel->Height(), 1920, 1e-3f);
  // Same width as before, so the scale is unchanged and the extra 420 pixels are 420 more units of
  // height.
  engine::Screen::SetSize(1080, 2340);
  // Needed for the new size to travel from the canvas to the panel and from the panel to the
  // header.
  Frame();
  EXPECT_NEAR(panel->Height(), 2340, 1e-3f);
  EXPECT_NEAR(header->WorldCorners()[1].y, 2340, 1e-3f);
  EXPECT_NEAR(header->WorldCorners()[0].y, 2340 - 120, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheObjectDirectlyIsTakenIntoTheAnchoredPosition) {
  auto canvas = MakeCanvas();
  RectTransform* rt = engine::UiRect(engine::CreateUIObject(world, "R", canvas.object));
  engine::PlaceRect(rt, {0, 0}, {0, 0}, {100, 100}, {50, 50});
  // The anchors are at the canvas's bottom-left corner, which is the world origin, and the scale
  // is 1. The world position can therefore be read back unchanged as the anchored position.
  rt->Owner()->SetPosition({300, 400, 7});
  EXPECT_NEAR(rt->AnchoredPosition().x, 300, 1e-3f);
  EXPECT_NEAR(rt->AnchoredPosition().y, 400, 1e-3f);
  EXPECT_NEAR(rt->AnchoredPosition3D().z, 7, 1e-4f);
  Frame();  // the layout pass keeps the moved position
  EXPECT_NEAR(rt->Owner()->Position().x, 300, 1e-3f);
  // The pivot is the centre, so the left edge lies half of the 50 units to the left of 300.
  EXPECT_NEAR(rt->WorldCorners()[0].x, 275, 1e-3f);
}

TEST_F(RectTransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
  auto canvas = MakeCanvas();
  RectTransform* a = engine::UiRect(engine::CreateUIObject(world, "A", canvas.object));
  engine::PlaceRect(a, {0, 0}, {0, 0}, {100, 100}, {200, 200}, {0, 0});
  RectTransform* b = engine::UiRect(engine::CreateUIObject(world, "B", canvas.object));
  engine::PlaceRect(b, {0, 0}, {0, 0}, {500, 500}, {300, 300}, {0, 0});
  RectTransform* child = engine::UiRect(engine::CreateUIObject(world, "Child", a->Owner()));
  engine::PlaceRect(child, {0, 0}, {0, 0}, {10, 10}, {20, 20}, {0, 0});
  // With true the world place is kept: the corner stays at 100 + 10 = 110, so relative to B at 500
  // the anchored x has to become 110 - 500 = -390.
  child->Owner()->SetParent(b->Owner(), true);
  EXPECT_NEAR(child->WorldCorners()[0].x, 110, 1e-3f);
  EXPECT_NEAR(child->AnchoredPosition().x, -390, 1e-3f);
  child->Owner()->SetParent(a->Owner(), false);  // local values kept: relative to A again
  Frame();
  // The -390 is now counted from A at 100, so the child ends up at -290, off the canvas, instead
  // of back at 110.
  EXPECT_NEAR(child->WorldCorners()[0].x, 100 - 390, 1e-3f);
}

TEST_F(RectTransformTest, ScreenPointsConvertThroughAScaledCanvas) {
  engine::Screen::SetSize(540, 960);  // scale 0.5: the canvas stays 1080 × 1920 units
  auto canvas = MakeCanvas();
  Frame();
  EXPECT_NEAR(canvas.rect->Width(), 1080, 1e-3f);
  EXPECT_NEAR(canvas.canvas->ScaleFactor(), 0.5f, 1e-6f);
  RectTransform* rt = engine::UiRect(engine::CreateUIObject(world, "R", canvas.object));
  engine::PlaceRect(rt, {0, 0}, {0, 0}, {100, 200}, {400, 300}, {0, 0});
  auto corners = rt->WorldCorners();  // pixels
  // World corners are pixels: 100 units × 0.5 = 50, and the top edge is (200 + 300) × 0.5 = 250.
  EXPECT_NEAR(corners[0].x, 50, 1e-3f);
  EXPECT_NEAR(corners[2].y, 250, 1e-3f);
  Vector2 local;
  // Local points are canvas units counted from the pivot, here the bottom-left corner at pixel
  // (50, 100): (150 - 50) / 0.5 = 200 and (175 - 100) / 0.5 = 150. ASSERT is used because the
  // output is worth checking only if the conversion succeeded.
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {150, 175},
                                                                               nullptr, local));
  EXPECT_NEAR(local.x, 200, 1e-3f);
  EXPECT_NEAR(local.y, 150, 1e-3f);
  // The rectangle covers pixels 50 to 250 across and 100 to 250 up, so x 60 lies inside and x 40
  // just left of it.
  EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(*rt, {60, 110}, nullptr));
  EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(*rt, {40, 110}, nullptr));
  EXPECT_NEAR(rt->WorldToLocal({250, 250, 0}).x, 400, 1e-3f);
}

TEST_F(RectTransformTest, InsetFromParentEdges) {
  auto canvas = MakeCanvas();
  RectTransform* rt = engine::UiRect(engine::CreateUIObject(world, "R", canvas.object));
  // Each call settles one axis: this one the vertical edges, at 1880 and 1780, and the next one
  // the horizontal edges, at 1060 and 760, without disturbing the first.
  rt->SetInsetAndSizeFromParentEdge(engine::RectEdge::Top, 40, 100);
  rt->SetInsetAndSizeFromParentEdge(engine::RectEdge::Right, 20, 300);
  auto c = rt->WorldCorners();
  EXPECT_NEAR(c[2].x, 1080 - 20, 1e-3f);
  EXPECT_NEAR(c[2].y, 1920 - 40, 1e-3f);
  EXPECT_NEAR(c[0].x, 1080 - 320, 1e-3f);
  EXPECT_NEAR(c[0].y, 1920 - 140, 1e-3f);
}

}  // namespace
