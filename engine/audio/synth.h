#pragma once
// Software mixer of the voices an `AudioBackend` is given (each plays its clip, resampled to the
// output rate, or its placeholder tone): renders them into interleaved float samples. No locking: the caller serialises access (the SDL backend holds
// the device lock around every call).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class Synth {
 public:
  explicit Synth(int sampleRate = 48000);

  void Start(const VoiceStart& voice);
  void SetGain(uint32_t voice, float gain);
  void Stop(uint32_t voice, float fade);
  void StopAll();

  // Writes `frames` frames of `channels` interleaved samples (the same mono mix on each
  // channel), clamped to [-1, 1]; finished voices are dropped.
  void Render(float* out, int frames, int channels);

  int SampleRate() const { return sampleRate_; }
  size_t VoiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    uint32_t id;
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
    int64_t fadeLeft;  // samples left of the fade-out
    int64_t fadeLength;
  };

  int sampleRate_;
  std::vector<Voice> voices_;
  std::vector<float> mix_;
};

}  // namespace engine
