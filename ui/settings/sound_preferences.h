#pragma once
// Where the in-game settings popup stores the music and sound switches. The data hub (data/)
// implements it and registers itself as the provider; until then the null object stores
// nothing and the switches act on the audio toolkit only.

#include "framework/core/nq_provider.h"

class ISoundPreferences {
 public:
  virtual ~ISoundPreferences() = default;
  // Flip and save the stored switch ("musicOn", "sfxOn").
  virtual void ToggleMusicOn() = 0;
  virtual void ToggleSfxOn() = 0;
};

class NullSoundPreferences : public ISoundPreferences {
 public:
  void ToggleMusicOn() override {}
  void ToggleSfxOn() override {}
};

class SoundPreferences
    : public NQCore::NQStaticProvider<SoundPreferences, ISoundPreferences, NullSoundPreferences> {};
