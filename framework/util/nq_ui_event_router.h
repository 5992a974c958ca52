#pragma once
// Relays the pointer events of its UI element as one event: `OnPointerEvent(type, router)` on
// enter, exit, up and down. Destroying the router removes the listeners added by code.

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace NQCoreUtils {

class NQUIEventRouter : public engine::Component,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerDownHandler {
 public:
  enum class PointerEventType { Enter = 0, Exit = 1, Up = 2, Down = 3 };

  engine::UIEvent<PointerEventType, NQUIEventRouter*> OnPointerEvent;

  void OnPointerEnter(engine::PointerEventData&) override { Raise(PointerEventType::Enter); }
  void OnPointerExit(engine::PointerEventData&) override { Raise(PointerEventType::Exit); }
  void OnPointerUp(engine::PointerEventData&) override { Raise(PointerEventType::Up); }
  void OnPointerDown(engine::PointerEventData&) override { Raise(PointerEventType::Down); }

 protected:
  void OnDestroyed() override { OnPointerEvent.RemoveAllListeners(); }

 private:
  void Raise(PointerEventType type) { OnPointerEvent.Invoke(type, this); }
};

}  // namespace NQCoreUtils
