// The UI update lays out only what a change can reach, and ends where a full rebuild would.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

// A canvas with (1) a free image, (2) a panel without layout holding a stretched list with a
// vertical group of rows, each row a horizontal group of two cells, and (3) a fitted label.
class IncrementalLayout : public ui_test::UiTest {
 protected:
  // The whole tree is built inside one construction scope, which stays open until SetUp returns.
  // Each test then runs a first Frame() before it reads the rebuild counter.
  void SetUp() override {
    UiTest::SetUp();
    engine::ConstructionScope scope(world);
    canvas = MakeCanvas();
    free = MakeBox(canvas.object, "Free", 10, 10, 50, 50)->GetRectTransform();
    // The panel is 600 by 800 and the list stretches over it, so a row is 600 wide until a test
    // resizes the panel.
    panel = engine::UiRect(engine::CreateUIObject(world, "Panel", canvas.object));
    engine::PlaceRect(panel, {0, 1}, {0, 1}, {0, 0}, {600, 800}, {0, 1});
    list = engine::UiRect(engine::CreateUIObject(world, "List", panel->Owner()));
    list->Stretch();
    auto* group = list->Owner()->AddComponent<engine::VerticalLayoutGroup>();
    // The group sets the rows' widths but leaves their heights alone. Rows therefore keep the 40
    // units given below, and a height set by a test survives the layout.
    group->SetChildControlSize(true, false);
    group->SetChildForceExpand(true, false);
    group->SetSpacing(4);
    for (int i = 0; i < 6; ++i) {
      RectTransform* row = engine::UiRect(engine::CreateUIObject(world, "Row", list->Owner()));
      row->SetSizeDelta({0, 40});
      auto* h = row->Owner()->AddComponent<engine::HorizontalLayoutGroup>();
      h->SetChildControlSize(true, true);
      rows.push_back(row);
      for (int c = 0; c < 2; ++c) MakeBox(row->Owner(), "Cell", 0, 0, 10, 10);
    }
    label = engine::CreateLabel(canvas.object, "Title", "Hello", 40);
    label->Owner()->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
  }

  // The counter only means something as a difference, so tests read it before and after a change.
  uint64_t Rebuilds() { return engine::UISystem::Of(world).LayoutRebuildCount(); }

  // Every rectangle's world corners, in hierarchy order.
  std::vector<Vector2> Snapshot() {
    // Each object with a RectTransform adds two points and other objects add none. Comparing two
    // snapshots therefore also compares how many rectangles were visited and in which order.
    std::vector<Vector2> out;
    world.VisitObjects(false, [&](const SceneObject& o) {
      if (auto* rt = o.GetComponent<RectTransform>()) {
        auto c = rt->WorldCorners();
        out.push_back(c[0].xy());
        out.push_back(c[2].xy());
      }
      return true;
    });
    return out;
  }

  engine::CanvasParts canvas;
  RectTransform *free = nullptr, *panel = nullptr, *list = nullptr;
  // Kept in creation order. Changing a sibling index does not reorder this vector, so rows[0]
  // stays the row made first even when it is displayed elsewhere.
  std::vector<RectTransform*> rows;
  engine::Label* label = nullptr;
};

// The first Frame() settles the rebuilds that building the tree asks for, so they stay out of the
// count. The last pass of the loop leaves the free image at x = 20 + 4 = 24.
TEST_F(IncrementalLayout, MovingAnImageThatDrivesNoLayoutCostsNoRebuild) {
  Frame();
  uint64_t before = Rebuilds();
  for (int i = 0; i < 5; ++i) {
    free->SetAnchoredPosition({20.0f + i, 30});
    panel->SetAnchoredPosition({float(i), 0});  // moves a whole laid-out subtree, sizes kept
    Frame();
  }
  EXPECT_EQ(Rebuilds(), before);
  EXPECT_EQ(free->AnchoredPosition(), (Vector2{24, 30}));
}

// The cases run in order on one tree and each keeps the changes of those before it. The checks
// after the loop depend on that sum, so adding or moving a case can change their numbers.
TEST_F(IncrementalLayout, ChangesRebuildOnlyTheSubtreeTheyReach) {
  Frame();
  struct Case {
    const char* what;
    std::function<void()> change;
    uint64_t rebuilds;
  } cases[] = {
      {"a row's height: the list (its rows within it)", [&] { rows[2]->SetSizeDelta({0, 60}); }, 1},
      {"a cell's sprite: the list through its row", [&] {
         rows[1]->Owner()->Child(0)->GetComponent<engine::Image>()->SetSprite("circle");
       }, 1},
      {"the label's text: its fitter", [&] { label->SetText("Hello there"); }, 1},
      {"the panel's size: the stretched list below it", [&] { panel->SetSizeDelta({500, 800}); }, 1},
      {"a row moved by code: its group places it again", [&] {
         rows[0]->SetAnchoredPosition({300, 300});
       }, 1},
      {"two changes in one list: one rebuild", [&] {
         rows[3]->SetSizeDelta({0, 20});
         rows[4]->SetSizeDelta({0, 20});
       }, 1},
      {"a row switched off", [&] { rows[5]->Owner()->SetActive(false); }, 1},
  };
  // One frame per case keeps the counts apart. Without it, two cases that touch the list would
  // merge into one rebuild, as the two row heights within a single case do.
  for (const Case& c : cases) {
    uint64_t before = Rebuilds();
    c.change();
    Frame();
    EXPECT_EQ(Rebuilds() - before, c.rebuilds) << c.what;
  }
  // The moved row went back where its group puts it; the shorter rows moved up.
  EXPECT_EQ(rows[0]->AnchoredPosition().y, -20);
  // The width comes from the panel case: the panel went to 500, the stretched list followed, and
  // the group gave that width to its rows.
  EXPECT_NEAR(rows[0]->Width(), 500, 1e-3f);
  EXPECT_NEAR(label->GetRectTransform()->Width(),
              engine::LayoutUtility::GetPreferredWidth(*label->GetRectTransform()), 1e-3f);
}

// Covers a child arriving in a group in two ways: moved in from elsewhere, and newly created and
// then put first among its siblings.
TEST_F(IncrementalLayout, ReparentingIntoAGroupLaysTheNewChildOut) {
  Frame();
  free->Owner()->SetParent(rows[0]->Owner(), false);
  Frame();
  // A third cell: the row's width is shared by three now.
  EXPECT_NEAR(free->Width(), 600.0f / 3, 1e-3f);
  SceneObject* spare = engine::CreateUIObject(world, "Spare", list->Owner());
  engine::UiRect(spare)->SetSizeDelta({0, 10});
  spare->SetSiblingIndex(0);
  Frame();
  // The pivot is in the middle, so a first row 10 high sits 5 below the top.
  EXPECT_EQ(engine::UiRect(spare)->AnchoredPosition().y, -5);
  // The spare row takes 10 and the spacing 4, so this row starts 14 down and its middle lies
  // another 20 below that.
  EXPECT_EQ(rows[0]->AnchoredPosition().y, -14 - 20);
}

// Random changes, each frame compared with a rebuild of everything.
TEST_F(IncrementalLayout, EndsWhereAFullRebuildEnds) {
  // The fixed seed makes each run repeat the same changes, so a failing step number can be
  // reproduced.
  engine::Random random(42);
  Frame();
  for (int step = 0; step < 200; ++step) {
    // The result indexes the vector directly, so the upper bound of the integer range has to be
    // exclusive. The switch below relies on the same rule: 7 stands for cases 0 to 6.
    RectTransform* row = rows[random.Range(0, static_cast<int>(rows.size()))];
    switch (random.Range(0, 7)) {
      case 0: row->SetSizeDelta({0, random.Range(10.0f, 80.0f)}); break;
      case 1: row->Owner()->SetActive(!row->Owner()->ActiveSelf()); break;
      case 2: panel->SetSizeDelta({random.Range(200.0f, 700.0f), 800}); break;
      case 3: label->SetText(std::string(random.Range(1, 20), 'x')); break;
      case 4: row->Owner()->SetSiblingIndex(random.Range(0, 6)); break;
      case 5: row->Owner()->Child(0)->GetComponent<RectTransform>()->SetAnchoredPosition({5, 5}); break;
      case 6: free->SetAnchoredPosition({random.Range(0.0f, 500.0f), 40}); break;
    }
    Frame();
    std::vector<Vector2> incremental = Snapshot();
    // Called on the class and not on one rectangle, this asks for the full layout that serves as
    // the reference. It must come after the first snapshot, or both snapshots would show the same
    // full rebuild.
    RectTransform::MarkLayoutDirty();
    Frame();
    // An assertion that stops the test, because later steps build on this state and would only
    // repeat the first difference.
    ASSERT_EQ(incremental, Snapshot()) << "step " << step;
  }
}

}  // namespace
