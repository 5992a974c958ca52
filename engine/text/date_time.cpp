/*
 * Represents a moment as one count of microseconds since 0001-01-01 plus a kind, and derives
 * calendar fields from it on demand. Dates become day numbers and back through a pair of integer
 * conversions, and results outside years 1 to 9999 are clamped, or refused where separate fields
 * are given. Formatting and parsing share one pattern walker, so both split a pattern the same
 * way. The current time and the local offset come from a replaceable process-wide clock, held in a
 * mutex-guarded shared pointer.
 */
#include "engine/text/date_time.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;
constexpr int64_t kDaysYearOneToUnixEpoch = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the end. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Shifting negative years by 399 makes the truncating division round down, which keeps `yoe`
  // within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year, month, day;
};

// Inverse of DaysFromCivil, and the two must change together. Day 0 becomes 719468, which splits
// into era 4 and doe 135080, then yoe 369, doy 306 and mp 10: day 1 of month 1. As that month is
// at most 2, the year goes from 1969 back up to 1970.
constexpr Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(y + (m <= 2)), m, d};
}

constexpr int64_t DayNumber(int y, int m, int d) {  // days since 0001-01-01
  return DaysFromCivil(y, m, d) + kDaysYearOneToUnixEpoch;
}

// The last microsecond of 9999-12-31: the start of the following day, minus one.
constexpr int64_t kMaxMicros = (DayNumber(9999, 12, 31) + 1) * kMicrosPerDay - 1;

int64_t Clamp(int64_t us) {
  return us < 0 ? 0 : (us > kMaxMicros ? kMaxMicros : us);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  // A signed sum overflows only when both operands have the same sign, so the sign of `b` alone
  // tells which end was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}

// Rounds to the nearest microsecond, with halves away from zero. NaN gives a zero span. The limits
// lie slightly inside the int64_t range and are tested before the cast, because converting a
// double that does not fit is undefined behavior.
TimeSpan SpanFrom(double value, double microsPerUnit) {
  const double us = std::round(value * microsPerUnit);
  if (std::isnan(us)) return {};
  if (us >= 9.2e18) return TimeSpan::FromMicroseconds(INT64_MAX);
  if (us <= -9.2e18) return TimeSpan::FromMicroseconds(INT64_MIN);
  return TimeSpan::FromMicroseconds(static_cast<int64_t>(us));
}

class SystemDateClock final : public DateClock {
 public:
  int64_t UtcUnixMicroseconds() const override {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  }
  int64_t LocalOffsetSeconds(int64_t utcUnixMicroseconds) const override {
    const std::time_t t = static_cast<std::time_t>(utcUnixMicroseconds / kMicrosPerSecond);
    std::tm local{};
    // When the system cannot convert the time, local time falls back to UTC.
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
  }
};

// Guards the slot, not the clock in it: callers copy the shared pointer under the lock and call
// the clock after releasing it.
std::mutex gClockMutex;
// Returns a reference into shared state, so hold gClockMutex for as long as it is used. The
// function-local static creates the system clock on first use, whatever the order in which other
// globals are initialized.
std::shared_ptr<const DateClock>& ClockSlot() {
  static std::shared_ptr<const DateClock> slot = std::make_shared<SystemDateClock>();
  return slot;
}

// `width` is a minimum count of digits, without the sign; longer numbers are not cut. 7 at width 2
// gives "07", 2024 at width 3 gives "2024".
void AppendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  if (value < 0) out.push_back('-');
  out += digits;
}

// Splits a pattern into runs of one letter ("dd", "MMM") and literal text.
template <class Visit>
void WalkDatePattern(std::string_view p, Visit visit) {
  // Letter 0 marks literal text. "dd/MM" is visited as ('d', 2), (0, "/"), ('M', 2). Letters
  // outside the list below, and all other characters, are visited singly as literals.
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    if (c == '\'' || c == '"') {
      const size_t end = p.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text.
      const size_t stop = end == std::string_view::npos ? p.size() : end;
      visit(0, 0, p.substr(i + 1, stop - i - 1));
      i = end == std::string_view::npos ? p.size() : end + 1;
    } else if (c == '\\') {
      // The character after a backslash is literal even if it is a pattern letter. A backslash at
      // the very end visits empty text, and `i` then passes the size, which ends the loop.
      visit(0, 0, p.substr(i + 1, i + 1 < p.size() ? 1 : 0));
      i += 2;
    } else if (c == 'd' || c == 'M' || c == 'y' || c == 'H' || c == 'h' || c == 'm' || c == 's' ||
               c == 'f') {
      size_t j = i;
      while (j < p.size() && p[j] == c) ++j;
      visit(c, static_cast<int>(j - i), p.substr(i, j - i));
      i = j;
    } else {
      visit(0, 0, p.substr(i, 1));
      ++i;
    }
  }
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double ms) {
  return SpanFrom(ms, 1e3);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
  return SpanFrom(seconds, 1e6);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
  return SpanFrom(minutes, 6e7);
}
TimeSpan TimeSpan::FromHours(double hours) {
  return SpanFrom(hours, 3.6e9);
}
TimeSpan TimeSpan::FromDays(double days) {
  return SpanFrom(days, 8.64e10);
}

bool DateTime::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Zero days for an invalid month also keeps the index inside the table.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::Create(int year, int month, int day, int hour, int minute,
                                         int second, int millisecond, DateTimeKind kind) {
  // The month is tested before DaysInMonth is asked, and the fields must be valid as given: 30
  // February is refused, not carried into March.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    return std::nullopt;
  const int64_t us = DayNumber(year, month, day) * kMicrosPerDay +
                     ((hour * 60LL + minute) * 60 + second) * kMicrosPerSecond +
                     millisecond * 1000LL;
  return DateTime(us, kind);
}

DateTime DateTime::FromMicroseconds(int64_t sinceYearOne, DateTimeKind kind) {
  return DateTime(Clamp(sinceYearOne), kind);
}

DateTime DateTime::FromUnixMicroseconds(int64_t sinceEpoch, DateTimeKind kind) {
  // The sum saturates before it is clamped; a plain sum could overflow, which is undefined for
  // signed integers, before Clamp saw it.
  return DateTime(Clamp(SaturatingAdd(sinceEpoch, kDaysYearOneToUnixEpoch * kMicrosPerDay)), kind);
}

DateTime DateTime::MaxValue() {
  return DateTime(kMaxMicros, DateTimeKind::Unspecified);
}

DateTime DateTime::UtcNow() {
  return FromUnixMicroseconds(CurrentDateClock()->UtcUnixMicroseconds(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
  return UtcNow().ToLocalTime();
}

// Negative for moments before 1970. The kind plays no part, so a local value is counted from local
// midnight of 1970-01-01.
int64_t DateTime::UnixMicroseconds() const {
  return us_ - kDaysYearOneToUnixEpoch * kMicrosPerDay;
}

// The count is kept from going negative, so the truncating division yields the day and the
// remainder is the time within it.
int DateTime::Year() const {
  return CivilFromDays(us_ / kMicrosPerDay - kDaysYearOneToUnixEpoch).year;
}
int DateTime::Month() const {
  return CivilFromDays(us_ / kMicrosPerDay - kDaysYearOneToUnixEpoch).month;
}
int DateTime::Day() const {
  return CivilFromDays(us_ / kMicrosPerDay - kDaysYearOneToUnixEpoch).day;
}
int DateTime::Hour() const {
  return static_cast<int>(us_ % kMicrosPerDay / (3600 * kMicrosPerSecond));
}
int DateTime::Minute() const {
  return static_cast<int>(us_ / (60 * kMicrosPerSecond) % 60);
}
int DateTime::Second() const {
  return static_cast<int>(us_ / kMicrosPerSecond % 60);
}
int DateTime::Millisecond() const {
  return static_cast<int>(us_ / 1000 % 1000);
}
int DateTime::DayOfWeek() const {
  // Sunday is 0. For 1970-01-01 the day number is 719162, and 719163 % 7 is 4, a Thursday.
  return static_cast<int>((us_ / kMicrosPerDay + 1) % 7);
}  // 0001-01-01 was a Monday

int DateTime::DayOfYear() const {
  const int64_t day = us_ / kMicrosPerDay;
  return static_cast<int>(day - DayNumber(Year(), 1, 1)) + 1;
}

DateTime DateTime::Date() const {
  return DateTime(us_ - us_ % kMicrosPerDay, kind_);
}
TimeSpan DateTime::TimeOfDay() const {
  return TimeSpan::FromMicroseconds(us_ % kMicrosPerDay);
}

DateTime DateTime::Add(TimeSpan span) const {
  return DateTime(Clamp(SaturatingAdd(us_, span.TotalMicroseconds())), kind_);
}

DateTime DateTime::AddMonths(int months) const {
  const Civil c = CivilFromDays(us_ / kMicrosPerDay - kDaysYearOneToUnixEpoch);
  // Months are counted in one running index, so year changes need no special case. 31 January 2024
  // plus one month is 2024 * 12 + 0 + 1 = 24289, which splits into year 2024 and month 2; the day
  // is then cut from 31 to 29. The time of day is kept.
  int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
  // Index 12 is January of year 1 and 9999 * 12 + 11 is December 9999; beyond them the result is
  // the nearest end of the range.
  if (index < 12) return DateTime(0, kind_);
  if (index > 9999LL * 12 + 11) return DateTime(kMaxMicros, kind_);
  const int year = static_cast<int>(index / 12);
  const int month = static_cast<int>(index % 12) + 1;
  const int day = std::min(c.day, DaysInMonth(year, month));
  return DateTime(DayNumber(year, month, day) * kMicrosPerDay + us_ % kMicrosPerDay, kind_);
}

DateTime DateTime::ToUniversalTime() const {
  // Every kind other than Utc is read as local here, whereas ToLocalTime reads every kind other
  // than Local as UTC. An unspecified value is therefore shifted by either call.
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset in force at this local moment, found from the moment read as UTC.
  const int64_t offset = CurrentDateClock()->LocalOffsetSeconds(UnixMicroseconds());
  return DateTime(Clamp(us_ - offset * kMicrosPerSecond), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  const int64_t offset = CurrentDateClock()->LocalOffsetSeconds(UnixMicroseconds());
  return DateTime(Clamp(us_ + offset * kMicrosPerSecond), DateTimeKind::Local);
}

std::string DateTime::ToString() const {
  return ToString(kStandardPattern, Culture::Invariant());
}

std::string DateTime::ToString(std::string_view pattern, const Culture& culture) const {
  const Civil c = CivilFromDays(us_ / kMicrosPerDay - kDaysYearOneToUnixEpoch);
  std::string out;
  WalkDatePattern(pattern, [&](char letter, int count, std::string_view text) {
    switch (letter) {
      case 'd':
        AppendNumber(out, c.day, count >= 2 ? 2 : 1);
        break;
      case 'M':
        // Three or more letters give the abbreviated name; there is no longer form.
        if (count >= 3) {
          out += culture.abbreviatedMonths[static_cast<size_t>(c.month - 1)];
        } else {
          AppendNumber(out, c.month, count);
        }
        break;
      case 'y':
        if (count == 2) {
          AppendNumber(out, c.year % 100, 2);
        } else {
          // For 2005, "y" gives "5", "yy" gives "05" and "yyyy" gives "2005".
          AppendNumber(out, count == 1 ? c.year % 100 : c.year, count == 1 ? 1 : count);
        }
        break;
      case 'H':
        AppendNumber(out, Hour(), count >= 2 ? 2 : 1);
        break;
      case 'h': {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int h = Hour() % 12;
        AppendNumber(out, h == 0 ? 12 : h, count >= 2 ? 2 : 1);
        break;
      }
      case 'm':
        AppendNumber(out, Minute(), count >= 2 ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, Second(), count >= 2 ? 2 : 1);
        break;
      case 'f': {
        // The fraction is cut, not rounded, and has at most six digits. 45678 microseconds are
        // padded to "045678", so "fff" gives "045".
        const int digits = std::min(count, 6);
        std::string fraction = std::to_string(us_ % kMicrosPerSecond);
        fraction.insert(0, 6 - fraction.size(), '0');
        out += fraction.substr(0, static_cast<size_t>(digits));
        break;
      }
      default:
        out += text;
        break;
    }
  });
  return out;
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern,
                                             DateTimeKind kind) {
  // Fields absent from the pattern keep these values, so a pattern with only a time yields a
  // moment on 0001-01-01.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fractionMicros = 0;
  bool hour12 = false;
  size_t pos = 0;
  bool ok = true;
  // Reads between `minDigits` and `maxDigits` ASCII digits.
  auto number = [&](int minDigits, int maxDigits, int& out) {
    // `out` is written only on success. Called with the letter count as minimum and 2 as maximum,
    // it lets "d" take "7" or "17", while "dd" needs two digits.
    int value = 0, n = 0;
    while (n < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = value * 10 + (text[pos] - '0');
      ++pos, ++n;
    }
    if (n < minDigits) return false;
    out = value;
    return true;
  };
  WalkDatePattern(pattern, [&](char letter, int count, std::string_view literal) {
    // The walker cannot be stopped early, so after the first failure the remaining visits do
    // nothing.
    if (!ok) return;
    switch (letter) {
      case 'd':
        ok = count <= 2 && number(count, 2, day);
        break;
      case 'M':
        // Month names are not parsed: "MMM" makes the whole parse fail, though ToString can write
        // it.
        ok = count <= 2 && number(count, 2, month);
        break;
      case 'y':
        if (count <= 2) {
          int yy = 0;
          ok = number(count, 2, yy);
          year = yy < 50 ? 2000 + yy : 1900 + yy;  // 00-49 this century, 50-99 the last
        } else {
          ok = count == 4 && number(4, 4, year);
        }
        break;
      case 'H':
        ok = count <= 2 && number(count, 2, hour);
        break;
      case 'h':
        ok = count <= 2 && number(count, 2, hour);
        hour12 = true;
        break;
      case 'm':
        ok = count <= 2 && number(count, 2, minute);
        break;
      case 's':
        ok = count <= 2 && number(count, 2, second);
        break;
      case 'f': {
        int value = 0;
        ok = count <= 6 && number(count, count, value);
        if (ok) {
          int64_t scale = 1;
          // Scales the digits read to microseconds: "123" for "fff" is multiplied by 10 three
          // times, giving 123000.
          for (int i = count; i < 6; ++i) scale *= 10;
          fractionMicros = value * scale;
        }
        break;
      }
      default:
        // `pos` is within the text here, as substr requires: it passes the end only on a mismatch,
        // and then `ok` blocks later visits.
        ok = text.substr(pos, literal.size()) == literal;
        pos += literal.size();
        break;
    }
  });
  // Text left over after the pattern is an error too.
  if (!ok || pos != text.size()) return std::nullopt;
  if (hour12) {
    if (hour < 1 || hour > 12) return std::nullopt;
    if (hour == 12) hour = 0;  // no AM/PM designator: read as AM
  }
  // Create checks the ranges and the day of the month. The fraction is added afterwards because
  // Create takes only whole milliseconds; being under a second, it cannot push the result past the
  // maximum.
  auto result = Create(year, month, day, hour, minute, second, 0, kind);
  if (!result) return std::nullopt;
  return result->Add(TimeSpan::FromMicroseconds(fractionMicros));
}

FakeDateClock::FakeDateClock(DateTime utc, TimeSpan localOffset)
    : utcUnixMicroseconds_(utc.UnixMicroseconds()),
      offsetSeconds_(localOffset.TotalMicroseconds() / kMicrosPerSecond) {}

void FakeDateClock::Set(DateTime utc) {
  utcUnixMicroseconds_ = utc.UnixMicroseconds();
}

void FakeDateClock::Advance(TimeSpan span) {
  utcUnixMicroseconds_ += span.TotalMicroseconds();
}

void FakeDateClock::SetLocalOffset(TimeSpan offset) {
  // Fractions of a second in the offset are dropped.
  offsetSeconds_ = offset.TotalMicroseconds() / kMicrosPerSecond;
}

int64_t FakeDateClock::UtcUnixMicroseconds() const {
  return utcUnixMicroseconds_;
}
// The same offset applies at every instant, so this clock has no daylight saving changes.
int64_t FakeDateClock::LocalOffsetSeconds(int64_t) const {
  return offsetSeconds_;
}

void SetDateClock(std::shared_ptr<const DateClock> clock) {
  std::lock_guard lock(gClockMutex);
  // Passing null brings back the system clock, so the slot is never left empty.
  ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemDateClock>();
}

// Returns a shared owner, so a clock in use stays alive even if another thread replaces it
// meanwhile.
std::shared_ptr<const DateClock> CurrentDateClock() {
  std::lock_guard lock(gClockMutex);
  return ClockSlot();
}

ScopedDateClock::ScopedDateClock(std::shared_ptr<const DateClock> clock)
    : previous_(CurrentDateClock()) {
  SetDateClock(std::move(clock));
}

// Puts back the clock found at construction, so nested scopes must end in reverse order.
ScopedDateClock::~ScopedDateClock() {
  SetDateClock(std::move(previous_));
}

}  // namespace engine
