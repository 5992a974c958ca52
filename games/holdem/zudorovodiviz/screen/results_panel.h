#pragma once
// The Zudorovod Iviz panel of the results screen and the game's info screen.
//
// ZudorovodIvizResults::Init (log): correct choices and correct outcomes as "<gold>n</gold>/10",
// the nice and great choices, the best streak, the lightning points (right lightning answers ×
// LightningRoundPrize) and the round tracker, every cell shown, filled from the log. Logs of other games are
// refused (logged) and leave the panel as it was.
// ZudorovodIvizInfoScreenController: plays "Enter" on each of its animators whenever it is shown.

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "ui/header/info_screens.h"
#include "ui/minigames/game_contracts.h"

class ZudorovodIvizResults : public MinigameResultsBase {
 public:
  engine::Handle<engine::Label> _choicesText, _outcomesText, _niceChoicesText, _greatChoicesText,
      _highStreakText, _lightningRoundText;
  engine::Handle<engine::SceneObject> _roundTracker;

  void Init(std::shared_ptr<GameLogBase> gameLog) override;
};

class ZudorovodIvizInfoScreenController : public InfoScreenControllerBase {
 public:
  std::vector<engine::Handle<engine::Animator>> _animators;

 protected:
  void OnEnabled() override;
};

// Editor references of the results screen; no behaviour.
class ZudorovodIvizResultsScreenController : public engine::Component {
 public:
  std::string _handResultsController;  // template path
  engine::Handle<engine::SceneObject> _handResultsHolder;
};
