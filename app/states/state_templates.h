#pragma once
// The screen templates of the app's states ("Screens/States/<state name>", `StateTemplatePath`):
// each root carries its state and the screen controller the state hands over to, a fade in and
// a fade out, and fills the screen.
//
// | state                   | screen                                                     |
// |-------------------------|------------------------------------------------------------|
// | EntryState              | the entry screen (backend/entry)                           |
// | AccountManagerState     | the entry screen in its account-manager flow               |
// | MiniGameHomeState       | the home pager (app/home)                                  |
// | PrizingState            | the prizes screen with the challenge grid                  |
// | MiniGameGameplayState   | the game container, the game from the registry             |
// | MiniGameResultsState    | the results screen (app/results)                           |
// | OfflineAppHomeState     | the offline screen (backend/entry)                         |
// | VizoRevovGameState,     | the game container with that game made current             |
// | ZudorovodIvizGameState  |                                                            |
// The statistics state gets its template with its screen.

namespace engine {
class TemplateRegistry;
}

inline constexpr float kStateFadeOut = 0.2f;
inline constexpr float kStateFadeIn = 0.3f;

void RegisterStateTemplates(engine::TemplateRegistry& registry);
