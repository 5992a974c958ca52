/*
 * Turns millisecond times into UTC day, week and month numbers and date text, all by way of
 * DayNumber, whose floor division keeps times before 1970 in the right day.
 */
#include "server/game_time.h"

#include <cstdio>

namespace server::game_time {
namespace {

// Plain division truncates toward zero, which would put -1 ms in day 0; the correction gives -1.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct Civil {
  int64_t year;
  int month;  // 1..12
  int day;    // 1..31
};

// The proleptic Gregorian date of a day number (days since 1970-01-01).
Civil FromDays(int64_t z) {
  // Moves the origin to 1 March of year 0, so that a leap day falls at the end of its counted
  // year.
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

int64_t DayNumber(int64_t ms) { return FloorDiv(ms, kDayMs); }

// Day 0 was a Thursday, so adding 3 makes Mondays multiples of 7: day 4 starts week 1.
int64_t WeekNumber(int64_t ms) { return FloorDiv(DayNumber(ms) + 3, 7); }

int64_t MonthNumber(int64_t ms) {
  Civil c = FromDays(DayNumber(ms));
  return c.year * 12 + (c.month - 1);
}

std::string TimeText(int64_t ms) {
  const int64_t day = DayNumber(ms);
  const int64_t ofDay = ms - day * kDayMs;
  Civil c = FromDays(day);
  const int64_t seconds = ofDay / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%02d/%02d/%04lld %02d:%02d:%02d", c.day, c.month,
                static_cast<long long>(c.year), static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

}  // namespace server::game_time
