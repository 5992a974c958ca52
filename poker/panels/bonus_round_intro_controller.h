#pragma once
// The panel that announces a bonus phase: its instructions, then a start button that the player
// presses to begin the phase.
//
// - `SetInstructionsTextArgs(args)`: the instructions label shows `_instructionsTextKey`
//   localized and formatted with `args`.
// - `Enter`: ignored while shown; else shown, the panel's object active, and the enter
//   sequence: start button not interactable, `_enterTrigger` fired, `_enterDuration` seconds of
//   game time, start button interactable.
// - `Exit` (the start button's press): start button not interactable, `_exitTrigger` fired and
//   the sound NQ_Larkmoor_Match_BonusHand, `_exitDuration` seconds, then no longer shown and
//   `_onCompleted` raised. It is not guarded: the button is what stops early presses. The
//   panel's object stays active; its exit animation hides it.
//
// `DefaultAnimatorController` is a controller for such panels: states Hidden (child "Content"
// off), Enter (Content on, fading and growing in over `kFadeSeconds`), Shown, and Exit (fading out,
// Content off at the end), driven by the triggers "Enter" and "Exit".

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/text/format.h"
#include "engine/ui/label.h"
#include "ui/widgets/button_state_handler.h"

class BonusRoundIntroController : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.35f;

  engine::Handle<engine::Animator> _animator;
  std::string _enterTrigger = "Enter";
  float _enterDuration = 1;
  std::string _exitTrigger = "Exit";
  float _exitDuration = 1;
  engine::Handle<ButtonStateHandler> _startButtonHandler;
  engine::Event<> _onCompleted;
  std::string _instructionsTextKey;
  engine::Handle<engine::Label> _instructionsTextLabel;

  void SetInstructionsTextArgs(std::vector<engine::FormatArg> args);
  void Enter();
  void Exit();

  bool IsShown() const { return _isShown; }

  static std::shared_ptr<const engine::AnimatorController> DefaultAnimatorController();

 private:
  engine::Routine EnterSequence();
  engine::Routine ExitSequence();
  void SetStartInteractable(bool interactable);
  void Fire(const std::string& trigger);

  bool _isShown = false;
};
