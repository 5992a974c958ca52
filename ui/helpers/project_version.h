#pragma once
// The app's full version: the application version (set by the build, TRAINER_APP_VERSION) and
// the build number.

#include <string>

class ProjectVersion {
 public:
  static inline std::string build = "635";

  // The application version as the build sets it ("1.0.0").
  static std::string ApplicationVersion();
  // ApplicationVersion() + "." + build; sent with analytics events as the build number.
  static std::string VersionNumber() { return ApplicationVersion() + "." + build; }
};
