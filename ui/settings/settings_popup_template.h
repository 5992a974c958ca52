#pragma once
// The in-game settings popup's template, "Prefabs/SettingsPopup" (`RegisterSettingsTemplates`):
// a full-screen root (put it under an overlay canvas) that fades in each time it opens, with a
// dimming "Blocker" that swallows input and the "Frame" box holding two panels:
//   "Settings": the title, the "Music" and "Sound" rows with their switches, and the buttons
//               "KeepPlaying", "Restart" and "Quit" (the exit button);
//   "Confirm":  the confirmation message with "Cancel" (KeepPlaying) and "Yes" (Confirm).
// The root is built inactive: the popup is closed until `Init` opens it. Colours come from the
// palette, texts from the string tables at build time.

namespace engine {
class SceneObject;
class TemplateRegistry;
}
class SettingsToggle;

// A switch row `y` units from the top of `parent` (120 high, 120 narrower than it): the key's
// text on the left, the on/off text and the slider on the right. Wire the row's "Switch" button.
SettingsToggle* BuildSwitchRow(engine::SceneObject* parent, const char* name, const char* key, float y);

void RegisterSettingsTemplates(engine::TemplateRegistry& registry);
