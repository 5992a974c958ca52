// The tutorials drawn and read back: a pointer-and-mask step and a tutorial popup over the
// dimmed screen (screenshots/ in the test's build folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/font_system.h"
#include "engine/ui/shapes.h"
#include "support/drawn_text.h"
#include "support/screenshot.h"
#include "tutorial_fixture.h"

namespace vr_tutorials {
namespace {

using testing_support::Drawn;
using testing_support::Words;

int Luma(engine::Color32 c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// A screen point of a UI object's rectangle, (u, v) from its bottom-left corner.
engine::Vector2 At(engine::SceneObject* o, float u, float v) {
  const engine::RectTransform* rt = o->GetComponent<engine::RectTransform>();
  const engine::Rect r = rt->GetRect();
  const engine::Vector3 p = rt->LocalToWorld({r.xMin() + r.width * u, r.yMin() + r.height * v, 0});
  return {p.x, p.y};
}

struct TutorialRender : TutorialFixture {
  TutorialRender() { engine::InstallDefaultFonts(); }

  // The board's card faces as drawn: the brightest of their blank corners. Undimmed they are
  // near white.
  int BrightestCard(const engine::Snapshot& shot) {
    int brightest = 0;
    for (int cell = 0; cell < 25; ++cell)
      if (CardTile* tile = parts.board->TileAt(cell)) {
        const engine::Vector2 corner = At(tile->Owner(), 0.12f, 0.08f);
        brightest = std::max(brightest, Luma(shot.AtScreenPoint(corner.x, corner.y)));
      }
    return brightest;
  }
  // The popup's message and its button as drawn.
  void ExpectPopupReads(const engine::Snapshot& shot, const std::string& key) {
    const testing_support::DrawnText message = Drawn(shot, *Popup()->_text);
    EXPECT_EQ(Words(message.text), Words(LocalizationManager::TextOf(key)));
    EXPECT_GT(message.ink, 100);
  }
  static int LabelInk(const engine::Snapshot& shot, engine::SceneObject* o) {
    engine::Label* label = o ? o->GetComponentInChildren<engine::Label>(false) : nullptr;
    return label ? Drawn(shot, *label).ink : 0;
  }
};

TEST_F(TutorialRender, TheBurnStepPointsAtItsButton) {
  Begin(StepsSet({"GPTutorialBurnState"}));
  stage->Go(kGameplay);
  ASSERT_TRUE(stage->Until([&] { return parts.timer->IsCounting(); }, 6));
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_burn1"));
  stage->Seconds(1);
  auto* step = Running<GPTutorialBurnState>();
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(step->_tutorialMaskObject.Get()->_lowerMask.Get()->ActiveSelf()) << "the shuffle masked";
  EXPECT_EQ(step->HighlightCanvas(VizoRevovTutorialState::GPHighlights::Buttons)->SortingOrder(),
            VizoRevovScreen::kRaisedSortingOrder);
  const engine::Snapshot shot = testing_support::TakeScreenshot(world, "vizorevov-tutorial-burn-arrow.png").shot;
  ASSERT_FALSE(shot.Empty());
  ExpectPopupReads(shot, "vizorevov_tutorial_gameplay_burn1");
  EXPECT_LT(BrightestCard(shot), 200) << "the board under the dim";

  // The Burn button drawn in its own colour over the dim, the Shuffle button darkened by its
  // mask; the arrow right above the Burn button, pointing into it.
  engine::SceneObject* burn = parts.burn->_mainButton->Owner();
  engine::SceneObject* shuffle = parts.shuffle->_mainButton->Owner();
  const engine::Color32 burnFill = burn->GetComponent<engine::Image>()->GetColor().ToColor32();
  const engine::Color32 shuffleFill = shuffle->GetComponent<engine::Image>()->GetColor().ToColor32();
  const engine::Vector2 burnAt = At(burn, 0.08f, 0.5f), shuffleAt = At(shuffle, 0.92f, 0.5f);
  EXPECT_NEAR(Luma(shot.AtScreenPoint(burnAt.x, burnAt.y)), Luma(burnFill), 12);
  EXPECT_LT(Luma(shot.AtScreenPoint(shuffleAt.x, shuffleAt.y)), Luma(shuffleFill) * 3 / 4);
  EXPECT_GT(LabelInk(shot, burn), 50);
  engine::SceneObject* arrow = step->_tutorialArrow.Get() ? step->_tutorialArrow->_tutorialObject.Get() : nullptr;
  ASSERT_NE(arrow, nullptr);
  engine::Graphic* arrowFill = arrow->GetComponentInChildren<engine::UIPolygon>(false);
  ASSERT_NE(arrowFill, nullptr);
  // The arrow's tip is its rectangle's bottom middle (before its turn).
  const engine::Vector2 tip = At(arrow, 0.5f, 0), tail = At(arrow, 0.5f, 1);
  EXPECT_GT(tail.y, tip.y) << "pointing down";
  EXPECT_GT(tip.x, At(burn, 0, 0).x);
  EXPECT_LT(tip.x, At(burn, 1, 0).x);
  EXPECT_NEAR(tip.y, At(burn, 0.5f, 1).y, 60) << "its tip at the button's top";
  const engine::Color32 arrowInk = arrowFill->GetColor().ToColor32();
  const engine::Vector2 shaft = At(arrow, 0.5f, 0.7f);
  const engine::Color32 seen = shot.AtScreenPoint(shaft.x, shaft.y);
  EXPECT_LT(std::abs(seen.r - arrowInk.r) + std::abs(seen.g - arrowInk.g) + std::abs(seen.b - arrowInk.b), 60)
      << "the arrow drawn over everything";
}

TEST_F(TutorialRender, TheFirstPopupOverTheDimmedBoard) {
  Begin(StepsSet({"GPTutorialSelectHandState"}));
  stage->Go(kGameplay);
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_handState1"));
  stage->Seconds(1);
  const engine::Snapshot shot = testing_support::TakeScreenshot(world, "vizorevov-tutorial-popup.png").shot;
  ASSERT_FALSE(shot.Empty());
  ExpectPopupReads(shot, "vizorevov_tutorial_gameplay_handState1");
  EXPECT_GT(LabelInk(shot, stage->layer.popupButton1), 50) << "its button";
  EXPECT_GT(LabelInk(shot, stage->layer.skipGameButton), 20) << "the Skip button";
  EXPECT_LT(BrightestCard(shot), 200) << "the board under the dim";
}

}  // namespace
}  // namespace vr_tutorials
