#pragma once
// The Vizo Revov tutorials as the director plays them, and their templates.
//
// Set (game VizoRevov), both started by "MiniGameGameplayState":
//   0  the first game: select hand, unselect tile, show ranks, streaks, shuffle, burn, the nuts,
//      the bonus hand
//   1  the hand ranks
// Step templates are "MiniGames/VizoRevov/Tutorials/<step class>"; the shuffle and burn steps
// bring a mask object with the pointer arrow on their button and a mask over the other one.

#include <memory>
#include <string>

#include "ui/tutorials/tutorial_definition.h"

namespace engine {
class TemplateRegistry;
}

namespace VizoRevovTutorials {

inline constexpr const char* kPrefix = "MiniGames/VizoRevov/Tutorials/";

// The step and mask templates (and the steps' type descriptors).
void RegisterTemplates(engine::TemplateRegistry& registry);
std::shared_ptr<const TutorialSet> TutorialSet();

}  // namespace VizoRevovTutorials
