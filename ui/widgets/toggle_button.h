#pragma once
// A button that flips between two states: each press flips `Toggled`, sets the animator bool
// "Toggled" and raises `OnButtonToggled` with the new state. `LockButton` sets "Locked" and makes
// the button non-interactable; `Reset` unlocks it (bools "Locked" and "Hold" off) and goes back
// to `_startToggled`, raising `OnButtonToggled` with it.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

class ToggleButton : public engine::Component {
 public:
  engine::Handle<engine::Animator> _buttonAnimator;
  engine::Handle<engine::Button> _button;
  bool _startToggled = false;

  engine::Event<bool> OnButtonToggled;

  void Press();
  void LockButton();
  void Reset();

  bool Toggled() const { return _toggled; }
  bool Locked() const { return _locked; }

 protected:
  void OnCreated() override;

 private:
  bool _toggled = false;
  bool _locked = false;
};
