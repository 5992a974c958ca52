/*
 * Checks a calendar date type: strict parsing and formatting by pattern, month names per locale,
 * calendar arithmetic, time differences and a replaceable source of the current time. Expected
 * dates are mostly built with D, while parsed text is judged by its fields or by printing it back.
 * The current clock is state that outlives a single call: one test swaps in a fake for its own
 * scope, and the system clock test relies on the real one being in place again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/text/date_time.h"
#include "engine/text/letter_case.h"

namespace {

using engine::Culture;
using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

// Time parts left out are zero, so D(2024, 3, 5) is midnight. The result of Create is unwrapped on
// the spot, so callers must pass a date that exists.
DateTime D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::Create(y, mo, d, h, mi, s).value();
}

TEST(DateTime, ParseAndFormatRoundTrip) {
  struct Row {
    const char* text;
    int year, month, day, hour, minute, second;
  };
  // The rows take in both ends of the range and two leap days; 2000 is a leap year because it
  // divides by 400. "05/07/1999" shows that the day comes first: read month-first it would still
  // be a valid date, but 7 May instead of 5 July.
  for (Row r : {Row{"25/12/2024 13:45:07", 2024, 12, 25, 13, 45, 7},
                Row{"01/01/0001 00:00:00", 1, 1, 1, 0, 0, 0},
                Row{"31/12/9999 23:59:59", 9999, 12, 31, 23, 59, 59},
                Row{"29/02/2024 00:00:00", 2024, 2, 29, 0, 0, 0},
                Row{"29/02/2000 12:00:00", 2000, 2, 29, 12, 0, 0},
                Row{"05/07/1999 09:08:01", 1999, 7, 5, 9, 8, 1}}) {
    const auto parsed = DateTime::ParseExact(r.text);
    ASSERT_TRUE(parsed.has_value()) << r.text;
    EXPECT_EQ(parsed->Year(), r.year) << r.text;
    EXPECT_EQ(parsed->Month(), r.month) << r.text;
    EXPECT_EQ(parsed->Day(), r.day) << r.text;
    EXPECT_EQ(parsed->Hour(), r.hour) << r.text;
    EXPECT_EQ(parsed->Minute(), r.minute) << r.text;
    EXPECT_EQ(parsed->Second(), r.second) << r.text;
    EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified);
    // Printing without a pattern must give back the input, so the default patterns for reading and
    // writing have to stay the same.
    EXPECT_EQ(parsed->ToString(), r.text);
  }
  EXPECT_EQ(
      DateTime::ParseExact("25/12/2024 13:45:07", DateTime::kStandardPattern, DateTimeKind::Utc)
          ->Kind(),
      DateTimeKind::Utc);
}

TEST(DateTime, ParseRejectsMalformedTimes) {
  // Each text must be refused outright, not repaired: no rolling 31 April over to 1 May, no
  // 24:00:00 as the next midnight, no trimming of spaces, no single digits where two are due. 1900
  // divides by 100 but not by 400, so it has no 29 February.
  for (const char* bad : {"",
                          " ",
                          "32/01/2024 10:00:00",
                          "00/01/2024 10:00:00",
                          "31/04/2024 10:00:00",
                          "29/02/2023 10:00:00",
                          "29/02/1900 10:00:00",
                          "01/13/2024 10:00:00",
                          "01/00/2024 10:00:00",
                          "01/01/2024 25:00:00",
                          "01/01/2024 24:00:00",
                          "01/01/2024 23:60:00",
                          "01/01/2024 23:59:60",
                          "01-01-2024 10:00:00",
                          "01/01/2024T10:00:00",
                          "01/01/2024 10.00.00",
                          "1/1/2024 10:00:00",
                          "01/01/24 10:00:00",
                          "01/01/2024 10:00",
                          "01/01/2024",
                          "01/01/2024 10:00:00 ",
                          " 01/01/2024 10:00:00",
                          "01/01/20a4 10:00:00",
                          "01/01/0000 00:00:00",
                          "99/99/9999 99:99:99",
                          "01/01/2024 -1:00:00",
                          "01/01/2024 10:00:00Z",
                          "12/25/2024 10:00:00"}) {
    EXPECT_FALSE(DateTime::ParseExact(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(DateTime, ParseSurvivesRandomText) {
  engine::Random random(11);
  // The last two bytes form one UTF-8 letter but are drawn separately, so the texts also contain
  // broken sequences.
  const std::string alphabet = "0123456789/: -x\xC3\xA9";
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int length = random.Range(0, 24);
    for (int k = 0; k < length; ++k)
      text.push_back(alphabet[random.NextBelow(static_cast<uint32_t>(alphabet.size()))]);
    const auto parsed = DateTime::ParseExact(text);
    // Nearly all random texts are refused, which is fine. One that is accepted must print back
    // byte for byte, so a parser that tolerated a looser spelling would be caught here.
    if (parsed) {
      EXPECT_EQ(parsed->ToString(), text);
    }
  }
}

TEST(DateTime, OtherPatterns) {
  // The hour is 14 so that HH and h differ (14 against 2), and 45 milliseconds show that fff pads
  // to 045.
  const DateTime t = D(2024, 3, 5, 14, 7, 9).AddMilliseconds(45);
  EXPECT_EQ(t.ToString("yyyy-MM-dd HH:mm:ss.fff"), "2024-03-05 14:07:09.045");
  EXPECT_EQ(t.ToString("d/M/yy h:m:s"), "5/3/24 2:7:9");
  // Quotes keep "Day" from being read as pattern letters, and the backslash does the same for the
  // single letter after it.
  EXPECT_EQ(t.ToString("'Day' dd \\at HH"), "Day 05 at 14");
  EXPECT_EQ(t.ToString("dd MMM yyyy", *Culture::Find("fr")), "05 mars 2024");
  // A parse that fails compares unequal to a date, so these lines check success and value at once.
  EXPECT_EQ(DateTime::ParseExact("2024-03-05 14:07:09.045", "yyyy-MM-dd HH:mm:ss.fff"), t);
  // Two-digit years are split between centuries: 24 becomes 2024 while 99 becomes 1999.
  EXPECT_EQ(DateTime::ParseExact("5/3/24", "d/M/yy"), D(2024, 3, 5));
  EXPECT_EQ(DateTime::ParseExact("5/3/99", "d/M/yy"), D(1999, 3, 5));
  EXPECT_FALSE(DateTime::ParseExact("05 mars 2024", "dd MMM yyyy").has_value())
      << "names are not read";
}

TEST(DateTime, AbbreviatedMonthNamesPerLocale) {
  struct Row {
    const char* code;
    std::array<const char*, 12> months;
  };
  const Row rows[] = {
      {"en", {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
      {"", {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
      {"de",
       {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug.", "Sept.", "Okt.", "Nov.",
        "Dez."}},
      {"es", {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"}},
      {"fr",
       {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.",
        "déc."}},
      {"it", {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"}},
      {"pt",
       {"jan.", "fev.", "mar.", "abr.", "mai.", "jun.", "jul.", "ago.", "set.", "out.", "nov.",
        "dez."}},
      {"ru",
       {"янв.", "февр.", "мар.", "апр.", "мая", "июн.", "июл.", "авг.", "сент.", "окт.", "нояб.",
        "дек."}},
  };
  for (const Row& r : rows) {
    // Find gives null for an unknown code, so each code in the table must be one it knows.
    const Culture& c = *Culture::Find(r.code);
    for (int m = 1; m <= 12; ++m)
      EXPECT_EQ(D(2024, m, 15).ToString("MMM", c), r.months[m - 1]) << r.code << " " << m;
  }
  // Graph labels: the key is "graph_names_" plus the lower-cased name.
  EXPECT_EQ("graph_names_" + engine::ToLower(D(2024, 1, 1).ToString("MMM", *Culture::Find("ru"))),
            "graph_names_янв.");
  // Lower-casing has to reach beyond ASCII and leave the rest alone: "März" becomes "märz", and
  // the Russian name above keeps its full stop.
  EXPECT_EQ("graph_names_" + engine::ToLower(D(2024, 3, 1).ToString("MMM", *Culture::Find("de"))),
            "graph_names_märz");
  // The twelve-month window from mid-March: April first, March last.
  std::string labels;
  // Starting on the 31st makes the labels depend on clamping. One month on is 30 April; if the day
  // spilled over instead, it would be 1 May and "Apr" would go missing. Each step counts from now,
  // not from the month before.
  const DateTime now = D(2024, 3, 31);
  for (int i = 0; i < 12; ++i)
    labels += now.AddMonths(i + 1).ToString("MMM", Culture::Invariant()) + " ";
  EXPECT_EQ(labels, "Apr May Jun Jul Aug Sep Oct Nov Dec Jan Feb Mar ");
}

TEST(DateTime, CalendarArithmetic) {
  // A day the target month lacks becomes that month's last day: 31 January plus one month is 29
  // February in a leap year.
  EXPECT_EQ(D(2024, 1, 31).AddMonths(1), D(2024, 2, 29));
  EXPECT_EQ(D(2023, 3, 31).AddMonths(-1), D(2023, 2, 28));
  EXPECT_EQ(D(2024, 11, 15, 8).AddMonths(2), D(2025, 1, 15, 8));
  EXPECT_EQ(D(2024, 2, 29).AddYears(1), D(2025, 2, 28));
  // Going back 17 months crosses two year ends: five months reach December 2023, twelve more
  // December 2022.
  EXPECT_EQ(D(2024, 5, 10).AddMonths(-17), D(2022, 12, 10));
  EXPECT_EQ(D(2024, 1, 1).AddDays(-1), D(2023, 12, 31));
  EXPECT_EQ(D(2024, 2, 28).AddDays(1.5), D(2024, 2, 29, 12));
  EXPECT_EQ(D(2024, 12, 31, 23, 59, 30).AddSeconds(45), D(2025, 1, 1, 0, 0, 15));
  EXPECT_EQ(D(2024, 1, 1).DayOfWeek(), 1) << "a Monday";
  EXPECT_EQ(D(2024, 12, 31).DayOfYear(), 366);
  EXPECT_EQ(D(2024, 6, 1, 17, 30).Date(), D(2024, 6, 1));
  EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
  // A month that does not exist has 0 days; it is not an error.
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
  // Saturation at the ends of the range.
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  // Steps past either end stop at the end instead of wrapping or failing.
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddMonths(1),
            DateTime::MaxValue().Date() + DateTime::MaxValue().TimeOfDay());
  EXPECT_EQ(DateTime().Year(), 1);
  EXPECT_EQ(DateTime(), DateTime::MinValue());
}

TEST(DateTime, DifferencesAndComparison) {
  const DateTime left = D(2024, 3, 10, 12, 0, 0);
  const DateTime back = D(2024, 3, 10, 13, 0, 10);
  const TimeSpan away = back - left;
  // The gap is 1 h 0 min 10 s. TotalSeconds gives the whole span, 3610, while Hours, Minutes and
  // Seconds each give one component, so the sum below leaves the hour out.
  EXPECT_EQ(away.TotalSeconds(), 3610.0);
  EXPECT_EQ(away.Hours(), 1);
  EXPECT_EQ(away.Minutes() * 60 + away.Seconds(), 10) << "minutes and seconds components only";
  EXPECT_EQ((left - back).TotalSeconds(), -3610.0);
  // A negative span carries its sign into the components too.
  EXPECT_EQ((left - back).Seconds(), -10);
  EXPECT_DOUBLE_EQ((D(2024, 3, 1) - D(2024, 2, 1)).TotalDays(), 29.0);
  // One and a half days split into 1 day and 12 hours; Hours is not 36.
  EXPECT_EQ(TimeSpan::FromDays(1.5).Hours(), 12);
  EXPECT_EQ(TimeSpan::FromDays(1.5).Days(), 1);
  EXPECT_LT(left, back);
  EXPECT_GT(back, left);
  EXPECT_EQ(left.WithKind(DateTimeKind::Utc), left) << "kind does not take part in comparison";
}

TEST(DateTime, InjectableClock) {
  // The clock starts at 12:00 UTC with local time one hour ahead. The test keeps its own pointer
  // so that it can still move the clock after the scope has installed it.
  auto clock =
      std::make_shared<engine::FakeDateClock>(D(2024, 3, 10, 12, 0, 0), TimeSpan::FromHours(1));
  engine::ScopedDateClock scope(clock);
  EXPECT_EQ(DateTime::UtcNow(), D(2024, 3, 10, 12));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::Now(), D(2024, 3, 10, 13));
  EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Today(), D(2024, 3, 10));
  clock->Advance(TimeSpan::FromSeconds(75));
  EXPECT_EQ(DateTime::UtcNow(), D(2024, 3, 10, 12, 1, 15));
  // The offset alone changes: 12:01:15 less 13 hours is 23:01:15 on the day before, so local time
  // must carry the date back as well.
  clock->SetLocalOffset(TimeSpan::FromHours(-13));
  EXPECT_EQ(DateTime::Now(), D(2024, 3, 9, 23, 1, 15));
  EXPECT_EQ(DateTime::Now().ToUniversalTime(), DateTime::UtcNow());
  EXPECT_EQ(D(2024, 3, 10).ToLocalTime(), D(2024, 3, 9, 11)) << "unspecified reads as UTC";
  clock->Set(D(2030, 1, 1));
  EXPECT_EQ(DateTime::UtcNow().Year(), 2030);
}

TEST(DateTime, SystemClockIsTheDefault) {
  const DateTime now = DateTime::UtcNow();
  EXPECT_GE(now.Year(), 2024);
  EXPECT_LE(now.Year(), 2200);
  // Two readings of a running clock differ slightly; five seconds leaves room for a slow machine.
  EXPECT_LE((DateTime::UtcNow() - now).TotalSeconds(), 5.0);
}

}  // namespace
