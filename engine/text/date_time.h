#pragma once
// Dates and times of the calendar (wall-clock moments), distinct from the frame clocks of
// engine/core/time.h.
//
// - `DateTime`: a moment in microseconds since 0001-01-01 00:00:00 (proleptic Gregorian), years
//   1 to 9999, with a kind (UTC, local or unspecified). A default-constructed DateTime is the
//   minimum date, which callers use as "none". Comparison and difference look at the moment only,
//   never at the kind. Arithmetic that leaves the range saturates at the minimum or maximum.
// - `TimeSpan`: a signed duration in microseconds.
// - `DateClock`: where "now" comes from. The system clock by default; tests install a
//   `FakeDateClock` (with `ScopedDateClock`) to fix the date, the time of day and the local
//   offset.
//
// Text: the standard pattern is "dd/MM/yyyy HH:mm:ss" (the back end's dates, in UTC).
// Pattern letters: d dd (day), M MM (month), MMM (the culture's abbreviated month name), yy yyyy
// (year), H HH (hour 0-23), h hh (hour 1-12), m mm, s ss, f.. (fraction digits, up to 6). Text in
// quotes and after '\' is literal, and so is every other character, '/' and ':' included (they
// are not replaced by culture separators).
// ParseExact reads numbers only (d M yy yyyy H h m s f; dd MM HH mm ss need exactly two digits,
// yyyy four) and literals that must match exactly. It returns nothing for anything malformed:
// wrong separators, missing or extra characters, out-of-range fields (day 31 in April, 25:00),
// empty text.

#include <atomic>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace engine {

class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  static constexpr TimeSpan FromMicroseconds(int64_t us) { return TimeSpan(us); }
  static TimeSpan FromMilliseconds(double ms);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromDays(double days);

  constexpr int64_t TotalMicroseconds() const { return us_; }
  double TotalMilliseconds() const { return static_cast<double>(us_) / 1e3; }
  double TotalSeconds() const { return static_cast<double>(us_) / 1e6; }
  double TotalMinutes() const { return static_cast<double>(us_) / 6e7; }
  double TotalHours() const { return static_cast<double>(us_) / 3.6e9; }
  double TotalDays() const { return static_cast<double>(us_) / 8.64e10; }

  // Components, truncated toward zero and carrying the span's sign: 1 day 2:03:04 has Days 1,
  // Hours 2, Minutes 3, Seconds 4.
  int Days() const { return static_cast<int>(us_ / 86400000000LL); }
  int Hours() const { return static_cast<int>(us_ / 3600000000LL % 24); }
  int Minutes() const { return static_cast<int>(us_ / 60000000LL % 60); }
  int Seconds() const { return static_cast<int>(us_ / 1000000LL % 60); }
  int Milliseconds() const { return static_cast<int>(us_ / 1000LL % 1000); }

  constexpr TimeSpan operator-() const { return TimeSpan(-us_); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(us_ + o.us_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(us_ - o.us_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  constexpr explicit TimeSpan(int64_t us) : us_(us) {}
  int64_t us_ = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
 public:
  static constexpr std::string_view kStandardPattern = "dd/MM/yyyy HH:mm:ss";

  constexpr DateTime() = default;  // the minimum date
  // Nothing for fields out of range (month 13, 30 February, hour 24, ...).
  static std::optional<DateTime> Create(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0, int millisecond = 0,
                                        DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromMicroseconds(int64_t sinceYearOne,
                                   DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromUnixMicroseconds(int64_t sinceEpoch, DateTimeKind kind = DateTimeKind::Utc);
  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue();

  // Now, from the current DateClock.
  static DateTime UtcNow();
  static DateTime Now();  // local time
  static DateTime Today() { return Now().Date(); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  int DayOfYear() const;  // 1..366
  DateTime Date() const;  // midnight of the same day, same kind
  TimeSpan TimeOfDay() const;
  DateTimeKind Kind() const { return kind_; }
  int64_t Microseconds() const { return us_; }  // since 0001-01-01 00:00:00
  int64_t UnixMicroseconds() const;

  DateTime Add(TimeSpan span) const;
  DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
  DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
  DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
  DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
  DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
  // Calendar months; the day is clamped to the target month (31 January + 1 month = 28 or 29
  // February). The time of day is kept.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  // Conversions with the current DateClock's local offset. Unspecified counts as local for
  // ToUniversalTime and as UTC for ToLocalTime.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  DateTime WithKind(DateTimeKind kind) const { return FromMicroseconds(us_, kind); }

  TimeSpan operator-(const DateTime& other) const {
    return TimeSpan::FromMicroseconds(us_ - other.us_);
  }
  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Add(-span); }
  bool operator==(const DateTime& o) const { return us_ == o.us_; }
  std::strong_ordering operator<=>(const DateTime& o) const { return us_ <=> o.us_; }

  std::string ToString() const;  // the standard pattern
  std::string ToString(std::string_view pattern, const Culture& culture = CurrentCulture()) const;
  static std::optional<DateTime> ParseExact(std::string_view text,
                                            std::string_view pattern = kStandardPattern,
                                            DateTimeKind kind = DateTimeKind::Unspecified);

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month out of 1..12

 private:
  constexpr DateTime(int64_t us, DateTimeKind kind) : us_(us), kind_(kind) {}
  int64_t us_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// The source of "now".
class DateClock {
 public:
  virtual ~DateClock() = default;
  virtual int64_t UtcUnixMicroseconds() const = 0;
  // Local time minus UTC at the given moment, in seconds (e.g. 3600 for UTC+1).
  virtual int64_t LocalOffsetSeconds(int64_t utcUnixMicroseconds) const = 0;
};

// A clock for tests: stands still until set or advanced. Thread-safe.
class FakeDateClock : public DateClock {
 public:
  explicit FakeDateClock(DateTime utc = DateTime::Create(2024, 1, 1).value(),
                         TimeSpan localOffset = {});
  void Set(DateTime utc);
  void Advance(TimeSpan span);
  void SetLocalOffset(TimeSpan offset);
  int64_t UtcUnixMicroseconds() const override;
  int64_t LocalOffsetSeconds(int64_t) const override;

 private:
  std::atomic<int64_t> utcUnixMicroseconds_;
  std::atomic<int64_t> offsetSeconds_;
};

// Installs a clock process-wide; nullptr restores the system clock.
void SetDateClock(std::shared_ptr<const DateClock> clock);
std::shared_ptr<const DateClock> CurrentDateClock();

// Installs a clock for a scope (tests), restoring the previous one at the end.
class ScopedDateClock {
 public:
  explicit ScopedDateClock(std::shared_ptr<const DateClock> clock);
  ~ScopedDateClock();
  ScopedDateClock(const ScopedDateClock&) = delete;
  ScopedDateClock& operator=(const ScopedDateClock&) = delete;

 private:
  std::shared_ptr<const DateClock> previous_;
};

}  // namespace engine
