#pragma once
// A button drawn on several graphics (a round face with an icon or bars on it) whose colour tint
// reaches only its face: `ButtonOffLook` on the button's object dims all of it, through a canvas
// group of its own, to the locked widgets' opacity while the button is switched off (its own
// interactable flag), and draws it whole again once it is on. Checked every late frame, so
// every switch of the button shows.

#include "engine/core/component.h"

class ButtonOffLook : public engine::Component {
 public:
  // The opacity the button is drawn at now (1 while it takes presses).
  float Alpha() const;

 protected:
  void OnCreated() override;
  void OnLateFrame() override;
};
