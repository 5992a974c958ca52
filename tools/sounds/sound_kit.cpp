/*
 * Builds mono sounds sample by sample from seeded noise, decaying sines and two-pole filters, and
 * mixes them in float buffers. Each source returns a new Buffer; the composite ones layer simpler
 * sources with Mix, while filters and reverb rework a buffer in place. Noise comes from the
 * caller's Rng, whose state moves on with each draw, so adding, removing or reordering draws
 * changes whatever is rendered from that generator afterwards. Mixing does not clip, so sums may
 * pass 1 until they are scaled.
 */
#include "tools/sounds/sound_kit.h"

#include <algorithm>
#include <array>

namespace SoundKit {

// The shifts and xors would map a zero state to zero for ever, which is why the constructor
// replaces a zero seed.
double Rng::Uniform() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the largest
  // result is just below 1.
  return static_cast<double>(v >> 11) * (1.0 / 9007199254740992.0);
}

// --- filters

namespace {

struct Coefficients {
  double b0, b1, b2, a0, a1, a2;
};

Coefficients Cookbook(int kind, double hz, double q, int rate) {
  // Keeps the corner clear of half the sample rate, where sin(w) and so alpha fall to zero. At
  // 24000 Hz the limit is 10800, so a request for 11000 becomes 10800.
  hz = std::clamp(hz, 10.0, rate * 0.45);
  const double w = 2 * kPi * hz / rate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  switch (kind) {
    case 0:  // low pass
      return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    case 1:  // high pass
      return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    default:  // band pass, 0 dB peak
      return {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
  }
}

}  // namespace

Biquad Biquad::Of(int kind, double hz, double q, int rate) {
  const Coefficients k = Cookbook(kind, hz, q, rate);
  Biquad b;
  // Dividing by a0 here spares Process a division per sample. With a positive q, a0 is above 1.
  b.b0_ = k.b0 / k.a0, b.b1_ = k.b1 / k.a0, b.b2_ = k.b2 / k.a0, b.a1_ = k.a1 / k.a0, b.a2_ = k.a2 / k.a0;
  return b;
}

Biquad Biquad::LowPass(double hz, double q, int rate) { return Of(0, hz, q, rate); }
Biquad Biquad::HighPass(double hz, double q, int rate) { return Of(1, hz, q, rate); }
Biquad Biquad::BandPass(double hz, double q, int rate) { return Of(2, hz, q, rate); }

double Biquad::Process(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older value must move first: x2_ takes x1_ before x1_ is overwritten, and likewise for y.
  x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
  return y;
}

// Assigning the whole filter would also clear its past inputs and outputs, and a sweep would jump
// at each retune.
void Biquad::Retune(const Biquad& shape) {
  b0_ = shape.b0_, b1_ = shape.b1_, b2_ = shape.b2_, a1_ = shape.a1_, a2_ = shape.a2_;
}

// --- buffer

Buffer::Buffer(int rate, double seconds)
    : rate_(rate), x_(static_cast<size_t>(std::max(0.0, std::round(seconds * rate))), 0.0f) {}

// The start is rounded to the nearest sample of this buffer's rate; the other buffer's rate is not
// consulted, so both should match. Without wrap, a negative start loses the head of the sound.
void Buffer::Mix(const Buffer& other, double at, double gain, bool wrap) {
  const auto start = static_cast<long long>(std::llround(at * rate_));
  const auto n = static_cast<long long>(x_.size());
  if (n == 0) return;
  for (size_t i = 0; i < other.x_.size(); ++i) {
    long long j = start + static_cast<long long>(i);
    if (wrap) {
      j %= n;
      // The remainder keeps the sign of j: with n = 10, -3 stays -3 and becomes 7 here.
      if (j < 0) j += n;
    } else if (j < 0 || j >= n) {
      continue;
    }
    x_[static_cast<size_t>(j)] += static_cast<float>(other.x_[i] * gain);
  }
}

void Buffer::Scale(double gain) {
  for (float& s : x_) s = static_cast<float>(s * gain);
}

double Buffer::Peak() const {
  double p = 0;
  for (float s : x_) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

void Buffer::NormalizePeak(double dbfs) {
  const double p = Peak();
  // For -6 dBFS the target is about 0.501, so a peak of 0.25 gets a gain of about 2. The test
  // avoids dividing by a zero peak.
  if (p > 0) Scale(std::pow(10.0, dbfs / 20) / p);
}

void Buffer::Fade(double inSeconds, double outSeconds) {
  const size_t in = std::min(x_.size(), static_cast<size_t>(inSeconds * rate_));
  const size_t out = std::min(x_.size(), static_cast<size_t>(outSeconds * rate_));
  // A four-sample fade gives 0, 0.25, 0.5, 0.75. A zero-length fade skips the loop, so nothing is
  // divided by zero.
  for (size_t i = 0; i < in; ++i) x_[i] *= static_cast<float>(static_cast<double>(i) / in);
  for (size_t i = 0; i < out; ++i) x_[x_.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / out);
}

// --- sources

Buffer NoiseBurst(Rng& rng, int rate, double attack, double decay, double lowHz, double highHz,
                  double length) {
  // After seven decay times the envelope is at e^-7, about 0.0009, so the cut is inaudible.
  if (length <= 0) length = attack + decay * 7;
  Buffer b(rate, length);
  Biquad hp = Biquad::HighPass(lowHz, 0.707, rate);
  Biquad lp = Biquad::LowPass(highHz, 0.707, rate);
  for (size_t i = 0; i < b.Size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    b[i] = static_cast<float>(lp.Process(hp.Process(rng.Noise())) * env);
  }
  return b;
}

Buffer Whoosh(Rng& rng, int rate, double length, double fromHz, double toHz, double q) {
  Buffer b(rate, length);
  Biquad bp = Biquad::BandPass(fromHz, q, rate);
  for (size_t i = 0; i < b.Size(); ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(b.Size());
    // The glide is geometric, equal musical intervals in equal times: from 1400 to 3800 Hz the
    // midpoint is about 2307. Retuning every 16 samples saves most of the trigonometry.
    if (i % 16 == 0) bp.Retune(Biquad::BandPass(fromHz * std::pow(toHz / fromHz, u), q, rate));
    const double env = std::pow(std::sin(kPi * u), 1.5);
    b[i] = static_cast<float>(bp.Process(rng.Noise()) * env);
  }
  return b;
}

Buffer Struck(int rate, const std::vector<Partial>& partials, double length, double glide) {
  Buffer b(rate, length);
  for (const Partial& p : partials) {
    // Partials close to or above half the sample rate would alias to false lower tones, so they
    // are dropped.
    if (p.hz <= 0 || p.hz >= rate * 0.45) continue;
    double phase = 0;
    for (size_t i = 0; i < b.Size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double bend = glide == 1 ? 1 : std::pow(glide, t / length);
      // Phase is summed step by step because the frequency may change; computing it as frequency
      // times t would bend the pitch by the wrong amount.
      phase += 2 * kPi * p.hz * bend / rate;
      const double onset = std::min(1.0, t / 0.001);
      b[i] += static_cast<float>(p.amp * onset * std::exp(-t / p.decay) * std::sin(phase));
    }
  }
  return b;
}

// Upper modes fade sooner than the fundamental, so the tone starts bright and mellows. The octave
// partial does not depend on brightness. The note is cut at the given length, whatever the ring
// has left.
Buffer Mallet(int rate, double hz, double length, double brightness, double ring) {
  // Bar modes of a tuned mallet bar (fundamental, tuned 4th and 10th, an inharmonic top).
  std::vector<Partial> partials = {
      {hz, 1.0, 0.55 * ring},
      {hz * 4.0, 0.35 * brightness, 0.12 * ring},
      {hz * 9.92, 0.14 * brightness, 0.04 * ring},
      {hz * 2.0, 0.08, 0.3 * ring},
  };
  return Struck(rate, partials, length);
}

Buffer ChipClick(Rng& rng, int rate, double pitch) {
  const double length = 0.06;
  std::vector<Partial> ring;
  const double modes[] = {3150, 4720, 6890, 8400};
  // Braces evaluate left to right, so the draws come in a fixed order: detune, level, decay. The
  // random spread makes successive clicks differ.
  for (double m : modes) ring.push_back({m * pitch * rng.Range(0.94, 1.06), rng.Range(0.25, 0.6), rng.Range(0.004, 0.012)});
  Buffer b = Struck(rate, ring, length);
  b.Mix(NoiseBurst(rng, rate, 0.0003, 0.0015, 1800, 11000, length), 0, 0.9);
  return b;
}

Buffer CardFlick(Rng& rng, int rate, double slide, double brightness) {
  // The thump ends 0.082 s after the slide, so the extra 0.12 s holds the whole landing.
  Buffer b(rate, slide + 0.12);
  if (slide > 0) {
    // The card sliding off the deck and over the felt: soft, airy, rising a little.
    Buffer s = Whoosh(rng, rate, slide, 1400, 3800, 0.9);
    b.Mix(s, 0, 0.35);
  }
  // The snap: a very short, bright burst; then the card settling with a papery thump.
  b.Mix(NoiseBurst(rng, rate, 0.0006, 0.004 + 0.003 * brightness, 1500 + 1500 * brightness,
                   6500 + 3500 * brightness, 0.05),
        slide, 1.0);
  b.Mix(NoiseBurst(rng, rate, 0.001, 0.012, 180, 900, 0.08), slide + 0.002, 0.55);
  return b;
}

Buffer Fm(int rate, double hz, double length, double ratio, double index, double indexEnd,
          double decay, double attack) {
  Buffer b(rate, length);
  double carrier = 0, modulator = 0;
  for (size_t i = 0; i < b.Size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double u = t / length;
    // The index moves in a straight line: 2 with an indexEnd of 0.25 gives 2 at the start, 1.25
    // halfway and 0.5 at the end.
    const double idx = index * (1 + (indexEnd - 1) * u);
    modulator += 2 * kPi * hz * ratio / rate;
    carrier += 2 * kPi * hz / rate;
    const double env = std::min(1.0, t / attack) * std::exp(-t / decay);
    b[i] = static_cast<float>(env * std::sin(carrier + idx * std::sin(modulator)));
  }
  return b;
}

// --- effects

void LowPass(Buffer& b, double hz, double q) {
  // A new filter starts with zero history, so calling this twice runs two filters in series and
  // steepens the slope.
  Biquad f = Biquad::LowPass(hz, q, b.Rate());
  for (float& s : b.Samples()) s = static_cast<float>(f.Process(s));
}

void HighPass(Buffer& b, double hz, double q) {
  Biquad f = Biquad::HighPass(hz, q, b.Rate());
  for (float& s : b.Samples()) s = static_cast<float>(f.Process(s));
}

// Four damped combs run in parallel, and their average passes through two all-passes in series
// that thicken the echoes.
void Reverb(Buffer& b, double mix, double size, double damping, bool wrap) {
  const int rate = b.Rate();
  const std::array<double, 4> combMs = {29.7, 37.1, 41.1, 43.7};
  const std::array<double, 2> passMs = {5.0, 1.7};
  struct Comb {
    std::vector<double> line;
    size_t at = 0;
    double low = 0;
  };
  std::array<Comb, 4> combs;
  std::array<std::vector<double>, 2> passes;
  std::array<size_t, 2> passAt = {0, 0};
  for (size_t i = 0; i < combs.size(); ++i)
    combs[i].line.assign(std::max<size_t>(1, static_cast<size_t>(combMs[i] * size * rate / 1000)), 0.0);
  for (size_t i = 0; i < passes.size(); ++i)
    passes[i].assign(std::max<size_t>(1, static_cast<size_t>(passMs[i] * rate / 1000)), 0.0);
  // Capped at 0.87 however large the size, so echoes die away; size 1 gives 0.82.
  const double feedback = 0.72 + 0.1 * std::min(size, 1.5);
  std::vector<float>& x = b.Samples();
  std::vector<float> dry = x;
  // A loop is run twice: the second pass starts from the tail of the first, so it joins.
  const int passesToRun = wrap ? 2 : 1;
  for (int pass = 0; pass < passesToRun; ++pass) {
    for (size_t i = 0; i < x.size(); ++i) {
      const double in = dry[i];
      double wet = 0;
      for (Comb& c : combs) {
        const double out = c.line[c.at];
        // A one-pole low pass inside the loop: the higher the damping, the more treble each echo
        // loses.
        c.low = out * (1 - damping) + c.low * damping;
        c.line[c.at] = in + c.low * feedback;
        c.at = (c.at + 1) % c.line.size();
        // Takes the value read before the line was written, so the wet signal holds no undelayed
        // sound.
        wet += out;
      }
      wet *= 0.25;
      for (size_t k = 0; k < passes.size(); ++k) {
        std::vector<double>& line = passes[k];
        const double delayed = line[passAt[k]];
        const double v = wet + delayed * 0.5;
        line[passAt[k]] = v;
        passAt[k] = (passAt[k] + 1) % line.size();
        // An impulse of 1 leaves as -0.5, then 0.75, 0.375 and so on: smeared in time with its
        // total energy unchanged.
        wet = delayed - v * 0.5;
      }
      // Only the last pass is written out; with wrap, the first just fills the delay lines.
      if (pass == passesToRun - 1) x[i] = static_cast<float>(in * (1 - mix) + wet * mix);
    }
  }
}

double MidiHz(double note) {
  // Twelve notes double the frequency: 60 gives about 261.6 Hz. Fractions are allowed, for
  // detuning.
  return 440.0 * std::pow(2.0, (note - 69) / 12);
}

}  // namespace SoundKit
