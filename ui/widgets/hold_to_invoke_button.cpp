/*
 * Turns pointer down and up into the animator's "Hold" bool and leaves OnButtonPress to the
 * animation's event, so the place of that event in the animation sets how long a hold takes.
 */
#include "ui/widgets/hold_to_invoke_button.h"

#include <string>

#include "engine/audio/audio_toolkit.h"
#include "ui/audio/audio_names.h"
#include "ui/widgets/widget_animator.h"

void HoldToInvokeButton::OnPointerDown(engine::PointerEventData&) {
  if (_locked) return;
  static const std::string sound = engine::NameOf(AudioSFXNames::NQ_Larkmoor_Button_Play);
  engine::AudioToolkit::Instance().Play(sound);
  WidgetAnimator::SetBool(_buttonAnimator, "Hold", true);
}

void HoldToInvokeButton::OnPointerUp(engine::PointerEventData&) {
  // A release while locked leaves "Hold" as it was; Reset clears it.
  if (_locked) return;
  WidgetAnimator::SetBool(_buttonAnimator, "Hold", false);
}

bool HoldToInvokeButton::OnAnimationEvent(const engine::AnimationEvent& event) {
  // False tells the caller that the event was not handled here.
  if (event.function != kInvokedEvent) return false;
  ButtonInvoked();
  return true;
}

void HoldToInvokeButton::LockButton() {
  WidgetAnimator::SetBool(_buttonAnimator, "Locked", true);
  _locked = true;
}

void HoldToInvokeButton::Reset() {
  _locked = false;
  WidgetAnimator::SetBool(_buttonAnimator, "Locked", false);
  WidgetAnimator::SetBool(_buttonAnimator, "Hold", false);
}
