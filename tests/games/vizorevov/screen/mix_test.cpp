// What a player hears of a whole Vizo Revov game: the mix never reaches full scale and each
// effect stands clearly above the music (tests/support/mix_recorder.h).

#include <gtest/gtest.h>

#include "engine/audio/audio_toolkit_updater.h"
#include "screen_fixture.h"
#include "support/mix_recorder.h"
#include "support/vizorevov_bot.h"

namespace {

struct VizoRevovMix : vr_screen::ScreenFixture {};

TEST_F(VizoRevovMix, AWholeGameWithItsBonusRoundStaysClearOfFullScale) {
  vr_screen::ScreenFixture& screen = *this;
  testing_support::MixRecorder mix;
  screen.world.CreateObject("AudioClock")->AddComponent<engine::AudioToolkitUpdater>();
  screen.Open(20240611);
  testing_support::VizoRevovBot bot(screen.world, screen.parts);
  // The best hand on every board, the bonus intro started, four of a kind or better in the bonus.
  for (int frame = 0; frame < 150 * 60 && screen.logs.empty(); ++frame) {
    if (screen.parts.intro->IsShown() &&
        screen.parts.introStart->GetComponent<engine::Button>()->Interactable()) {
      bot.Tap(screen.parts.introStart);
      continue;
    }
    if (bot.BoardReady()) {
      const bool bonus = screen.parts.main->InBonusHand();
      if (auto cells = bot.FindBest(bonus ? PokerHand::Rank::FourOfAKind : PokerHand::Rank::Pair)) {
        bot.Trace(*cells);
        continue;
      }
    }
    screen.Frames(1);
  }
  ASSERT_FALSE(screen.logs.empty()) << "the game ended";
  screen.Seconds(2);
  testing_support::ExpectAClearMix(mix, "Vizo Revov");
}

}  // namespace
