#pragma once
// The app's screen states. States are requested by these value names as text
// (engine::NameOf(BaseGameStates::MiniGameHomeState) is "MiniGameHomeState"); None means no
// state (a director without a start state).

#include <cstdint>
#include <string>

#include "engine/data/enum_table.h"

enum class BaseGameStates : int32_t {
  None = 0,
  EntryState = 1,
  AppHomeState = 2,
  MiniGameHomeState = 3,
  MiniGameGameplayState = 4,
  MiniGameResultsState = 5,
  MiniGameStatsState = 6,
  PrizingState = 7,
  AccountManagerState = 8,
};

ENGINE_ENUM(BaseGameStates, "BaseGameStates", None, EntryState, AppHomeState, MiniGameHomeState,
            MiniGameGameplayState, MiniGameResultsState, MiniGameStatsState, PrizingState,
            AccountManagerState)
