#pragma once
// Tutorials as the director plays them.
//
// - `TutorialDefinition`: one tutorial: the screen state it starts in (a state's value name,
//   "MiniGameGameplayState") and its steps, the paths of the step templates in play order (each
//   template's root carries a component derived from TutorialState). `IsTriggered` is true when
//   the current state is the trigger state and there is at least one step; subclasses add
//   conditions (the home screens' tutorials).
// - `FrontEndTutorialDefinition`: a home-screen tutorial, with a priority: a later definition of
//   the front-end set with a strictly higher priority that is triggered replaces the due one.
// - `TutorialSet`: the definitions of one game in play order (`none`: the home screens).
// Definitions are shared, read-only data: they hold no state of a running tutorial.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/minigames/mini_games.h"

class TutorialDefinition {
 public:
  TutorialDefinition() = default;
  TutorialDefinition(std::string triggerState, std::vector<std::string> states)
      : TriggerState(std::move(triggerState)), States(std::move(states)) {}
  virtual ~TutorialDefinition() = default;

  std::string TriggerState;
  std::vector<std::string> States;

  virtual bool IsTriggered(const std::string& currentGameState) const {
    return currentGameState == TriggerState && !States.empty();
  }
};

class FrontEndTutorialDefinition : public TutorialDefinition {
 public:
  FrontEndTutorialDefinition() = default;
  FrontEndTutorialDefinition(std::string triggerState, std::vector<std::string> states,
                             int32_t priority)
      : TutorialDefinition(std::move(triggerState), std::move(states)), Priority(priority) {}

  int32_t Priority = 0;
};

struct TutorialSet {
  MiniGames::GameType GameType = MiniGames::GameType::none;
  std::vector<std::shared_ptr<const TutorialDefinition>> Definitions;
};
