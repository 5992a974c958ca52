#pragma once
// The animated button wrapper: shows and hides a button through its animator's "Enter" and
// "Exit" triggers (names settable), with the button interactable only while shown, and
// optionally plays "Pressed" on every click.
//
// - Set-up (when created, or at the first `SetVisible` if the object started inactive; once):
//   the animator and button are the overrides or the object's own; with `_usePressedEvent` the
//   click listener is added; the object is activated; the handler starts hidden and the button
//   non-interactable.
// - `SetVisible(visible)` does nothing when `visible` is already the state; otherwise it sets
//   the enter or exit trigger and, with `changeInteractableState`, makes the button interactable
//   exactly when visible.
// - `SetText(key)`: the label shows the key's localized text.

#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

class ButtonStateHandler : public engine::Component {
 public:
  // "Components"
  engine::Handle<engine::Label> _textLabel;
  // "Animation Triggers"
  std::string _triggerEnter = "Enter";
  std::string _triggerExit = "Exit";
  bool _usePressedEvent = false;
  std::string _triggerPressed = "Pressed";
  // "Optional Overrides"
  engine::Handle<engine::Animator> _animatorOverride;
  engine::Handle<engine::Button> _targetButtonOverride;

  void SetVisible(bool visible, bool changeInteractableState = true);
  void SetInteractable(bool interactable);
  void SetText(std::string_view localizationKey);
  void OnClick();

  bool IsVisible() const { return _isVisible; }
  bool IsInitialized() const { return _isInitialized; }
  engine::Button* TargetButton() const { return _targetButton.Get(); }

 protected:
  void OnCreated() override { SetUp(); }

 private:
  void SetUp();

  engine::Handle<engine::Animator> _animator;
  engine::Handle<engine::Button> _targetButton;
  bool _isInitialized = false;
  bool _isVisible = false;
};
