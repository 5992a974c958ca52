#pragma once
// Recorded sounds: mono samples at their own rate, read from and written to WAV files.
//
// - `DecodeWav` reads a RIFF/WAVE text of 16-bit integer or 32-bit float PCM, one or two
//   channels (two are mixed down to one), any sample rate; other chunks are skipped. Anything
//   else (another encoding, a short or odd file) gives null with the reason in `error`.
// - `EncodeWav` writes 16-bit mono PCM, each sample clamped to [-1, 1] and rounded.
// - `Sample(seconds, loop)`: the sound at that time, linearly interpolated between samples, so
//   a clip plays at any output rate. Silent outside [0, Length()) unless `loop`, which wraps the
//   time and joins the last sample to the first.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SoundClip {
  int sampleRate = 0;
  std::vector<float> samples;  // in [-1, 1]

  double Length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
  float Sample(double seconds, bool loop) const;
};

std::shared_ptr<const SoundClip> DecodeWav(std::string_view bytes, std::string* error = nullptr);
std::shared_ptr<const SoundClip> LoadWavFile(const std::string& path, std::string* error = nullptr);
std::string EncodeWav(const SoundClip& clip);

}  // namespace engine
