#pragma once
// What the game clock shows on the Vizo Revov screen: the touch blocker over the board, the
// seconds (or the start message), the tutorials' info text in their place, and the time bar. The
// seconds turn to the warning colour for the last ten; when the count comes down into them
// (from 11 to 10, not a clock that starts at 10) `_warningAnimator` gets the trigger "Warn".

#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "games/vizorevov/game_timer_controller.h"
#include "ui/widgets/time_bar_visual_handler.h"

class GameTimerView : public engine::Component, public GameTimerController::View {
 public:
  engine::Handle<engine::SceneObject> _blocker;
  engine::Handle<engine::Label> _secondsLabel;
  engine::Handle<engine::Label> _infoLabel;
  engine::Handle<TimeBarVisualHandler> _timeBar;
  engine::Handle<engine::Animator> _warningAnimator;
  engine::Color _normalColor = engine::Color::White();
  engine::Color _warningColor{1, 0.4f, 0.35f, 1};

  void SetBlocking(bool blocking) override;
  void SetSecondsText(std::string_view text, bool visible) override;
  void SetInfoText(std::string_view text, bool visible) override;
  void SetBarFill(float ratio) override;

 private:
  int _shownSeconds = -1;  // -1: no number shown
};
