/*
 * Exercises small independent helpers: enum descriptions, digit parsing, container searches, array
 * edits, the version string and the frame-time display. Most cases are plain calls on local data
 * with the results compared directly. Where a helper reports bad arguments, a log capture around
 * the call counts the messages, so both the text and the number of reports are fixed. Only the
 * display needs a world, which is stepped with a constant frame time until its smoothed value
 * settles.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "framework/zj_debug.h"
#include "ui/helpers/array_helper.h"
#include "ui/helpers/extension_methods.h"
#include "ui/helpers/fps_display.h"
#include "ui/helpers/project_version.h"
#include "ui/localization/supported_locales.h"

using engine::LogLevel;

TEST(ExtensionMethods, GetDescriptionFallsBackToNameThenNumber) {
  // Three levels are tried in turn: the description attached to a value, then its name, then its
  // number. Unknown has no description and gives its name; 5 has neither and gives "5".
  EXPECT_EQ(ExtensionMethods::GetDescription(SupportedLocales::German), "RM");
  EXPECT_EQ(ExtensionMethods::GetDescription(SupportedLocales::English), "F2P,RM");
  EXPECT_EQ(ExtensionMethods::GetDescription(SupportedLocales::Unknown), "Unknown");
  EXPECT_EQ(ExtensionMethods::GetDescription(static_cast<SupportedLocales>(5)), "5");
}

TEST(ExtensionMethods, FastToIntReadsDigitsAndDefinesBadInputAsZero) {
  struct Row {
    const char* text;
    int32_t value;
    bool ok;
  };
  const Row rows[] = {
      {"0042", 42, true},
      {"7", 7, true},
      {"2147483647", 2147483647, true},
      {"0000000000002147483647", 2147483647, true},  // leading zeros never overflow
      {"", 0, false},
      {"2147483648", 0, false},  // one past the int32 range
      {"99999999999999999999", 0, false},
      {"-5", 0, false},
      {"+5", 0, false},
      {" 5", 0, false},
      {"5 ", 0, false},
      {"12a", 0, false},
      {"1.5", 0, false},
  };
  for (const Row& r : rows) {
    // Starts at -1 so that a rejected text has to write 0. If the function merely left the output
    // alone, the check on the value would fail.
    int32_t v = -1;
    EXPECT_EQ(ExtensionMethods::TryFastToInt(r.text, v), r.ok) << '"' << r.text << '"';
    EXPECT_EQ(v, r.value) << '"' << r.text << '"';
    EXPECT_EQ(ExtensionMethods::FastToInt(r.text), r.value) << '"' << r.text << '"';
  }
  // Only the view's characters are read, not what follows them in memory.
  const std::string table = "12 345";
  EXPECT_EQ(ExtensionMethods::FastToInt(std::string_view(table).substr(0, 2)), 12);
  EXPECT_EQ(ExtensionMethods::FastToInt(std::string_view(table).substr(3)), 345);
}

TEST(ExtensionMethods, SearchesWithDefaults) {
  // The 7 occurs at positions 1 and 3, so a search for the first match must give 1, while FindAll
  // must return both.
  const std::vector<int> values = {4, 7, 10, 7};
  auto isSeven = [](int v) { return v == 7; };
  auto isOdd = [](int v) { return v % 2 != 0; };
  auto none = [](int v) { return v > 100; };

  // A value that is neither a match nor the not-found result, so 1 and later -1 must really have
  // been written.
  int index = 99;
  EXPECT_TRUE(ExtensionMethods::TryFindIndex(values, isSeven, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(ExtensionMethods::TryFindIndex(values, none, index));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(ExtensionMethods::FindAll(values, isOdd), (std::vector<int>{7, 7}));
  EXPECT_TRUE(ExtensionMethods::FindAll(values, none).empty());
  EXPECT_EQ(ExtensionMethods::FirstOrDefault(values, isOdd, -1), 7);
  EXPECT_EQ(ExtensionMethods::FirstOrDefault(values, none, -1), -1);

  const std::map<std::string, int> counts = {{"a", 1}};
  EXPECT_EQ(ExtensionMethods::TryGetValue(counts, "a", 5), 1);
  EXPECT_EQ(ExtensionMethods::TryGetValue(counts, "b", 5), 5);
}

TEST(ExtensionMethods, ForEachVisitsInOrderAndNamesTheMissingArgument) {
  const std::vector<int> values = {3, 1, 2};
  std::vector<int> seen;
  EXPECT_TRUE(ExtensionMethods::ForEach(&values, [&](const int& v) { seen.push_back(v); }));
  EXPECT_EQ(seen, values);

  struct Row {
    bool source, action;
    const char* named;
  };
  for (Row r :
       {Row{false, false, "source"}, Row{false, true, "source"}, Row{true, false, "action"}}) {
    // A new capture for each row, so the counts of exactly one message and one error belong to
    // that row alone.
    ZJDebug::Capture log;
    // Left empty, the function object plays the missing action. When both arguments are absent
    // only "source" is named, so the source is checked first and the call stops there.
    std::function<void(const int&)> action;
    if (r.action) action = [&](const int& v) { seen.push_back(v); };
    // Emptied because it still holds the values of the successful pass above; afterwards it proves
    // that no element was visited.
    seen.clear();
    EXPECT_FALSE(ExtensionMethods::ForEach<int>(r.source ? &values : nullptr, action));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(log.CountExact(std::string("Value cannot be null. Parameter name: ") + r.named), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
}

TEST(ArrayHelper, AddAndDeleteKeepOrderAndRefuseBadIndexes) {
  std::vector<std::string> a = {"x", "y", "z"};
  {
    ZJDebug::Capture log;
    // The array has three elements, so 3 is the first index past the end. Each bad index leaves
    // the array as it was and logs one warning, three in all.
    for (int bad : {3, -1, 100}) ArrayHelper::DeleteArrayElement(a, bad);
    EXPECT_EQ(a, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(log.CountExact("invalid index in DeleteArrayElement: 3"), 1);
    EXPECT_EQ(log.CountExact("invalid index in DeleteArrayElement: -1"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  }
  ArrayHelper::DeleteArrayElement(a, 0);
  EXPECT_EQ(a, (std::vector<std::string>{"y", "z"}));
  // Without a value, a default-constructed element is appended, here an empty string. Both forms
  // return the element they added at the end.
  EXPECT_EQ(ArrayHelper::AddArrayElement(a), "");
  EXPECT_EQ(ArrayHelper::AddArrayElement(a, std::string("w")), "w");
  EXPECT_EQ(a, (std::vector<std::string>{"y", "z", "", "w"}));
}

TEST(ProjectVersion, VersionNumberAppendsTheBuild) {
  EXPECT_EQ(ProjectVersion::build, "635");
  EXPECT_EQ(ProjectVersion::VersionNumber(), ProjectVersion::ApplicationVersion() + ".635");
  EXPECT_FALSE(ProjectVersion::ApplicationVersion().empty());
}

TEST(FPSDisplay, ConvergesToASteadyFrameTimeAndLaysOutItsLabel) {
  // Fixes the decimal separator, so the text reads "20.0" whatever culture was in force.
  engine::ScopedCulture culture(engine::Culture::Invariant());
  // The label's rect depends on the screen size; the expected 1080 and 38 hold for the default
  // screen.
  engine::Screen::ResetToDefaults();
  engine::World world;
  auto* fps = world.CreateObject("fps")->AddComponent<FPSDisplay>();
  EXPECT_EQ(fps->Text(), "0.0 ms (0 fps)") << "no division by zero before the first frame";
  // At half speed a display that used scaled time would see 0.01 s for each step and show 10.0 ms
  // (100 fps) instead of 20.0 ms (50 fps).
  world.time().SetTimeScale(0.5f);  // the display follows real time
  // The value is smoothed and approaches 0.02 step by step from 0, so many frames are needed
  // before it is within 1e-5.
  for (int i = 0; i < 200; ++i) world.Step(0.02f);
  EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-5f);
  EXPECT_EQ(fps->Text(), "20.0 ms (50 fps)");
  const FPSDisplay::GuiLabel& label = fps->Label();
  EXPECT_EQ(label.text, "20.0 ms (50 fps)");
  EXPECT_EQ(label.rect, engine::Rect(0, 0, 1080, 38));  // 1920 / 50, whole pixels
  EXPECT_EQ(label.fontSize, 38);
}
