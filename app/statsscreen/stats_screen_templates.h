#pragma once
// The statistics screen's template ("Screens/States/MiniGameStatsState"), built in code for the
// 1080 × 1920 reference: under the header, the game's title with its level ring and info
// button, the three tab buttons, the tab area (the tabs' templates go there), the offline
// message and the join panel over it, and the play and tutorial buttons at the bottom.
// `RegisterStatsScreenTemplates` also registers the tabs' and graphs' templates.

namespace engine {
class World;
}

void RegisterStatsScreenTemplates(engine::World& world);
