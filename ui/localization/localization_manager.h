#pragma once
// Every text the player reads, looked up by key in the current locale's string table.
//
// String tables: one XML text resource per locale, "localization/values-<code>/strings".
// Reading rules (ParseStringTable):
//   1. The root is the document element (whatever its name), so a table that starts with a
//      comment or has no XML declaration still reads.
//   2. The root's element children, in document order, are the entries (any element name);
//      comments, text and other nodes are skipped.
//   3. The key is the entry's attribute "name"; an entry without one has no key.
//   4. The text is the entry's inner text: all text inside it, markup elements removed.
//   5. Only when the entry has more than one child node, or its one child is an element (mixed
//      or marked-up content), "{space}" becomes a space and "{newline}" a line feed.
//   6. In every text, a backslash followed by "n" becomes a line feed.
//   7. An entry with an empty key or empty text is skipped.
//   8. A key that is already in the table is an error.
// "<<<>>>" marks an entry that exists but is not translated yet.
//
// Changing the locale (`SetLanguage`) reads the whole new table first and replaces the current
// one only when that succeeded. A missing resource, text that is not well-formed XML or a
// duplicate key is logged and reported (false): the current table, locale and culture stay and
// the callback is not called. On success the formatter's culture (engine::SetCurrentCulture)
// follows the locale.
//
// Lookups never fail the caller: problems are logged through the log facade and give the empty
// text (or, on a formatting error, the unformatted text). Main thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/format.h"
#include "framework/core/nq_singleton.h"
#include "ui/localization/supported_locales.h"

class LocalizationManager : public NQSingleton<LocalizationManager> {
 public:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using StringTable = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;
  using ResourceLoader = std::function<std::optional<std::string>(std::string_view path)>;

  static constexpr std::string_view kUntranslated = "<<<>>>";
  static constexpr size_t kInitialCapacity = 600;
  static constexpr std::string_view kLogTag = "<color=#FFAA00>[Localization]</color> ";

  // Indexed by locale value; slots without a member included.
  std::vector<std::string> _languageStrings = {"English",  "Deutsch", "español", "français",
                                               "italiano", "日本語",  "melayu",  "Português",
                                               "русский",  "中国",    "中國",    "XTest"};
  std::vector<std::string> _supportedTextLocales = {"en", "de", "es", "fr",    "it",    "ja",
                                                    "ms", "pt", "ru", "zh-cn", "zh-tw", "xx"};
  std::vector<std::string> _supportedVoiceLocales = {"en", "ja", "fr", "de"};

  // Reads text resources; null (the default): engine::LoadTextResource.
  ResourceLoader resourceLoader;

  // Makes `locale` current by loading its table; `onComplete` runs after a successful load, or at
  // once when `locale` is already current. False when the table could not be loaded (see above)
  // or `locale` is `Unknown`.
  bool SetLanguage(SupportedLocales locale, std::function<void()> onComplete = {});

  std::string GetString(std::string_view key) const {
    return GetString(key, std::span<const engine::FormatArg>());
  }
  std::string GetString(std::string_view key, std::span<const engine::FormatArg> args) const;
  std::string GetString(std::string_view key, std::initializer_list<engine::FormatArg> args) const {
    return GetString(key, std::span<const engine::FormatArg>(args.begin(), args.size()));
  }
  // The text in any locale: the current one as above, another one read afresh from its resource
  // (the current table is not touched).
  std::string GetString(SupportedLocales locale, std::string_view key,
                        std::span<const engine::FormatArg> args = {}) const;
  std::string GetString(SupportedLocales locale, std::string_view key,
                        std::initializer_list<engine::FormatArg> args) const {
    return GetString(locale, key, std::span<const engine::FormatArg>(args.begin(), args.size()));
  }

  // The text of `key` from the registered manager; the key itself when none is registered
  // (widgets and documents that can run without one).
  static std::string TextOf(std::string_view key,
                            std::initializer_list<engine::FormatArg> args = {}) {
    if (!Exists()) return std::string(key);
    return Instance()->GetString(key, args);
  }

  // The key of the form of `key` that goes with `count` in `locale`: `key` itself for one,
  // `key` + "_few" for Russian's few (2-4, 22-24 ..., not 12-14), `key` + "_plural" for every
  // other count (French counts 0 as one). Every table holds all three forms.
  static std::string PluralKey(SupportedLocales locale, std::string_view key, int64_t count);
  std::string PluralKey(std::string_view key, int64_t count) const {
    return PluralKey(_currentLocale, key, count);
  }

  // The current table holds `key` with a text other than "<<<>>>".
  bool HasTranslationForKey(std::string_view key) const;
  // The number as an ordinal in the current locale (French "1<sup>er", Italian "3°",
  // Portuguese "3º", German "3.", Spanish "3.º", Russian "3-е", English "21<sup>st"; the "<sup>"
  // tag is left open).
  std::string GetOrdinalString(int32_t number) const;

  SupportedLocales GetCurrentLanguage() const { return _currentLocale; }
  // The language's own name; empty outside the table.
  std::string GetLanguageString(SupportedLocales locale) const;
  std::string GetCurrentLanguageString() const { return GetLanguageString(_currentLocale); }
  // The text locale code; "en" for an empty slot or a value outside the table (Unknown).
  std::string GetLocaleString(SupportedLocales locale) const;
  std::string GetCurrentLocaleString() const { return GetLocaleString(_currentLocale); }
  std::string GetVoiceLocaleString(SupportedLocales locale) const;
  // The hook for per-locale fonts: returns the font it is given.
  std::string GetFont(const std::string& font) const { return font; }

  // Whether a table has been loaded, and how many entries it holds.
  bool HasTable() const { return words.has_value(); }
  size_t WordCount() const { return words ? words->size() : 0; }

  static std::string ResourcePath(std::string_view code) {
    return "localization/values-" + std::string(code) + "/strings";
  }
  // Reads a whole table into `out` (rules 1 to 8). False with `error` set for text that is not
  // well-formed XML or a duplicate key; `out` then holds the entries before the fault.
  static bool ParseStringTable(std::string_view xml, StringTable& out,
                               std::string* error = nullptr);
  // The first entry named `key` (rules 1 to 6, empty texts included); nothing when the text is
  // not well-formed or no entry has that name.
  static std::optional<std::string> FindInStringTable(std::string_view xml, std::string_view key);

 protected:
  // Registers the singleton, before any NQInitialize of its scene runs.
  void OnCreated() override { SetUpInstance(); }

 private:
  std::optional<std::string> LoadResource(std::string_view path) const;
  std::string FormatText(std::string_view key, const std::string& text,
                         std::span<const engine::FormatArg> args) const;

  SupportedLocales _currentLocale = SupportedLocales::Unknown;
  std::optional<StringTable> words;
};
