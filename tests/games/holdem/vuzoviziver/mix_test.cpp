// What a player hears of a whole Vuz Ov Iz Iver game, all ins won and lost: the mix never
// reaches full scale and each effect stands clearly above the music.

#include <gtest/gtest.h>

#include "engine/audio/audio_toolkit_updater.h"
#include "games/holdem/vuzoviziver/screen_fixture.h"
#include "support/mix_recorder.h"

namespace {

struct VuzOvIzIverMix : testing_support::VuzOvIzIverScreenFixture {};

TEST_F(VuzOvIzIverMix, AWholeGameStaysClearOfFullScale) {
  testing_support::MixRecorder mix;
  world.CreateObject("AudioClock")->AddComponent<engine::AudioToolkitUpdater>();
  Open(2024, Shown(3, 8));
  // All in on winning spots for four rounds, then on a losing one.
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(UntilPlayable());
    const bool last = round == 4;
    for (int i = 0; i < 40 && SpotWins() == last; ++i) {
      Tap(parts.fold);
      ASSERT_TRUE(UntilPlayable());
    }
    Tap(parts.allIn);
    ASSERT_TRUE(UntilResult());
    if (!last) {
      ASSERT_TRUE(Manager().RoundWon());
      Seconds(1);
      Tap(parts.nextRound);
    }
  }
  ASSERT_FALSE(Manager().RoundWon());
  Seconds(2);
  testing_support::ExpectAClearMix(mix, "Vuz Ov Iz Iver");
}

}  // namespace
