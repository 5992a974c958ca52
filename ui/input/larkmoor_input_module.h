#pragma once
// The app's pointer input module: the engine's event system turns touches and the mouse into UI
// pointer events; this component tunes it for phones and gives the board its pointer data.
//
// - When created it becomes `Instance()` (kept until it is destroyed; a destroyed module reads
//   as absent).
// - Before its first frame: the current event system's drag threshold (pixels) becomes
//   max(threshold, int(dpi × threshold / 160)) for the screen's density, so a drag needs the same
//   finger travel on any screen; and multi-touch input is switched off, so only one touch is
//   followed.
// - `GetPointerEventData(id)`: the event system's data for that pointer (made on first use),
//   as its latest event processing left it: the current raycast target and screen position.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"

class LarkmoorInputModule : public engine::Component {
 public:
  static LarkmoorInputModule* Instance() { return _instance.Get(); }
  // Without a module (or an event system) the answer is an empty pointer record.
  static engine::PointerEventData& GetPointerEventData(int pointerId);
  // The threshold a density gives (pixels).
  static int ScaledDragThreshold(int threshold, float dpi);

 protected:
  void OnCreated() override;
  void OnStart() override;

 private:
  static inline engine::Handle<LarkmoorInputModule> _instance;
};
