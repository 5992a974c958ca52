#pragma once
// Small components that fit the UI to the device from the screen metrics
// (camera_and_canvas_values.h). Each changes only its own object, or the objects it lists.
//
// The components that wait for the metrics check `CameraAndCanvasValues::Exists()` at once when
// their routine starts and then once per frame, without limit; the first check that finds them
// does the work in that frame. Deactivating or destroying the object stops a waiting routine.
//
// | component                        | when                  | what it does |
// |----------------------------------|-----------------------|-------------------------------------|
// | `OffsetCameraPosition`           | before its 1st frame  | world position (0, 0, −distance) |
// | `ParentBackgroundToCamera`       | `NQInitialize`        | moves under the main camera, keeping
// | |                                  |                       | its world position; activates
// itself | | `PlatformSpecificElementHandler` | before its 1st frame  | phone: hides `_elements`;
// editor and | |                                  |                       | web builds: shows them
// by switch     | | `CameraNotchAdjuster`            | before its 1st frame  | top edge max(min,
// notch) below the   | |                                  |                       | parent's top,
// shortened by as much   | | `SafeScreenSizer`                | before its 1st frame  | covers the
// parent less the notch and | |                                  |                       | home-bar
// insets                      | | `ScreenAspectMatcher`            | before its 1st frame  | canvas
// scaler keeps the reference    | |                                  |                       |
// height (1) or width (0); follows     | |                                  | |
// `OnScreenSizeChanged`                | | `ScreenSize`                     | each enable, and |
// size = the UI area (or the whole     | |                                  | `SetScreenSize` |
// screen), centred                     | | `AndroidHomeButtonSizer`         | when created | height
// less `_homeButtonSize`        |

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/boot/bootstrappable.h"

class CameraAndCanvasValues;

// Base of the components whose work waits for the screen metrics. A wait that the object's
// switching off stopped (as the main scene's start switch does) goes on when it is back.
class ScreenMetricsConsumer : public engine::Component {
 protected:
  // Starts (or restarts) the wait; `Apply` runs in the first frame that has the metrics.
  void StartWaiting();
  void OnEnabled() override;
  virtual void Apply(CameraAndCanvasValues& metrics) = 0;

 private:
  engine::Routine WaitForMetrics();
  engine::RoutineHandle _routine;
  bool _pending = false;
};

class OffsetCameraPosition : public ScreenMetricsConsumer {
 protected:
  void OnStart() override { StartWaiting(); }
  void Apply(CameraAndCanvasValues& metrics) override;
};

class ParentBackgroundToCamera : public engine::Component, public IBootstrappable {
 public:
  void NQInitialize() override;
};

// Where the app runs, for the elements that only some platforms show.
enum class RuntimePlatform { Phone, Editor, Web };

class PlatformSpecificElementHandler : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> _elements;
  bool _showInEditor = false;
  bool _showInWeb = false;

  // The platform the app is built for; the desktop app plays the phone app.
  static inline RuntimePlatform CurrentPlatform = RuntimePlatform::Phone;

  void SetElementsActive(bool enable);

 protected:
  void OnStart() override;
};

class CameraNotchAdjuster : public ScreenMetricsConsumer {
 public:
  float _minOffset = 0;  // smallest top inset, UI units

 protected:
  void OnStart() override { StartWaiting(); }
  void Apply(CameraAndCanvasValues& metrics) override;
};

class SafeScreenSizer : public ScreenMetricsConsumer {
 protected:
  void OnStart() override { StartWaiting(); }
  void Apply(CameraAndCanvasValues& metrics) override;
};

class ScreenAspectMatcher : public ScreenMetricsConsumer {
 public:
  // Match weight 1 (keep the reference height) when `MatchWidth`, else 0 (keep the width).
  void UpdateMatch();

 protected:
  void OnStart() override;
  void OnDestroyed() override;
  void Apply(CameraAndCanvasValues& metrics) override;

 private:
  engine::Handle<engine::CanvasScaler> _scaler;
  bool _subscribed = false;
};

class ScreenSize : public ScreenMetricsConsumer, public IBootstrappable {
 public:
  bool _useWorldPosition = true;
  bool _useClampedScreenSize = true;

  // Sizes the rectangle again (the handler for `OnScreenSizeChanged`).
  void SetScreenSize() { StartWaiting(); }
  // Subscribes `SetScreenSize` to the registered metrics' `OnScreenSizeChanged`.
  void NQInitialize() override;

 protected:
  void OnEnabled() override { StartWaiting(); }
  void OnDestroyed() override;
  void Apply(CameraAndCanvasValues& metrics) override;
};

class AndroidHomeButtonSizer : public engine::Component {
 public:
  int _homeButtonSize = 150;  // UI units

 protected:
  void OnCreated() override;
};
