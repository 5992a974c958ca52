#pragma once
// A button that acts only when held: pointer down plays NQ_Larkmoor_Button_Play and sets the
// animator bool "Hold" (the hold animation runs); pointer up clears it (the animation is
// abandoned). The hold animation calls `ButtonInvoked` (its animation event "ButtonInvoked")
// when it completes, which raises `OnButtonPress`. Locked, it ignores the pointer.

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

class HoldToInvokeButton : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::AnimationEventReceiver {
 public:
  static constexpr const char* kInvokedEvent = "ButtonInvoked";

  engine::Handle<engine::Animator> _buttonAnimator;

  engine::Event<> OnButtonPress;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  bool OnAnimationEvent(const engine::AnimationEvent& event) override;

  void ButtonInvoked() { OnButtonPress.Invoke(); }
  void LockButton();
  void Reset();

  bool Locked() const { return _locked; }

 private:
  bool _locked = false;
};
