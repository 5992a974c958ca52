/*
 * Checks the button's own interactable flag every late frame and sets the opacity of the canvas
 * group on the same object to match, writing only when the value differs.
 */
#include "ui/widgets/button_off_look.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "ui/widgets/widget_animations.h"

namespace {

engine::CanvasGroup* GroupOf(engine::SceneObject* o) {
  engine::CanvasGroup* group = o->GetComponent<engine::CanvasGroup>();
  return group ? group : o->AddComponent<engine::CanvasGroup>();
}

}  // namespace

float ButtonOffLook::Alpha() const {
  const engine::CanvasGroup* group = Owner()->GetComponent<engine::CanvasGroup>();
  return group ? group->Alpha() : 1.0f;
}

// One pass at creation, ahead of the first late frame.
void ButtonOffLook::OnCreated() { OnLateFrame(); }

void ButtonOffLook::OnLateFrame() {
  // Without a button the object counts as on: opacity 1.
  const engine::Button* button = Owner()->GetComponent<engine::Button>();
  // Its own switch: a screen fading in (its canvas group closed meanwhile) is no reason to dim.
  const bool on = !button || button->Interactable();
  engine::CanvasGroup* group = GroupOf(Owner());
  const float alpha = on ? 1.0f : WidgetAnimations::kLockedAlpha;
  if (group->Alpha() != alpha) group->SetAlpha(alpha);
}
