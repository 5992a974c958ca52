#pragma once
// Developer tools around the debug commander:
// - `NQDebugKeyInvoker` keeps the debug invoker chain (debug_tap_invoker_provider.h): a new
//   callback goes before the first entry of strictly lower priority, so the chain stays in
//   descending priority with equal priorities in the order added; running it calls each in
//   turn and stops after the first that answers true. It installs itself as the provider when
//   booted and withdraws when destroyed.
// - `NQDebugTapInvoker` runs the chain after a quick series of taps: `_numTapRequired` taps
//   (4), each within `_tapTimeInterval` (0.25 s, UTC clock) of the previous; a tap on an object
//   whose layer is not in `CollisionMask` resets the count (the last tap time stays); a longer
//   pause starts a new series at one; a tap that hits nothing counts. Taps come from every
//   press of the primary pointer, with the topmost UI object under it (`OnTap` for any other
//   source).
// - `Togglable` lists its object in the commander as "Togglable/<object name>" (auto-closing),
//   switching the object on and off; it keeps trying every frame until the commander takes it,
//   and removes its command when destroyed.
// - `CameraLayerLogger::LogAllCameraLayers` logs every enabled camera's full name, main-camera
//   flag, position, angles and the named layers of its culling mask, through the log facade.
// - `DebugKeyHelper` holds settings only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/text/date_time.h"
#include "engine/ui/input.h"
#include "framework/boot/bootstrappable.h"
#include "framework/debug/debug_commander_provider.h"
#include "framework/debug/debug_tap_invoker_provider.h"
#include "framework/util/nq_event.h"

class NQDebugKeyInvoker : public engine::Component,
                          public IBootstrappableCoroutine,
                          public IDebugTapInvoker {
 public:
  engine::KeyCode EditorKey = engine::KeyCode::Escape;  // a setting nothing reads

  engine::Routine NQInitializeRoutine() final { return NQInitialize(); }
  void AddCallback(InvocationFunc callback, int priority) override;
  void RemoveCallback(const InvocationFunc& callback) override;

  const std::vector<CallbackInfo>& Callbacks() const { return _callbackList; }
  // Runs the chain.
  void InvokeCallback();

 protected:
  // Installs this invoker as the provider; one step.
  virtual engine::Routine NQInitialize();
  void OnDestroyed() override;

  std::vector<CallbackInfo> _callbackList;
};

class NQDebugTapInvoker : public NQDebugKeyInvoker {
 public:
  float _tapTimeInterval = 0.25f;
  int _numTapRequired = 4;
  uint32_t CollisionMask = 0xFFFFFFFFu;

  // One tap, with the object it hit (null: none).
  void OnTap(engine::SceneObject* hit);
  int TapCount() const { return _tapCount; }
  engine::DateTime LastTapTime() const { return _lastTapTime; }

 protected:
  engine::Routine NQInitialize() override;
  void OnFrame() override;

 private:
  engine::DateTime _lastTapTime;
  int _tapCount = 0;
};

class Togglable : public engine::Component {
 public:
  static constexpr const char* kPagePrefix = "Togglable/";
  NQDebugCommanderItem* Item() const { return _commanderItem.get(); }

 protected:
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  NQDebugCommanderItemPtr _commanderItem;
  std::string _path;
};

class DebugKeyHelper : public engine::Component {
 public:
  enum class TriggerType { BUTTON = 0, COMMAND = 1, EVENT = 2 };
  engine::KeyCode DebugKey = engine::KeyCode::None;
  TriggerType Trigger = TriggerType::BUTTON;
  NQCoreUtils::NQEvent TriggerEvent;
};

class CameraLayerLogger {
 public:
  // The report's text, as logged after "Cameras = \n".
  static std::string CameraReport(engine::World& world);
  static void LogAllCameraLayers(engine::World& world);
};
