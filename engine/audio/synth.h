#pragma once
// Software mixer of the voices an `AudioBackend` is given (each plays its clip, resampled to the
// output rate, or its placeholder tone): renders them into interleaved float samples. No
// locking: the caller serialises access (the SDL backend holds the device lock around every call).
//
// The master bus: music voices sum into a music bus, effects into an effect bus. The music bus
// sits `musicDb` under the effects and is ducked by `duckDb` more while effects sound (it dips
// over `duckAttack` seconds and comes back over `duckRelease`); the sum is lowered by
// `headroomDb`, and a peak limiter (instant attack, `limiterRelease` seconds back) keeps every
// sample within `ceiling`, so the output never reaches full scale however many voices meet.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct MasterBus {
  float headroomDb = -3.0f;
  float musicDb = -6.0f;
  float duckDb = -9.0f;
  float duckAttack = 0.015f;
  float duckRelease = 0.4f;
  float ceiling = 0.891f;  // -1 dBFS
  float limiterRelease = 0.12f;

  // Unity gains, no ducking, a ceiling of full scale: the voices' plain sum, clamped.
  static MasterBus Flat() { return {0, 0, 0, 0.03f, 0.4f, 1.0f, 0.12f}; }
};

// What one `Render` call put on the buses, per frame: the music bus after its level and duck,
// the effect bus, both after the headroom and before the limiter.
struct BusLevels {
  std::vector<float> music;
  std::vector<float> effects;
};

class Synth {
 public:
  explicit Synth(int sampleRate = 48000, MasterBus master = {});

  void Start(const VoiceStart& voice);
  void SetGain(uint32_t voice, float gain);
  void Stop(uint32_t voice, float fade);
  void StopAll();

  // Writes `frames` frames of `channels` interleaved samples (the same mono mix on each
  // channel), through the master bus; finished voices are dropped. `levels`, when given, gets
  // the two buses of these frames.
  void Render(float* out, int frames, int channels, BusLevels* levels = nullptr);

  int SampleRate() const { return sampleRate_; }
  size_t VoiceCount() const { return voices_.size(); }
  const MasterBus& Master() const { return master_; }

 private:
  struct Voice {
    uint32_t id;
    SoundKind kind;
    PlaceholderSound tone;
    std::shared_ptr<const SoundClip> clip;
    double length;  // seconds of one pass
    double time;    // seconds into the sound
    float gain;   // current, ramps towards target
    float target;
    bool loop;
    float fadeIn;     // seconds; 0 none
    double fadeInAt;  // time the fade-in started
    bool stopping;
    int64_t fadeLength;
    int64_t fadeLeft;  // samples left of the fade-out
  };

  int sampleRate_;
  MasterBus master_;
  std::vector<Voice> voices_;
  std::vector<float> music_;
  std::vector<float> effects_;
  float effectEnvelope_ = 0;
  float duck_ = 1;     // the music bus's current duck gain
  float limiter_ = 1;  // the limiter's current gain
};

}  // namespace engine
