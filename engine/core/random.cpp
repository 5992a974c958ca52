/*
 * Steps a 64-bit state with a multiply and an add, and derives each 32-bit output from the state
 * before the step. The bounded, integer and float draws build on that output, so one seed fixes
 * their whole sequence.
 */
#include "engine/core/random.h"

#include <mutex>
#include <random>

namespace engine {

void Random::Seed(uint64_t seed) {
  state_ = 0;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + kIncrement;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::NextBelow(uint32_t bound) {
  if (bound == 0) return 0;
  // Lemire's multiply-and-reject: exact uniformity without division in the common case.
  uint64_t m = static_cast<uint64_t>(NextU32()) * bound;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < bound) {
    // Equals 2^32 mod bound: for bound 10 it is 6, so a draw with low below 6 is repeated and each
    // result keeps the same number of draws.
    uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * bound;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<uint32_t>(m >> 32);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since INT_MIN to INT_MAX spans 4294967295, which overflows int but fits
  // uint32_t.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + NextBelow(span));
}

float Random::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  if (max <= min) return min;
  float v = min + (max - min) * Value();
  // Rounding can lift v to max, which the range excludes.
  return v < max ? v : min;
}

Random& Random::Shared() {
  static Random shared(EntropySeed());
  return shared;
}

uint64_t Random::EntropySeed() {
  static std::mutex mutex;
  static Random source = [] {
    std::random_device device;
    const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    return Random(seed);
  }();
  std::lock_guard lock(mutex);
  return (static_cast<uint64_t>(source.NextU32()) << 32) | source.NextU32();
}

}  // namespace engine
