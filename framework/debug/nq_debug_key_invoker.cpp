/*
 * Keeps a priority-ordered chain of callbacks and decides when it runs, next to two smaller debug
 * tools. Code registers callbacks on the invoker that NQInitialize installs as provider, and
 * InvokeCallback walks them until one answers true. The tap invoker inherits that chain and drives
 * it from OnFrame, which turns pointer presses into OnTap calls that count towards a run.
 * Togglable offers its object to the commander as a command, and the camera report turns camera
 * settings into text for the log.
 */
#include "framework/debug/nq_debug_key_invoker.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/text/format.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

// --- key invoker -------------------------------------------------------------------------------

engine::Routine NQDebugKeyInvoker::NQInitialize() {
  DebugKeyInvokerProvider::SetProvider(this);
  co_return;
}

void NQDebugKeyInvoker::AddCallback(InvocationFunc callback, int priority) {
  // In a list of priorities 10, 5, 1 a new 5 goes in at index 2, while a new 0 finds no lower
  // entry and goes to the end.
  auto at = std::find_if(_callbackList.begin(), _callbackList.end(),
                         [priority](const CallbackInfo& c) { return c.Priority < priority; });
  _callbackList.insert(at, CallbackInfo(std::move(callback), priority));
}

void NQDebugKeyInvoker::RemoveCallback(const InvocationFunc& callback) {
  // Erases the first match only, so a callback added twice must be removed twice; one that was
  // never added is ignored.
  auto at = std::find_if(_callbackList.begin(), _callbackList.end(),
                         [&](const CallbackInfo& c) { return c.Callback == callback; });
  if (at != _callbackList.end()) _callbackList.erase(at);
}

void NQDebugKeyInvoker::InvokeCallback() {
  // Over a copy: a callback may change the chain.
  const std::vector<CallbackInfo> chain = _callbackList;
  // A callback removed during this run is still called if its turn comes, and one added during it
  // waits for the next run.
  for (const CallbackInfo& c : chain)
    if (c.Callback()) break;
}

void NQDebugKeyInvoker::OnDestroyed() { DebugKeyInvokerProvider::ClearProvider(this); }

// --- tap invoker -------------------------------------------------------------------------------

engine::Routine NQDebugTapInvoker::NQInitialize() {
  _lastTapTime = engine::DateTime::UtcNow();
  // This override does not call the base version, so it has to install the provider itself.
  DebugKeyInvokerProvider::SetProvider(this);
  co_return;
}

void NQDebugTapInvoker::OnTap(engine::SceneObject* hit) {
  const engine::DateTime now = engine::DateTime::UtcNow();
  // A null hit skips the mask test. A rejected tap returns before the time is stored, so the next
  // one is measured from the last accepted tap.
  if (hit && !(CollisionMask & (1u << hit->Layer()))) {
    _tapCount = 0;
    return;
  }
  const double elapsed = (now - _lastTapTime).TotalSeconds();
  // With 4 taps and 0.25 s, taps at 0, 0.2, 0.4 and 0.6 s after a long pause count 1, 2, 3, 4, and
  // the last runs the chain. A gap of exactly the interval still continues the series.
  if (elapsed > _tapTimeInterval) {
    _tapCount = 1;
  } else if (++_tapCount >= _numTapRequired) {
    InvokeCallback();
    _tapCount = 0;
  }
  _lastTapTime = now;
}

void NQDebugTapInvoker::OnFrame() {
  const engine::InputState& input = engine::InputState::Of(world());
  const engine::EventSystem* events = engine::EventSystem::Of(world());
  for (const engine::PointerInput& p : input.PointerEventsThisFrame()) {
    if (p.kind != engine::PointerInput::Kind::Down) continue;
    // Lets through the left mouse button and ids of zero or above; other negative ids are dropped.
    if (p.pointerId != engine::kMouseLeft && p.pointerId < 0) continue;
    // Without an event system the hit is null, which OnTap counts as a tap on nothing.
    engine::SceneObject* hit = events ? events->Raycast(p.position).Object() : nullptr;
    OnTap(hit);
  }
}

// --- togglable ---------------------------------------------------------------------------------

void Togglable::OnFrame() {
  if (_commanderItem || !NQDebugCommanderProvider::HasProvider()) return;
  // Stored because OnDestroyed removes the command by this path, which must match even if the
  // object is renamed meanwhile.
  _path = std::string(kPagePrefix) + Owner()->Name();
  // The command holds a handle, not a pointer, so running it after the object is gone does
  // nothing.
  engine::Handle<engine::SceneObject> self(Owner());
  _commanderItem = NQDebugCommanderProvider::Provider()->AddCommand(
      _path,
      [self] {
        if (engine::SceneObject* go = self.Get()) go->SetActive(!go->ActiveSelf());
      },
      true, true);
}

void Togglable::OnDestroyed() {
  if (_commanderItem) NQDebugCommanderProvider::Provider()->RemoveCommand(_path);
  _commanderItem.reset();
}

// --- camera report -----------------------------------------------------------------------------

std::string CameraLayerLogger::CameraReport(engine::World& world) {
  std::string text;
  const engine::Camera* main = engine::Camera::MainOf(world);
  for (engine::Camera* camera : world.FindAll<engine::Camera>(false)) {
    if (!camera->Enabled()) continue;
    engine::SceneObject* go = camera->Owner();
    const engine::Vector3 p = go->Position();
    const engine::Vector3 e = go->Rotation().EulerAngles();
    text += engine::Format("CAMERA: {0} IsMainCamera = {1}\n", NQCore::NQGoHelpers::GetFullGoName(go),
                           camera == main);
    text += engine::Format("\tPos {0}, {1}, {2} - {3}, {4}, {5}\n", p.x, p.y, p.z, e.x, e.y, e.z);
    text += "\tLayers = \n";
    for (int layer = 0; layer < engine::Layers::kCount; ++layer) {
      // Bit n of the mask stands for layer n, so a mask of 0x21 lists layers 0 and 5.
      if (!(camera->CullingMask() & (1u << layer))) continue;
      const std::string& name = engine::Layers::LayerToName(layer);
      text += engine::Format("\t\t[{0}] = {1}\n", layer, name.empty() ? std::string("<unnamed>") : name);
    }
  }
  return text;
}

void CameraLayerLogger::LogAllCameraLayers(engine::World& world) {
  ZJDebug::Log("Cameras = \n" + CameraReport(world));
}
