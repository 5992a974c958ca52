#pragma once
// The statistics screen's template ("Screens/States/MiniGameStatsState"), built in code for the
// 1080 × 1920 reference: under the header, the game's title with its level ring and info
// button, the three tab buttons, the tab area (the tabs' templates go there), the offline
// message and the join panel over it, and the play and tutorial buttons at the bottom.
// The title is a template of its own (`kStatsTitleTemplate`), so that the game's info popup can
// show a copy of it: the game's name, its underline, the level ring's place, and the info button,
// which follows the end of the name (the name's inline marker).
// `RegisterStatsScreenTemplates` also registers the tabs' and graphs' templates.

namespace engine {
class World;
}

inline constexpr const char* kStatsTitleTemplate = "Screens/StatsScreen/Title";

void RegisterStatsScreenTemplates(engine::World& world);
