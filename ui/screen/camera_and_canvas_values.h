#pragma once
// The screen as the UI sees it: the device screen (pixel size and safe area) turned into the
// coordinate system of a UI laid out for a portrait reference of 1080 × 1920 units on a canvas
// that a perspective camera looks at.
//
// Computed once, in `NQInitialize` (nothing watches the screen afterwards), with W × H the
// screen in pixels, a = W / H, c = a clamped to [min, max] aspect and s the canvas's initial
// scale:
// - a ≥ min (at least as wide as 9:16): the UI is c × 1920 units wide and 1920 high, at scale s
//   (`MatchWidth` true); the unclamped width follows the screen (1920 × W / H).
// - a < min (taller): the UI is 1080 wide and H × 1080 / W high, at scale s × 1920 / height;
//   the unclamped values equal the clamped ones.
// - `NotchYOffset` and `HomeYOffset` are the top and bottom safe-area insets scaled by
//   1920 / H (the reference height in both cases).
// - The camera gets the aspect a, the canvas the scale `UIScreenScale`, and
//   `DistanceFromScreen` = s × 960 / tan(fov / 2): there the reference height at scale s fills
//   the camera's vertical view (the camera-offset component places the camera at
//   (0, 0, −distance)).
// The canvas and the camera are bound by the named links "Canvas" and "Camera"; without either
// the metrics are not computed (a logged configuration error).
// `OnScreenSizeChanged` is offered to the fitting components; nothing raises it here.

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/type_info.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"

class CameraAndCanvasValues : public NQSingleton<CameraAndCanvasValues>, public IBootstrappable {
 public:
  static constexpr const char* kCanvasLink = "Canvas";
  static constexpr const char* kCameraLink = "Camera";

  // What the size calculation gives for one screen.
  struct Metrics {
    float screenWidth = 0, screenHeight = 0, aspectRatio = 0;
    float uiScreenWidth = 0, uiScreenHeight = 0, uiScreenScale = 1;
    float unclampedScreenWidth = 0, unclampedScreenHeight = 0, unclampedScreenScale = 1;
    float notchYOffset = 0, homeYOffset = 0;
    bool matchWidth = true;
  };
  struct Settings {
    float desiredUIWidth = 1080;
    float desiredUIHeight = 1920;
    float minAspectRatio = 0.5625f;
    float maxAspectRatio = 0.75f;
  };
  // The size calculation for a screen of `width` × `height` pixels with `safeArea` (pixels,
  // origin bottom-left) and the canvas's initial scale `screenScale`.
  static Metrics Calculate(float width, float height, engine::Rect safeArea,
                           const Settings& settings, float screenScale);
  // The camera distance at which the reference height at `screenScale` fills a vertical field
  // of view of `fieldOfView` degrees.
  static float DistanceFor(float desiredUIHeight, float screenScale, float fieldOfView);

  // --- scene settings
  float _desiredUIWidth = 1080;
  float _desiredUIHeight = 1920;
  float _minAspectRatio = 0.5625f;
  float _maxAspectRatio = 0.75f;
  // --- named links
  engine::Handle<engine::RectTransform> _canvasRectTransform;  // "Canvas"
  engine::Handle<engine::Camera> _camera;                      // "Camera"

  // Declares the link fields; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  // Registers the instance, gives the canvas its camera, stores the canvas's scale and runs
  // the size calculation and the camera placement.
  void NQInitialize() override;

  float UIScreenWidth() const { return _metrics.uiScreenWidth; }
  float UIScreenHeight() const { return _metrics.uiScreenHeight; }
  float UIScreenScale() const { return _metrics.uiScreenScale; }
  float UnclampedScreenWidth() const { return _metrics.unclampedScreenWidth; }
  float UnclampedScreenHeight() const { return _metrics.unclampedScreenHeight; }
  float UnclampedScreenScale() const { return _metrics.unclampedScreenScale; }
  float NotchYOffset() const { return _metrics.notchYOffset; }
  float HomeYOffset() const { return _metrics.homeYOffset; }
  bool MatchWidth() const { return _metrics.matchWidth; }
  // Everything the size calculation found.
  const Metrics& Values() const { return _metrics; }
  float DistanceFromScreen() const { return _distanceFromScreen; }
  engine::Camera* Camera() const { return _camera.Get(); }
  // Whether the last initialisation found both links and computed the values.
  bool Computed() const { return _computed; }

  // A world point in UI units from the centre of the screen, through the camera's view.
  engine::Vector2 WorldPointToScreenPoint(engine::Vector3 worldPoint) const;

  engine::Event<> OnScreenSizeChanged;

 private:
  void CalculateUISize();
  void CalculateCameraOffset(float desiredUIHeight);

  float _screenScale = 1;  // the canvas's scale as found at initialisation
  Metrics _metrics;
  float _distanceFromScreen = 0;
  bool _computed = false;
};
