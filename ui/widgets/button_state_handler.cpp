/*
 * Shows and hides a button through animator triggers, acting only when the remembered visible
 * state changes. Set-up runs once, from creation or the first SetVisible, and fills the handles
 * the other methods work through; before it, SetInteractable finds no button and does nothing.
 */
#include "ui/widgets/button_state_handler.h"

#include "engine/core/scene_object.h"
#include "ui/localization/localization_manager.h"
#include "ui/widgets/widget_animator.h"

void ButtonStateHandler::SetUp() {
  if (_isInitialized) return;
  // Set before the activation below, so an OnCreated run by it returns at once instead of adding a
  // second click listener.
  _isInitialized = true;
  _animator =
      _animatorOverride.Get() ? _animatorOverride.Get() : Owner()->GetComponent<engine::Animator>();
  _targetButton = _targetButtonOverride.Get() ? _targetButtonOverride.Get()
                                              : Owner()->GetComponent<engine::Button>();
  engine::Button* button = _targetButton.Get();
  if (_usePressedEvent && button) {
    engine::Handle<ButtonStateHandler> self(this);
    button->onClick.AddBoundListener(this, [self] {
      if (ButtonStateHandler* h = self.Get()) h->OnClick();
    });
  }
  Owner()->SetActive(true);
  _isVisible = false;
  if (button) button->SetInteractable(false);
}

void ButtonStateHandler::SetVisible(bool visible, bool changeInteractableState) {
  SetUp();
  // A first SetVisible(false) ends here, since set-up already left the state hidden: no exit
  // trigger is set.
  if (visible == _isVisible) return;
  WidgetAnimator::SetTrigger(_animator, visible ? _triggerEnter : _triggerExit);
  engine::Button* button = _targetButton.Get();
  if (changeInteractableState && button) button->SetInteractable(visible);
  _isVisible = visible;
}

void ButtonStateHandler::SetInteractable(bool interactable) {
  if (engine::Button* button = _targetButton.Get()) button->SetInteractable(interactable);
}

void ButtonStateHandler::SetText(std::string_view localizationKey) {
  if (engine::Label* label = _textLabel.Get())
    label->SetText(LocalizationManager::TextOf(localizationKey));
}

void ButtonStateHandler::OnClick() {
  WidgetAnimator::SetTrigger(_animator, _triggerPressed);
}
