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

// The older names of states, kept for the ids that only the offline screen requests.
class States {
 public:
  enum class StateId : int32_t {
    None = 0,
    AppHomeState = 1,
    VizoRevovHomeStateRemoveMe = 2,
    VizoRevovGameState = 3,
    VizoRevovResultsState = 4,
    EntryState = 5,
    ZudorovodIvizHomeState = 6,
    ZudorovodIvizGameState = 7,
    ZudorovodIvizResultsState = 8,
    VuzOvIzIverHomeState = 9,
    VuzOvIzIverGameState = 10,
    VuzOvIzIverResultsState = 11,
    VizoRevovInfoState = 12,
    ZudorovodIvizInfoState = 13,
    VuzOvIzIverInfoState = 14,
    LeaderboardState = 15,
    StatState = 16,
    OfflineAppHomeState = 17,
  };
};

ENGINE_ENUM(States::StateId, "States+StateId", None, AppHomeState, VizoRevovHomeStateRemoveMe,
            VizoRevovGameState, VizoRevovResultsState, EntryState, ZudorovodIvizHomeState,
            ZudorovodIvizGameState, ZudorovodIvizResultsState, VuzOvIzIverHomeState,
            VuzOvIzIverGameState, VuzOvIzIverResultsState, VizoRevovInfoState,
            ZudorovodIvizInfoState, VuzOvIzIverInfoState, LeaderboardState, StatState,
            OfflineAppHomeState)
