#pragma once
// Seedable pseudo-random generator (PCG32). Its output depends only on the seed, never on the
// standard library, so seeded deals replay the same on every machine.

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Unbiased draw in [0, bound); 0 when bound is 0.
  uint32_t NextBelow(uint32_t bound);
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [0, 1).
  float Value();
  // Float in [min, max); min when max <= min.
  float Range(float min, float max);

  // The engine's shared generator, for code that draws without owning a generator; it starts
  // from an entropy seed, so each start of the program draws differently until it is seeded.
  static Random& Shared();
  // A fresh seed per call, from a generator seeded once per process from the system's entropy
  // (std::random_device). Safe from any thread.
  static uint64_t EntropySeed();

  static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

 private:
  uint64_t state_ = 0;
  static constexpr uint64_t kIncrement = 0xda3e39cb94b95bdbULL;
};

}  // namespace engine
