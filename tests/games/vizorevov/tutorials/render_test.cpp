// The tutorials drawn: a pointer-and-mask step and a tutorial popup over the dimmed screen.
#include <gtest/gtest.h>

#include "engine/render/font_system.h"
#include "support/screenshot.h"
#include "tutorial_fixture.h"

namespace vr_tutorials {
namespace {

struct TutorialRender : TutorialFixture {
  TutorialRender() { engine::InstallDefaultFonts(); }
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
  testing_support::TakeScreenshot(world, "vizorevov-tutorial-burn-arrow.png");
}

TEST_F(TutorialRender, TheFirstPopupOverTheDimmedBoard) {
  Begin(StepsSet({"GPTutorialSelectHandState"}));
  stage->Go(kGameplay);
  ASSERT_TRUE(WaitForPopup("vizorevov_tutorial_gameplay_handState1"));
  stage->Seconds(1);
  testing_support::TakeScreenshot(world, "vizorevov-tutorial-popup.png");
}

}  // namespace
}  // namespace vr_tutorials
