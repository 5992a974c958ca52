// Screenshots of one step of each Zudorovod Iviz tutorial on the game screen at 1080 × 1920
// (screenshots/ in the test's build folder): the straight found, the strongest hand on the flop,
// and the real choose round's explanation; the flop step also in French, read off its picture.

#include <gtest/gtest.h>

#include "engine/render/font_system.h"
#include "support/drawn_text.h"
#include "support/screenshot.h"
#include "tutorial_fixture.h"
#include "ui/localization/localization_manager.h"

namespace {

struct Rendering : zi_tutorials::TutorialFixture {
  bool fonts = engine::InstallDefaultFonts();
  // Waits for the popup to be open and still (its show animation over).
  void Settle() {
    ASSERT_TRUE(stage->Until([&] { return PopupOpen() && stage->layer.popup->CanInteract(); }, 10));
    stage->Seconds(0.5f);
  }
};

TEST_F(Rendering, HandBuildingTheStraight) {
  ASSERT_TRUE(fonts);
  Start();
  ASSERT_TRUE(WaitForStep<SHTutorialHandBuilding1>());
  for (int i = 0; i < 3; ++i) Continue();
  ASSERT_TRUE(WaitForStep<SHTutorialHandBuilding2>());
  Continue();
  TapSeat(2);
  Settle();
  testing_support::TakeScreenshot(world, "zudorovodiviz-tutorial-hand-building.png");
}

// The equity tutorial up to the right pick on the flop.
void EquityFlop(Rendering& t, SupportedLocales locale, const char* file) {
  ASSERT_TRUE(t.fonts);
  LocalizationManager::Instance()->SetLanguage(locale);
  t.Start(1);
  ASSERT_TRUE(t.WaitForStep<SHTutorialEquity1>(30));
  for (int i = 0; i < 3; ++i) t.Continue();
  engine::SceneObject* ok = t.Step()->Overlay()->OkButton()->Owner();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(t.stage->Until([&] { return ok->ActiveInHierarchy(); }, 5));
    t.stage->Seconds(1.6f);
    t.stage->Tap(ok);
  }
  t.Continue();
  ASSERT_TRUE(t.WaitForStep<SHTutorialEquity2>());
  t.Continue();
  t.TapRating(0);
  t.Continue();
  ASSERT_TRUE(t.WaitForStep<SHTutorialEquity3>());
  t.Continue();
  t.TapSeat(0);
  t.Continue();
  t.Continue();
  t.TapSeat(1);
  t.Settle();
  const auto picture = testing_support::TakeScreenshot(t.world, file);
  ASSERT_FALSE(picture.shot.Empty());
  // The explanation in the popup, whole, in the language shown.
  engine::Label* text = t.stage->layer.popup->_text.Get();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), LocalizationManager::Instance()->GetString("strongest_hand_tutorial_equity3_8"));
  const testing_support::DrawnText said = testing_support::Drawn(picture.shot, *text);
  EXPECT_EQ(testing_support::Words(said.text), testing_support::Words(text->Text()));
  EXPECT_GT(said.ink, 500);
  // Each hand's equity on the flop, drawn at its hand.
  for (int seat = 0; seat < 3; ++seat) {
    SCOPED_TRACE("seat " + std::to_string(seat));
    HandLabelHandler* label = t.Screen().hands[seat]->CurrentLabel();
    ASSERT_TRUE(label && label->_valueLabel.Get());
    engine::Label& value = *label->_valueLabel.Get();
    EXPECT_NE(value.Text().find('%'), std::string::npos) << value.Text();
    const testing_support::DrawnText equity = testing_support::Drawn(picture.shot, value);
    EXPECT_EQ(equity.text, value.Text());
    EXPECT_GT(equity.ink, 20);
    const engine::Rect hand = t.Screen().hands[seat]->Owner()->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_GT(engine::Rect::Intersection(equity.box, hand).width, 0) << "at its hand";
  }
}

TEST_F(Rendering, EquityOnTheFlop) {
  EquityFlop(*this, SupportedLocales::English, "zudorovodiviz-tutorial-equity-flop.png");
}

TEST_F(Rendering, EquityOnTheFlopInFrench) {
  EquityFlop(*this, SupportedLocales::French, "zudorovodiviz-tutorial-equity-flop-fr.png");
}

TEST_F(Rendering, GameplayTheChooseRound) {
  ASSERT_TRUE(fonts);
  Start(2);
  ASSERT_TRUE(WaitForStep<SHTutorialGameplay1>(30));
  for (int i = 0; i < 4; ++i) Continue();
  ASSERT_TRUE(WaitForStep<SHTutorialGameplay2>());
  Continue();
  ASSERT_TRUE(stage->Until([&] { return Screen().manager->RoundInProgress(); }, 10));
  TapSeat(0);
  Settle();
  testing_support::TakeScreenshot(world, "zudorovodiviz-tutorial-gameplay.png");
}

}  // namespace
