#pragma once
// The tabs of the statistics screen; the local cache keeps the one to open.

#include <cstdint>

#include "engine/data/enum_table.h"

enum class StatsState : int32_t { PlayHistory = 0, PlayerStats = 1, Leaderboards = 2 };
ENGINE_ENUM(StatsState, "StatsState", PlayHistory, PlayerStats, Leaderboards)
