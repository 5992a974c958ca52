/*
 * Runs a two-step press on one flag, _waitingForConfirmation: MainPress raises it, and Confirm,
 * Cancel, the timeout or Reset lower it, all through SetWaitingForConfirmation, which keeps the
 * animator, the extra buttons and the blockers in step with it. Confirm and Cancel do nothing
 * unless the flag is up, so one arming ends in at most one of their events.
 */
#include "ui/widgets/toggle_confirm_button.h"

#include "engine/audio/audio_toolkit.h"
#include "ui/widgets/widget_animations.h"
#include "ui/widgets/widget_animator.h"

void ToggleConfirmButton::OnCreated() {
  engine::Handle<ToggleConfirmButton> self(this);
  auto wire = [&](const engine::Handle<engine::Button>& h, void (ToggleConfirmButton::*action)()) {
    if (engine::Button* button = h.Get())
      button->onClick.AddBoundListener(this, [self, action] {
        if (ToggleConfirmButton* t = self.Get()) (t->*action)();
      });
  };
  wire(_mainButton, &ToggleConfirmButton::MainPress);
  for (auto& b : _confirmButtons) wire(b, &ToggleConfirmButton::Confirm);
  for (auto& b : _additionalCancelButtons) wire(b, &ToggleConfirmButton::Cancel);
  Reset();
}

void ToggleConfirmButton::OnFrame() {
  if (!_waitingForConfirmation || _confirmationTimeout <= 0) return;
  _waitingTime += time().DeltaTime();
  // With a timeout of 2 and frames of 0.5 s, the fourth frame reaches 2.0 and cancels.
  if (_waitingTime >= _confirmationTimeout) Cancel();
}

void ToggleConfirmButton::SetWaitingForConfirmation(bool waiting) {
  _waitingForConfirmation = waiting;
  // Zeroed at every change, so each arming gets the whole timeout.
  _waitingTime = 0;
  WidgetAnimator::SetBool(_buttonAnimator, "Toggled", waiting);
  for (auto& b : _confirmButtons)
    if (engine::Button* button = b.Get()) button->Owner()->SetActive(waiting);
  for (auto& b : _additionalCancelButtons)
    if (engine::Button* button = b.Get()) button->Owner()->SetActive(waiting);
  for (auto& o : _inputBlockers)
    if (engine::SceneObject* blocker = o.Get()) blocker->SetActive(waiting);
}

void ToggleConfirmButton::MainPress() {
  if (_waitingForConfirmation) {
    Cancel();
    return;
  }
  // Tested after the waiting case, so a button locked while armed can still be cancelled by a call
  // here.
  if (_locked) return;
  // Has to come before Confirm below, which returns at once unless waiting.
  SetWaitingForConfirmation(true);
  if (_disableConfirmationStep)
    Confirm();
  else
    OnButtonActivated.Invoke();
}

void ToggleConfirmButton::Confirm() {
  if (!_waitingForConfirmation) return;
  // The mode goes off before the event, so a listener that arms the button again is not undone.
  SetWaitingForConfirmation(false);
  OnButtonConfirmed.Invoke();
}

void ToggleConfirmButton::Cancel() {
  if (!_waitingForConfirmation) return;
  SetWaitingForConfirmation(false);
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Click));
  OnButtonCancelled.Invoke();
}

void ToggleConfirmButton::LockButton() {
  _locked = true;
  if (engine::Button* button = _mainButton.Get()) button->SetInteractable(false);
  WidgetAnimator::SetBool(_buttonAnimator, "Locked", true);
  ShowLocked(true);
}

void ToggleConfirmButton::Reset() {
  _locked = false;
  if (engine::Button* button = _mainButton.Get()) button->SetInteractable(true);
  WidgetAnimator::SetBool(_buttonAnimator, "Locked", false);
  WidgetAnimator::SetBool(_buttonAnimator, "Toggled", false);
  // Ends a wait without raising OnButtonCancelled or playing the click.
  SetWaitingForConfirmation(false);
  ShowLocked(false);
}

void ToggleConfirmButton::ShowLocked(bool locked) {
  if (engine::CanvasGroup* look = _lockedLook.Get())
    look->SetAlpha(locked ? WidgetAnimations::kLockedAlpha : 1.0f);
}
