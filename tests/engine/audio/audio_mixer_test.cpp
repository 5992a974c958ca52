/*
 * Checks the mixer's decibel conversion and its tree of volume groups. Groups hang below "Master",
 * and a group's gain is its own multiplied by those of its parents. Volumes are set in decibels
 * through named parameters, and a parameter has to be exposed for a group before SetFloat accepts
 * it.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"

using engine::AudioMixer;

namespace {

TEST(AudioMixer, DecibelsToGain) {
  struct Case {
    float db;
    float gain;
  };
  // Gain is 10^(dB / 20), so -20 dB gives 0.1. From -80 dB down the result is exactly 0, and NaN
  // counts as silence too. Unclamped, +40 dB would give 100.
  for (Case c : std::vector<Case>{{0, 1},
                                  {-6.0206f, 0.5f},
                                  {-20, 0.1f},
                                  {-40, 0.01f},
                                  {-79.9f, std::pow(10.0f, -79.9f / 20)},
                                  {-80, 0},
                                  {-200, 0},
                                  {6.0206f, 2},
                                  {40, 10},  // clamped at +20 dB
                                  {std::nanf(""), 0}})
    EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, 1e-4f) << c.db;
  EXPECT_EQ(AudioMixer::GainToDb(0), -80);
  EXPECT_NEAR(AudioMixer::GainToDb(0.5f), -6.0206f, 1e-3f);
}

TEST(AudioMixer, DefaultGroupsAndParameters) {
  AudioMixer m = AudioMixer::Default();
  // A group can be found by its short name or by its path from the root.
  for (const char* g : {"Music", "SH_SFX", "GP_SFX", "Master/Music", "Master"})
    EXPECT_NE(m.FindGroup(g), nullptr) << g;
  EXPECT_EQ(m.FindGroup("Voice"), nullptr);
  EXPECT_EQ(m.ExposedParameters(), (std::vector<std::string>{"musicVol", "shSFXVol", "gpSFXVol"}));

  struct Case {
    const char* parameter;
    float db;
    const char* group;
    float gain;
  };
  for (Case c : std::vector<Case>{{"musicVol", -80, "Music", 0},
                                  {"musicVol", 0, "Music", 1},
                                  {"gpSFXVol", -20, "GP_SFX", 0.1f},
                                  {"shSFXVol", -80, "SH_SFX", 0}}) {
    EXPECT_TRUE(m.SetFloat(c.parameter, c.db));
    // Starts at a value no case uses, so a GetFloat that wrote nothing would be noticed.
    float read = 1;
    EXPECT_TRUE(m.GetFloat(c.parameter, read));
    EXPECT_EQ(read, c.db);
    EXPECT_NEAR(m.GroupGain(c.group), c.gain, 1e-6f) << c.parameter << " " << c.db;
  }
  EXPECT_EQ(m.GroupGain("Music"), 1) << "one parameter moves only its group";
}

TEST(AudioMixer, AGroupsGainIncludesItsParents) {
  AudioMixer m = AudioMixer::Default();
  // AddGroup returns an index of 0 or more, or -1 when the name is taken or the parent is unknown.
  ASSERT_GE(m.AddGroup("Cards", "SH_SFX"), 0);
  EXPECT_EQ(m.AddGroup("Cards", "SH_SFX"), -1) << "taken";
  EXPECT_EQ(m.AddGroup("X", "Nowhere"), -1);
  ASSERT_TRUE(m.ExposeParameter("masterVol", "Master"));
  ASSERT_TRUE(m.ExposeParameter("cardsVol", "Master/SH_SFX/Cards"));
  m.SetFloat("masterVol", -6.0206f);
  m.SetFloat("shSFXVol", -6.0206f);
  // Master and SH_SFX are each at about half gain and Cards is still at full, so 0.5 × 0.5 = 0.25.
  // Silencing Cards afterwards must not affect its parent.
  EXPECT_NEAR(m.GroupGain("Cards"), 0.25f, 1e-4f);
  m.SetFloat("cardsVol", -80);
  EXPECT_EQ(m.GroupGain("Cards"), 0);
  EXPECT_NEAR(m.GroupGain("SH_SFX"), 0.25f, 1e-4f);
}

TEST(AudioMixer, UnknownParametersAreRefused) {
  AudioMixer m = AudioMixer::Default();
  engine::LogCapture log;
  EXPECT_FALSE(m.SetFloat("masterVolume", 0));
  float db = 7;
  EXPECT_FALSE(m.GetFloat("masterVolume", db));
  // A refused read leaves the caller's variable as it was.
  EXPECT_EQ(db, 7);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "masterVolume"));
}

}  // namespace
