/*
 * Places each newly activated screen on the holder the previous one did not take, so that both can
 * stand in the scene while a camera moves between them. The helper's NQInitialize has to run
 * before the first activation, since it finds the holders and records the order of the states. An
 * activated state asks the helper for a holder, puts its screen under it and then continues with
 * the base activation, even when no holder was found.
 */
#include "app/states/camera_transitioning_state.h"

#include <utility>

#include "engine/core/world.h"
#include "framework/links/nq_link_collection.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

using NQCore::StateManager::ControlStateDirector;
using NQCore::StateManager::IControlState;

void CameraTransitionHelper::NQInitialize() {
  if (NQLinkCollection* links = NQLinkCollection::Instance()) {
    if (!_mainStateDirector.Get())
      _mainStateDirector = links->GetLinkedComponent<ControlStateDirector>("MainStateDirector");
    if (!_canvas.Get()) _canvas = links->GetLinkedGO("Canvas");
  }
  // Emptied first, so that a repeated call rebuilds the order instead of appending duplicates.
  _stateTransitionOrderList.clear();
  for (size_t i = 0; i < Owner()->ChildCount(); ++i)
    if (auto* state = Owner()->Child(i)->GetComponent<CameraTransitioningState>())
      _stateTransitionOrderList.emplace_back(state);
  engine::SceneObject* canvas = _canvas.Get();
  _holder1 = canvas ? canvas->FindChild("Holder1") : nullptr;
  _holder2 = canvas ? canvas->FindChild("Holder2") : nullptr;
  if (!_holder1.Get() || !_holder2.Get())
    ZJDebug::LogError("CameraTransitionHelper: no Holder1 and Holder2 under the canvas");
}

int CameraTransitionHelper::GetTransitionOrderIndex(const IControlState* state) const {
  if (!state) return -1;
  for (size_t i = 0; i < _stateTransitionOrderList.size(); ++i) {
    // States match by name, not by address. An entry whose state is gone is skipped but keeps its
    // slot, so later indices do not shift.
    const CameraTransitioningState* entry = _stateTransitionOrderList[i].Get();
    if (entry && entry->StateName() == state->StateName()) return static_cast<int>(i);
  }
  return -1;
}

engine::SceneObject* CameraTransitionHelper::GetScreenHolder() {
  ControlStateDirector* director = _mainStateDirector.Get();
  const int previous = GetTransitionOrderIndex(director ? director->PreviousState() : nullptr);
  const int current = GetTransitionOrderIndex(director ? director->CurrentState() : nullptr);
  // With the default offset and holder 1 at the origin, going from index 0 to 1 puts holder 2 at
  // (20, 0, 15); going back puts holder 1 at that position minus the offset, the origin again.
  const engine::Vector3 offset = current < previous ? -_screenOffset : _screenOffset;
  engine::SceneObject* from = _holder1InUse ? _holder1.Get() : _holder2.Get();
  engine::SceneObject* to = _holder1InUse ? _holder2.Get() : _holder1.Get();
  // Flipped after both holders are picked. Every call takes a turn, so call this once per
  // activation.
  _holder1InUse = !_holder1InUse;
  if (!from || !to) return nullptr;
  to->SetPosition(from->Position() + offset);
  return to;
}

void CameraTransitioningState::HandleStartActivate(ActivationComplete onComplete) {
  CameraTransitionHelper* helper = _cameraTransitionHelper.Get();
  engine::SceneObject* holder = helper ? helper->GetScreenHolder() : nullptr;
  if (!holder) {
    ZJDebug::LogError("CameraTransitioningState " + StateName() + ": no screen holder");
  } else if (_usePrefab) {
    // The last instance stayed on the holder the camera has left; one screen per state.
    if (engine::SceneObject* old = _stateScreenGameObject.Get()) world().Destroy(old);
    _stateScreenGameObject = NQCore::NQGoHelpers::InstantiateGo(world(), _stateScreenPrefab, holder);
  } else if (engine::SceneObject* screen = _stateScreenGameObject.Get()) {
    screen->SetParent(holder, false);
    screen->SetActive(true);
  }
  BaseControlState::HandleStartActivate(std::move(onComplete));
}
