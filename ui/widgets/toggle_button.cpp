/*
 * Keeps the toggled state in one flag that Press flips and Reset returns to its start value, both
 * telling listeners through OnButtonToggled.
 */
#include "ui/widgets/toggle_button.h"

#include "ui/widgets/widget_animator.h"

void ToggleButton::OnCreated() {
  if (engine::Button* button = _button.Get()) {
    engine::Handle<ToggleButton> self(this);
    button->onClick.AddBoundListener(this, [self] {
      if (ToggleButton* t = self.Get()) t->Press();
    });
  }
  // Taken silently: the event is not raised and the animator bool is not set here.
  _toggled = _startToggled;
}

void ToggleButton::Press() {
  _toggled = !_toggled;
  WidgetAnimator::SetBool(_buttonAnimator, "Toggled", _toggled);
  OnButtonToggled.Invoke(_toggled);
}

void ToggleButton::LockButton() {
  WidgetAnimator::SetBool(_buttonAnimator, "Locked", true);
  _locked = true;
  if (engine::Button* button = _button.Get()) button->SetInteractable(false);
}

void ToggleButton::Reset() {
  _locked = false;
  WidgetAnimator::SetBool(_buttonAnimator, "Locked", false);
  WidgetAnimator::SetBool(_buttonAnimator, "Hold", false);
  if (engine::Button* button = _button.Get()) button->SetInteractable(true);
  _toggled = _startToggled;
  // Raised even when the state was already the start one.
  OnButtonToggled.Invoke(_toggled);
}
