#pragma once
// The locales the app can speak, and which build variant offers which.
//
// A member's value is also its index into the localization manager's name and code tables
// (slots 5, 6, 9, 10 and 11 have no member). Each member but `Unknown` carries, as its
// description, the build variants that offer it: "F2P" (free build), "RM" (real-prize build).

#include <cstdint>
#include <functional>

#include "engine/data/enum_table.h"

enum class SupportedLocales : int32_t {
  Unknown = -1,
  English = 0,
  German = 1,
  Spanish = 2,
  French = 3,
  Italian = 4,
  Portuguese = 7,
  Russian = 8,
};

ENGINE_ENUM_DESCRIBED(SupportedLocales, "SupportedLocales", (Unknown, ""), (English, "F2P,RM"),
                      (German, "RM"), (Spanish, "F2P,RM"), (French, "F2P,RM"), (Italian, "F2P"),
                      (Portuguese, "F2P"), (Russian, "F2P"))

class LocaleUtil {
 public:
  // The build variants, numbered as the local cache's build type.
  enum class Build : int32_t { F2P = 0, RealPrizing = 1 };
  using BuildSource = std::function<Build()>;

  // True when the locale's availability text contains "RM" in the real-prize build, "F2P" in
  // the free build. `Unknown` (no description: its name is read) is never valid.
  static bool IsValid(SupportedLocales locale);
  static bool IsValid(SupportedLocales locale, Build build);

  // Where the build variant comes from; until one is set (and after setting null), the
  // real-prize build, which is what the app's data hub sets.
  static void SetBuildSource(BuildSource source);
  static Build CurrentBuild();
};
