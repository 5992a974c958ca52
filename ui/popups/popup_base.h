#pragma once
// The app's modal messages: a message with two, one or no buttons, shown and hidden through a
// `GenericAnimatorHandler`. Texts arrive already localized and are shown unchanged.
//
// States: closed (object inactive) -> opening (show animation, buttons refused) -> open
// (buttons accepted, from the show completion) -> closing (hide animation, buttons refused) ->
// closed.
//
// `Init` (any form):
//   1. A pending deferred re-initialisation is stopped and forgotten (the newest request wins).
//   2. When the popup is open and its object active, the same `Init` is repeated with the same
//      arguments `_repeatActivationDelay` seconds of game time later (the popup is then treated
//      as closed), and nothing else happens now.
//   3. Otherwise it opens at once: open, first button active, buttons refused, not exiting,
//      object active, show animation (forced) with `OnShowAnimationCompleted` as completion;
//      then the content is filled and `onPopupOpened` is called.
// Filling: two buttons: second button and button row active, both actions and labels, message;
// one button: second button inactive, row active, first action and label, message; no buttons:
// row inactive, message (such a popup goes away only through `ClosePopup`).
//
// A button press is ignored while exiting or before the show animation has completed; otherwise
// its action (when any) runs, then `ClosePopup`. `ClosePopup`: buttons refused, exiting, hide
// animation (forced) with `OnHideAnimationCompleted`, which marks the popup closed and
// deactivates its object unless a re-initialisation is pending (the object then stays active for
// the coming re-opening).

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "ui/popups/generic_animator_handler.h"

class PopupBase : public engine::Component {
 public:
  using Callback = std::function<void()>;

  engine::Handle<engine::Label> _text;
  engine::Handle<engine::SceneObject> _buttonLayout;
  engine::Handle<engine::Label> _buttonLabel;
  engine::Handle<engine::SceneObject> _button;
  engine::Handle<engine::Label> _button2Label;
  engine::Handle<engine::SceneObject> _button2;  // may be empty in a one-button layout
  engine::Handle<GenericAnimatorHandler> _animatorHandler;
  float _repeatActivationDelay = 0.25f;

  void Init(std::string message, std::string button1Label, std::string button2Label,
            Callback onButton1Pressed, Callback onButton2Pressed, Callback onPopupOpened);
  void Init(std::string message, std::string buttonLabel, Callback onButtonPressed,
            Callback onPopupOpened);
  void Init(std::string message, Callback onPopupOpened);

  // Bound to the buttons' clicks; tutorial steps call OnButtonPressed to press for the player.
  void OnButtonPressed();
  void OnButton2Pressed();
  void ClosePopup();
  // Forgets a deferred re-initialisation (step 2 of Init): the popup will not reopen by itself
  // (a popup already closed meanwhile goes inactive).
  void StopPendingReinitialisation();

  bool IsOpen() const { return _isOpen; }
  bool CanInteract() const { return _canInteract; }
  bool IsExiting() const { return _exiting; }
  bool HasPendingReinitialisation() const { return _repeatDelayRoutine.IsRunning(); }

 protected:
  virtual void OnShowAnimationCompleted() { _canInteract = true; }
  virtual void OnHideAnimationCompleted();

  // Steps 1 to 3 of Init up to the show animation; false when the request was deferred
  // (`repeat` then runs later). Derived popups build their own Init forms on it.
  bool BeginOpen(Callback repeat);

 private:
  void Press(const Callback& action);
  engine::Routine RepeatAfterDelay(Callback repeat);

  bool _isOpen = false;
  bool _canInteract = false;
  bool _exiting = false;
  Callback _onButtonPressed;
  Callback _onButton2Pressed;
  engine::RoutineHandle _repeatDelayRoutine;
};
