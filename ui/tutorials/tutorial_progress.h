#pragma once
// Tutorial progress: for each tutorial set (a game, or `none` for the home screens) the index of
// its next due tutorial, which is the number of its tutorials finished or skipped. A set without
// an entry counts as 0; `kAllSkipped` marks every tutorial of a set as done.
//
// Stored as one compact JSON object of game type value names with integer values, in the map's
// order ({"none":0,"VizoRevov":2}): locally in "TutorialProgress.json", and on the back end as
// the player data "TutorialProgress", the same text. A text is a progress map only when it is a
// JSON object whose every member names a game type (exactly, else ignoring case) with an integer
// value in the 32-bit range; anything else reads as no map at all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ordered_map.h"
#include "ui/minigames/mini_games.h"

using TutorialProgress = engine::OrderedMap<MiniGames::GameType, int32_t>;

namespace TutorialProgressJson {

inline constexpr int32_t kAllSkipped = 100;

std::string Serialize(const TutorialProgress& progress);
std::optional<TutorialProgress> Parse(std::string_view text);

// Every game type in value order: none, VizoRevov, ZudorovodIviz, VuzOvIzIver.
std::vector<MiniGames::GameType> AllGameTypes();

// The stored value of `game`, 0 when absent.
int32_t ValueOf(const TutorialProgress& progress, MiniGames::GameType game);

// One entry for every game type in value order, each the larger of the two stored values (0 where a map lacks the type).
TutorialProgress Merge(const TutorialProgress& a, const TutorialProgress& b);

}  // namespace TutorialProgressJson
