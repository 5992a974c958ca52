#pragma once
// Templates of the leaderboard views, built in code for the 1080 × 1920 reference.

#include <string_view>

#include "engine/core/world.h"

namespace LeaderboardTemplates {

// The statistics screen's leaderboards tab and its row.
inline constexpr std::string_view kTab = "Stats/Tabs/Leaderboards";
inline constexpr std::string_view kRow = "Stats/Leaderboards/Row";
// The results screen's leaderboard block (940 × 760) and its two rows.
inline constexpr std::string_view kResults = "Results/Leaderboard";
inline constexpr std::string_view kResultsRow = "Results/Leaderboard/Row";
inline constexpr std::string_view kResultsPlayerRow = "Results/Leaderboard/PlayerRow";
// The results screen's own (its leaderboard area, `kResultsLeaderboardTemplate`): the switch on
// the left of five shorter rows.
inline constexpr std::string_view kResultsScreenRow = "Results/Leaderboard/ScreenRow";
inline constexpr std::string_view kResultsScreenPlayerRow = "Results/Leaderboard/ScreenPlayerRow";

void RegisterLeaderboardTemplates(engine::World& world);

}  // namespace LeaderboardTemplates
