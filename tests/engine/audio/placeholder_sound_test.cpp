/*
 * These tests check the tones that stand in for sounds without a recording, and the synth that
 * mixes them. The first group derives a tone from each name and samples it directly, checking that
 * it is repeatable, distinct, bounded in length and pitch, and, for music, seamless when looped.
 * The second feeds such tones to a synth as voices and renders blocks into a buffer. Each Render
 * continues where the previous one stopped, so the order and size of the blocks decide which
 * moment of a sound a check looks at. Loudness is judged by root mean square over a window,
 * because exact samples depend on the tone.
 */
#include "engine/audio/placeholder_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/synth.h"

using engine::MakePlaceholderSound;
using engine::PlaceholderSample;
using engine::PlaceholderSound;
using engine::SoundKind;
using engine::Synth;
using engine::VoiceStart;

namespace {

// The effect names the app plays.
const std::vector<std::string> kEffects = {"NQ_Larkmoor_Button_Play",
                                           "NQ_Larkmoor_Transition_Play",
                                           "NQ_Larkmoor_Intro_VizoRevov",
                                           "NQ_Larkmoor_Cards_Drop_Long",
                                           "NQ_Larkmoor_Cards_Drop_Short",
                                           "NQ_Larkmoor_Go",
                                           "NQ_Larkmoor_Button_Shuffle",
                                           "NQ_Larkmoor_Button_Burn",
                                           "NQ_Larkmoor_Cards_Shuffle",
                                           "NQ_Larkmoor_Cards_Burn",
                                           "NQ_Larkmoor_Cards_Select",
                                           "NQ_Larkmoor_Match_Ok",
                                           "NQ_Larkmoor_Match_Nice",
                                           "NQ_Larkmoor_Match_Great",
                                           "NQ_Larkmoor_Match_Nuts",
                                           "NQ_Larkmoor_Match_Invalid",
                                           "NQ_Larkmoor_Match_YellowBlast",
                                           "NQ_Larkmoor_Match_PointsCounter",
                                           "NQ_Larkmoor_Match_PointsCounter_Loop",
                                           "NQ_Larkmoor_Match_Countdown",
                                           "NQ_Larkmoor_Match_Countdown_10s",
                                           "NQ_Larkmoor_Match_TimesUp",
                                           "NQ_Larkmoor_Match_BonusHand",
                                           "NQ_Larkmoor_AfterMatch_Transition_PointBox",
                                           "NQ_Larkmoor_AfterMatch_NewHighScore",
                                           "NQ_Larkmoor_LevelUp",
                                           "NQ_Larkmoor_ChallengeCompleted",
                                           "NQ_Larkmoor_Prize",
                                           "NQ_Larkmoor_Menu_Click",
                                           "NQ_Larkmoor_Menu_Soft",
                                           "NQ_Larkmoor_Menu_Swipe",
                                           "NQ_Larkmoor_Menu_ModeAnim_Contour",
                                           "NQ_Larkmoor_Menu_ModeAnim_HSCounter",
                                           "NQ_Larkmoor_Menu_ModeAnim_Pops",
                                           "NQ_Larkmoor_Menu_ModeAnim_Shape",
                                           "NQ_Larkmoor_Menu_AfterPressingPlay",
                                           "NQ_Larkmoor_gamemode_swipe_transition",
                                           "NQ_Larkmoor_gamemode_selected_transition",
                                           "NQ_Larkmoor_Gamemode_Title",
                                           "NQ_Larkmoor_AIOF_Allin",
                                           "NQ_Larkmoor_AIOF_Flop",
                                           "NQ_Larkmoor_AIOF_Fold",
                                           "NQ_Larkmoor_AIOF_River",
                                           "NQ_Larkmoor_AIOF_Hand_Deal",
                                           "NQ_Larkmoor_AIOF_Turn",
                                           "NQ_Larkmoor_AIOF_Won",
                                           "NQ_Larkmoor_AIOF_Lost",
                                           "NQ_Larkmoor_AIOF_NextRound",
                                           "NQ_Larkmoor_SH_Cards_Deal",
                                           "NQ_Larkmoor_SH_Select_Hand",
                                           "NQ_Larkmoor_SH_Flop",
                                           "NQ_Larkmoor_SH_Turn",
                                           "NQ_Larkmoor_SH_River",
                                           "NQ_Larkmoor_SH_CorrectOutcome",
                                           "NQ_Larkmoor_SH_UnluckyOutcome",
                                           "NQ_Larkmoor_SH_Hand_Select",
                                           "NQ_Larkmoor_SH_Ok",
                                           "NQ_Larkmoor_SH_Wrong",
                                           "NQ_Larkmoor_SH_Streak",
                                           "NQ_Larkmoor_SH_Close",
                                           "NQ_Larkmoor_SH_Nice",
                                           "qr_audio_sh_nextRoundButton_v1",
                                           "qr_audio_sh_nextRoundButton_v2",
                                           "qr_audio_sh_resultsButton_v1",
                                           "qr_audio_sh_resultsButton_v2",
                                           "nq_audio_gp_rejected_v1"};

// The loop test walks these seven ids and needs at least five of them to differ in root and tempo.
const std::vector<std::string> kMusic = {"qr_audio_music_fe_scoreScreen_v1",
                                         "ambient_jazz",
                                         "jazz_relaxed_kit_demo_2",
                                         "jazz_relaxed_kit_demo_3",
                                         "in_jazz_mood_kit_demo_1",
                                         "jazz_kit_demo_2",
                                         "piano_jazz_lounge"};

TEST(PlaceholderSound, EachEffectNameHasItsOwnShortTone) {
  // An ASSERT, because the next test picks names by index up to 65 and the final check compares
  // against this list's size.
  ASSERT_EQ(kEffects.size(), 66u);
  std::set<std::tuple<int, int, int, int>> seen;  // wave, pitch (0.1 Hz), glide, length (ms)
  for (const auto& id : kEffects) {
    PlaceholderSound s = MakePlaceholderSound(id, SoundKind::Effect);
    EXPECT_EQ(s, MakePlaceholderSound(id, SoundKind::Effect)) << "deterministic: " << id;
    EXPECT_GE(s.length, 0.08f) << id;
    EXPECT_LE(s.length, 0.4f) << id;
    EXPECT_GE(s.frequency, 200) << id;
    EXPECT_LE(s.frequency, 2200) << id;
    // Rounding merges tones that differ by less than the ear would notice: 440.01 Hz and 440.04 Hz
    // both become 4400. Glide is the end pitch as a percentage of the start pitch, so a rise from
    // 400 to 600 Hz gives 150. A name whose four numbers match an earlier one's is not inserted,
    // which leaves the set smaller than the list.
    seen.insert({static_cast<int>(s.wave), static_cast<int>(std::lround(s.frequency * 10)),
                 static_cast<int>(std::lround(s.endFrequency / s.frequency * 100)),
                 static_cast<int>(std::lround(s.length * 1000))});
  }
  EXPECT_EQ(seen.size(), kEffects.size()) << "two names share a tone";
}

TEST(PlaceholderSound, EffectsAreSilentOutsideTheirLengthAndAudibleInside) {
  // The first name, one from the middle and the last, which needs all 66 names to be present.
  for (const auto& id : {kEffects[0], kEffects[28], kEffects[65]}) {
    PlaceholderSound s = MakePlaceholderSound(id, SoundKind::Effect);
    EXPECT_EQ(PlaceholderSample(s, -0.01), 0);
    // The length is an exclusive end: the sample exactly at it is already silent.
    EXPECT_EQ(PlaceholderSample(s, s.length), 0);
    EXPECT_EQ(PlaceholderSample(s, s.length + 1), 0);
    double energy = 0;
    // The mean of 480 absolute values spread evenly over the tone. Without fabs the positive and
    // negative halves of the wave would largely cancel and a loud tone could look silent.
    for (int i = 0; i < 480; ++i) energy += std::fabs(PlaceholderSample(s, s.length * i / 480.0));
    EXPECT_GT(energy / 480, 0.02) << id;
  }
}

TEST(PlaceholderSound, MusicLoopsWithoutAJump) {
  std::set<int> roots;
  for (const auto& id : kMusic) {
    PlaceholderSound s = MakePlaceholderSound(id, SoundKind::Music);
    EXPECT_GT(s.length, 3.0f) << id;
    // Unlike an effect, music does not go silent past its length but repeats, so a time and the
    // same time one loop later must give the same sample.
    for (double t : {0.0, 0.123, 1.7})
      EXPECT_NEAR(PlaceholderSample(s, t), PlaceholderSample(s, t + s.length), 1e-4) << id;
    // Across the seam the signal moves no more than within the loop.
    double step = 1.0 / 48000;
    // The last sample before the seam and the first one after it, one step apart at 48 kHz. A
    // larger gap than 0.02 would be heard as a click on each pass.
    float before = PlaceholderSample(s, s.length - step);
    float after = PlaceholderSample(s, s.length);
    EXPECT_LT(std::fabs(after - before), 0.02f) << id;
    // Checked every 10 ms through the loop, so that layered notes do not add up past full scale.
    for (double t = 0; t < s.length; t += 0.01) EXPECT_LE(std::fabs(PlaceholderSample(s, t)), 1.0f);
    // Pitch times beat folds both into one number, so 220 Hz with a beat of 0.5 gives 11000.
    // Tracks that agree on the product count as one, and up to two of the seven may do so.
    roots.insert(static_cast<int>(std::lround(s.frequency * s.beat * 100)));
  }
  EXPECT_GT(roots.size(), 4u) << "the tracks sound different";
}

// Root mean square of v[from, to): for 0.3 and 0.4 it is sqrt(0.25 / 2), about 0.354. The end is
// cut to the vector's size, so the default means "to the end". An empty or reversed range gives 0,
// which avoids dividing by zero and the wrap of an unsigned subtraction. Indices count floats and
// not frames, so stereo positions are doubled.
float Rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, v.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
  return to > from ? static_cast<float>(std::sqrt(sum / double(to - from))) : 0.0f;
}

// Builds a voice start by hand, as the toolkit would for a sound without a clip: the tone comes
// from the name and only music loops.
VoiceStart Voice(uint32_t id, const std::string& sound, SoundKind kind, float gain) {
  VoiceStart v;
  v.voice = id;
  v.sound = sound;
  v.kind = kind;
  v.tone = MakePlaceholderSound(sound, kind);
  v.gain = gain;
  v.loop = kind == SoundKind::Music;
  return v;
}

TEST(Synth, RendersVoicesWithTheirGainsAndDropsFinishedOnes) {
  Synth synth(8000, engine::MasterBus::Flat());
  std::vector<float> out(8000 * 2);
  synth.Start(Voice(1, "NQ_Larkmoor_Go", SoundKind::Effect, 1));
  // 800 frames at 8000 Hz are the first tenth of a second. Two interleaved channels make that 1600
  // floats, and floats 100 and 101 are both sides of frame 50.
  synth.Render(out.data(), 800, 2);
  EXPECT_GT(Rms(out, 0, 1600), 0.01f);
  EXPECT_EQ(out[100], out[101]) << "the same sample on both channels";
  synth.Render(out.data(), 8000, 2);  // past the tone's end
  EXPECT_EQ(synth.VoiceCount(), 0u);
  // Float 8000 is frame 4000, half a second into this block and later than any effect tone lasts.
  // Exact zero also shows that Render overwrites the buffer, which still held the earlier block.
  EXPECT_EQ(Rms(out, 8000), 0.0f);

  synth.Start(Voice(2, "ambient_jazz", SoundKind::Music, 0));
  synth.Render(out.data(), 8000, 2);
  EXPECT_EQ(Rms(out), 0.0f) << "gain 0 is silence";
  synth.SetGain(2, 1);
  synth.Render(out.data(), 8000, 2);
  // The first 1000 floats, about 62 ms, are left out because the gain climbs towards its new value
  // instead of jumping there.
  EXPECT_GT(Rms(out, 1000), 0.01f) << "the gain glides up";
  EXPECT_EQ(synth.VoiceCount(), 1u) << "music loops";
}

TEST(Synth, AStopWithAFadeDecaysToSilence) {
  Synth synth(8000);
  std::vector<float> out(8000);
  synth.Start(Voice(7, "piano_jazz_lounge", SoundKind::Music, 1));
  synth.Render(out.data(), 4000, 1);
  float playing = Rms(out, 0, 4000);
  // Half a second at 8000 Hz is 4000 samples. The next block covers the first 2000 and the one
  // after it the remaining 2000, followed by silence.
  synth.Stop(7, 0.5f);
  synth.Render(out.data(), 2000, 1);
  EXPECT_LT(Rms(out, 1000, 2000), Rms(out, 0, 1000)) << "fading";
  synth.Render(out.data(), 4000, 1);  // the fade's last 2000 samples, then nothing
  // Looping music never runs out by itself, so the voice can only be gone because its fade
  // finished.
  EXPECT_EQ(synth.VoiceCount(), 0u);
  EXPECT_GT(Rms(out, 0, 1000), 0.0f);
  EXPECT_EQ(Rms(out, 2000, 4000), 0.0f);
  EXPECT_GT(playing, 0.005f);
}

}  // namespace

namespace {

// The master bus: eight effects at full gain at once stay under the ceiling, and the music
// dips under an effect and comes back after it.
TEST(SynthMaster, TheLimiterHoldsTheCeilingAndTheMusicDucksUnderEffects) {
  Synth synth(8000);
  const float ceiling = synth.Master().ceiling;
  ASSERT_LT(ceiling, 1.0f);
  std::vector<float> out(8000);
  // Eight copies of one tone start on the same sample, so their peaks line up and the sum is eight
  // times a single voice, the hardest case for the limiter.
  for (uint32_t id = 1; id <= 8; ++id) synth.Start(Voice(id, "NQ_Larkmoor_Match_TimesUp", SoundKind::Effect, 1));
  synth.Render(out.data(), 8000, 1);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, ceiling);
  // The lower bound catches a limiter that meets the ceiling by turning everything far down.
  EXPECT_GT(peak, ceiling * 0.9f) << "limited, not silenced";

  // A fresh synth, so that no gain reduction from the eight loud voices carries over into the
  // ducking measurement.
  Synth mix(8000);
  engine::BusLevels levels;
  mix.Start(Voice(20, "piano_jazz_lounge", SoundKind::Music, 1));
  mix.Render(out.data(), 4000, 1, &levels);
  // The music bus is measured by itself, because the final output would include the effect. The
  // window begins a quarter of a second in, past the start of the track.
  const float alone = Rms(levels.music, 2000, 4000);
  mix.Start(Voice(21, "NQ_Larkmoor_Go", SoundKind::Effect, 1));
  mix.Render(out.data(), 1600, 1, &levels);
  const float under = Rms(levels.music, 800, 1600);
  // 20 × log10 of the ratio is the change in decibels: half the level is about -6. The 1.5 dB of
  // slack allows for the two windows covering different bars of the track. The window before it
  // opens 0.1 seconds after the effect starts, giving the dip time to settle.
  EXPECT_LT(20 * std::log10(under / alone), mix.Master().duckDb + 1.5f) << "ducked";
  mix.Render(out.data(), 8000, 1, &levels);  // the effect is over
  // An effect tone lasts at most 0.4 seconds and this window covers 0.75 to 1 second of the block,
  // so the music has had time to recover.
  EXPECT_GT(20 * std::log10(Rms(levels.music, 6000, 8000) / alone), -1.5f) << "back";
}

}  // namespace
