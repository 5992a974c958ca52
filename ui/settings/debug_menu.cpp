#include "ui/settings/debug_menu.h"

#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "engine/ui/selectable.h"
#include "framework/links/nq_link_collection.h"
#include "ui/helpers/project_version.h"

void DebugMenu::OnMenuEnabled() {
  _menuUp = true;
  if (engine::Label* label = _versionLabel.Get())
    label->SetText(engine::Format("Version {0}", ProjectVersion::ApplicationVersion()));
}

void DebugMenu::ShowHide() {
  Owner()->SetActive(!_menuUp);
  _menuUp = !_menuUp;
}

void DebugMenuButton::OnCreated() {
  engine::Button* button = Owner()->GetComponent<engine::Button>();
  if (!button) return;
  button->onClick.AddBoundListener(this, [] {
    NQLinkCollection* links = NQLinkCollection::Instance();
    DebugMenu* menu = links ? links->GetLinkedComponent<DebugMenu>(DebugMenu::kLinkName) : nullptr;
    if (menu) menu->ShowHide();
  });
}
