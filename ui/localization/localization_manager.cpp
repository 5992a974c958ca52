/*
 * Loads a locale's XML strings into a table and answers text lookups from it, with formatting,
 * plural and ordinal rules per locale. SetLanguage parses into a local table and then replaces the
 * table, the locale and the culture together; GetString and HasTranslationForKey read that table.
 * A lookup in another locale bypasses it and searches that locale's resource directly. Both kinds
 * of lookup finish in FormatText, which uses the current culture.
 */
#include "ui/localization/localization_manager.h"

#include <algorithm>

#include "engine/data/xml.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "framework/zj_debug.h"

namespace {

// The search resumes after the inserted text, so a replacement is never scanned again. `from` must
// not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Rules 4 to 6 for one entry.
std::string EntryText(const engine::xml::Node& entry) {
  std::string text = entry.InnerText();
  const std::vector<engine::xml::Node> children = entry.Children();
  // A single plain text child leaves the placeholders alone: "a{space}b" stays as written, while
  // the same text inside a nested element becomes "a b".
  const bool marked = children.size() > 1 || (children.size() == 1 && children[0].IsElement());
  if (marked) {
    ReplaceAll(text, "{space}", " ");
    ReplaceAll(text, "{newline}", "\n");
  }
  ReplaceAll(text, "\\n", "\n");
  return text;
}

// The teens are tested on the last two digits before the last digit decides: 112 gives "th", 121
// gives "st".
std::string_view Suffix(int64_t number) {
  const int64_t n = number < 0 ? -number : number;
  if (n % 100 >= 11 && n % 100 <= 19) return "th";
  switch (n % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace

bool LocalizationManager::ParseStringTable(std::string_view xml, StringTable& out,
                                           std::string* error) {
  engine::xml::Document doc = engine::xml::Document::Parse(xml);
  if (!doc.Ok()) {
    if (error) *error = doc.Error();
    return false;
  }
  for (const engine::xml::Node& entry : doc.Root().Children()) {
    if (!entry.IsElement()) continue;
    const std::string key(entry.AttributeValue("name").value_or(std::string_view()));
    std::string text = EntryText(entry);
    // Skipped before the duplicate test, so an empty entry may repeat a key without making the
    // table fail.
    if (key.empty() || text.empty()) continue;
    if (out.contains(key)) {
      if (error) *error = "the key \"" + key + "\" is there twice";
      return false;
    }
    out.emplace(key, std::move(text));
  }
  return true;
}

// Stops at the first match and builds no table, so duplicate keys go unnoticed here. An entry
// without a name never matches, not even an empty `key`, since an absent attribute differs from an
// empty one.
std::optional<std::string> LocalizationManager::FindInStringTable(std::string_view xml,
                                                                  std::string_view key) {
  engine::xml::Document doc = engine::xml::Document::Parse(xml);
  if (!doc.Ok()) return std::nullopt;
  for (const engine::xml::Node& entry : doc.Root().Children()) {
    if (!entry.IsElement()) continue;
    if (entry.AttributeValue("name") == key) return EntryText(entry);
  }
  return std::nullopt;
}

std::optional<std::string> LocalizationManager::LoadResource(std::string_view path) const {
  return resourceLoader ? resourceLoader(path) : engine::LoadTextResource(path);
}

bool LocalizationManager::SetLanguage(SupportedLocales locale, std::function<void()> onComplete) {
  // Selecting the current locale again does not reread its resource.
  if (locale == _currentLocale) {
    if (onComplete) onComplete();
    return true;
  }
  if (locale == SupportedLocales::Unknown) {
    ZJDebug::LogError(std::string(kLogTag) + "Cannot select the locale Unknown");
    return false;
  }
  const std::string code = GetLocaleString(locale);
  ZJDebug::Log("Language Selected: " + engine::NameOf(locale) + " (" + code + ")");

  const std::string path = ResourcePath(code);
  std::optional<std::string> xml = LoadResource(path);
  if (!xml) {
    ZJDebug::LogError(std::string(kLogTag) + "Locale Resource Not Found: " + path);
    return false;
  }
  StringTable table;
  table.reserve(kInitialCapacity);
  std::string error;
  if (!ParseStringTable(*xml, table, &error)) {
    ZJDebug::LogError(std::string(kLogTag) + "Locale Resource Malformed: " + path + ": " + error);
    return false;
  }
  // Everything that can fail has been done by now, so an early return above leaves the old state
  // whole. The callback comes last and therefore sees the new table, locale and culture.
  words = std::move(table);
  _currentLocale = locale;
  // A code the culture lookup refuses falls back to the invariant culture, so the previous
  // locale's number formats do not linger.
  if (!engine::SetCurrentCulture(code)) engine::SetCurrentCulture(engine::Culture::Invariant());
  if (onComplete) onComplete();
  return true;
}

std::string LocalizationManager::FormatText(std::string_view key, const std::string& text,
                                            std::span<const engine::FormatArg> args) const {
  // Without arguments the text is not parsed as a format, so any braces in it come through
  // literally.
  if (args.empty()) return text;
  engine::FormatResult r = engine::TryFormat(engine::CurrentCulture(), text, args);
  if (r.ok) return std::move(r.text);
  ZJDebug::LogError(std::string(kLogTag) + "Invalid Number Of Args Passed Into Key " +
                    std::string(key));
  return text;
}

std::string LocalizationManager::GetString(std::string_view key,
                                           std::span<const engine::FormatArg> args) const {
  if (key.find(' ') != std::string_view::npos) {
    ZJDebug::LogError(std::string(kLogTag) + "Found a key with a space = bad " + std::string(key));
    return {};
  }
  // The default iterator only fills the gap when no table is loaded; the next test checks `words`
  // first, so it is never compared.
  auto it = words ? words->find(key) : StringTable::const_iterator();
  if (!words || it == words->end()) {
    ZJDebug::LogError(std::string(kLogTag) + "Key " + std::string(key) + " not found in locale");
    return {};
  }
  return FormatText(key, it->second, args);
}

std::string LocalizationManager::GetString(SupportedLocales locale, std::string_view key,
                                           std::span<const engine::FormatArg> args) const {
  // Any other locale has its resource loaded and parsed on every call, which makes this overload
  // costly for repeated use. Its arguments are still formatted in the current culture, not in that
  // of `locale`.
  if (locale == _currentLocale) return GetString(key, args);
  std::optional<std::string> text;
  // A missing resource, malformed XML and an absent key all leave `text` empty and share the error
  // below.
  if (std::optional<std::string> xml = LoadResource(ResourcePath(GetLocaleString(locale))))
    text = FindInStringTable(*xml, key);
  if (!text) {
    ZJDebug::LogError("Can't find Localization for Lang: " + engine::NameOf(locale) +
                      ", Key: " + std::string(key));
    return {};
  }
  return FormatText(key, *text, args);
}

// Logs nothing, so it can probe for optional keys. GetString does not filter the untranslated
// marker and would return it as the text.
bool LocalizationManager::HasTranslationForKey(std::string_view key) const {
  if (!words) return false;
  auto it = words->find(key);
  return it != words->end() && it->second != kUntranslated;
}

std::string LocalizationManager::GetOrdinalString(int32_t number) const {
  const std::string n = std::to_string(number);
  switch (_currentLocale) {
    case SupportedLocales::French:
      return n + "<sup>" + (number == 1 ? "er" : "e");
    case SupportedLocales::Italian:
      return n + "\u00B0";
    case SupportedLocales::Portuguese:
      return n + "\u00BA";  // the ordinal indicator, as Portuguese writes "1º"
    case SupportedLocales::Russian:
      return n + "-\u0435";  // "1-е" (место): the same for every place
    case SupportedLocales::German:
      return n + ".";
    case SupportedLocales::Spanish:
      return n + ".\u00BA";
    // Locales without a case of their own get the English suffixes, as does Unknown before the
    // first load.
    default:
      return n + "<sup>" + std::string(Suffix(number));
  }
}

std::string LocalizationManager::PluralKey(SupportedLocales locale, std::string_view key,
                                           int64_t count) {
  const int64_t n = count < 0 ? -count : count;
  std::string form(key);
  if (locale == SupportedLocales::Russian) {
    // Russian goes by the last digits: 1 and 21 use the key itself, 11 and 111 "_plural", 3 and 22
    // "_few", 12 to 14 "_plural", as do 0 and 5.
    if (n % 10 == 1 && n % 100 != 11) return form;
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return form + "_few";
    return form + "_plural";
  }
  if (n == 1 || (n == 0 && locale == SupportedLocales::French)) return form;
  return form + "_plural";
}

std::string LocalizationManager::GetLanguageString(SupportedLocales locale) const {
  // Widened and range-checked before indexing, because the enumeration can hold values with no
  // slot in the list.
  const auto i = static_cast<int64_t>(locale);
  if (i < 0 || i >= static_cast<int64_t>(_languageStrings.size())) return {};
  return _languageStrings[static_cast<size_t>(i)];
}

std::string LocalizationManager::GetLocaleString(SupportedLocales locale) const {
  // The fallback is whatever code stands first in the list; the literal serves only when the list
  // is empty.
  const std::string first = _supportedTextLocales.empty() ? "en" : _supportedTextLocales.front();
  const auto i = static_cast<int64_t>(locale);
  if (i < 0 || i >= static_cast<int64_t>(_supportedTextLocales.size())) return first;
  const std::string& code = _supportedTextLocales[static_cast<size_t>(i)];
  return code.empty() ? first : code;
}

std::string LocalizationManager::GetVoiceLocaleString(SupportedLocales locale) const {
  const std::string code = GetLocaleString(locale);
  // Needs an exact match with the text code: "de" is kept, while "es" has no voice entry and gives
  // the first one, "en".
  if (std::find(_supportedVoiceLocales.begin(), _supportedVoiceLocales.end(), code) !=
      _supportedVoiceLocales.end())
    return code;
  return _supportedVoiceLocales.empty() ? "en" : _supportedVoiceLocales.front();
}
