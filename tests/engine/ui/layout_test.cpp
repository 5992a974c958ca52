/*
 * Checks how layout groups, the content size fitter and layout elements turn size wishes into
 * actual rectangles. A test builds a small tree of UI objects on a new canvas, sets the options,
 * calls Frame() so that the UI update runs the layout, then compares the result with numbers
 * worked out by hand. Later changes move the rectangles at the next Frame() or at an immediate
 * rebuild, so the order of setting, updating and expecting matters. Label sizes rest on test
 * glyphs that are half an em wide.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::LayoutElement;
using engine::RectTransform;
using engine::Vector2;

// Container() makes the canvas and a box on it, Child() hangs elements with given size wishes
// under a parent, and TopLeft() reads back where the layout put them. Groups place children in
// sibling order, so the order of the Child() calls is part of a test's setup.
class LayoutTest : public ui_test::UiTest {
 protected:
  // A container of the given size with its top-left corner at the canvas's top-left.
  RectTransform* Container(float w, float h) {
    // A further call would replace the stored canvas with a new one, so a test calls this once.
    canvas = MakeCanvas();
    RectTransform* rt = engine::UiRect(engine::CreateUIObject(world, "Container", canvas.object));
    // Anchors and pivot all sit at (0, 1), so the box grows right and down from the canvas corner
    // and a child's TopLeft() equals its distance from the box's own edges.
    engine::PlaceRect(rt, {0, 1}, {0, 1}, {0, 0}, {w, h}, {0, 1});
    return rt;
  }
  // A value of -1 leaves that wish unset, so a child with flexW -1 takes no share of spare width
  // unless the group forces expansion.
  RectTransform* Child(RectTransform* parent, const std::string& name, float prefW = -1,
                       float prefH = -1, float flexW = -1, float flexH = -1) {
    RectTransform* rt = engine::UiRect(engine::CreateUIObject(world, name, parent->Owner()));
    auto* le = rt->Owner()->AddComponent<LayoutElement>();
    le->SetPreferredWidth(prefW);
    le->SetPreferredHeight(prefH);
    le->SetFlexibleWidth(flexW);
    le->SetFlexibleHeight(flexH);
    return rt;
  }
  // Top-left corner relative to the canvas's top-left, y down.
  static Vector2 TopLeft(RectTransform* rt) {
    // Index 1 is the top-left corner, in world units with y pointing up: a corner at y 1795 gives
    // 1920 - 1795 = 125. The constant ties this helper to a screen 1920 high at one pixel per
    // unit.
    auto c = rt->WorldCorners();
    return {c[1].x, 1920 - c[1].y};
  }
  // Filled by Container(), or straight from MakeCanvas() in tests that need no box.
  engine::CanvasParts canvas;
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenDownwards) {
  RectTransform* box = Container(400, 1000);
  auto* group = box->Owner()->AddComponent<engine::VerticalLayoutGroup>();
  // The first two values are the sides and the last two the top and bottom: A becomes 400 - 10 -
  // 10 = 380 wide and starts 20 down.
  group->SetPadding({10, 10, 20, 20});
  group->SetSpacing(5);
  group->SetChildControlSize(true, true);
  // Expansion is on for the width alone, so the spare height of the 1000-high box is not shared
  // out and A and B keep their preferred 100 and 50.
  group->SetChildForceExpand(true, false);
  RectTransform* a = Child(box, "A", -1, 100);
  RectTransform* hidden = Child(box, "Hidden", -1, 500);
  // Neither an inactive child nor one that ignores layout takes up room or a spacing gap; if
  // either did, B would start lower than 125.
  hidden->Owner()->SetActive(false);
  RectTransform* b = Child(box, "B", -1, 50);
  RectTransform* free = Child(box, "Free", -1, 70);
  free->Owner()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  engine::PlaceRect(free, {0, 0}, {0, 0}, {1, 2}, {3, 4});
  Frame();
  EXPECT_NEAR(a->Width(), 380, 1e-3f);
  EXPECT_NEAR(a->Height(), 100, 1e-3f);
  EXPECT_NEAR(TopLeft(a).x, 10, 1e-3f);
  EXPECT_NEAR(TopLeft(a).y, 20, 1e-3f);
  EXPECT_NEAR(TopLeft(b).y, 20 + 100 + 5, 1e-3f);
  EXPECT_NEAR(b->Height(), 50, 1e-3f);
  EXPECT_NEAR(free->SizeDelta().x, 3, 1e-4f);  // left alone
  // Two children count, so there is one gap of 5 and the total is 195.
  EXPECT_NEAR(group->PreferredHeight(), 20 + 100 + 5 + 50 + 20, 1e-3f);
  // A child switched on joins at the next update.
  hidden->Owner()->SetActive(true);
  Frame();
  // Hidden stands between A and B in sibling order, so it takes B's old place at 125 and pushes B
  // down to 630.
  EXPECT_NEAR(TopLeft(hidden).y, 125, 1e-3f);
  EXPECT_NEAR(TopLeft(b).y, 125 + 500 + 5, 1e-3f);
}

// One way to share 600 units between two children: the group's switches, the flexible widths, then
// the expected widths and B's left edge.
struct FlexCase {
  const char* name;
  bool control, expand;
  float flexA, flexB;
  float widthA, widthB, xB;
};

class HorizontalFlex : public LayoutTest, public ::testing::WithParamInterface<FlexCase> {};

TEST_P(HorizontalFlex, SharesTheWidth) {
  const FlexCase& c = GetParam();
  RectTransform* box = Container(600, 100);
  auto* group = box->Owner()->AddComponent<engine::HorizontalLayoutGroup>();
  group->SetChildControlSize(c.control, true);
  group->SetChildForceExpand(c.expand, true);
  RectTransform* a = Child(box, "A", 100, -1, c.flexA);
  RectTransform* b = Child(box, "B", 100, -1, c.flexB);
  // The own width of 80 differs from the preferred 100, so the result tells which of the two the
  // group used.
  a->SetSizeDelta({80, 10});
  b->SetSizeDelta({80, 10});
  Frame();
  EXPECT_NEAR(a->Width(), c.widthA, 1e-3f) << c.name;
  EXPECT_NEAR(b->Width(), c.widthB, 1e-3f) << c.name;
  EXPECT_NEAR(TopLeft(b).x, c.xB, 1e-3f) << c.name;
  // No preferred height is set and the own height is 10, so 100 can come only from the group
  // stretching the children to the box.
  EXPECT_NEAR(a->Height(), 100, 1e-3f) << c.name;
}

// Worked through for 600 units: flexible 1 and 3 give 100 + 100 and 100 + 300; forced expansion
// gives 100 + 400 / 2 = 300 each. Without width control the cells are still 300 wide, so B starts
// at 300 although A covers just 80 of its cell.
INSTANTIATE_TEST_SUITE_P(Cases, HorizontalFlex,
                         ::testing::Values(
                             // Preferred 100 each, the 400 left over split 1:3.
                             FlexCase{"flexible 1 and 3", true, false, 1, 3, 200, 400, 200},
                             // No flexible sizes: preferred sizes at the start.
                             FlexCase{"no flexible", true, false, -1, -1, 100, 100, 100},
                             // Force expand gives each at least flexible 1.
                             FlexCase{"force expand", true, true, -1, -1, 300, 300, 300},
                             // Sizes not controlled: own widths, placed in expanded cells.
                             FlexCase{"own sizes in cells", false, true, -1, -1, 80, 80, 300}),
                         [](const auto& info) {
                           // GoogleTest puts this text into the test's name, where spaces and
                           // punctuation are not allowed, and the names must stay unique after the
                           // replacement. The cast matters because isalnum is undefined for
                           // negative char values.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(LayoutTest, ChildAlignmentCentresFixedChildren) {
  RectTransform* box = Container(600, 300);
  auto* group = box->Owner()->AddComponent<engine::HorizontalLayoutGroup>();
  // Without expansion the children stay together as one block, which the alignment then centres as
  // a whole.
  group->SetChildForceExpand(false, false);
  group->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  group->SetSpacing(20);
  RectTransform* a = engine::UiRect(engine::CreateUIObject(world, "A", box->Owner()));
  a->SetSizeDelta({100, 50});
  RectTransform* b = engine::UiRect(engine::CreateUIObject(world, "B", box->Owner()));
  b->SetSizeDelta({100, 100});
  Frame();
  // 220 wide in 600: starts at 190; heights centred in 300.
  EXPECT_NEAR(TopLeft(a).x, 190, 1e-3f);
  // B follows A's width and the gap: 190 + 100 + 20.
  EXPECT_NEAR(TopLeft(b).x, 310, 1e-3f);
  // Across the row each child is centred by its own height: (300 - 50) / 2 = 125 for A and (300 -
  // 100) / 2 = 100 for B.
  EXPECT_NEAR(TopLeft(a).y, 125, 1e-3f);
  EXPECT_NEAR(TopLeft(b).y, 100, 1e-3f);
}

// Names one of the seven grid children by index and gives the top-left corner expected for it
// under a start corner and a start axis.
struct GridCase {
  const char* name;
  engine::GridLayoutGroup::Corner corner;
  engine::GridLayoutGroup::Axis axis;
  int index;
  float x, y;
};

class GridPlacement : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridPlacement, PutsChildrenInCells) {
  const GridCase& c = GetParam();
  RectTransform* box = Container(400, 400);
  auto* grid = box->Owner()->AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 10});
  // Seven children in three columns make rows of 3, 3 and 1, so the grid prefers 3 × 100 + 2 × 10
  // = 320 by 3 × 50 + 2 × 10 = 170.
  grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 3);
  grid->SetStartCorner(c.corner);
  grid->SetStartAxis(c.axis);
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i)
    cells.push_back(engine::UiRect(
        engine::CreateUIObject(world, "grid_object" + std::to_string(i), box->Owner())));
  Frame();
  RectTransform* cell = cells[c.index];
  EXPECT_NEAR(cell->Width(), 100, 1e-3f);
  EXPECT_NEAR(cell->Height(), 50, 1e-3f);
  EXPECT_NEAR(TopLeft(cell).x, c.x, 1e-3f) << c.name;
  EXPECT_NEAR(TopLeft(cell).y, c.y, 1e-3f) << c.name;
  EXPECT_NEAR(grid->PreferredWidth(), 320, 1e-3f);
  EXPECT_NEAR(grid->PreferredHeight(), 170, 1e-3f);
}

using Corner = engine::GridLayoutGroup::Corner;
using GAxis = engine::GridLayoutGroup::Axis;
// Columns step by 110 and rows by 60. Index 4 is row 1, column 1, hence (110, 60). From the right,
// index 0 lands at 220 and not 300, because the corner is taken within the 320 units the cells
// need, not the 400-wide box. Going down first, three rows fill a column, so index 3 opens the
// second column.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPlacement,
    ::testing::Values(GridCase{"first", Corner::UpperLeft, GAxis::Horizontal, 0, 0, 0},
                      GridCase{"row two", Corner::UpperLeft, GAxis::Horizontal, 4, 110, 60},
                      GridCase{"last", Corner::UpperLeft, GAxis::Horizontal, 6, 0, 120},
                      GridCase{"from the right", Corner::UpperRight, GAxis::Horizontal, 0, 220, 0},
                      GridCase{"from the bottom", Corner::LowerLeft, GAxis::Horizontal, 0, 0, 120},
                      GridCase{"down first", Corner::UpperLeft, GAxis::Vertical, 3, 110, 0},
                      GridCase{"across first", Corner::UpperLeft, GAxis::Horizontal, 3, 0, 60}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(LayoutTest, FitterSizesAGridToItsRows) {
  RectTransform* box = Container(400, 10);
  auto* grid = box->Owner()->AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize({100, 50});
  grid->SetSpacing({10, 10});
  grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 3);
  // The fitter sits on the same object as the grid and takes over the grid's preferred height as
  // the box's height. The horizontal fit is not set, so the width stays 400.
  auto* fitter = box->Owner()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 4; ++i) engine::CreateUIObject(world, "c" + std::to_string(i), box->Owner());
  Frame();
  // Four children need two rows: 50 + 10 + 50.
  EXPECT_NEAR(box->Height(), 110, 1e-3f);
  EXPECT_NEAR(box->Width(), 400, 1e-3f);
  engine::CreateUIObject(world, "c4", box->Owner());
  engine::CreateUIObject(world, "c5", box->Owner());
  engine::CreateUIObject(world, "c6", box->Owner());
  Frame();  // new children are noticed in the next update
  // Seven children need a third row: 110 + 10 + 50.
  EXPECT_NEAR(box->Height(), 170, 1e-3f);
}

TEST_F(LayoutTest, FitterTakesALabelsPreferredSize) {
  canvas = MakeCanvas();
  engine::Label* label = engine::CreateLabel(canvas.object, "Label", "abcd", 20);
  auto* fitter = label->Owner()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  Frame();
  RectTransform* rt = label->GetRectTransform();
  EXPECT_NEAR(rt->Width(), 40, 1e-3f);   // 4 × 0.5 em
  EXPECT_NEAR(rt->Height(), 20, 1e-3f);  // ascender to descender: 1 em
  label->SetText("ab\ncdef");
  Frame();
  // The longest line decides the width, and "cdef" has four characters as "abcd" had.
  EXPECT_NEAR(rt->Width(), 40, 1e-3f);
  EXPECT_NEAR(rt->Height(), 44, 1e-3f);  // 1 em + one line of 1.2 em
}

// Widths are set before heights are measured, so wrapped labels report the height they need at
// the width the group gives them.
TEST_F(LayoutTest, VerticalGroupWithFitterGrowsWithWrappedText) {
  // The box starts with no height at all; what it ends up with comes from the fitter.
  RectTransform* content = Container(100, 0);
  auto* group = content->Owner()->AddComponent<engine::VerticalLayoutGroup>();
  group->SetChildControlSize(true, true);
  group->SetChildForceExpand(true, false);
  // The side padding leaves the labels 100 - 10 - 10 = 80 units, less than the 90 that the first
  // one needs on a single line.
  group->SetPadding({10, 10, 5, 5});
  content->Owner()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  engine::Label* one =
      engine::CreateLabel(content->Owner(), "One", "aaaa bbbb", 20);  // 90 wide: wraps at 80
  engine::Label* two = engine::CreateLabel(content->Owner(), "Two", "cc", 20);
  Frame();
  EXPECT_NEAR(one->GetRectTransform()->Width(), 80, 1e-3f);
  EXPECT_NEAR(one->GetRectTransform()->Height(), 44, 1e-3f);
  EXPECT_EQ(one->GetTextInfo().lineCount, 2);
  EXPECT_NEAR(two->GetRectTransform()->Height(), 20, 1e-3f);
  EXPECT_NEAR(content->Height(), 5 + 44 + 20 + 5, 1e-3f);
}

TEST_F(LayoutTest, ImmediateRebuildAppliesChangesAtOnce) {
  RectTransform* box = Container(300, 300);
  auto* group = box->Owner()->AddComponent<engine::VerticalLayoutGroup>();
  group->SetChildControlSize(true, true);
  group->SetChildForceExpand(true, false);
  RectTransform* a = Child(box, "A", -1, 40);
  RectTransform* b = Child(box, "B", -1, 40);
  Frame();
  EXPECT_NEAR(TopLeft(b).y, 40, 1e-3f);
  a->Owner()->GetComponent<LayoutElement>()->SetPreferredHeight(90);
  EXPECT_NEAR(TopLeft(b).y, 40, 1e-3f);  // not yet: layout waits for the UI update
  // Runs the layout of this box on the spot, so the positions below are right without a Frame().
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_NEAR(TopLeft(b).y, 90, 1e-3f);
  // The object's position is its pivot, here the middle of the 40-high rectangle, hence 20 below
  // the top edge.
  EXPECT_NEAR(b->Owner()->Position().y, 1920 - 90 - 20, 1e-3f);
  // Changes after the rebuild are picked up by the next frame.
  b->Owner()->SetSiblingIndex(0);
  Frame();
  EXPECT_NEAR(TopLeft(b).y, 0, 1e-3f);
  EXPECT_NEAR(TopLeft(a).y, 40, 1e-3f);
}

TEST_F(LayoutTest, LayoutElementPriorityWins) {
  canvas = MakeCanvas();
  engine::Label* label = engine::CreateLabel(canvas.object, "Label", "abcdefgh", 20);  // prefers 80
  RectTransform* rt = label->GetRectTransform();
  // The utility asks the components at the time of the call, so this test needs no Frame() between
  // a change and the query.
  EXPECT_NEAR(engine::LayoutUtility::GetPreferredWidth(*rt), 80, 1e-3f);
  auto* le = label->Owner()->AddComponent<LayoutElement>();
  le->SetPreferredWidth(30);
  EXPECT_NEAR(engine::LayoutUtility::GetPreferredWidth(*rt), 30, 1e-3f);  // priority 1 over 0
  le->SetMinWidth(50);
  EXPECT_NEAR(engine::LayoutUtility::GetPreferredWidth(*rt), 50, 1e-3f);  // never below the minimum
  // A disabled element drops out with both its preferred and its minimum width, which leaves the
  // label's own 80.
  le->SetEnabled(false);
  EXPECT_NEAR(engine::LayoutUtility::GetPreferredWidth(*rt), 80, 1e-3f);
}

}  // namespace
