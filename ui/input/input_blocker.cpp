/*
 * Blocks touches by switching one invisible full-screen object on and off. Create builds that
 * object, OnCreated registers the component as the input-blocking service, and the object's active
 * flag is the only record of the blocked state.
 */
#include "ui/input/input_blocker.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_builder.h"

using NQCore::StateManager::InputBlocking;

void InputBlocker::OnCreated() {
  instance_ = engine::Handle<InputBlocker>(this);
  InputBlocking::SetProvider(this);
  EnableInput();
}

void InputBlocker::OnDestroyed() {
  InputBlocking::ClearProvider(this);
}

void InputBlocker::EnableInput() {
  Owner()->SetActive(false);
}

void InputBlocker::DisableInput() {
  Owner()->SetActive(true);
}

bool InputBlocker::InputBlocked() const {
  return Owner()->ActiveSelf();
}

InputBlocker* InputBlocker::Create(engine::World& world, int sortingOrder) {
  // Holds back the component's callbacks until the object is fully built, because OnCreated
  // deactivates it straight away.
  engine::ConstructionScope scope(world);
  engine::CanvasParts canvas = engine::CreateCanvas(
      world, "InputBlockerCanvas", engine::RenderMode::ScreenSpaceOverlay, sortingOrder);
  // Zero alpha keeps the image invisible; being a raycast target is what makes it catch touches.
  engine::Image* image =
      engine::CreateImage(canvas.object, "InputBlocker", engine::Color(0, 0, 0, 0));
  engine::PlaceRect(image->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  image->SetRaycastTarget(true);
  return image->Owner()->AddComponent<InputBlocker>();
}
