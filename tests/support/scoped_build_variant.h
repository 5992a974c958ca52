#pragma once
// Keeps the build's static choices (LocalCache's BuildType, PrizingType and Debug) for a scope:
// a test that changes them leaves them as it found them, even when an assertion ends it early.
//
//   testing_support::ScopedBuildVariant free({BuildType::F2P, PrizingType::Generic});

#include "data/build_variant.h"
#include "data/local_cache.h"

namespace testing_support {

class ScopedBuildVariant {
 public:
  ScopedBuildVariant() = default;
  explicit ScopedBuildVariant(const BuildVariant& variant) { LocalCache::ApplyBuildVariant(variant); }
  ~ScopedBuildVariant() {
    LocalCache::BuildType = saved_.buildType;
    LocalCache::PrizingType = saved_.prizingType;
    LocalCache::Debug = debug_;
  }
  ScopedBuildVariant(const ScopedBuildVariant&) = delete;
  ScopedBuildVariant& operator=(const ScopedBuildVariant&) = delete;

 private:
  BuildVariant saved_ = LocalCache::CurrentBuildVariant();
  bool debug_ = LocalCache::Debug;
};

}  // namespace testing_support
