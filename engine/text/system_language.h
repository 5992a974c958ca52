#pragma once
// The device's language, named in English as the app compares languages ("English", "German",
// "Spanish", "French", ...).
//
// Read from the POSIX locale settings: the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty. "Unknown" when none is, when it is "C" or "POSIX", or when its language is not one
// the table below names.

#include <string>
#include <string_view>

namespace engine {

std::string SystemLanguageName();
// The name for a locale text: "fr_FR.UTF-8" -> "French", "pt-BR" -> "Portuguese", "de" ->
// "German"; "Unknown" otherwise.
std::string LanguageNameOfLocale(std::string_view locale);

}  // namespace engine
