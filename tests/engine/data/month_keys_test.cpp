// The statistics graphs label months with the localized text of "graph_names_" + the culture's
// abbreviated month name, lower-cased: every shipped string table must have those keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/data/xml.h"
#include "engine/text/culture.h"
#include "engine/text/date_time.h"
#include "engine/text/letter_case.h"

namespace {

// Runs through the real resource files for each culture the engine knows, so adding a culture also
// calls for month labels in its table.
TEST(MonthKeys, EveryCultureMonthHasAGraphLabelInItsStringTable) {
  for (const engine::Culture& culture : engine::Culture::All()) {
    const std::filesystem::path path = std::filesystem::path(TRAINER_RESOURCE_DIR) /
                                       "localization" / ("values-" + std::string(culture.code)) /
                                       "strings.xml";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not there yet";
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const auto doc = engine::xml::Document::Parse(text.str());
    // Stops here on broken XML, before Root is used below.
    ASSERT_TRUE(doc.Ok()) << path << ": " << doc.Error();
    std::set<std::string> keys;
    // Gathers the name attribute of the root's direct children; an entry without one is passed
    // over.
    for (const auto& entry : doc.Root().Children())
      if (auto name = entry.AttributeValue("name")) keys.insert(std::string(*name));
    for (int month = 1; month <= 12; ++month) {
      // Only the month matters for the text. Day 1 exists in each month, so the date is valid.
      const std::string label = engine::DateTime::Create(2024, month, 1)->ToString("MMM", culture);
      const std::string key = "graph_names_" + engine::ToLower(label);
      // Expects rather than asserts, so one run lists all the missing months of a table.
      EXPECT_TRUE(keys.count(key)) << culture.code << ": no " << key;
    }
  }
}

}  // namespace
