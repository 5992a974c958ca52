// What a player hears of a whole Zudorovod Iviz game, ten rounds and the lightning phase: the
// mix never reaches full scale and each effect stands clearly above the music.

#include <gtest/gtest.h>

#include "engine/audio/audio_toolkit_updater.h"
#include "screen_fixture.h"
#include "support/mix_recorder.h"

namespace {

using zi_bot::Answer;
using zi_bot::Bot;

struct ZudorovodIvizMix : zi_screen::ScreenFixture {};

TEST_F(ZudorovodIvizMix, AWholeGameStaysClearOfFullScale) {
  testing_support::MixRecorder mix;
  world.CreateObject("AudioClock")->AddComponent<engine::AudioToolkitUpdater>();
  Open();
  const zi_bot::Plan plan{{Answer::Right, Answer::Right, Answer::Wrong, Answer::TimeOut, Answer::Right,
                           Answer::Right, Answer::Right, Answer::Right, Answer::Right, Answer::Wrong},
                          3, true};
  Bot bot(world, parts, plan);
  ASSERT_TRUE(bot.PlayUntil([&] { return !logs.empty(); }));
  Seconds(2);
  testing_support::ExpectAClearMix(mix, "Zudorovod Iviz");
}

}  // namespace
