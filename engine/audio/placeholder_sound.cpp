#include "engine/audio/placeholder_sound.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Pentatonic degrees in semitones over one octave.
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};

double WaveAt(PlaceholderSound::Wave wave, double phase /* cycles */) {
  double p = phase - std::floor(phase);
  switch (wave) {
    case PlaceholderSound::Wave::Sine:
      return std::sin(kTwoPi * p);
    case PlaceholderSound::Wave::Triangle:
      return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case PlaceholderSound::Wave::Square:
      return p < 0.5 ? 0.7 : -0.7;  // softened
    case PlaceholderSound::Wave::Saw:
      return 0.8 * (2 * p - 1);
  }
  return 0;
}

float Tune(float hz, float loop) {
  return std::max(1.0f, std::round(hz * loop)) / loop;
}

}  // namespace

uint64_t HashSoundId(std::string_view id) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : id) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Final mix so that ids differing only in their last letters spread over all bits.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

PlaceholderSound MakePlaceholderSound(std::string_view id, SoundKind kind) {
  uint64_t h = HashSoundId(id);
  auto take = [&h](uint64_t n) {
    uint64_t v = h % n;
    h /= n;
    return v;
  };
  PlaceholderSound s;
  s.kind = kind;
  if (kind == SoundKind::Effect) {
    s.wave = static_cast<PlaceholderSound::Wave>(take(4));
    // A pentatonic note over three octaves from C4, detuned by up to a quarter tone.
    int step = static_cast<int>(take(15));
    float semis = 12.0f * static_cast<float>(step / 5) + static_cast<float>(kPentatonic[step % 5]);
    semis += (static_cast<float>(take(1000)) / 1000.0f - 0.5f) * 0.5f;
    s.frequency = 261.63f * std::pow(2.0f, semis / 12.0f);
    switch (take(3)) {
      case 0:
        s.endFrequency = s.frequency;
        break;
      case 1:
        s.endFrequency = s.frequency * 1.5f;
        break;  // up a fifth
      default:
        s.endFrequency = s.frequency * 0.75f;
        break;  // down a fourth
    }
    s.length = 0.08f + 0.04f * static_cast<float>(take(9));
    s.level = s.wave == PlaceholderSound::Wave::Sine ? 0.4f : 0.28f;
    return s;
  }
  // Music: a seventh chord on a low root, arpeggiated at a relaxed pace over eight beats.
  s.wave = PlaceholderSound::Wave::Sine;
  s.beat = 0.45f + 0.05f * static_cast<float>(take(7));
  s.length = 8 * s.beat;
  float root = 110.0f * std::pow(2.0f, static_cast<float>(take(12)) / 12.0f);
  bool minor = take(2) == 1;
  const float intervals[4] = {0, minor ? 3.0f : 4.0f, 7, minor ? 10.0f : 11.0f};
  for (int i = 0; i < 4; ++i)
    s.chord[i] = Tune(root * std::pow(2.0f, intervals[i] / 12.0f), s.length);
  s.frequency = s.chord[0];
  s.endFrequency = s.chord[0];
  s.level = 0.18f;
  return s;
}

float PlaceholderSample(const PlaceholderSound& s, double t) {
  if (s.kind == SoundKind::Effect) {
    if (t < 0 || t >= s.length || s.length <= 0) return 0;
    double glide = (s.endFrequency - s.frequency) / s.length;
    double phase = s.frequency * t + 0.5 * glide * t * t;
    double attack = std::min(1.0, t / 0.005);
    double decay = 1.0 - t / s.length;
    return static_cast<float>(s.level * attack * decay * decay * WaveAt(s.wave, phase));
  }
  if (s.length <= 0) return 0;
  double local = std::fmod(t, static_cast<double>(s.length));
  if (local < 0) local += s.length;
  // Pad: the chord, quiet, breathing once per loop (whole cycles, so it joins seamlessly).
  double breathe = 0.75 + 0.25 * std::cos(kTwoPi * local / s.length);
  double pad = 0;
  for (float f : s.chord) pad += std::sin(kTwoPi * f * local);
  pad *= 0.25 * 0.5 * breathe;
  // Arpeggio one octave up: root, third, fifth, seventh, fifth, third, root, fifth.
  static constexpr int kOrder[8] = {0, 1, 2, 3, 2, 1, 0, 2};
  int beat = std::min(7, static_cast<int>(local / s.beat));
  double inBeat = local - beat * s.beat;
  double f = 2.0 * s.chord[kOrder[beat]];
  double env = std::min(1.0, inBeat / 0.01) * std::exp(-5.0 * inBeat / s.beat);
  double arp = 0.5 * env * std::sin(kTwoPi * f * inBeat);
  return static_cast<float>(s.level * (pad + arp));
}

}  // namespace engine
