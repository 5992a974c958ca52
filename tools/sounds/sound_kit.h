#pragma once
// The small synthesis kit the sound designs are made with: a seeded noise source, filters,
// envelopes, struck and plucked partials, a felt-room reverb, and a buffer to mix them into.
// Everything is deterministic: the same design renders the same samples on every machine.

#include <cmath>
#include <cstdint>
#include <vector>

namespace SoundKit {

inline constexpr double kPi = 3.14159265358979323846;

// xorshift64*: the designs' only randomness.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double Uniform();                                  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Noise() { return 2 * Uniform() - 1; }      // white, [-1, 1)

 private:
  uint64_t state_;
};

// A two-pole filter (the usual cookbook shapes).
class Biquad {
 public:
  static Biquad LowPass(double hz, double q, int rate);
  static Biquad HighPass(double hz, double q, int rate);
  static Biquad BandPass(double hz, double q, int rate);  // peak gain 1
  double Process(double x);
  void Retune(const Biquad& shape);  // new coefficients, state kept (for sweeps)

 private:
  static Biquad Of(int kind, double hz, double q, int rate);
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Mono samples at a rate, with mixing helpers. Times are in seconds.
class Buffer {
 public:
  Buffer(int rate, double seconds);
  int Rate() const { return rate_; }
  size_t Size() const { return x_.size(); }
  double Seconds() const { return static_cast<double>(x_.size()) / rate_; }
  float& operator[](size_t i) { return x_[i]; }
  float operator[](size_t i) const { return x_[i]; }
  std::vector<float>& Samples() { return x_; }
  const std::vector<float>& Samples() const { return x_; }

  // Adds `other` × gain starting at `at` seconds (what falls past the end is dropped, or wraps
  // to the start with `wrap`, for loops).
  void Mix(const Buffer& other, double at, double gain = 1, bool wrap = false);
  void Scale(double gain);
  double Peak() const;
  // Scales to the given peak in dBFS (a silent buffer stays silent).
  void NormalizePeak(double dbfs);
  // Short fades at both ends so that nothing clicks.
  void Fade(double inSeconds, double outSeconds);

 private:
  int rate_;
  std::vector<float> x_;
};

// --- sources (each a new buffer of its own length)

// A burst of band-passed noise: attack then exponential decay (`decay` = time to fall by 1/e).
Buffer NoiseBurst(Rng& rng, int rate, double attack, double decay, double lowHz, double highHz,
                  double length = 0);
// Band-passed noise whose centre glides from `fromHz` to `toHz`, under a raised-sine swell.
Buffer Whoosh(Rng& rng, int rate, double length, double fromHz, double toHz, double q);
// One partial: a sine of `hz`, starting at `amp`, falling by 1/e every `decay` seconds.
struct Partial {
  double hz, amp, decay;
};
// Struck or plucked: the sum of decaying partials, with a 1-ms onset; `glide` bends every
// partial by that ratio over the sound (1: none).
Buffer Struck(int rate, const std::vector<Partial>& partials, double length, double glide = 1);
// A mallet note (marimba, vibraphone, bell) from its fundamental: `brightness` in [0, 1] adds the
// upper modes; `ring` scales every decay.
Buffer Mallet(int rate, double hz, double length, double brightness, double ring);
// A clay poker chip striking another: a bright click with a short ceramic ring.
Buffer ChipClick(Rng& rng, int rate, double pitch);
// A card leaving the hand and landing: a slide (0 to skip it), the snap, and a paper thump.
Buffer CardFlick(Rng& rng, int rate, double slide, double brightness);
// Two-operator FM tone (electric piano, bells): carrier `hz`, modulator at `ratio` × hz with an
// index falling from `index` to `index` × `indexEnd` over the note; exponential amplitude decay.
Buffer Fm(int rate, double hz, double length, double ratio, double index, double indexEnd,
          double decay, double attack = 0.004);

// --- effects on a buffer

void LowPass(Buffer& b, double hz, double q = 0.707);
void HighPass(Buffer& b, double hz, double q = 0.707);
// A small room: a few feedback combs and all-passes; `mix` of the wet signal; `size` scales the
// delays (1 about a living room); `wrap` folds the tail onto the start (for loops).
void Reverb(Buffer& b, double mix, double size, double damping, bool wrap = false);

double MidiHz(double note);  // A4 = 69 = 440 Hz

}  // namespace SoundKit
