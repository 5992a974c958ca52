#pragma once
// The developer menus on the app's screens and the overlays they switch (debug builds only):
// each menu is a panel in the middle of its screen, hidden until three presses on the hidden
// tap area at the screen's bottom left (then every second press) open or close it.
//
// - `AddEntryDebugMenu`: the environment buttons, the tutorials switch, the frame counter, the
//   audio overlay, the fake operator login and the hidden web page (EntryDebugMenu).
// - `AddPrizingDebugMenu`: the frame counter, the audio overlay and the hidden web page
//   (PrizingDebugMenu).
// - `AddHomeDebugMenu`: one more game played, every challenge completed (MinigameHomeDebugMenu).
// - `BuildDebugOverlays`: under `parent`, the frame counter ("FPS = n" in the debug labels) and
//   the audio overlay, both hidden, linked as "DebugFpsCounter" and "AudioQATool".

namespace engine {
class SceneObject;
class World;
}  // namespace engine

class EntryDebugMenu;
class PrizingDebugMenu;
class MinigameHomeDebugMenu;

namespace AppDebug {

EntryDebugMenu* AddEntryDebugMenu(engine::World& world, engine::SceneObject* screen);
PrizingDebugMenu* AddPrizingDebugMenu(engine::World& world, engine::SceneObject* screen);
MinigameHomeDebugMenu* AddHomeDebugMenu(engine::World& world, engine::SceneObject* screen);
void BuildDebugOverlays(engine::World& world, engine::SceneObject* parent);

}  // namespace AppDebug
