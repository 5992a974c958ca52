#pragma once
// Screen states that place each new screen on one of two alternating holders, offset in space
// from the previous one, so that a camera move can travel from screen to screen.
//
// CameraTransitionHelper (its children carry the states, in their transition order):
// - NQInitialize: the director (link "MainStateDirector") and the canvas (link "Canvas") unless
//   set; the order list from the direct children that carry a CameraTransitioningState, in
//   child order; the holders: the canvas's children "Holder1" and "Holder2".
// - `GetScreenHolder`: p and c, the order indices of the director's previous and current
//   states; the offset is -`_screenOffset` when c < p, else +`_screenOffset` (also for a state
//   outside the list, index -1). The holders alternate: when holder 1 was in use, holder 2 goes
//   to holder 1's position + offset and is returned, and the other way round.
// - `GetTransitionOrderIndex(state)`: the first entry with the state's name, -1 for none.
//
// CameraTransitioningState (a BaseControlState, driven as a scene state of the director):
// activated, it takes its holder from the helper and puts its screen under it keeping the
// screen's local placement: with `_usePrefab` a new instance of `_stateScreenPrefab` (the
// instance of its previous activation, left behind on the old holder, is destroyed then), else
// `_stateScreenGameObject` moved there and switched on. Deactivated, it keeps its objects (the
// base). `AdvanceToNextState` is GotoNextState.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/boot/bootstrappable.h"
#include "framework/states/base_control_state.h"
#include "framework/states/control_state_director.h"

class CameraTransitioningState;

class CameraTransitionHelper : public engine::Component, public IBootstrappable {
 public:
  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;
  engine::Handle<engine::SceneObject> _canvas;
  engine::Vector3 _screenOffset{20, 0, 15};

  void NQInitialize() override;
  engine::SceneObject* GetScreenHolder();
  int GetTransitionOrderIndex(const NQCore::StateManager::IControlState* state) const;

  engine::SceneObject* Holder1() const { return _holder1.Get(); }
  engine::SceneObject* Holder2() const { return _holder2.Get(); }
  bool Holder1InUse() const { return _holder1InUse; }
  size_t OrderCount() const { return _stateTransitionOrderList.size(); }

 private:
  engine::Handle<engine::SceneObject> _holder1;
  engine::Handle<engine::SceneObject> _holder2;
  std::vector<engine::Handle<CameraTransitioningState>> _stateTransitionOrderList;
  bool _holder1InUse = true;
};

class CameraTransitioningState : public NQCore::StateManager::BaseControlState {
 public:
  engine::Handle<CameraTransitionHelper> _cameraTransitionHelper;
  std::string _stateScreenPrefab;
  bool _usePrefab = true;
  engine::Handle<engine::SceneObject> _stateScreenGameObject;

  void AdvanceToNextState() { GotoNextState(); }
  engine::SceneObject* ScreenObject() const { return _stateScreenGameObject.Get(); }

 protected:
  void HandleStartActivate(ActivationComplete onComplete) override;
};
