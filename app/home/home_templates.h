#pragma once
// The home screen and the games' art, built in code for the 1080 × 1920 reference.
//
// - `BuildHomeScreen(world, root)`: `MiniGameHomeScreenController` on the home state's root,
//   the pager and the footer.
// - "Prefabs/MiniGameHomePage": one page (`MiniGameHomeSubController`): title, level bar shape,
//   level, high score, the challenge and statistics buttons, the play and tutorial buttons and
//   the "coming" badge.
// - "Prefabs/PageIndicator": a footer dot that takes the game's colour when selected.
// - Per game (`RegisterMiniGameArtTemplates`, paths from the registry entries): the shape model
//   (root `LevelBarDisplay`: the shape's outline fills in the game's colour as the level
//   progresses: a diamond for Vizo Revov, a hexagon for Zudorovod Iviz, a circle for Vuz Ov Iz
//   Iver, each around its emblem), the border decorations (suit pips gliding along the page)
//   and the small shape (root `ProgressFillController`: a ring with the level).

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "ui/minigames/mini_games.h"

namespace engine {
class TemplateRegistry;
}

inline constexpr const char* kMiniGameHomePageTemplate = "Prefabs/MiniGameHomePage";
inline constexpr const char* kPageIndicatorTemplate = "Prefabs/PageIndicator";

// On a screen taller than 9:16 a page spreads between the header and the footer's dots: the
// shares of the height its parts are anchored at (ui/screen/tall_layout.h), from the title down
// to the buttons. The home tutorials' arrows keep to the parts they point at.
namespace HomeShares {
inline constexpr float kTitle = 0.85f;
inline constexpr float kUpperOrnaments = 0.7f;
inline constexpr float kShape = 0.62f;
inline constexpr float kLevel = 0.45f;
inline constexpr float kHighScore = 0.38f;
inline constexpr float kLowerOrnaments = 0.3f;
inline constexpr float kButtons = 0.2f;
}  // namespace HomeShares

void BuildHomeScreen(engine::World& world, engine::SceneObject* root);
void RegisterHomeTemplates(engine::TemplateRegistry& registry);
void RegisterMiniGameArtTemplates(engine::TemplateRegistry& registry,
                                  const std::vector<MiniGames::MiniGameData>& games);
