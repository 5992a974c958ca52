/*
 * Turns visibility requests into animator triggers, sent only when the remembered state changes.
 */
#include "poker/widgets/hand_outline_handler.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"

void HandOutlineHandler::OnStart() {
  _isPrimaryVisible = false;
  _isAlternateVisible = false;
}

void HandOutlineHandler::SetVisible(engine::Animator* outline, bool& state, bool visible) {
  // Leaves `state` unwritten, so a request dropped here is not remembered as done and still fires
  // when repeated on an active animator.
  if (!outline || !outline->Owner()->ActiveInHierarchy()) return;
  if (visible != state) outline->SetTrigger(visible ? "Enter" : "Exit");
  state = visible;
}

void HandOutlineHandler::SetPrimaryOutlineVisible(bool visible) {
  SetVisible(_primaryOutline.Get(), _isPrimaryVisible, visible);
}

void HandOutlineHandler::SetAlternateOutlineVisible(bool visible) {
  SetVisible(_alternateOutline.Get(), _isAlternateVisible, visible);
}
