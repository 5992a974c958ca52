#pragma once
// Templates of the prizes screen (built in code for the 1080 × 1920 reference):
//
// | path                          | root                                                       |
// |-------------------------------|------------------------------------------------------------|
// | "Prefabs/PrizingGridElement"  | one chest card (300 × 390): `PrizingGridElement` with its  |
// |                               | three states, the prize's ticket and an info button        |
// | "Prefabs/PrizeTooltip"        | the card's tooltip, its text's links answered              |
// | "Prefabs/SpainPrizingPopup"   | the Spanish legal notice: a scrolling text and a confirm   |
// |                               | button                                                     |
// | each game's PrizeChestPrefab  | the game's chest for the chest popup:                      |
// |                               | `ChestRewardPopupElement` with its three animators (Enter, |
// |                               | Exit and Open on the whole; Open on the lid; Open on the   |
// |                               | ticket)                                                    |
//
// The chests are drawn with shapes: wood and gold, a gem in the game's colour on the lock. The
// popup's chest holds the prize in its open lid, between the inside and the chest's front: a
// card with the game's prize picture and the prize's name (`_chestPrizeLabel`), which the lid's
// Open rises out of the chest as the lid swaps.
//
// `BuildPrizeGrid(world, column, popupParent)`: the real-prize build's part of the prizes screen
// (prizing_screen.h): in `column`, the chests' heading, the chest grid with its offline message
// and the challenges' heading, on an object that carries the `PrizingGridView` (returned); the
// chest popup above the screen under `popupParent`.

#include <vector>

#include "ui/minigames/mini_games.h"

namespace engine {
class SceneObject;
class TemplateRegistry;
class World;
}  // namespace engine

inline constexpr const char* kPrizingGridElementTemplate = "Prefabs/PrizingGridElement";
inline constexpr const char* kPrizeTooltipTemplate = "Prefabs/PrizeTooltip";
inline constexpr const char* kSpainPrizingPopupTemplate = "Prefabs/SpainPrizingPopup";

engine::SceneObject* BuildPrizeGrid(engine::World& world, engine::SceneObject* column,
                                    engine::SceneObject* popupParent);
void RegisterPrizeTemplates(engine::TemplateRegistry& registry);
void RegisterPrizeChestTemplates(engine::TemplateRegistry& registry,
                                 const std::vector<MiniGames::MiniGameData>& games);
