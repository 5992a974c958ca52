/*
 * Activates the start state a short delay after initialisation and builds the tables that tie
 * state names to screen templates. The enum value names serve both as state names and as the last
 * part of the template paths, so renaming a value changes both.
 */
#include "app/states/main_state_director.h"

#include "engine/core/scene_object.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/zj_debug.h"

void MainStateDirector::NQInitialize() {
  // The base goes first because without an invoker the start state is activated within this same
  // call.
  ControlStateDirector::NQInitialize();
  // The delayed call may outlive the director; through the handle it then does nothing.
  engine::Handle<MainStateDirector> self(this);
  auto start = [self] {
    if (MainStateDirector* director = self.Get()) director->ActivateStartState();
  };
  if (NQInvoker* invoker = NQInvoker::Instance()) {
    invoker->AddForInvokeLater(kStartDelay, start);
  } else {
    ZJDebug::LogError("MainStateDirector: no NQInvoker; the start state is activated at once");
    start();
  }
}

BaseGameStates MainStateDirector::StartState() const {
  return engine::TryParse<BaseGameStates>(_startState).value_or(BaseGameStates::None);
}

std::optional<BaseGameStates> MainStateDirector::CurrentGameState() const {
  // The result is empty without a current state and also when its name is no BaseGameStates value,
  // such as OfflineAppHomeState.
  if (!CurrentState()) return std::nullopt;
  return engine::TryParse<BaseGameStates>(CurrentStateName());
}

std::string StateTemplatePath(BaseGameStates state) {
  return "Screens/States/" + engine::NameOf(state);
}

std::string StateTemplatePath(States::StateId state) {
  return "Screens/States/" + engine::NameOf(state);
}

NQCore::StateManager::AppStates AppStateTable() {
  NQCore::StateManager::AppStates table;
  table.nameOfEnum = "BaseGameStates";
  // Rows come from the registered enum entries, so a value must be listed in ENGINE_ENUM to get
  // one; EntryState yields "Screens/States/EntryState".
  for (const engine::EnumEntry& entry : engine::EnumTableOf<BaseGameStates>().Entries()) {
    auto state = static_cast<BaseGameStates>(entry.value);
    if (state == BaseGameStates::None) continue;
    table.Data.push_back({std::string(entry.name), StateTemplatePath(state)});
  }
  return table;
}

NQCore::StateManager::AppStates OfflineStateTable() {
  NQCore::StateManager::AppStates table;
  table.nameOfEnum = "States+StateId";
  for (States::StateId state : {States::StateId::OfflineAppHomeState, States::StateId::VizoRevovGameState,
                                States::StateId::ZudorovodIvizGameState})
    table.Data.push_back({engine::NameOf(state), StateTemplatePath(state)});
  return table;
}
