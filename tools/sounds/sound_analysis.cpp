/*
 * Computes a clip's level, timing and spectrum figures in passes over its samples. Measure finds
 * the peak first, because the attack time and the join jump are relative to it, then slides a
 * window to find the loudest stretch and sums the spectra of overlapping frames for the centroid.
 * Levels go through Db, which gives silence a floor of -200.
 */
#include "tools/sounds/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace SoundAnalysis {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Db(double linear) { return linear > 0 ? 20 * std::log10(linear) : -200; }

// In-place radix-2 transform; the length must be a power of two, as Measure's 2048 is.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Bit-reversal order: j is i with its bits mirrored, so among 8 elements 1 pairs with 4. The i <
  // j test swaps each pair once.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * kPi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1, 0);
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

}  // namespace

Figures Measure(const engine::SoundClip& clip) {
  Figures f;
  const std::vector<float>& x = clip.samples;
  if (x.empty() || clip.sampleRate <= 0) return f;
  const double rate = clip.sampleRate;
  f.seconds = static_cast<double>(x.size()) / rate;
  double peak = 0, sum = 0;
  for (float s : x) {
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
    sum += static_cast<double>(s) * s;
  }
  f.peakDb = Db(peak);
  f.rmsDb = Db(std::sqrt(sum / static_cast<double>(x.size())));
  // Half the peak is about 6 dB below it. In a silent clip the first sample already meets 0 >= 0,
  // giving 0.
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i]) >= peak * 0.5) {
      f.attackSeconds = static_cast<double>(i) / rate;
      break;
    }
  if (peak > 0) f.joinJump = std::fabs(static_cast<double>(x.back()) - x.front()) / peak;

  // Loudest 50 ms, by a running sum of squares.
  const size_t window = std::max<size_t>(1, static_cast<size_t>(0.05 * rate));
  double running = 0, loudest = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    running += static_cast<double>(x[i]) * x[i];
    // Drops the square that leaves the window: with a window of 3, i = 3 removes x[0].
    if (i >= window) running -= static_cast<double>(x[i - window]) * x[i - window];
    loudest = std::max(loudest, running);
  }
  // A clip shorter than the window is averaged over its own length.
  f.loudestDb = Db(std::sqrt(loudest / static_cast<double>(std::min(window, x.size()))));

  // Centroid of the power spectrum summed over Hann-windowed frames.
  const size_t n = 2048;
  std::vector<double> power(n / 2, 0);
  std::vector<std::complex<double>> frame(n);
  for (size_t start = 0; start < x.size(); start += n / 2) {
    for (size_t i = 0; i < n; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / (n - 1));
      frame[i] = start + i < x.size() ? x[start + i] * w : 0.0;
    }
    Fft(frame);
    // Bin 0 is the constant offset, and the upper half mirrors the lower for real input, so
    // neither is summed.
    for (size_t k = 1; k < n / 2; ++k) power[k] += std::norm(frame[k]);
  }
  double weighted = 0, total = 0;
  for (size_t k = 1; k < n / 2; ++k) {
    weighted += power[k] * (static_cast<double>(k) * rate / n);
    total += power[k];
  }
  f.centroidHz = total > 0 ? weighted / total : 0;
  return f;
}

}  // namespace SoundAnalysis
