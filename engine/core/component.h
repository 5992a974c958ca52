#pragma once
// Behaviour attached to a scene object.
//
// Callbacks (override what you need; all run on the main thread):
// - OnCreated: once, when the object is first active in the hierarchy (a component added to an
//   inactive object waits for that). Within one instantiation or scene load, creation runs in
//   hierarchy order: the object's components first, then each child's subtree.
// - OnEnabled / OnDisabled: when the component becomes enabled on an active object, and back.
// - OnStart: once, before the component's first fixed step or frame.
// - OnFixedStep, OnFrame, OnLateFrame, OnGui: every fixed step / frame / after the frame's
//   routines / each GUI pass, while enabled on an active object.
// - OnFocusChanged, OnPauseChanged: the application lost or gained focus, paused or resumed.
// - OnDestroyed: once, when the component or its object is destroyed (only if created).

#include <string>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class SceneObject;
class World;

// "Outer.Inner" for a C++ type "Outer::Inner".
std::string FullTypeName(const std::type_info& type);
template <class T>
std::string FullTypeName() {
  return FullTypeName(typeid(T));
}

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject* Owner() const { return owner_; }
  World& world() const;
  const Time& time() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // Runs the routine's first step now; see routine.h for the rules.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Full type name as the app names its classes ("TablePoker.Table"): the C++ name with "::"
  // written as ".", unless overridden.
  virtual std::string TypeName() const;
  // "object name (type name)".
  std::string Text() const;

 protected:
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStart() {}
  // The empty defaults of these four tell the world that the component has none: after one
  // call the world passes it over in that phase. An override must not call up to the empty
  // default (call only a base class that overrides it itself).
  virtual void OnFixedStep() { unusedPhases_ |= kPhaseFixedStep; }
  virtual void OnFrame() { unusedPhases_ |= kPhaseFrame; }
  virtual void OnLateFrame() { unusedPhases_ |= kPhaseLateFrame; }
  virtual void OnGui() { unusedPhases_ |= kPhaseGui; }
  virtual void OnFocusChanged(bool hasFocus) {}
  virtual void OnPauseChanged(bool paused) {}
  virtual void OnDestroyed() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class RoutineScheduler;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;     // OnEnabled ran and OnDisabled has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  int routineCount_ = 0;
  static constexpr uint8_t kPhaseFixedStep = 1, kPhaseFrame = 2, kPhaseLateFrame = 4,
                           kPhaseGui = 8;
  uint8_t unusedPhases_ = 0;
};

}  // namespace engine
