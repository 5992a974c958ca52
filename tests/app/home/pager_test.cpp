// The home pager's strip under real pointer drags: snapping, the flick bias, the endless wrap,
// and the home screen keeping the current game equal to the page shown.

#include <gtest/gtest.h>

#include <vector>

#include "app/home/horizontal_scroll_layout.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"

namespace {

class PageMarker : public engine::Component {};

// Four pages (three games and the wrap page) on a 1080 × 1920 overlay canvas.
struct Pager {
  engine::World world;
  HorizontalScrollLayout* pager = nullptr;
  std::vector<int> announced;

  Pager() {
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(1080, 1920);
    engine::CreateEventSystem(world);
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
    engine::TemplateRegistry::Of(world).Register("Page", [](engine::World& w, engine::SceneObject* parent) {
      engine::SceneObject* page = engine::CreateUIObject(w, "Page", parent);
      page->AddComponent<PageMarker>();
      return page;
    });
    engine::SceneObject* viewport = engine::CreateUIObject(world, "Viewport", canvas.object);
    engine::UiRect(viewport)->Stretch();
    engine::SceneObject* strip = engine::CreateUIObject(world, "Strip", viewport);
    engine::PlaceRect(engine::UiRect(strip), {0.5f, 0}, {0.5f, 1}, {0, 0}, {1080, 0});
    strip->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 0));  // takes the drags
    pager = strip->AddComponent<HorizontalScrollLayout>();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pager->AddElement<PageMarker>("Page"));
    pager->OnPageChanged.Add([this](int page) { announced.push_back(page); });
    pager->BuildLayout();
    world.Step(1.0f / 60);
  }
  ~Pager() { engine::Screen::ResetToDefaults(); }

  // A drag that moves the strip by `screens` screen widths (1.5 × the pointer's travel), in
  // `steps` equal moves `step` seconds apart, then the release after `rest` seconds; and the
  // snap's 0.2 s. By default slow: a quarter of a screen a second at most, no flick.
  void Swipe(float screens, int steps = 8, float step = 0.5f, float rest = 0) {
    engine::InputState& input = engine::InputState::Of(world);
    const float travel = screens * 1080 / HorizontalScrollLayout::kDragFactor;
    const engine::Vector2 start{540, 900};
    input.PointerDown(engine::kMouseLeft, start);
    world.Step(1.0f / 60);
    // A first small move starts the drag (past the threshold) without moving the strip much.
    input.PointerMove(engine::kMouseLeft, {start.x + (travel > 0 ? 12.0f : -12.0f), start.y});
    world.Step(step);
    const float first = travel > 0 ? 12.0f : -12.0f;
    for (int i = 1; i <= steps; ++i) {
      input.PointerMove(engine::kMouseLeft, {start.x + first + (travel - first) * i / steps, start.y});
      world.Step(step);
    }
    for (float t = 0; t < rest; t += 1.0f / 60) world.Step(1.0f / 60);
    input.PointerUp(engine::kMouseLeft, {start.x + travel, start.y});
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
  }
  float Centred(int page) const { return pager->EndOffset() - 1080.0f * page; }
};

TEST(HorizontalScrollLayout, LayoutAndPagesWithoutAnimation) {
  Pager p;
  EXPECT_EQ(p.pager->EndOffset(), 1080 * 1.5f);
  EXPECT_EQ(engine::UiRect(p.pager->Owner())->Width(), 4 * 1080.0f);
  p.pager->SetCurrentPage(1, false);
  EXPECT_EQ(p.pager->Position(), p.Centred(1)) << "at once";
  EXPECT_EQ(p.announced, (std::vector<int>{1}));
  p.pager->SetCurrentPage(3, false);
  EXPECT_EQ(p.announced.back(), 0) << "the wrap page is the first game";
  EXPECT_EQ(p.pager->GetElement<PageMarker>(2)->Owner()->GetComponent<engine::RectTransform>()->AnchoredPosition().x,
            2 * 1080.0f);
}

TEST(HorizontalScrollLayout, AnimatedMoveTakesAFifthOfASecondFromItsFirstFrame) {
  Pager p;
  p.pager->SetCurrentPage(0, false);
  p.pager->SetCurrentPage(1, true);
  EXPECT_TRUE(p.pager->Moving());
  for (int i = 0; i < 12; ++i) p.world.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(p.pager->Position(), p.Centred(1));
  p.world.Step(1.0f / 60);
  EXPECT_FALSE(p.pager->Moving());
}

TEST(HorizontalScrollLayout, DragsSnapWithTheFlickBiasAndWrapEndlessly) {
  struct Case {
    const char* what;
    int from;
    float screens;  // how far the strip is dragged; negative: to the left
    int index;      // where the strip snaps (3: the wrap page)
    int announced;
  } cases[] = {
      {"a left swipe of a third of a screen from the last game reaches the wrap page", 2, -1.0f / 3, 3, 0},
      {"a short right flick on page 1 stays: the bias does not carry it past half a page", 1, 0.15f, 1, 1},
      {"a longer one goes on to page 0", 1, 0.375f, 0, 0},
      {"a left flick of a little more than the bias' share moves on", 0, -0.25f, 1, 1},
      {"from page 0 a short right swipe ends on the wrap page", 0, 0.4f, 3, 0},
      {"and so does a long one", 0, 1.4f, 3, 0},
      {"from the wrap page a right swipe reaches the last game", 3, 0.4f, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pager p;
    p.pager->SetCurrentPage(c.from, false);
    p.Swipe(c.screens);
    EXPECT_EQ(p.pager->CurrentIndex(), c.index);
    EXPECT_EQ(p.announced.back(), c.announced);
    EXPECT_FLOAT_EQ(p.pager->Position(), p.Centred(c.index)) << "snapped into place";
  }
}

// A quick flick pages by its speed, as on a phone, however short it is; the same drag made
// slowly, or held still before the release, snaps by its distance.
TEST(HorizontalScrollLayout, AFlickPagesByItsSpeed) {
  struct Case {
    const char* what;
    int from;
    float screens;     // how far the strip is dragged; negative: to the left
    float seconds;     // the drag's time, in 9 moves
    float rest;        // the pointer held still before the release
    int index, announced;
  } cases[] = {
      {"a quick short flick to the left shows the next game", 1, -0.12f, 0.08f, 0, 2, 2},
      {"and one to the right the game before", 1, 0.12f, 0.08f, 0, 0, 0},
      {"from the first game a right flick shows the last one", 0, 0.2f, 0.1f, 0, 2, 2},
      {"from the last game a left flick reaches the wrap page", 2, -0.2f, 0.1f, 0, 3, 0},
      {"a short flick of about a third of a second", 1, -0.18f, 0.35f, 0, 2, 2},
      {"and a longer one", 1, 0.45f, 0.35f, 0, 0, 0},
      {"the same short drag made slowly stays", 1, -0.12f, 4.5f, 0, 1, 1},
      {"and so does a slow one the other way", 1, 0.15f, 2.7f, 0, 1, 1},
      {"a quick drag held still before the release stays", 1, -0.12f, 0.08f, 0.3f, 1, 1},
      {"a long quick drag goes on to the next page edge", 0, -0.8f, 0.2f, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pager p;
    p.pager->SetCurrentPage(c.from, false);
    p.Swipe(c.screens, 8, c.seconds / 9, c.rest);
    EXPECT_EQ(p.pager->CurrentIndex(), c.index);
    EXPECT_EQ(p.announced.back(), c.announced);
    EXPECT_FLOAT_EQ(p.pager->Position(), p.Centred(c.index)) << "snapped into place";
  }
}

TEST(HorizontalScrollLayout, ElementsOfAnotherTypeAreRefused) {
  Pager p;
  EXPECT_EQ(p.pager->GetElement<engine::Button>(0), nullptr);
  EXPECT_EQ(p.pager->GetElement<PageMarker>(9), nullptr);
  EXPECT_EQ(p.pager->AddElement<engine::Button>("Page"), nullptr);
  EXPECT_EQ(p.pager->Count(), 4) << "the refused page is not kept";
}

}  // namespace
