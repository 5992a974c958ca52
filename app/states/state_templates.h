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
// The statistics state gets its template with its screen (`RegisterStateTemplate`).

#include <functional>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "ui/transitions/state_transition.h"

inline constexpr float kStateFadeOut = 0.2f;
inline constexpr float kStateFadeIn = 0.3f;

void RegisterStateTemplates(engine::TemplateRegistry& registry);

// The root of a state's screen: full screen, the state component T with its id and fades.
template <class T>
T* StateRoot(engine::World& world, engine::SceneObject* parent, const std::string& id) {
  engine::SceneObject* root = engine::CreateUIObject(world, id, parent);
  engine::UiRect(root)->Stretch();
  auto* state = root->AddComponent<T>();
  state->_stateId = id;
  auto* in = root->AddComponent<FadeTransition>();
  in->_type = StateTransition::TransitionType::FadeIn;
  in->_duration = kStateFadeIn;
  auto* out = root->AddComponent<FadeTransition>();
  out->_type = StateTransition::TransitionType::FadeOut;
  out->_duration = kStateFadeOut;
  state->_transitionIn = in;
  state->_transitionOut = out;
  return state;
}

// Registers a state's screen template at `path`: its root (`StateRoot`), then `fill`.
template <class T>
void RegisterStateTemplate(engine::TemplateRegistry& registry, const std::string& path,
                           const std::string& id, std::function<void(engine::World&, T*)> fill) {
  registry.Register(path, [id, fill](engine::World& world, engine::SceneObject* parent) {
    T* state = StateRoot<T>(world, parent, id);
    if (fill) fill(world, state);
    return state->Owner();
  });
}
