// Recorded clips: WAV files read and written, samples taken between the file's samples, and the
// toolkit and the mixer playing a sound's clip for as long as it lasts.

#include "engine/audio/sound_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/audio/synth.h"
#include "fake_backend.h"

using engine::AudioToolkit;
using engine::SoundClip;
using engine::SoundKind;
using testing_support::FakeAudioBackend;
using testing_support::FakeAudioJournal;

namespace {

// A WAV text written by hand: `format` 1 (PCM) or 3 (float), with an extra chunk before the data.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data) {
  // WAV numbers are little-endian. Shifting the value writes the lowest byte first on any host:
  // 8000 is 0x1F40 and becomes 40 1F 00 00.
  auto u32 = [](uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
  };
  auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
  // Sixteen bytes: format, channels, sample rate, bytes per second, bytes per frame and bits per
  // sample. For 24000 Hz mono at 16 bits the two derived fields are 48000 and 2.
  std::string fmt = u16(static_cast<uint16_t>(format)) + u16(static_cast<uint16_t>(channels)) +
                    u32(static_cast<uint32_t>(rate)) +
                    u32(static_cast<uint32_t>(rate * channels * bits / 8)) +
                    u16(static_cast<uint16_t>(channels * bits / 8)) + u16(static_cast<uint16_t>(bits));
  // The extra chunk has an odd size of 3, so RIFF requires a padding byte that the size does not
  // count. A reader that forgets it looks for the data chunk one byte too early.
  std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "LIST" + u32(3) + "abc" + std::string(1, '\0') +
                     "data" + u32(static_cast<uint32_t>(data.size())) + data;
  // The RIFF size covers what follows it, so it is 8 less than the whole text.
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// Packs samples low byte first. The cast to unsigned keeps the shift free of sign extension:
// -32768 is 0x8000 and becomes 00 80.
std::string Pcm16(std::initializer_list<int16_t> values) {
  std::string s;
  for (int16_t v : values) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xff));
  }
  return s;
}

// Copies each float's bit pattern without converting it. The bytes keep the host's order, which is
// WAV's order on a little-endian machine.
std::string Float32(std::initializer_list<float> values) {
  std::string s;
  for (float v : values) {
    char b[4];
    std::memcpy(b, &v, 4);
    s.append(b, 4);
  }
  return s;
}

// A clip of n samples rising from 0 towards 1 without reaching it. It lasts n / rate seconds, so
// 2500 samples at 1000 Hz make 2.5 seconds.
std::shared_ptr<const SoundClip> Ramp(int rate, size_t n) {
  auto clip = std::make_shared<SoundClip>();
  clip->sampleRate = rate;
  for (size_t i = 0; i < n; ++i) clip->samples.push_back(static_cast<float>(i) / static_cast<float>(n));
  return clip;
}

}  // namespace

TEST(SoundClip, ReadsSixteenBitAndFloatMonoAndStereoSkippingOtherChunks) {
  std::string error;
  auto mono = engine::DecodeWav(Wav(1, 1, 24000, 16, Pcm16({0, 16384, -32768})), &error);
  ASSERT_NE(mono, nullptr) << error;
  EXPECT_EQ(mono->sampleRate, 24000);
  // Samples are divided by 32768, so 16384 becomes 0.5 and the lowest value exactly -1.
  EXPECT_EQ(mono->samples, (std::vector<float>{0, 0.5f, -1}));
  // Stereo frames are mixed down to one channel.
  auto stereo = engine::DecodeWav(Wav(1, 2, 48000, 16, Pcm16({16384, 0, -16384, -16384})));
  ASSERT_NE(stereo, nullptr);
  // Each frame becomes the average of its two channels: (0.5 + 0) / 2 = 0.25 and (-0.5 - 0.5) / 2
  // = -0.5.
  EXPECT_EQ(stereo->samples, (std::vector<float>{0.25f, -0.5f}));
  auto floats = engine::DecodeWav(Wav(3, 1, 22050, 32, Float32({0.25f, -2.0f})));
  ASSERT_NE(floats, nullptr);
  EXPECT_EQ(floats->samples, (std::vector<float>{0.25f, -1.0f})) << "out-of-range floats are clamped";
}

TEST(SoundClip, RefusesWhatItCannotRead) {
  // Each entry breaks one thing in an otherwise readable file. The one cut short keeps 50 of its
  // 64 bytes, which ends it two letters into the data chunk's tag.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + Wav(1, 1, 8000, 16, Pcm16({1})).substr(4)},
      {"8-bit PCM", Wav(1, 1, 8000, 8, "ab")},
      {"24-bit PCM", Wav(1, 1, 8000, 24, "abc")},
      {"six channels", Wav(1, 6, 8000, 16, Pcm16({1, 2, 3, 4, 5, 6}))},
      {"a rate of 0", Wav(1, 1, 0, 16, Pcm16({1}))},
      {"cut short", Wav(1, 1, 8000, 16, Pcm16({1, 2, 3, 4})).substr(0, 50)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(engine::DecodeWav(c.bytes, &error), nullptr) << c.what;
    // A refusal must also give a reason, so a null clip with an empty error fails too.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(SoundClip, WrittenClipsReadBackWithinOneStep) {
  SoundClip clip;
  clip.sampleRate = 24000;
  clip.samples = {0, 0.25f, -0.5f, 0.999f, -1, 1.5f};
  const std::string bytes = engine::EncodeWav(clip);
  // The header is 44 bytes and each sample takes two, so six samples give 56.
  EXPECT_EQ(bytes.size(), 44u + 2 * clip.samples.size());
  auto back = engine::DecodeWav(bytes);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->samples.size(), clip.samples.size());
  EXPECT_EQ(back->sampleRate, 24000);
  // The expected value is capped because 1.5 is clamped on writing. Full scale cannot come back
  // exactly either, since the largest 16-bit value is 32767 / 32768. The tolerance is two steps of
  // that size.
  for (size_t i = 0; i < clip.samples.size(); ++i)
    EXPECT_NEAR(back->samples[i], std::min(clip.samples[i], 1.0f), 1.0 / 16384) << i;
}

TEST(SoundClip, SamplesBetweenSamplesAndWrapsWhenLooping) {
  SoundClip clip;
  // Four samples a second put them at 0, 0.25, 0.5 and 0.75. Time 0.125 is therefore position 0.5,
  // halfway between 0 and 1.
  clip.sampleRate = 4;
  clip.samples = {0, 1, 0, -1};
  EXPECT_DOUBLE_EQ(clip.Length(), 1.0);
  EXPECT_FLOAT_EQ(clip.Sample(0.125, false), 0.5f);
  EXPECT_FLOAT_EQ(clip.Sample(0.625, false), -0.5f);
  EXPECT_FLOAT_EQ(clip.Sample(0.875, false), -0.5f) << "past the last sample it fades to silence";
  EXPECT_FLOAT_EQ(clip.Sample(1.0, false), 0.0f);
  EXPECT_FLOAT_EQ(clip.Sample(-0.1, false), 0.0f);
  // When looping, the neighbour after the last sample is the first one. That is 0 here, so the
  // result matches the fade to silence above. At 1.125 the time wraps to 0.125.
  EXPECT_FLOAT_EQ(clip.Sample(0.875, true), -0.5f) << "the last sample joins the first";
  EXPECT_FLOAT_EQ(clip.Sample(1.125, true), 0.5f);
}

TEST(ToolkitClips, ASoundWithAClipPlaysItForItsLengthAndAsksTheSourceOnce) {
  auto fake = std::make_shared<FakeAudioJournal>();
  AudioToolkit audio{std::make_unique<FakeAudioBackend>(fake)};
  std::vector<std::string> asked;
  auto long_clip = Ramp(1000, 2500);  // 2.5 s, longer than any placeholder tone
  audio.SetClipSource([&](std::string_view id) -> std::shared_ptr<const SoundClip> {
    asked.emplace_back(id);
    return id == "NQ_Larkmoor_Prize" ? long_clip : nullptr;
  });
  audio.Play("NQ_Larkmoor_Prize");
  audio.Play("NQ_Larkmoor_Prize");
  audio.Play("NQ_Larkmoor_Go");
  // Three plays but two questions: the second play of the same id reuses the clip already fetched.
  EXPECT_EQ(asked, (std::vector<std::string>{"NQ_Larkmoor_Prize", "NQ_Larkmoor_Go"}));
  ASSERT_EQ(fake->starts.size(), 3u);
  EXPECT_EQ(fake->starts[0].clip, long_clip);
  EXPECT_EQ(fake->starts[2].clip, nullptr) << "no clip: the placeholder tone";
  EXPECT_DOUBLE_EQ(audio.SoundLength("NQ_Larkmoor_Prize", SoundKind::Effect), 2.5);
  // An effect tone lasts at most 0.4 seconds, so after one second only the two 2.5-second clips
  // remain. The next update brings the clock to 2.6, past their end.
  audio.Update(1.0f);
  EXPECT_EQ(audio.ActiveEffectCount(), 2) << "the tone is over, the clips are not";
  audio.Update(1.6f);
  EXPECT_EQ(audio.ActiveEffectCount(), 0);
  // A new source forgets what the old one gave.
  audio.SetClipSource(nullptr);
  EXPECT_EQ(audio.Clip("NQ_Larkmoor_Prize"), nullptr);
}

TEST(ToolkitClips, MusicLoopsOverItsClip) {
  AudioToolkit audio;
  audio.SetClipSource([](std::string_view) { return Ramp(100, 300); });  // a 3-s loop
  audio.PlayMusic("ambient_jazz");
  audio.Update(2.0f);
  EXPECT_NEAR(audio.MusicTime(), 2.0f, 1e-4);
  audio.Update(2.0f);
  // Four seconds into a three-second loop is position 1. The clip's length sets the wrap and not
  // the placeholder tone's, and the toolkit keeps this time without any device.
  EXPECT_NEAR(audio.MusicTime(), 1.0f, 1e-4);
}

TEST(SynthClips, PlaysAClipResampledToTheOutputRateAndLoopsMusic) {
  // The output rate is twice the clip's, so each output step moves half a clip sample. The flat
  // bus keeps the levels as they are, so they can be compared with exact values.
  engine::Synth synth(8, engine::MasterBus::Flat());
  auto clip = std::make_shared<SoundClip>();
  clip->sampleRate = 4;
  clip->samples = {0, 0.5f, 1, 0.5f};  // 1 s
  engine::VoiceStart effect;
  effect.voice = 1;
  effect.kind = SoundKind::Effect;
  effect.clip = clip;
  effect.gain = 1;
  synth.Start(effect);
  std::vector<float> out(12);
  synth.Render(out.data(), 12, 1);
  // Two output samples per clip sample, the middle ones interpolated; silent after one second.
  const std::vector<float> expected = {0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0, 0, 0};
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 0.02) << i;
  EXPECT_EQ(synth.VoiceCount(), 0u);

  // A copy of the effect with the same clip, under a new voice id and with looping on.
  engine::VoiceStart music = effect;
  music.voice = 2;
  music.kind = SoundKind::Music;
  music.loop = true;
  synth.Start(music);
  synth.Render(out.data(), 12, 1);
  // Sample 8 is one second in, where the clip starts over. These four must repeat the first four,
  // where the effect gave zeros.
  for (size_t i = 8; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i - 8], 0.02) << "again " << i;
  EXPECT_EQ(synth.VoiceCount(), 1u);
}

TEST(ToolkitClips, TheSwitchesRuleClipsAsTheyRuleTones) {
  auto fake = std::make_shared<FakeAudioJournal>();
  AudioToolkit audio{std::make_unique<FakeAudioBackend>(fake)};
  audio.SetClipSource([](std::string_view) { return Ramp(1000, 500); });
  audio.SetMuted(true);
  audio.Play("NQ_Larkmoor_Go");
  EXPECT_TRUE(fake->starts.empty()) << "effects are off";
  // Mute leaves music alone, so music is switched off through its category volume. The track then
  // still starts, with its clip attached and a gain of 0.
  audio.SetCategoryVolume(AudioToolkit::kMusicCategory, 0);
  audio.PlayMusic("ambient_jazz");
  ASSERT_EQ(fake->starts.size(), 1u);
  EXPECT_NE(fake->starts[0].clip, nullptr);
  EXPECT_EQ(fake->starts[0].gain, 0) << "music is off";
  audio.SetMuted(false);
  audio.SetCategoryVolume(AudioToolkit::kMusicCategory, 1);
  // The same voice becomes audible through a gain change and is not started again, so the effect
  // below is only the second start.
  EXPECT_EQ(fake->gains.at(fake->starts[0].voice), 1);
  audio.Play("NQ_Larkmoor_Go", 0.5f);
  ASSERT_EQ(fake->starts.size(), 2u);
  EXPECT_EQ(fake->starts[1].gain, 0.5f);
}
