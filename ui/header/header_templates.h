#pragma once
// Templates of the screen furniture (built in code, laid out for the 1080 × 1920 reference):
//
// | path                      | root                                                         |
// |---------------------------|--------------------------------------------------------------|
// | "Prefabs/Header"          | the header bar, link tag "Header", inactive until shown; its |
// |                           | background reaches up over a notch above it                  |
// | "Prefabs/UI_LoadSpinner"  | the full-screen spinner overlay, link tag "UI_LoadSpinner",  |
// |                           | inactive; takes no touches                                   |
// | "Prefabs/Spinner"         | the turning spinner alone (200 × 200)                        |
// | "Prefabs/LoadingScreen"   | the loading cover: `NQLoadingScreen` and                     |
// |                           | `LoadingScreenController`, link tag "LoadingScreen"          |
// | "Prefabs/InfoScreenTitle" | a game info screen's title bar with its back button          |
//
// The header's settings button is built inactive: the settings screen switches it on when it
// binds its click.

namespace engine {
class TemplateRegistry;
}

inline constexpr const char* kHeaderTemplate = "Prefabs/Header";
inline constexpr const char* kLoadSpinnerTemplate = "Prefabs/UI_LoadSpinner";
inline constexpr const char* kSpinnerTemplate = "Prefabs/Spinner";
inline constexpr const char* kLoadingScreenTemplate = "Prefabs/LoadingScreen";
inline constexpr const char* kInfoScreenTitleTemplate = "Prefabs/InfoScreenTitle";

void RegisterHeaderTemplates(engine::TemplateRegistry& registry);
