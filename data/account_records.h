#pragma once
// Records that cross the back-end interface: the player's state read at login, the rows of a
// leaderboard and the operator account check.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/ordered_map.h"
#include "engine/data/type_info.h"
#include "ui/minigames/mini_games.h"

// What the back end holds of the player at login.
struct InitialAccountState {
  // Tutorials completed per game; absent when none is stored or the stored text is not a valid
  // progress map.
  std::optional<engine::OrderedMap<MiniGames::GameType, int32_t>> tutorialCount;
  // The progression JSON stored under "LevelProgress"; absent when none is stored.
  std::optional<std::string> ProgressJson;
  static const engine::TypeInfo& StaticType();
};

struct PlayerLeaderboardEntry {
  std::string DisplayName;  // may be empty
  int32_t Position = 0;     // the back end's place, shown as is
  int32_t StatValue = 0;
  std::string Id;  // the player's back-end account id
  bool operator==(const PlayerLeaderboardEntry&) const = default;
  static const engine::TypeInfo& StaticType();
};

struct LeaderboardResultData {
  std::vector<PlayerLeaderboardEntry> Leaderboard;  // in the back end's order
  static const engine::TypeInfo& StaticType();
};

// The answer of the operator account check ("GetVardelUserInfo"), read by member name.
struct UserInfoResponse {
  bool signedIn = false;  // signed in to the operator's web account
  bool rmOkay = false;    // the operator's real-money form is done
  int32_t errorCode = 0;
  bool operator==(const UserInfoResponse&) const = default;
  static const engine::TypeInfo& StaticType();
};
