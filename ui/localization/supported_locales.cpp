/*
 * Decides whether a build variant offers a locale by searching the locale's description for that
 * variant's mark.
 */
#include "ui/localization/supported_locales.h"

#include <string>

#include "ui/helpers/extension_methods.h"

namespace {
LocaleUtil::BuildSource& Source() {
  // Constructed on first use, so a source can be set even while other files' statics are being
  // initialised.
  static LocaleUtil::BuildSource source;
  return source;
}
}  // namespace

void LocaleUtil::SetBuildSource(BuildSource source) {
  Source() = std::move(source);
}

LocaleUtil::Build LocaleUtil::CurrentBuild() {
  return Source() ? Source()() : Build::RealPrizing;
}

bool LocaleUtil::IsValid(SupportedLocales locale) {
  return IsValid(locale, CurrentBuild());
}

bool LocaleUtil::IsValid(SupportedLocales locale, Build build) {
  const std::string availability = ExtensionMethods::GetDescription(locale);
  return availability.find(build == Build::RealPrizing ? "RM" : "F2P") != std::string::npos;
}
