/*
 * Shows and hides developer menus by two routes. A click on DebugMenuButton finds the linked menu
 * and lets ShowHide flip it, which keeps _menuUp in step with the object; OpenDebug counts pointer
 * presses and switches its menu object directly.
 */
#include "ui/settings/debug_menu.h"

#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/selectable.h"
#include "framework/links/nq_link_collection.h"
#include "ui/helpers/project_version.h"

void DebugMenu::OnMenuEnabled() {
  _menuUp = true;
  if (engine::Label* label = _versionLabel.Get())
    label->SetText(engine::Format("Version {0}", ProjectVersion::ApplicationVersion()));
}

void DebugMenu::ShowHide() {
  // Set after the object's switch: showing it runs the subclass's enable step, which sets it too.
  const bool show = !_menuUp;
  Owner()->SetActive(show);
  _menuUp = show;
}

void DebugMenuButton::OnCreated() {
  engine::Button* button = Owner()->GetComponent<engine::Button>();
  if (!button) return;
  // The menu is looked up on each click, so it may be linked after this button was created; with
  // none linked, the click does nothing.
  button->onClick.AddBoundListener(this, [] {
    NQLinkCollection* links = NQLinkCollection::Instance();
    DebugMenu* menu = links ? links->GetLinkedComponent<DebugMenu>(DebugMenu::kLinkName) : nullptr;
    if (menu) menu->ShowHide();
  });
}

void OpenDebug::OnCreated() {
  if (engine::SceneObject* menu = _debugMenu.Get()) menu->SetActive(false);
}

void OpenDebug::ListenForClick() {
  if (!engine::InputState::Of(world()).PrimaryPressedThisFrame()) return;
  if (_tapCount > 0) {
    ++_tapCount;
    if (_tapCount < 3) return;
    _tapCount = 0;
    // Flips the object's own state, since no DebugMenu flag is consulted here.
    if (engine::SceneObject* menu = _debugMenu.Get()) menu->SetActive(!menu->ActiveSelf());
  }
  _timeLeft = _waitTime;
  _tapCount = 1;
}
