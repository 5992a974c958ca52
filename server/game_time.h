#pragma once
// The calendar of game logs and leaderboards, in UTC on the player's clock (the service's time
// plus the days the player skipped): days from midnight, weeks from Monday midnight, calendar
// months, and the time text the statistics answers carry.

#include <cstdint>
#include <string>

namespace server::game_time {

inline constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

// Days since 1970-01-01 (negative before it).
int64_t DayNumber(int64_t ms);
// Weeks since the Monday 1969-12-29: a week starts on Monday at 00:00 UTC.
int64_t WeekNumber(int64_t ms);
// year × 12 + month − 1.
int64_t MonthNumber(int64_t ms);
// "dd/MM/yyyy HH:mm:ss".
std::string TimeText(int64_t ms);

}  // namespace server::game_time
