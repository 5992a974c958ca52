/*
 * Tests the localization layer from the parsing of a single string table up to the tables shipped
 * with the program. The fixture feeds the manager from a map of texts and counts its reads, so a
 * test can tell a reload from a lookup in the table already held. Selecting a language swaps
 * table, locale and culture together, and most fixture tests depend on such a selection having
 * succeeded first. Static rules such as plural keys and locales per build are checked without a
 * table, and the last tests compare the shipped tables with the English one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/ui/label.h"
#include "framework/zj_debug.h"
#include "ui/localization/localization_manager.h"
#include "ui/localization/localizer.h"
#include "ui/localization/supported_locales.h"

using engine::LogLevel;
using Table = LocalizationManager::StringTable;

namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Wraps the entries in a declaration and a single root element. Anything appended to the result is
// therefore a second root, which makes the document malformed; some cases use exactly that.
std::string Doc(const std::string& entries) {
  return std::string(kDeclaration) + "<resources>\n" + entries + "\n</resources>\n";
}

// A manager whose resources come from a map of path -> text; counts the reads.
struct LocalizationFixture : ::testing::Test {
  // SetLanguage changes the engine's current culture, so each fixture test runs inside a scoped
  // one and starts from the invariant culture.
  engine::ScopedCulture culture{engine::Culture::Invariant()};
  engine::World world;
  LocalizationManager* manager =
      world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  // Starts with en, fr, es and it. A test can add or replace entries later, since the loader looks
  // in the map at every call.
  std::map<std::string, std::string> files;
  int reads = 0;

  LocalizationFixture() {
    manager->resourceLoader = [this](std::string_view path) -> std::optional<std::string> {
      // Counted before the lookup, so a request for a path that is not in the map counts as a read
      // too.
      ++reads;
      auto it = files.find(std::string(path));
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    files["localization/values-en/strings"] = Doc(R"(<string name="greeting">Hello</string>
               <string name="points">{0} points</string>
               <string name="second">{1} of them</string>
               <string name="big">{0:N0} chips</string>
               <string name="todo">&lt;&lt;&lt;&gt;&gt;&gt;</string>
               <string name="with space">never</string>
               <string name="only_en">English only</string>)");
    files["localization/values-fr/strings"] = Doc(R"(<string name="greeting">Bonjour</string>
               <string name="points">{0} points</string>
               <string name="big">{0:N0} jetons</string>)");
    // The extra element after the closing root makes this document malformed, although its
    // greeting entry is in order.
    files["localization/values-es/strings"] =
        Doc("<string name=\"greeting\">Hola</string>") + "<extra/>";
    // Well-formed XML, but the key appears twice, so the table is refused. Together with Spanish
    // this covers two different ways for a locale to be malformed.
    files["localization/values-it/strings"] =
        Doc(R"(<string name="greeting">Ciao</string><string name="greeting">Salve</string>)");
  }
};

}  // namespace

TEST(StringTable, ParseRules) {
  struct Row {
    const char* name;
    std::string xml;
    std::map<std::string, std::string> expected;  // the whole table
  };
  // The content of an entry decides about its tokens. Text alone, or a single CDATA section, keeps
  // {space} and {newline} as written. With a child element the tags are dropped, the texts joined
  // and the tokens replaced, so "one", a bold "two", {space} and "three" become "onetwo three". In
  // the raw strings a backslash and an n are two characters, while the expected column holds a
  // real line feed.
  const std::vector<Row> rows = {
      {"plain text keeps tokens",
       Doc(R"(<string name="a">one{space}two{newline}three</string>)"),
       {{"a", "one{space}two{newline}three"}}},
      {"mixed content replaces tokens and drops markup",
       Doc(R"(<string name="a">one<b>two</b>{space}three{newline}four</string>)"),
       {{"a", "onetwo three\nfour"}}},
      {"a single element child counts as marked up",
       Doc(R"(<string name="a"><b>x{space}y</b></string>)"),
       {{"a", "x y"}}},
      {"a single CDATA child keeps tokens",
       Doc(R"(<string name="a"><![CDATA[x{space}<b>]]></string>)"),
       {{"a", "x{space}<b>"}}},
      {"backslash n is a line feed everywhere",
       Doc(R"(<string name="p">a\nb</string><string name="m">a<i/>\nb</string>)"),
       {{"p", "a\nb"}, {"m", "a\nb"}}},
      {"empty, blank and nameless entries are skipped",
       Doc(R"(<string name="e"/><string name="w">   </string><string>no key</string>
              <string name="">no key either</string><string name="k">kept</string>)"),
       {{"k", "kept"}}},
      {"comments, text and any element names",
       Doc(R"(<!-- group --><item name="a">A</item>stray text<?pi x?><entry name="b">B</entry>)"),
       {{"a", "A"}, {"b", "B"}}},
      {"edge spaces and escaped tags are kept",
       Doc(R"(<string name="g">Guest </string><string name="c">&lt;color={0}&gt;Yes&lt;/color&gt;</string>)"),
       {{"g", "Guest "}, {"c", "<color={0}>Yes</color>"}}},
      {"the untranslated marker is an ordinary text",
       Doc(R"(<string name="t">&lt;&lt;&lt;&gt;&gt;&gt;</string>)"),
       {{"t", "<<<>>>"}}},
      {"no declaration: the document element is still the root",
       R"(<resources><string name="a">A</string></resources>)",
       {{"a", "A"}}},
      {"a comment before the root",
       std::string(kDeclaration) + "<!-- c --><any><string name=\"a\">A</string></any>",
       {{"a", "A"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Table table;
    std::string error;
    ASSERT_TRUE(LocalizationManager::ParseStringTable(r.xml, table, &error)) << error;
    // Compared as a whole in an ordered map, so an entry that should have been skipped fails the
    // row just as a lost one does.
    const std::map<std::string, std::string> got(table.begin(), table.end());
    EXPECT_EQ(got, r.expected);
  }
}

TEST(StringTable, DuplicateKeysAndMalformedTextAreErrors) {
  struct Row {
    const char* name;
    std::string xml;
    const char* error;
  };
  // The last column is a fragment of the expected message. A duplicate is reported with its key in
  // quotes, while broken XML is reported with the word "line".
  const Row rows[] = {
      {"duplicate key", Doc(R"(<s name="a">1</s><s name="b">2</s><s name="a">3</s>)"), "\"a\""},
      {"unclosed element", Doc(R"(<s name="a">1)"), "line"},
      {"two roots", Doc("") + "<more/>", "line"},
      {"not XML", "just text", "line"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Table table;
    std::string error;
    EXPECT_FALSE(LocalizationManager::ParseStringTable(r.xml, table, &error));
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
  // The other-locale lookup takes the first match, empty texts included.
  const std::string xml = Doc(R"(<s name="a">first</s><s name="a">second</s><s name="e"/>)");
  // The document has a duplicate key, which ParseStringTable refuses, yet this lookup answers from
  // it. An empty string means that the entry exists without text; no value means that there is no
  // such entry or that the document cannot be read.
  EXPECT_EQ(LocalizationManager::FindInStringTable(xml, "a"), "first");
  EXPECT_EQ(LocalizationManager::FindInStringTable(xml, "e"), "");
  EXPECT_EQ(LocalizationManager::FindInStringTable(xml, "x"), std::nullopt);
  EXPECT_EQ(LocalizationManager::FindInStringTable("<broken", "a"), std::nullopt);
}

// A change of language either succeeds completely or leaves everything as it was. French is made
// current first, then each failing locale is tried and the table, locale, culture and callback
// count are compared with the French state.
TEST_F(LocalizationFixture, FailedLocaleChangesKeepTheCurrentTableLocaleAndCulture) {
  EXPECT_EQ(manager->GetCurrentLanguage(), SupportedLocales::Unknown);
  EXPECT_FALSE(manager->HasTable());
  EXPECT_EQ(LocalizationManager::Instance(), manager) << "registered when created";

  int completed = 0;
  auto done = [&] { ++completed; };
  ZJDebug::Capture log;
  ASSERT_TRUE(manager->SetLanguage(SupportedLocales::French, done));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Language Selected: French (fr)"));
  EXPECT_EQ(engine::CurrentCulture().code, "fr");
  EXPECT_EQ(manager->WordCount(), 3u);

  // Forgets the read of the first French selection, so the count shows only what the repeated
  // selection does.
  reads = 0;
  EXPECT_TRUE(manager->SetLanguage(SupportedLocales::French, done));
  EXPECT_EQ(completed, 2) << "already current: called at once";
  EXPECT_EQ(reads, 0) << "nothing reloaded";

  struct Row {
    SupportedLocales locale;
    const char* error;
  };
  // Four different failures: German has no entry in the map, Spanish has two roots, Italian
  // repeats a key, and Unknown cannot be selected at all.
  const Row failures[] = {
      {SupportedLocales::German, "Locale Resource Not Found: localization/values-de/strings"},
      {SupportedLocales::Spanish, "Locale Resource Malformed: localization/values-es/strings"},
      {SupportedLocales::Italian, "Locale Resource Malformed: localization/values-it/strings"},
      {SupportedLocales::Unknown, "Cannot select the locale Unknown"},
  };
  for (const Row& f : failures) {
    SCOPED_TRACE(f.error);
    // Removes the messages of earlier rows, so the error looked for must come from this one.
    log.Clear();
    EXPECT_FALSE(manager->SetLanguage(f.locale, done));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             std::string("<color=#FFAA00>[Localization]</color> ") + f.error));
    EXPECT_EQ(completed, 2) << "no callback after a failure";
    EXPECT_EQ(manager->GetCurrentLanguage(), SupportedLocales::French);
    EXPECT_EQ(manager->WordCount(), 3u) << "no entry of the failed table, none lost";
    EXPECT_EQ(manager->GetString("greeting"), "Bonjour");
    EXPECT_EQ(engine::CurrentCulture().code, "fr");
  }
  // Re-selecting the locale that stayed current is a true success: its texts are all there.
  EXPECT_TRUE(manager->SetLanguage(SupportedLocales::French, done));
  EXPECT_EQ(completed, 3);
  // The group separator is a no-break space, as French uses it, so 1234 is written with the
  // culture of the locale and not only with its text.
  EXPECT_EQ(manager->GetString("big", {1234}), "1\u00A0234 jetons");

  // The callback may be left out. This also shows that a good selection still works after the
  // failures.
  ASSERT_TRUE(manager->SetLanguage(SupportedLocales::English));
  EXPECT_EQ(engine::CurrentCulture().code, "en");
  EXPECT_EQ(manager->GetString("greeting"), "Hello");
}

TEST_F(LocalizationFixture, LookupsWithAndWithoutArguments) {
  struct Row {
    const char* key;
    std::vector<engine::FormatArg> args;
    const char* text;
    const char* error;  // logged error fragment; null for none
  };
  // Without arguments a text comes back unformatted, so "{0} points" stays as it is. Extra
  // arguments are ignored. "{1} of them" needs two arguments, as its index is 1; with only one the
  // raw text is returned and an error logged. The key with a space is in the table, yet the lookup
  // gives an empty text and an error.
  const std::vector<Row> rows = {
      {"greeting", {}, "Hello", nullptr},
      {"points", {}, "{0} points", nullptr},
      {"points", {7}, "7 points", nullptr},
      {"points", {"seven", "extra"}, "seven points", nullptr},
      {"second", {1}, "{1} of them", "Invalid Number Of Args Passed Into Key second"},
      {"big", {1234567}, "1,234,567 chips", nullptr},
      {"todo", {}, "<<<>>>", nullptr},
      {"missing", {}, "", "Key missing not found in locale"},
      {"with space", {}, "", "Found a key with a space = bad with space"},
  };
  {
    ZJDebug::Capture log;
    EXPECT_EQ(manager->GetString("greeting"), "") << "no table yet";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Key greeting not found in locale"));
  }
  ASSERT_TRUE(manager->SetLanguage(SupportedLocales::English));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    ZJDebug::Capture log;
    // The arguments go in as a span. An empty one must behave like a call without arguments, as
    // the rows for "greeting" and "points" show.
    EXPECT_EQ(manager->GetString(r.key, std::span<const engine::FormatArg>(r.args)), r.text);
    if (r.error) {
      EXPECT_TRUE(log.Contains(LogLevel::Error,
                               std::string("<color=#FFAA00>[Localization]</color> ") + r.error));
    } else {
      // Checked for the rows without an error too, so a lookup that gives the right text but
      // complains in the log still fails.
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
  }
  EXPECT_TRUE(manager->HasTranslationForKey("greeting"));
  // GetString returns the marker for this key like any other text, but it does not count as a
  // translation.
  EXPECT_FALSE(manager->HasTranslationForKey("todo"));
  EXPECT_FALSE(manager->HasTranslationForKey("missing"));
}

// A text can be asked for in another locale without switching to it. Such a lookup goes through
// the loader each time and must not touch the current table, which the checks at the end confirm
// by locale and entry count.
TEST_F(LocalizationFixture, LookupInAnotherLocaleReadsItsResourceAndLeavesTheTableAlone) {
  ASSERT_TRUE(manager->SetLanguage(SupportedLocales::English));
  reads = 0;
  EXPECT_EQ(manager->GetString(SupportedLocales::French, "points", {3}), "3 points");
  EXPECT_EQ(manager->GetString(SupportedLocales::French, "greeting"), "Bonjour");
  EXPECT_EQ(reads, 2) << "read afresh each time";
  EXPECT_EQ(manager->GetString(SupportedLocales::English, "greeting"), "Hello");
  EXPECT_EQ(reads, 2) << "the current locale uses its table";

  struct Row {
    SupportedLocales locale;
    const char* key;
    const char* logged;
  };
  // Three causes give one result. French lacks the key, German has no resource and Spanish is
  // malformed, although its text contains the greeting. In each case the answer is empty and the
  // same kind of message is logged once.
  const Row misses[] = {
      {SupportedLocales::French, "only_en",
       "Can't find Localization for Lang: French, Key: only_en"},
      {SupportedLocales::German, "greeting",
       "Can't find Localization for Lang: German, Key: greeting"},
      {SupportedLocales::Spanish, "greeting",
       "Can't find Localization for Lang: Spanish, Key: greeting"},
  };
  for (const Row& m : misses) {
    ZJDebug::Capture log;
    EXPECT_EQ(manager->GetString(m.locale, m.key), "");
    EXPECT_EQ(log.CountExact(m.logged), 1) << m.logged;
  }
  EXPECT_EQ(manager->GetCurrentLanguage(), SupportedLocales::English);
  EXPECT_EQ(manager->WordCount(), 7u);
}

TEST_F(LocalizationFixture, OrdinalsPerLocale) {
  // Ordinals need only a selected locale, so a table with one entry is enough. The Spanish and
  // Italian texts replace the fixture's malformed ones, and the other three locales had none;
  // without these lines SetLanguage would fail for them.
  files["localization/values-de/strings"] = Doc("<s name=\"a\">a</s>");
  files["localization/values-es/strings"] = Doc("<s name=\"a\">a</s>");
  files["localization/values-it/strings"] = Doc("<s name=\"a\">a</s>");
  files["localization/values-pt/strings"] = Doc("<s name=\"a\">a</s>");
  files["localization/values-ru/strings"] = Doc("<s name=\"a\">a</s>");
  struct Row {
    SupportedLocales locale;
    int number;
    const char* text;
  };
  // English goes by the last digit except for numbers ending in 11, 12 or 13: 21 takes "st" and
  // 1001 too, but 111 takes "th". French has a form of its own for 1 alone, so 21 gets the general
  // ending. In the other locales the rows show one ending whatever the number.
  const Row rows[] = {
      {SupportedLocales::English, 1, "1<sup>st"},
      {SupportedLocales::English, 2, "2<sup>nd"},
      {SupportedLocales::English, 3, "3<sup>rd"},
      {SupportedLocales::English, 4, "4<sup>th"},
      {SupportedLocales::English, 11, "11<sup>th"},
      {SupportedLocales::English, 12, "12<sup>th"},
      {SupportedLocales::English, 13, "13<sup>th"},
      {SupportedLocales::English, 21, "21<sup>st"},
      {SupportedLocales::English, 22, "22<sup>nd"},
      {SupportedLocales::English, 111, "111<sup>th"},
      {SupportedLocales::English, 0, "0<sup>th"},
      {SupportedLocales::English, 1001, "1001<sup>st"},
      {SupportedLocales::German, 2, "2."},
      {SupportedLocales::Spanish, 13, "13.\u00BA"},
      {SupportedLocales::French, 1, "1<sup>er"},
      {SupportedLocales::French, 2, "2<sup>e"},
      {SupportedLocales::French, 21, "21<sup>e"},
      {SupportedLocales::Italian, 3, "3\u00B0"},
      {SupportedLocales::Portuguese, 10, "10\u00BA"},
      {SupportedLocales::Russian, 5, "5-\u0435"},
      {SupportedLocales::Russian, 1, "1-\u0435"},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(manager->SetLanguage(r.locale));
    EXPECT_EQ(manager->GetOrdinalString(r.number), r.text) << engine::NameOf(r.locale);
  }
}

// PluralKey only builds the key: the plain one, or the one with "_plural" or "_few" added. French
// counts 0 as singular, English does not. Russian looks at the last digits: 21 and 101 take the
// singular, 22 and 124 the "few" form, while 11 to 14 and also 111 and 112 take the plural.
TEST(LocalizationPlurals, EachLanguageTakesItsOwnForms) {
  using L = SupportedLocales;
  struct Row {
    L locale;
    int64_t count;
    const char* key;
  } rows[] = {
      {L::English, 1, "k"},         {L::English, 0, "k_plural"},  {L::English, 2, "k_plural"},
      {L::English, 21, "k_plural"}, {L::German, 1, "k"},          {L::German, 5, "k_plural"},
      {L::French, 0, "k"},          {L::French, 1, "k"},          {L::French, 2, "k_plural"},
      {L::Italian, 11, "k_plural"}, {L::Portuguese, 1, "k"},      {L::Spanish, 3, "k_plural"},
      {L::Russian, 1, "k"},         {L::Russian, 21, "k"},        {L::Russian, 101, "k"},
      {L::Russian, 11, "k_plural"}, {L::Russian, 2, "k_few"},     {L::Russian, 4, "k_few"},
      {L::Russian, 22, "k_few"},    {L::Russian, 12, "k_plural"}, {L::Russian, 14, "k_plural"},
      {L::Russian, 5, "k_plural"},  {L::Russian, 0, "k_plural"},  {L::Russian, 111, "k_plural"},
      {L::Russian, 112, "k_plural"}, {L::Russian, 124, "k_few"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(LocalizationManager::PluralKey(r.locale, "k", r.count), r.key)
        << engine::NameOf(r.locale) << " " << r.count;
}

TEST(LocaleUtil, LocalesOfferedPerBuild) {
  using B = LocaleUtil::Build;
  struct Row {
    SupportedLocales locale;
    bool realPrizing, free;
  };
  // The two flags are the expected answers for the two builds. Unknown and the number 5, which is
  // no offered locale, are refused in both.
  const Row rows[] = {
      {SupportedLocales::English, true, true},          {SupportedLocales::German, true, false},
      {SupportedLocales::Spanish, true, true},          {SupportedLocales::French, true, true},
      {SupportedLocales::Italian, false, true},         {SupportedLocales::Portuguese, false, true},
      {SupportedLocales::Russian, false, true},         {SupportedLocales::Unknown, false, false},
      {static_cast<SupportedLocales>(5), false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(LocaleUtil::IsValid(r.locale, B::RealPrizing), r.realPrizing)
        << engine::NameOf(r.locale);
    EXPECT_EQ(LocaleUtil::IsValid(r.locale, B::F2P), r.free) << engine::NameOf(r.locale);
  }
  EXPECT_EQ(LocaleUtil::CurrentBuild(), B::RealPrizing) << "the build the data hub sets";
  // With no build argument, IsValid asks this source. Italian and German are valid in opposite
  // builds, so the pair shows that the answer follows the source.
  LocaleUtil::SetBuildSource([] { return B::F2P; });
  EXPECT_TRUE(LocaleUtil::IsValid(SupportedLocales::Italian));
  EXPECT_FALSE(LocaleUtil::IsValid(SupportedLocales::German));
  // The source is static, so it has to be taken back for later tests. German being valid again
  // shows that the default build is in force.
  LocaleUtil::SetBuildSource(nullptr);
  EXPECT_TRUE(LocaleUtil::IsValid(SupportedLocales::German));
}

TEST(LocalizationManagerTables, NamesAndCodesOfLocales) {
  engine::World world;
  auto* m = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  struct Row {
    int value;
    const char* language;
    const char* code;
    const char* voice;
  };
  // The locales are given as numbers, because -1 and 12 lie outside the named languages and must
  // fall back to an empty name and the code "en". Voices exist for fewer languages than texts:
  // value 2 has the text code "es" but the voice code "en", while 1, 3 and 5 keep their own.
  const Row rows[] = {
      {-1, "", "en", "en"},        {0, "English", "en", "en"},   {1, "Deutsch", "de", "de"},
      {2, "español", "es", "en"},  {3, "français", "fr", "fr"},  {4, "italiano", "it", "en"},
      {5, "日本語", "ja", "ja"},   {7, "Português", "pt", "en"}, {8, "русский", "ru", "en"},
      {10, "中國", "zh-tw", "en"}, {11, "XTest", "xx", "en"},    {12, "", "en", "en"},
  };
  for (const Row& r : rows) {
    auto locale = static_cast<SupportedLocales>(r.value);
    EXPECT_EQ(m->GetLanguageString(locale), r.language) << r.value;
    EXPECT_EQ(m->GetLocaleString(locale), r.code) << r.value;
    EXPECT_EQ(m->GetVoiceLocaleString(locale), r.voice) << r.value;
  }
  // No language has been selected in this test, so the current locale is still Unknown and gives
  // the fallback code.
  EXPECT_EQ(m->GetCurrentLocaleString(), "en");
  // The slots are indexed by the locale's number, and Italian is 4. An empty code must not be
  // returned, since it would end up in a resource path.
  m->_supportedTextLocales[4] = "";
  EXPECT_EQ(m->GetLocaleString(SupportedLocales::Italian), "en")
      << "an empty slot gives the first code";
  EXPECT_EQ(m->GetFont("DejaVuSans"), "DejaVuSans");
}

TEST_F(LocalizationFixture, LocalizerFillsItsLabelWhenCreated) {
  ASSERT_TRUE(manager->SetLanguage(SupportedLocales::English));
  engine::SceneObject* o = world.CreateObject("title");
  // Inactive while it is put together, so the localizer is not created before its key and
  // arguments are set. Switching the object on is what fills the label.
  o->SetActive(false);
  auto* label = o->AddComponent<engine::Label>();
  label->SetText("placeholder");
  auto* localizer = o->AddComponent<Localizer>();
  localizer->key = "points";
  localizer->args = {"12"};
  EXPECT_EQ(label->Text(), "placeholder") << "nothing before creation";
  o->SetActive(true);
  EXPECT_EQ(label->Text(), "12 points");

  // A text set with another key is only shown; the stored key stays "points". The next SetText
  // therefore goes back to that key and, given no arguments, shows the raw text instead of using
  // the stored "12".
  localizer->SetTextWithKey("greeting");
  EXPECT_EQ(label->Text(), "Hello");
  EXPECT_EQ(localizer->key, "points");
  localizer->SetText({});
  EXPECT_EQ(label->Text(), "{0} points");
  localizer->set_color(engine::Color(1, 0, 0));
  EXPECT_EQ(label->GetColor(), engine::Color(1, 0, 0));

  engine::SceneObject* plain = world.CreateObject("plain");
  plain->AddComponent<engine::Label>()->SetText("kept");
  plain->AddComponent<Localizer>();  // no key: the text stays
  EXPECT_EQ(plain->GetComponent<engine::Label>()->Text(), "kept");
}

// ---- The shipped tables ----------------------------------------------------------------------

namespace {

// Used as the code part of each table's resource path, and as culture names when the texts are
// formatted.
const char* const kLocaleCodes[] = {"en", "de", "es", "fr", "it", "pt", "ru"};

// Reads and parses one shipped table without a manager. Failures are recorded with EXPECT, as
// ASSERT cannot be used in a function that returns a value, so after a failure the caller goes on
// with an empty or incomplete table.
Table LoadShipped(const std::string& code) {
  engine::ResourceFolder folder(TRAINER_RESOURCE_DIR);
  std::optional<std::string> xml = folder.LoadText(LocalizationManager::ResourcePath(code));
  Table table;
  std::string error;
  EXPECT_TRUE(xml.has_value()) << code;
  if (xml) {
    EXPECT_TRUE(LocalizationManager::ParseStringTable(*xml, table, &error))
        << code << ": " << error;
  }
  return table;
}

// Each distinct placeholder as written ("{0}", "{1:N0}"), and how many arguments the text takes.
struct PlaceholderScan {
  std::set<std::string> items;
  int arguments = 0;
};
// Looks at each opening brace in turn. In "{1:N0}" the digits give index 1, the colon leads to a
// search for the closing brace, the whole item is stored, and the text takes 2 arguments.
PlaceholderScan Scan(const std::string& text) {
  PlaceholderScan out;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    size_t i = open + 1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // No digit after the brace, as in "{space}" or "{newline}": a token and not a placeholder.
    if (i == open + 1) continue;
    const int index = std::stoi(text.substr(open + 1, i - open - 1));
    // Searches for either brace, so an opening one found first shows that this item was never
    // closed, and the next check drops it.
    if (i < text.size() && text[i] == ':') i = text.find_first_of("{}", i);
    // If the digits run to the end of the text, i equals its size. Reading that position of a
    // string gives the null character, so the item counts as unclosed.
    if (i == std::string::npos || text[i] != '}') continue;
    out.items.insert(text.substr(open, i - open + 1));
    // The highest index decides and not the number of items: a text with only "{1}" still takes
    // two arguments.
    out.arguments = std::max(out.arguments, index + 1);
  }
  return out;
}

}  // namespace

TEST(ShippedStringTables, EveryTableHasEveryEnglishKeyWithTheSamePlaceholders) {
  const Table english = LoadShipped("en");
  // With an empty or nearly empty reference the loops below would have little to compare and would
  // pass, so a minimum size is required first.
  ASSERT_GT(english.size(), 300u);
  // English is in the list too. Compared with itself it passes the placeholder check trivially,
  // but its keys and formatting are still tested.
  for (const char* code : kLocaleCodes) {
    SCOPED_TRACE(code);
    const Table table = LoadShipped(code);
    engine::ScopedCulture culture(code);
    for (const auto& [key, reference] : english) {
      auto it = table.find(key);
      if (it == table.end()) {
        // Recorded without ending the test, so one run names all the keys a table lacks.
        ADD_FAILURE() << "missing key " << key;
        continue;
      }
      EXPECT_EQ(key.find(' '), std::string::npos) << key;
      const std::string& text = it->second;
      // An entry still carrying the marker, in either table, has no real text to compare. Its key
      // must exist all the same.
      if (text == LocalizationManager::kUntranslated ||
          reference == LocalizationManager::kUntranslated)
        continue;
      // Compared as sets, so a translation may change the order or repeat a placeholder, but "{0}"
      // in place of "{0:N0}" is a difference.
      const PlaceholderScan got = Scan(text), want = Scan(reference);
      EXPECT_EQ(got.items, want.items) << key << ": " << text;
      // Every text formats cleanly with as many arguments as its English entry takes.
      const int count = std::max(got.arguments, want.arguments);
      if (count == 0) continue;
      // Each argument is the number 1, and as many are given as the more demanding of the two
      // texts takes, so a formatting error points to the text itself and not to a shortage of
      // arguments.
      std::vector<engine::FormatArg> args(count, engine::FormatArg(1));
      engine::FormatResult r = engine::TryFormat(engine::CurrentCulture(), text, args);
      EXPECT_TRUE(r.ok) << key << ": " << r.error;
    }
    // The reverse direction. Together with the loop above it requires each table to have exactly
    // the English keys.
    for (const auto& entry : table)
      EXPECT_TRUE(english.contains(entry.first)) << "key only in " << code << ": " << entry.first;
  }
}

// The same tables go through the manager's own loading path here, one after another in a single
// manager, so each selection also has to replace the table of the locale before it.
TEST(ShippedStringTables, EachSupportedLocaleLoadsThroughTheManager) {
  // No loader is installed in this test, so the manager has to find its texts under the resource
  // root set here.
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::ScopedCulture culture(engine::Culture::Invariant());
  engine::World world;
  auto* manager = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  const size_t expected = LoadShipped("en").size();
  for (SupportedLocales locale :
       {SupportedLocales::English, SupportedLocales::German, SupportedLocales::Spanish,
        SupportedLocales::French, SupportedLocales::Italian, SupportedLocales::Portuguese,
        SupportedLocales::Russian}) {
    ZJDebug::Capture log;
    EXPECT_TRUE(manager->SetLanguage(locale)) << engine::NameOf(locale);
    EXPECT_EQ(manager->GetCurrentLanguage(), locale);
    // Each table has the same keys as the English one, so the counts must be equal. A table left
    // over from the previous locale would have the same count, which is why the current language
    // is checked as well.
    EXPECT_EQ(manager->WordCount(), expected) << engine::NameOf(locale);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}
