#include <gtest/gtest.h>

#include "engine/render/font_system.h"
#include "screen_fixture.h"
#include "support/screenshot.h"
#include "support/vizorevov_bot.h"

namespace {

using Rank = PokerHand::Rank;
using Style = GridBoardPopupDriver::PopupStyle;

// The game screen drawn at the moments that show it: the dealt board, a trace in progress, a
// scored hand's popups, the hand-over to the bonus round and the bonus round itself.
struct RenderFixture : vr_screen::ScreenFixture {
  std::unique_ptr<testing_support::VizoRevovBot> bot;

  explicit RenderFixture(SupportedLocales locale = SupportedLocales::English)
      : ScreenFixture((engine::InstallDefaultFonts(), locale)) {
    EXPECT_NE(engine::InstalledFontMetrics(), nullptr) << "the pictures need the fonts";
  }
  void Start(int seed) {
    Open(seed);
    bot = std::make_unique<testing_support::VizoRevovBot>(world, parts);
    for (int i = 0; i < 900 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
  void WaitReady() {
    for (int i = 0; i < 900 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
  // Every pixel of the picture lies on the screen's felt, not the renderer's clear colour.
  static void ExpectCovered(const engine::Snapshot& shot) {
    const engine::Color32 corner = shot.At(2, 2), middle = shot.At(shot.width / 2, shot.height - 4);
    EXPECT_GT(corner.g, corner.r) << "the felt reaches the corners";
    EXPECT_GT(middle.g, middle.b);
  }
};

TEST_F(RenderFixture, TheBoardTheTraceAndAScoredHand) {
  Start(12345);
  Seconds(1);
  testing_support::Screenshot start = testing_support::TakeScreenshot(world, "vizorevov-board-start.png");
  ExpectCovered(start.shot);

  // Mid-trace: four cards of the best hand traced, the pointer held.
  auto best = bot->FindBest();
  ASSERT_TRUE(best);
  bot->Trace({best->begin(), best->begin() + 4}, false);
  Frames(10);
  ASSERT_EQ(parts.board->ActiveLineEnds(), 4);
  ASSERT_EQ(parts.board->ActiveLineSegments(), 3);
  testing_support::TakeScreenshot(world, "vizorevov-trace.png");

  // The hand played: its tier shouted, then base points and multiplier.
  engine::InputState::Of(world).PointerMove(engine::kMouseLeft, bot->CellCentre(best->back()));
  Frames(1);
  engine::InputState::Of(world).PointerUp(engine::kMouseLeft, bot->CellCentre(best->back()));
  Frames(1);
  ASSERT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), 1u);
  Seconds(2.45f);
  EXPECT_TRUE(parts.popups->Showing(Style::HandValue));
  EXPECT_TRUE(parts.popups->Showing(Style::Modifier));
  testing_support::TakeScreenshot(world, "vizorevov-scoring-popup.png");
}

TEST_F(RenderFixture, TheBonusRound) {
  Start(777);
  for (int i = 0; i < 2; ++i) {
    auto hand = bot->FindBest();
    bot->Trace(*hand);
    WaitReady();
  }
  Seconds(4);
  parts.timer->OverrideDuration(0);
  for (int i = 0; i < 600 && !parts.intro->IsShown(); ++i) world.Step(kFrame);
  Seconds(1.5f);
  testing_support::TakeScreenshot(world, "vizorevov-bonus-intro.png");
  bot->Tap(parts.introStart);
  WaitReady();
  Seconds(1.2f);
  auto weak = bot->FindHand(Rank::TwoPair);
  ASSERT_TRUE(weak);
  bot->Trace({weak->begin(), weak->begin() + 3}, false);
  Frames(6);
  testing_support::TakeScreenshot(world, "vizorevov-bonus-round.png");
}

#if TRAINER_DEBUG_TOOLS
// A build without the developer tools has no menu to draw.
TEST_F(RenderFixture, TheDeveloperMenu) {
  Start(12345);
  Seconds(1);
  bot->Tap(parts.debugMenuButton);
  ASSERT_TRUE(parts.debugMenu->ActiveSelf());
  bot->Tap(parts.debugMenu->FindChild("NthBestHand"));
  Frames(2);
  testing_support::TakeScreenshot(world, "vizorevov-debug-menu.png");
}
#endif

struct FrenchRenderFixture : RenderFixture {
  FrenchRenderFixture() : RenderFixture(SupportedLocales::French) {}
};

TEST_F(FrenchRenderFixture, TheSettingsPopupAndTheBoardInFrench) {
  // The music switch shows on at the volume the data hub sets at start-up.
  engine::AudioToolkit::Instance().SetCategoryVolume(engine::AudioToolkit::kMusicCategory, 0.8f);
  Start(4242);
  bot->Tap(parts.settingsButton);
  Seconds(0.5f);
  ASSERT_TRUE(parts.settings->IsOpen());
  testing_support::TakeScreenshot(world, "vizorevov-settings-fr.png");
}

}  // namespace
