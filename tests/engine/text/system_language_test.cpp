/*
 * Checks which language name a locale string yields and which environment setting supplies it:
 * LC_ALL first, then LC_MESSAGES, then LANG, with scoped overrides that shadow each other.
 */
#include "engine/text/system_language.h"

#include <gtest/gtest.h>

#include "engine/scene/temp_folder.h"

TEST(SystemLanguage, NamesTheLanguageOfTheFirstLocaleSettingThatIsSet) {
  struct Case {
    const char* locale;
    const char* name;
  };
  for (const Case& c :
       {Case{"fr_FR.UTF-8", "French"}, Case{"de", "German"}, Case{"pt-BR", "Portuguese"},
        Case{"EN_us", "English"}, Case{"es_ES@euro", "Spanish"}, Case{"C", "Unknown"},
        Case{"POSIX", "Unknown"}, Case{"C.UTF-8", "Unknown"}, Case{"tlh_KX", "Unknown"},
        Case{"", "Unknown"}}) {
    EXPECT_EQ(engine::LanguageNameOfLocale(c.locale), c.name) << c.locale;
  }

  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", "");
  ScopedEnv lang("LANG", "it_IT.UTF-8");
  EXPECT_EQ(engine::SystemLanguageName(), "Italian") << "an empty setting is skipped";
  {
    ScopedEnv set("LC_MESSAGES", "ru_RU.UTF-8");
    EXPECT_EQ(engine::SystemLanguageName(), "Russian");
    // LC_ALL beats the Russian LC_MESSAGES, and a setting that names no language still ends the
    // search instead of falling through to LANG.
    ScopedEnv first("LC_ALL", "C");
    EXPECT_EQ(engine::SystemLanguageName(), "Unknown");
  }
  ScopedEnv none("LANG", nullptr);
  EXPECT_EQ(engine::SystemLanguageName(), "Unknown");
}
