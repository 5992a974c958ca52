#pragma once
// The settings panel's templates (settings_panel.h), laid out for the 1080 × 1920 reference:
//
// | path                          | root                                                     |
// |-------------------------------|----------------------------------------------------------|
// | "Prefabs/SettingsPanel"       | `SettingsPanel` (link tag "SettingsPanel"), inactive: a   |
// |                               | dimming blocker and the card with the title, the close   |
// |                               | button, the option rows, the sub-panel area (profile,    |
// |                               | sound and language, tutorials, sign-out; debug builds:   |
// |                               | debug) and the support address                            |
// | "Prefabs/SettingsOptionItem"  | one option row (`SettingsOptionItem`)                     |

namespace engine {
class TemplateRegistry;
}

inline constexpr const char* kSettingsPanelTemplate = "Prefabs/SettingsPanel";
inline constexpr const char* kSettingsOptionItemTemplate = "Prefabs/SettingsOptionItem";

void RegisterSettingsPanelTemplates(engine::TemplateRegistry& registry);
