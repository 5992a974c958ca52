/*
 * Connects state names to the code that builds their screens. Each registration passes a fill
 * callback to `RegisterStateTemplate`, which makes the root with its state component and fades and
 * then lets the callback add content below that root. The entry and account-manager states share
 * one fill, and the gameplay states share `GameplayScreen`. The callbacks work on the world and
 * state they are given when a template is built, so they keep no pointer from registration time.
 */
#include "app/states/state_templates.h"

#include <functional>
#include <string>

#include "app/home/home_templates.h"
#include "app/results/results_screen.h"
#include "app/states/app_states.h"
#include "app/states/base_game_states.h"
#include "app/states/main_state_director.h"
#include "backend/entry/entry_templates.h"
#include "backend/webaccount/web_account_templates.h"
#include "data/local_cache.h"
#include "data/widgets/prize_templates.h"
#include "data/widgets/prizing_screen.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "ui/look/app_look.h"
#include "ui/transitions/state_transition.h"
#if TRAINER_DEBUG_TOOLS
#include "app/debug/debug_menu_templates.h"
#endif

namespace {

using engine::SceneObject;
using NQCore::StateManager::ControlState;

// Adds a stretched backdrop and then an empty full-size container; the game itself is not built
// here.
void GameplayScreen(engine::World& world, MiniGameGameplayState* state) {
  SceneObject* root = state->Owner();
  AppLook::Panel(root, "Background", AppLook::Theme(AppLook::Role::Background), "")
      ->GetRectTransform()->Stretch();
  SceneObject* games = engine::CreateUIObject(world, "GameContainer", root);
  engine::UiRect(games)->Stretch();
  // The state gets its container through this field, so a gameplay root made without this step
  // would leave the field at its default.
  state->_prefabContainer = games->AddComponent<SequencedContainer>();
}

}  // namespace

// Path and id of a state come from the same enum value, so the registered path and the `_stateId`
// on the root stay in step.
void RegisterStateTemplates(engine::TemplateRegistry& registry) {
  using S = BaseGameStates;
  auto path = [](S s) { return StateTemplatePath(s); };
  auto id = [](S s) { return engine::NameOf(s); };
  // The real-prize build's accounts are the operator's web accounts. Debug builds put the
  // developer menus on the entry, home and prizes screens.
  auto entry = [](engine::World& w, SceneObject* root) {
    BuildEntryScreen(w, root);
    // Joins the entry screen on the same root instead of replacing it, and so reaches both states
    // that use this fill.
    if (LocalCache::BuildType == BuildType::RealPrizing) BuildWebAccountScreen(w, root);
#if TRAINER_DEBUG_TOOLS
    // The header declaring the debug menus is included under the same macro, so these calls have
    // to stay inside the guard.
    AppDebug::AddEntryDebugMenu(w, root);
#endif
  };
  // `entry` is captured by copy because the fill can run after this function has returned.
  RegisterStateTemplate<EntryState>(registry, path(S::EntryState), id(S::EntryState),
                       [entry](engine::World& w, EntryState* s) { entry(w, s->Owner()); });
  RegisterStateTemplate<AccountManagerState>(registry, path(S::AccountManagerState), id(S::AccountManagerState),
                                [entry](engine::World& w, AccountManagerState* s) { entry(w, s->Owner()); });
  RegisterStateTemplate<MiniGameHomeState>(registry, path(S::MiniGameHomeState), id(S::MiniGameHomeState),
                              [](engine::World& w, MiniGameHomeState* s) {
                                BuildHomeScreen(w, s->Owner());
#if TRAINER_DEBUG_TOOLS
                                AppDebug::AddHomeDebugMenu(w, s->Owner());
#endif
                              });
  RegisterStateTemplate<PrizingState>(registry, path(S::PrizingState), id(S::PrizingState),
                         [](engine::World& w, PrizingState* s) {
                           BuildPrizingScreen(w, s->Owner());
                           s->_spainRMPopupPrefab = kSpainPrizingPopupTemplate;
#if TRAINER_DEBUG_TOOLS
                           AppDebug::AddPrizingDebugMenu(w, s->Owner());
#endif
                         });
  // Sets no `_gameOverride`, unlike the two per-game registrations at the end.
  RegisterStateTemplate<MiniGameGameplayState>(registry, path(S::MiniGameGameplayState), id(S::MiniGameGameplayState),
                                  GameplayScreen);
  RegisterStateTemplate<MiniGameResultsState>(registry, path(S::MiniGameResultsState), id(S::MiniGameResultsState),
                                 [](engine::World& w, MiniGameResultsState* s) { BuildResultsScreen(w, s->Owner()); });

  using Old = States::StateId;
  // A plain `ControlState` is enough here: the fill needs no more than the state's owner.
  RegisterStateTemplate<ControlState>(registry, StateTemplatePath(Old::OfflineAppHomeState),
                         engine::NameOf(Old::OfflineAppHomeState),
                         [](engine::World& w, ControlState* s) { BuildOfflineScreen(w, s->Owner()); });
  for (auto [old, game] : {std::pair{Old::VizoRevovGameState, MiniGames::GameType::VizoRevov},
                           std::pair{Old::ZudorovodIvizGameState, MiniGames::GameType::ZudorovodIviz}}) {
    // A structured binding cannot be captured by a lambda before C++20, so the game is copied to
    // an ordinary local first.
    const MiniGames::GameType chosen = game;
    RegisterStateTemplate<MiniGameGameplayState>(registry, StateTemplatePath(old), engine::NameOf(old),
                                    [chosen](engine::World& w, MiniGameGameplayState* s) {
                                      GameplayScreen(w, s);
                                      // The state component was already added by `StateRoot`, so
                                      // code that runs while it is being added does not see this
                                      // value yet.
                                      s->_gameOverride = chosen;
                                    });
  }
}
