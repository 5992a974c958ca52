/*
 * Derives an English language name from the process environment. The first locale variable with a
 * value is reduced to its lower-case language code, which is then looked up in a fixed table.
 */
#include "engine/text/system_language.h"

#include <cstdlib>
#include <string_view>
#include <utility>

namespace engine {

namespace {

// Keys must be lower case, since the code is lowered before the comparison. Several codes may
// share a name, as "nb", "nn" and "no" do.
constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fi", "Finnish"},   {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},     {"hi", "Hindi"},     {"hu", "Hungarian"},  {"id", "Indonesian"},
    {"is", "Icelandic"},  {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"},  {"nl", "Dutch"},
    {"nn", "Norwegian"},  {"no", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},   {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"sv", "Swedish"},    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

}  // namespace

std::string LanguageNameOfLocale(std::string_view locale) {
  // Cuts off territory, encoding and modifier: "pt_BR.UTF-8" leaves "pt". With no delimiter, end
  // is npos and the whole text is the code.
  const size_t end = locale.find_first_of("_-.@");
  std::string code(locale.substr(0, end));
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const auto& [iso, name] : kLanguages)
    if (code == iso) return std::string(name);
  return "Unknown";
}

std::string SystemLanguageName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable decides even when its language is not in the table: LC_ALL=C
    // gives "Unknown" although LANG may be de_DE.
    if (value && *value) return LanguageNameOfLocale(value);
  }
  return "Unknown";
}

}  // namespace engine
