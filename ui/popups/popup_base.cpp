/*
 * Runs a popup's life cycle on a few flags, one repeat routine and the animator handler's
 * completion calls. Each Init form goes through BeginOpen, which either opens now or keeps a copy
 * of the request for later, and fills the content only in the first case. Button presses pass
 * through Press to ClosePopup, and the hide completion ends the cycle. The object must be active
 * for the routines of both components to run.
 */
#include "ui/popups/popup_base.h"

namespace {

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void SetText(const engine::Handle<engine::Label>& label, std::string text) {
  if (engine::Label* l = label.Get()) l->SetText(std::move(text));
}

}  // namespace

bool PopupBase::BeginOpen(Callback repeat) {
  if (_repeatDelayRoutine.IsRunning()) StopRoutine(_repeatDelayRoutine);
  _repeatDelayRoutine = {};

  if (_isOpen && Owner()->ActiveInHierarchy()) {
    _repeatDelayRoutine = StartRoutine(RepeatAfterDelay(std::move(repeat)));
    return false;
  }

  _isOpen = true;
  SetActive(_button, true);
  _canInteract = false;
  _exiting = false;
  // Has to come before Show: the handler starts its completion wait only on an active object, and
  // without that wait the buttons would stay refused.
  Owner()->SetActive(true);
  if (GenericAnimatorHandler* handler = _animatorHandler.Get()) {
    engine::Handle<PopupBase> self(this);
    handler->Show(true, [self] {
      if (PopupBase* popup = self.Get()) popup->OnShowAnimationCompleted();
    });
  }
  return true;
}

engine::Routine PopupBase::RepeatAfterDelay(Callback repeat) {
  co_await engine::WaitSeconds{_repeatActivationDelay};
  // Cleared so that the repeated Init opens the popup; left true, it would be deferred again after
  // every delay.
  _isOpen = false;
  _repeatDelayRoutine = {};  // before the repeat, which would otherwise stop this routine
  repeat();
}

void PopupBase::Init(std::string message, std::string button1Label, std::string button2Label,
                     Callback onButton1Pressed, Callback onButton2Pressed, Callback onPopupOpened) {
  // Captured by value: a deferred request runs after this call has returned and its arguments are
  // gone.
  auto repeat = [this, message, button1Label, button2Label, onButton1Pressed, onButton2Pressed,
                 onPopupOpened] {
    Init(message, button1Label, button2Label, onButton1Pressed, onButton2Pressed, onPopupOpened);
  };
  if (!BeginOpen(repeat)) return;
  SetActive(_button2, true);
  SetActive(_buttonLayout, true);
  _onButtonPressed = std::move(onButton1Pressed);
  SetText(_buttonLabel, std::move(button1Label));
  _onButton2Pressed = std::move(onButton2Pressed);
  SetText(_button2Label, std::move(button2Label));
  SetText(_text, std::move(message));
  if (onPopupOpened) onPopupOpened();
}

void PopupBase::Init(std::string message, std::string buttonLabel, Callback onButtonPressed,
                     Callback onPopupOpened) {
  auto repeat = [this, message, buttonLabel, onButtonPressed, onPopupOpened] {
    Init(message, buttonLabel, onButtonPressed, onPopupOpened);
  };
  if (!BeginOpen(repeat)) return;
  SetActive(_button2, false);
  SetActive(_buttonLayout, true);
  _onButtonPressed = std::move(onButtonPressed);
  SetText(_buttonLabel, std::move(buttonLabel));
  SetText(_text, std::move(message));
  if (onPopupOpened) onPopupOpened();
}

void PopupBase::Init(std::string message, Callback onPopupOpened) {
  auto repeat = [this, message, onPopupOpened] { Init(message, onPopupOpened); };
  if (!BeginOpen(repeat)) return;
  SetActive(_buttonLayout, false);
  SetText(_text, std::move(message));
  if (onPopupOpened) onPopupOpened();
}

void PopupBase::OnButtonPressed() {
  Press(_onButtonPressed);
}

void PopupBase::OnButton2Pressed() {
  Press(_onButton2Pressed);
}

void PopupBase::Press(const Callback& action) {
  if (_exiting || !_canInteract) return;
  Callback run = action;  // the action may re-initialise this popup
  // An action that calls Init here finds the popup open, so the request is deferred: with the
  // defaults the hide completes after 0.17 s and the popup reopens at 0.25 s.
  if (run) run();
  ClosePopup();
}

void PopupBase::ClosePopup() {
  _canInteract = false;
  _exiting = true;
  if (GenericAnimatorHandler* handler = _animatorHandler.Get()) {
    engine::Handle<PopupBase> self(this);
    // Hide also drops a show completion still awaited, so a popup closed while opening does not
    // start accepting presses.
    handler->Hide(true, [self] {
      if (PopupBase* popup = self.Get()) popup->OnHideAnimationCompleted();
    });
  }
}

void PopupBase::StopPendingReinitialisation() {
  if (!_repeatDelayRoutine.IsRunning()) return;
  StopRoutine(_repeatDelayRoutine);
  _repeatDelayRoutine = {};
  // Its hide may have completed meanwhile, leaving the object up for the reopening.
  if (!_isOpen) Owner()->SetActive(false);
}

void PopupBase::OnHideAnimationCompleted() {
  _isOpen = false;
  if (!_repeatDelayRoutine.IsRunning()) Owner()->SetActive(false);
}
