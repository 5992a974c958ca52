#pragma once
// The base of the developer menus, and the button that opens and closes the linked one.
//
// - A menu, when enabled (`OnMenuEnabled`, which the subclasses call from their OnEnabled):
//   `_menuUp` on and the version label "Version {0}" with the app version.
// - `ShowHide`: an up menu deactivates its object, a down one activates it; `_menuUp` flips.
// - `DebugMenuButton`, when created, adds a click listener to the button on its object; each
//   click calls `ShowHide` on the DebugMenu of the object linked as "DebugMenu".
// - `OpenDebug`, a hidden tap area: its menu object is hidden when it is created; presses on the
//   area (`ListenForClick`, on a press of the primary pointer this frame) count 1, 2, 3, and the
//   third flips the menu's active state and starts a new count with itself: the menu toggles on
//   the 3rd press, then on every 2nd. There is no time limit between presses (`_timeLeft`,
//   `_variancePosition` and `_lastPosition` are kept and change nothing).
// Developer menus exist only in debug builds: the screens that carry one build it only then.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"

class DebugMenu : public engine::Component {
 public:
  static constexpr const char* kLinkName = "DebugMenu";

  int32_t GameTimeOverride = 0;  // nothing reads it
  engine::Handle<engine::Label> _versionLabel;

  void ShowHide();
  bool MenuUp() const { return _menuUp; }

 protected:
  void OnMenuEnabled();

  bool _menuUp = false;
};

class DebugMenuButton : public engine::Component {
 protected:
  void OnCreated() override;
};

class OpenDebug : public engine::Component, public engine::IPointerDownHandler {
 public:
  float _waitTime = 0.5f;
  float _timeLeft = 0.5f;
  int _tapCount = 0;
  engine::Handle<engine::SceneObject> _debugMenu;
  float _variancePosition = 65;
  engine::Vector2 _lastPosition{};

  void ListenForClick();
  void OnPointerDown(engine::PointerEventData&) override { ListenForClick(); }

 protected:
  void OnCreated() override;
};
