#include "games/holdem/vuzoviziver/tutorial.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace VuzOvIzIver {

void SetButtonActive(engine::Button* button, bool active) {
  if (!button) return;
  button->SetInteractable(active);
  engine::CanvasGroup* group = button->Owner()->GetComponent<engine::CanvasGroup>();
  if (!group) group = button->Owner()->AddComponent<engine::CanvasGroup>();
  group->SetInteractable(active);
  if (engine::Graphic* graphic = button->TargetGraphic())
    graphic->SetColor(engine::Color(1, 1, 1, active ? 1.0f : 0.5f));
}

void VuzOvIzIverTutorialUI::SetInputBlockerActive(bool active) {
  if (engine::SceneObject* blocker = _inputBlocker.Get()) blocker->SetActive(active);
}

void VuzOvIzIverTutorialUI::SetFadeActive(bool active) {
  if (engine::SceneObject* fade = _fadePanel.Get()) fade->SetActive(active);
}

}  // namespace VuzOvIzIver
