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
// - `TutorialSet`: the definitions of one game in play order (`none`: the home screens), and
//   where the game's skip button stands over its screen while they run.
// Definitions are shared, read-only data: they hold no state of a running tutorial.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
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

// A place on the screen in the reference units of a 1080-wide canvas: the point `anchor` of the
// screen (0 to 1 each way), the button's own point `pivot` on it, moved by `position`.
struct SkipButtonPlace {
  engine::Vector2 anchor{1, 1};
  engine::Vector2 pivot{1, 1};
  engine::Vector2 position{-24, -200};
};

struct TutorialSet {
  MiniGames::GameType GameType = MiniGames::GameType::none;
  std::vector<std::shared_ptr<const TutorialDefinition>> Definitions;
  // Where nothing on the game's screen lies under the game's skip button on any step.
  SkipButtonPlace SkipButton;
};
