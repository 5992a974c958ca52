#pragma once
// A full-screen object above every screen that swallows all touches while it is active.
//
// - When the component is created it becomes `Instance()` (the last created blocker wins) and
//   the framework's input-blocking service (NQCore::StateManager::InputBlocking), then runs
//   EnableInput: input is allowed from creation on.
// - `DisableInput` activates the blocker's object, `EnableInput` deactivates it. Calls are not
//   counted: one EnableInput undoes any number of DisableInput calls.
// The state machine blocks input for the whole of a screen change; nothing else switches it.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "framework/states/screen_flow_services.h"

class InputBlocker : public engine::Component, public NQCore::StateManager::IInputBlocking {
 public:
  static constexpr int kSortingOrder = 30000;

  static InputBlocker* Instance() { return instance_.Get(); }

  void EnableInput() override;
  void DisableInput() override;
  bool InputBlocked() const;

  // Builds the blocker: an overlay canvas above every screen (`sortingOrder`) holding a
  // transparent full-screen raycast target that carries the component. Its callbacks run when
  // the enclosing construction scope ends (at once outside one).
  static InputBlocker* Create(engine::World& world, int sortingOrder = kSortingOrder);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  static inline engine::Handle<InputBlocker> instance_;
};
