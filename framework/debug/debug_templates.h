#pragma once
// The templates of the developer tools, registered in a world on first use (paths already
// registered, for instance by an app that draws its own, are left alone):
//   "Prefabs/pfDebugScrollListCanvas"          the menu panel: title panel and content list
//   "Prefabs/pfDebugScrollListCanvasTextItem"  a text row
//   "Prefabs/pfDebugCommanderTitle"            back button, title text, close button
//   "Prefabs/pfDebugCommanderButton"           a button with a text child
//   "Prefabs/pfDebugLabel"                     a debug label with its text
//   "Prefabs/pfDebugConsoleText"               a console row
//   "Prefabs/pfTuner..."                       the tuner widgets (tuner_ui.h)

#include "engine/core/world.h"

namespace DebugTemplates {

void Ensure(engine::World& world);

}  // namespace DebugTemplates
