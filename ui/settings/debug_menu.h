#pragma once
// The base of the developer menus, and the button that opens and closes the linked one.
//
// - A menu, when enabled (`OnMenuEnabled`, which the subclasses call from their OnEnabled):
//   `_menuUp` on and the version label "Version {0}" with the app version.
// - `ShowHide`: an up menu deactivates its object, a down one activates it; `_menuUp` flips.
// - `DebugMenuButton`, when created, adds a click listener to the button on its object; each
//   click calls `ShowHide` on the DebugMenu of the object linked as "DebugMenu".
// Developer menus exist only in debug builds: the screens that carry one build it only then.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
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
