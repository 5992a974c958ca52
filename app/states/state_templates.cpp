#include "app/states/state_templates.h"

#include <functional>
#include <string>

#include "app/home/home_templates.h"
#include "app/results/results_screen.h"
#include "app/states/app_states.h"
#include "app/states/base_game_states.h"
#include "app/states/main_state_director.h"
#include "backend/entry/entry_templates.h"
#include "data/widgets/prizing_screen.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "ui/look/app_look.h"
#include "ui/transitions/state_transition.h"

namespace {

using engine::SceneObject;
using NQCore::StateManager::ControlState;

// The root of a state's screen: full screen, the state component T with its id and fades.
template <class T>
T* StateRoot(engine::World& world, SceneObject* parent, const std::string& id) {
  SceneObject* root = engine::CreateUIObject(world, id, parent);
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

template <class T>
void Register(engine::TemplateRegistry& registry, const std::string& path, const std::string& id,
              std::function<void(engine::World&, T*)> fill) {
  registry.Register(path, [id, fill](engine::World& world, SceneObject* parent) {
    T* state = StateRoot<T>(world, parent, id);
    if (fill) fill(world, state);
    return state->Owner();
  });
}

void GameplayScreen(engine::World& world, MiniGameGameplayState* state) {
  SceneObject* root = state->Owner();
  AppLook::Panel(root, "Background", AppLook::Theme(AppLook::Role::Background), "")
      ->GetRectTransform()->Stretch();
  SceneObject* games = engine::CreateUIObject(world, "GameContainer", root);
  engine::UiRect(games)->Stretch();
  state->_prefabContainer = games->AddComponent<SequencedContainer>();
}

}  // namespace

void RegisterStateTemplates(engine::TemplateRegistry& registry) {
  using S = BaseGameStates;
  auto path = [](S s) { return StateTemplatePath(s); };
  auto id = [](S s) { return engine::NameOf(s); };
  Register<EntryState>(registry, path(S::EntryState), id(S::EntryState),
                       [](engine::World& w, EntryState* s) { BuildEntryScreen(w, s->Owner()); });
  Register<AccountManagerState>(registry, path(S::AccountManagerState), id(S::AccountManagerState),
                                [](engine::World& w, AccountManagerState* s) { BuildEntryScreen(w, s->Owner()); });
  Register<MiniGameHomeState>(registry, path(S::MiniGameHomeState), id(S::MiniGameHomeState),
                              [](engine::World& w, MiniGameHomeState* s) { BuildHomeScreen(w, s->Owner()); });
  Register<PrizingState>(registry, path(S::PrizingState), id(S::PrizingState),
                         [](engine::World& w, PrizingState* s) { BuildPrizingScreen(w, s->Owner()); });
  Register<MiniGameGameplayState>(registry, path(S::MiniGameGameplayState), id(S::MiniGameGameplayState),
                                  GameplayScreen);
  Register<MiniGameResultsState>(registry, path(S::MiniGameResultsState), id(S::MiniGameResultsState),
                                 [](engine::World& w, MiniGameResultsState* s) { BuildResultsScreen(w, s->Owner()); });

  using Old = States::StateId;
  Register<ControlState>(registry, StateTemplatePath(Old::OfflineAppHomeState),
                         engine::NameOf(Old::OfflineAppHomeState),
                         [](engine::World& w, ControlState* s) { BuildOfflineScreen(w, s->Owner()); });
  for (auto [old, game] : {std::pair{Old::VizoRevovGameState, MiniGames::GameType::VizoRevov},
                           std::pair{Old::ZudorovodIvizGameState, MiniGames::GameType::ZudorovodIviz}}) {
    const MiniGames::GameType chosen = game;
    Register<MiniGameGameplayState>(registry, StateTemplatePath(old), engine::NameOf(old),
                                    [chosen](engine::World& w, MiniGameGameplayState* s) {
                                      GameplayScreen(w, s);
                                      s->_gameOverride = chosen;
                                    });
  }
}
