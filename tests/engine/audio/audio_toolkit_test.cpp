/*
 * These tests drive the toolkit through its public calls and check two results: the play log,
 * which needs no device, and the backend calls noted in a shared fake journal. Time moves only
 * when a test calls Update, or steps a world that holds the updater component, so delays, tone
 * ends and music positions can be worked out exactly. A request flows from Play or PlayMusic into
 * the log and then, if it is neither muted nor waiting for its delay, to the backend as a voice
 * start. Later volume, mixer and mute changes reach running voices as gain calls.
 */
#include "engine/audio/audio_toolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_toolkit_updater.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "fake_backend.h"

using engine::AudioRequest;
using engine::AudioToolkit;
using engine::PlayRecord;
using engine::SoundEntry;
using engine::SoundKind;
using testing_support::FakeAudioBackend;
using testing_support::FakeAudioJournal;

namespace {

// Members are initialised in the order they are declared, so fake must stay above audio, whose
// initialiser hands the journal to the backend.
struct ToolkitFixture : ::testing::Test {
  std::shared_ptr<FakeAudioJournal> fake = std::make_shared<FakeAudioJournal>();
  AudioToolkit audio{std::make_unique<FakeAudioBackend>(fake)};
};

TEST(AudioToolkitRecording, EveryRequestIsRecordedNewestFirstWithoutADevice) {
  AudioToolkit audio;  // no backend at all
  ASSERT_FALSE(audio.HasDevice());
  audio.Play("NQ_Larkmoor_Menu_Click");
  audio.Play("NQ_Larkmoor_Gamemode_Title", 1.0f, 0.25f, 0.0f);
  audio.PlayMusic("piano_jazz_lounge");
  audio.StopMusic(2.0f);
  audio.StopAll();

  // Index 0 is the newest request, so the five calls above read backwards: StopAll is log[0] and
  // the first click is log[4].
  const auto& log = audio.PlayLog();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].request, AudioRequest::StopAll);
  EXPECT_EQ(log[1].request, AudioRequest::StopMusic);
  EXPECT_EQ(log[1].fade, 2.0f);
  EXPECT_EQ(log[2].request, AudioRequest::Music);
  EXPECT_EQ(log[2].id, "piano_jazz_lounge");
  EXPECT_EQ(log[2].category, "MusicList");
  EXPECT_EQ(log[3].id, "NQ_Larkmoor_Gamemode_Title");
  EXPECT_EQ(log[3].volume, 1.0f);
  EXPECT_EQ(log[3].delay, 0.25f);
  EXPECT_EQ(log[3].startTime, 0.0f);
  EXPECT_EQ(log[4].id, "NQ_Larkmoor_Menu_Click");
  EXPECT_EQ(log[4].category, "SFX");
  // Nothing was registered, so the record says so and still carries a category, the SFX seen just
  // above.
  EXPECT_FALSE(log[4].registered);
  EXPECT_EQ(audio.CountPlays("NQ_Larkmoor_Menu_Click"), 1);
}

TEST(AudioToolkitRecording, RecordsTheFrameAndTheLogKeepsItsNewestEntries) {
  engine::World world;
  AudioToolkit audio;
  world.Step(0.1f);
  world.Step(0.1f);
  audio.Play("a");
  // Two world steps ran before the request, so its frame is 2, although this toolkit was never
  // handed the world.
  EXPECT_EQ(audio.PlayLog().front().frame, 2);
  audio.SetPlayLogCapacity(3);
  // With "a" already logged this makes five plays against a capacity of 3. The oldest two, "a" and
  // "b", fall off the back, leaving e, d, c.
  for (const char* id : {"b", "c", "d", "e"}) audio.Play(id);
  ASSERT_EQ(audio.PlayLog().size(), 3u);
  EXPECT_EQ(audio.PlayLog().front().id, "e");
  EXPECT_EQ(audio.PlayLog().back().id, "c");
}

TEST(AudioToolkitRecording, BadNumbersAreSanitised) {
  AudioToolkit audio;
  // One bad value for each number: a negative volume, a NaN delay and a negative start. NaN
  // compares false with everything, so a plain "less than zero" test would let it through.
  audio.Play("x", -1.0f, std::numeric_limits<float>::quiet_NaN(), -3.0f);
  const PlayRecord& r = audio.PlayLog().front();
  EXPECT_EQ(r.volume, 0);
  EXPECT_EQ(r.delay, 0);
  EXPECT_EQ(r.startTime, 0);
}

TEST_F(ToolkitFixture, TheBackendGetsEachEffectWithItsGainStartAndTone) {
  audio.Register({"NQ_Larkmoor_SH_Flop", SoundKind::Effect, "SH", "SH_SFX", 0.5f, false});
  // The request's volume multiplies the registered one, so the backend must see 0.8 × 0.5 = 0.4.
  // The start offset of 0.05 passes through unchanged.
  audio.Play("NQ_Larkmoor_SH_Flop", 0.8f, 0, 0.05f);
  ASSERT_EQ(fake->starts.size(), 1u);
  const auto& v = fake->starts[0];
  EXPECT_EQ(v.sound, "NQ_Larkmoor_SH_Flop");
  EXPECT_EQ(v.kind, SoundKind::Effect);
  EXPECT_FLOAT_EQ(v.gain, 0.4f) << "volume × entry volume";
  EXPECT_EQ(v.startTime, 0.05f);
  EXPECT_FALSE(v.loop);
  EXPECT_EQ(v.tone, engine::MakePlaceholderSound("NQ_Larkmoor_SH_Flop", SoundKind::Effect));
  EXPECT_EQ(audio.PlayLog().front().category, "SH");
  EXPECT_TRUE(audio.PlayLog().front().registered);
}

TEST_F(ToolkitFixture, DelayedEffectsStartWhenTheClockReachesThem) {
  // The sound due later is requested first, so the order of starts shows that due time decides and
  // not the order of requests. The updates bring the clock to 0.4, 0.5 and 1.8 seconds, and the
  // last two are the moments the sounds fall due.
  audio.Play("NQ_Larkmoor_Intro_VizoRevov", 1.0f, 1.8f);
  audio.Play("NQ_Larkmoor_Go", 1.0f, 0.5f);
  EXPECT_TRUE(fake->starts.empty());
  // Sounds still waiting for their delay count as active, even though the backend has heard of
  // neither.
  EXPECT_EQ(audio.ActiveEffectCount(), 2);
  audio.Update(0.4f);
  EXPECT_TRUE(fake->starts.empty());
  audio.Update(0.1f);
  ASSERT_EQ(fake->starts.size(), 1u);
  EXPECT_EQ(fake->starts[0].sound, "NQ_Larkmoor_Go");
  audio.Update(1.3f);
  ASSERT_EQ(fake->starts.size(), 2u);
  EXPECT_EQ(fake->starts[1].sound, "NQ_Larkmoor_Intro_VizoRevov");
  audio.Update(1.0f);  // both tones are shorter than a second
  EXPECT_EQ(audio.ActiveEffectCount(), 0);
}

TEST_F(ToolkitFixture, MuteSilencesEffectsButNotMusic) {
  audio.PlayMusic("jazz_kit_demo_2");
  audio.Play("NQ_Larkmoor_Match_PointsCounter");
  // The music was requested first and both start at once, so the effect is the last start and the
  // music the first.
  uint32_t effect = fake->starts.back().voice;
  uint32_t music = fake->starts.front().voice;

  audio.SetMuted(true);
  EXPECT_TRUE(audio.IsMuted());
  EXPECT_EQ(fake->gains[effect], 0) << "a playing effect goes silent";
  EXPECT_EQ(fake->gains[music], 1) << "music follows its category instead";

  size_t startsBefore = fake->starts.size();
  audio.Play("NQ_Larkmoor_Menu_Click");
  EXPECT_TRUE(audio.PlayLog().front().muted) << "still recorded";
  EXPECT_EQ(fake->starts.size(), startsBefore) << "but not started";

  audio.Play("NQ_Larkmoor_Go", 1, 0.5f);  // due while muted: dropped
  audio.SetMuted(false);
  audio.Play("NQ_Larkmoor_Menu_Soft");
  EXPECT_EQ(fake->starts.back().sound, "NQ_Larkmoor_Menu_Soft");
  EXPECT_EQ(fake->starts.back().gain, 1);
}

TEST_F(ToolkitFixture, CategoryVolumes) {
  struct Case {
    float set;
    float read;
  };
  // Values outside 0 to 1 are clamped when set: 1.5 reads back as 1 and -2 as 0. A category that
  // was never set reads as 1.
  for (Case c : std::vector<Case>{{0.8f, 0.8f}, {0, 0}, {1.5f, 1}, {-2, 0}}) {
    audio.SetCategoryVolume("MusicList", c.set);
    EXPECT_EQ(audio.GetCategoryVolume("MusicList"), c.read) << c.set;
  }
  EXPECT_EQ(audio.GetCategoryVolume("NeverSet"), 1);

  // The volume goes to 0 before the track is requested. The track must still get a voice, because
  // raising the category later only changes a voice's gain and there would be nothing to raise if
  // the start had been skipped.
  audio.SetCategoryVolume("MusicList", 0);
  audio.PlayMusic("jazz_relaxed_kit_demo_3");
  ASSERT_EQ(fake->starts.size(), 1u) << "music at volume 0 still runs";
  uint32_t music = fake->starts[0].voice;
  EXPECT_EQ(fake->gains[music], 0);
  audio.SetCategoryVolume("MusicList", 0.8f);
  EXPECT_FLOAT_EQ(fake->gains[music], 0.8f) << "and is heard when the category comes back";

  audio.Play("NQ_Larkmoor_Menu_Click");
  EXPECT_EQ(fake->starts.back().gain, 1) << "effects are not in the music category";
}

TEST_F(ToolkitFixture, ANewTrackReplacesTheOldWithACrossFade) {
  audio.PlayMusic("ambient_jazz");
  uint32_t first = fake->starts.back().voice;
  EXPECT_EQ(fake->starts.back().fadeIn, 0) << "nothing to cross-fade from";
  EXPECT_TRUE(fake->starts.back().loop);
  audio.Update(3.0f);

  audio.PlayMusic("piano_jazz_lounge", 1, 0, 2.0f);
  // The three calls are the first start, the stop of the old voice and the start of the new one.
  // The stop's value is its fade-out, which must equal the new track's fade-in for the two to
  // cross over.
  ASSERT_EQ(fake->calls.size(), 3u);
  EXPECT_EQ(fake->calls[1].what, "stop");
  EXPECT_EQ(fake->calls[1].voice, first);
  EXPECT_EQ(fake->calls[1].value, audio.MusicCrossfade());
  EXPECT_EQ(fake->starts.back().sound, "piano_jazz_lounge");
  EXPECT_EQ(fake->starts.back().fadeIn, audio.MusicCrossfade());
  EXPECT_EQ(fake->starts.back().startTime, 2.0f);
  EXPECT_EQ(audio.CurrentMusic(), "piano_jazz_lounge");
  // Music time counts from the requested start position, so it reads 2.0 before any update and 2.5
  // after half a second.
  EXPECT_FLOAT_EQ(audio.MusicTime(), 2.0f);
  audio.Update(0.5f);
  EXPECT_FLOAT_EQ(audio.MusicTime(), 2.5f);
  // The fake drops a voice from playing as soon as it is told to stop, whatever the fade, so this
  // counts tracks that were not asked to stop.
  EXPECT_EQ(fake->playing.size(), 1u) << "one track at a time";
}

TEST_F(ToolkitFixture, StopMusicFadesAndADelayedTrackCanBeReplacedBeforeItStarts) {
  // The third argument is a one-second delay. The track becomes current at once, but its time
  // stays 0 and no voice exists yet.
  audio.PlayMusic("in_jazz_mood_kit_demo_1", 1, 1.0f);
  EXPECT_EQ(audio.CurrentMusic(), "in_jazz_mood_kit_demo_1") << "current while it waits";
  EXPECT_EQ(audio.MusicTime(), 0);
  audio.PlayMusic("jazz_kit_demo_2");
  // Two seconds is well past the first track's delay, so it would have started by now if the
  // replacement had left it waiting.
  audio.Update(2.0f);
  ASSERT_EQ(fake->starts.size(), 1u) << "the waiting track never starts";
  EXPECT_EQ(fake->starts[0].sound, "jazz_kit_demo_2");

  audio.StopMusic(1.5f);
  EXPECT_EQ(audio.CurrentMusic(), "");
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_EQ(fake->calls.back().what, "stop");
  EXPECT_EQ(fake->calls.back().value, 1.5f);
  audio.PlayMusic("qr_audio_music_fe_scoreScreen_v1");
  EXPECT_EQ(fake->starts.back().fadeIn, 0) << "the stopped track does not count as heard";
}

TEST_F(ToolkitFixture, StopAllStopsEverythingIncludingWaitingSounds) {
  audio.PlayMusic("ambient_jazz");
  audio.Play("NQ_Larkmoor_Go");
  audio.Play("NQ_Larkmoor_Gamemode_Title", 1, 0.25f);
  audio.StopAll();
  EXPECT_EQ(fake->calls.back().what, "stopAll");
  EXPECT_EQ(audio.CurrentMusic(), "");
  // This passes the title's 0.25-second delay. The two starts on record are the music and the
  // first effect, so a third would mean the waiting sound had survived StopAll.
  audio.Update(1.0f);
  EXPECT_EQ(fake->starts.size(), 2u) << "the delayed title never starts";
  EXPECT_EQ(audio.ActiveEffectCount(), 0);
}

TEST_F(ToolkitFixture, MixerParametersDriveTheGroupsVoices) {
  audio.Register({"NQ_Larkmoor_SH_Ok", SoundKind::Effect, "SH", "SH_SFX", 1, true});
  audio.Register({"NQ_Larkmoor_Match_Ok", SoundKind::Effect, "GP", "GP_SFX", 1, true});
  audio.PlayMusic("ambient_jazz");
  audio.Play("NQ_Larkmoor_SH_Ok");
  audio.Play("NQ_Larkmoor_Match_Ok");
  uint32_t music = fake->Started("ambient_jazz")->voice;
  uint32_t sh = fake->Started("NQ_Larkmoor_SH_Ok")->voice;
  uint32_t gp = fake->Started("NQ_Larkmoor_Match_Ok")->voice;

  // Parameters are in decibels, with gain = 10^(dB/20): -6.0206 gives 0.5. At -80 the formula
  // would give 0.0001, but the gain must be exactly 0. No Update is called here, so each change
  // has to reach the voices by itself.
  EXPECT_TRUE(audio.Mixer().SetFloat("musicVol", -80));
  EXPECT_EQ(fake->gains[music], 0);
  EXPECT_EQ(fake->gains[sh], 1);
  EXPECT_TRUE(audio.Mixer().SetFloat("shSFXVol", -6.0206f));
  EXPECT_NEAR(fake->gains[sh], 0.5f, 1e-4f);
  EXPECT_EQ(fake->gains[gp], 1);
  audio.Mixer().SetFloat("musicVol", 0);
  EXPECT_EQ(fake->gains[music], 1);

  // A new layout assigned through the reference still reaches the voices.
  engine::AudioMixer quiet = engine::AudioMixer::Default();
  quiet.SetFloat("gpSFXVol", -80);
  audio.Mixer() = quiet;
  EXPECT_EQ(fake->gains[gp], 0);
}

TEST_F(ToolkitFixture, LoopingEffectsRunUntilStopped) {
  // The last field marks the entry as looping, which is why ten seconds of updates do not retire
  // it and only Stop ends it.
  audio.Register({"NQ_Larkmoor_Match_PointsCounter_Loop", SoundKind::Effect, "", "", 1, true});
  audio.Play("NQ_Larkmoor_Match_PointsCounter_Loop");
  EXPECT_TRUE(fake->starts.back().loop);
  audio.Update(10.0f);
  EXPECT_EQ(audio.ActiveEffectCount(), 1);
  audio.Stop("NQ_Larkmoor_Match_PointsCounter_Loop");
  EXPECT_EQ(audio.ActiveEffectCount(), 0);
  EXPECT_EQ(fake->calls.back().what, "stop");
}

TEST_F(ToolkitFixture, ANewBackendTakesOverTheMusicWhereItIs) {
  // The track starts one second in and plays for half a second, so the new backend must be asked
  // to start it at 1.5.
  audio.PlayMusic("ambient_jazz", 1, 0, 1.0f);
  audio.Update(0.5f);
  auto second = std::make_shared<FakeAudioJournal>();
  audio.SetBackend(std::make_unique<FakeAudioBackend>(second));
  EXPECT_EQ(fake->calls.back().what, "stopAll");
  ASSERT_EQ(second->starts.size(), 1u);
  EXPECT_EQ(second->starts[0].sound, "ambient_jazz");
  EXPECT_FLOAT_EQ(second->starts[0].startTime, 1.5f);
}

TEST(AudioToolkitDevice, WithoutADeviceItOnlyRecords) {
  // As under ctest: SDL starts but plays to nowhere.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::LogCapture log;
  AudioToolkit audio;
  std::string why;
  EXPECT_EQ(engine::OpenSdlAudioBackend(&why), nullptr);
  EXPECT_FALSE(why.empty());
  // The second call fails like the first but must not log again, so the Info count stays at 1.
  EXPECT_FALSE(audio.OpenDevice());
  EXPECT_FALSE(audio.OpenDevice());
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 1) << "reported once";
  audio.Play("NQ_Larkmoor_Menu_Click");
  EXPECT_EQ(audio.CountPlays("NQ_Larkmoor_Menu_Click"), 1);
}

TEST(AudioToolkitInstance, SetInstanceOverridesTheProcessWideToolkit) {
  // The fallback is fetched before the override so that its address can be compared once the
  // override is gone. The inner scope destroys the toolkit while it is still the instance, and its
  // destructor has to withdraw it or Instance would return a dangling reference.
  AudioToolkit& fallback = AudioToolkit::Instance();
  {
    AudioToolkit mine;
    AudioToolkit::SetInstance(&mine);
    EXPECT_EQ(&AudioToolkit::Instance(), &mine);
  }
  EXPECT_EQ(&AudioToolkit::Instance(), &fallback)
      << "a destroyed toolkit is no longer the instance";
  // The instance is shared by the whole process, so it is cleared here for the tests that follow.
  AudioToolkit::SetInstance(nullptr);
}

TEST(AudioToolkitUpdater, AdvancesTheClockByTheUnscaledDelta) {
  engine::World world;
  AudioToolkit audio;
  world.CreateObject("Audio")->AddComponent<engine::AudioToolkitUpdater>(&audio);
  // With a time scale of 0 the scaled delta is zero, so a clock of 0.25 + 0.5 = 0.75 can only come
  // from the unscaled one.
  world.time().SetTimeScale(0);  // a paused game still hears its delays run out
  world.Step(0.25f);
  world.Step(0.5f);
  EXPECT_DOUBLE_EQ(audio.Clock(), 0.75);
  audio.PlayMusic("ambient_jazz");
  world.Step(0.25f);
  EXPECT_FLOAT_EQ(audio.MusicTime(), 0.25f) << "a request waits for the next frame's time";
}

}  // namespace
