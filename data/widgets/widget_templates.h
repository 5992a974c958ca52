#pragma once
// Templates of the challenge and progress widgets (built in code for the 1080 × 1920
// reference):
//
// | path                              | root                                              |
// |-----------------------------------|---------------------------------------------------|
// | "Prefabs/ChallengeTooltip"        | a `Tooltip` card (420 × 150) drawn above its      |
// |                                   | neighbours                                        |
// | "Prefabs/ChallengeGridElement"    | a grid cell (200 × 200): `ChallengeGridElement`,   |
// |                                   | popping in when its container plays               |
// | "Prefabs/AchievementsPopup"       | the popup: `AchievementPopupController`; a tap    |
// |                                   | outside the panel or on its cross closes it       |
// | each challenge's `IconPrefab`     | a medallion in the game's colour with a short     |
// |                                   | caption: `ChallengeIcon`                          |
//
// `RegisterChallengeIconTemplates` finds the challenges through the level data of every game
// of `games`, in both builds, and registers one icon per template path.

#include <string>
#include <vector>

#include "engine/core/math.h"

#include "ui/minigames/mini_games.h"

namespace engine {
class TemplateRegistry;
}

inline constexpr const char* kChallengeTooltipTemplate = "Prefabs/ChallengeTooltip";
inline constexpr const char* kChallengeGridElementTemplate = "Prefabs/ChallengeGridElement";
inline constexpr const char* kAchievementsPopupTemplate = "Prefabs/AchievementsPopup";

void RegisterChallengeWidgetTemplates(engine::TemplateRegistry& registry);
void RegisterChallengeIconTemplates(engine::TemplateRegistry& registry,
                                    const std::vector<MiniGames::MiniGameData>& games);
// One icon template: the medallion of the challenge `id` in `color`, under `path`.
void RegisterChallengeIcon(engine::TemplateRegistry& registry, const std::string& path,
                           const std::string& id, engine::Color color);
