#pragma once
// The build variant: free-to-play or real prizing, and the prize market. Fixed for the run at
// start-up (the local cache's static members, local_cache.h); the default is the real-prize
// build for France. The command line selects another:
//
//   --build f2p|rm        (also --build=f2p)
//   --market de|es|fr|generic
//
// Values are matched ignoring case.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/enum_table.h"

enum class BuildType : int32_t { F2P = 0, RealPrizing = 1 };
ENGINE_ENUM(BuildType, "BuildType", F2P, RealPrizing)

// The description is what leaves the app (analytics, the country cookie, the locale test of
// the operator page address); the value indexes the market's page templates and store links.
enum class PrizingType : int32_t { Germany = 0, Spain = 1, France = 2, Generic = 3 };
ENGINE_ENUM_DESCRIBED(PrizingType, "PrizingType", (Germany, "DE"), (Spain, "ES"), (France, "FR"),
                      (Generic, "Generic"))

struct BuildVariant {
  BuildType buildType = BuildType::RealPrizing;
  PrizingType prizingType = PrizingType::France;
  bool operator==(const BuildVariant&) const = default;
};

struct BuildVariantArguments {
  BuildVariant variant;             // the defaults, changed by the flags that were valid
  std::vector<std::string> rest;    // every other argument, in order
  std::vector<std::string> errors;  // one text per bad flag (unknown value, missing value)
};

// Reads the two flags out of `args` (a flag given twice: the last valid one wins). Bad flags
// are reported in `errors` and through the log facade, and leave that choice at its default.
BuildVariantArguments ParseBuildVariantArguments(const std::vector<std::string>& args);
