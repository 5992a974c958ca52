/*
 * Converts the device's screen size and safe area into UI units, then fits the canvas scale and
 * camera aspect to them. `NQInitialize` checks the linked objects, captures the canvas's base
 * scale and starts the calculation; `Calculate` and `DistanceFor` depend only on their arguments.
 * The other methods use the stored metrics, so initialization has to come first.
 */
#include "ui/screen/camera_and_canvas_values.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "framework/links/link_fields.h"
#include "framework/zj_debug.h"

const engine::TypeInfo& CameraAndCanvasValues::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<CameraAndCanvasValues>("CameraAndCanvasValues")
          .With<NQLinks::LinkFields>("_canvasRectTransform", kCanvasLink,
                                     &CameraAndCanvasValues::_canvasRectTransform)
          .With<NQLinks::LinkFields>("_camera", kCameraLink, &CameraAndCanvasValues::_camera)
          .Done();
  return type;
}

CameraAndCanvasValues::Metrics CameraAndCanvasValues::Calculate(float W, float H, engine::Rect safe,
                                                                const Settings& settings, float s) {
  Metrics m;
  const float dW = settings.desiredUIWidth, dH = settings.desiredUIHeight;
  m.screenWidth = W;
  m.screenHeight = H;
  if (W <= 0 || H <= 0) return m;  // no screen yet: nothing to lay out for
  // Both branches keep UI height times scale equal to `s * dH`, which is why the camera distance
  // needs no case of its own.
  const float a = W / H;
  m.aspectRatio = a;
  const float c = std::clamp(a, settings.minAspectRatio, settings.maxAspectRatio);
  m.matchWidth = a >= settings.minAspectRatio;
  // Here the height is fixed at `dH` and the width follows the clamped aspect: with `dH` 1920, an
  // aspect of 1 and a maximum of 0.75, the UI is 1440 wide and the unclamped width is 1920.
  if (m.matchWidth) {
    m.uiScreenWidth = c * H * dH / H;
    m.uiScreenHeight = dH;
    m.uiScreenScale = s;
    m.unclampedScreenWidth = dH * W / H;
    m.unclampedScreenHeight = dH;
    m.unclampedScreenScale = s;
  } else {
    // Too narrow a screen fixes the width instead and shrinks the scale: 1000 by 2000 pixels with
    // `dW` 1080 and `dH` 1920 gives a height of 2160 and a scale of `s` * 1920 / 2160.
    const float h = H * dW / W;
    m.uiScreenWidth = dW;
    m.uiScreenHeight = h;
    m.uiScreenScale = s * dH / h;
    m.unclampedScreenWidth = m.uiScreenWidth;
    m.unclampedScreenHeight = m.uiScreenHeight;
    m.unclampedScreenScale = m.uiScreenScale;
  }
  // Converts pixels to UI units, with the safe area measured from the bottom. For `dH` 1920, `H`
  // 2400 and a safe area from 50 to 2300, the notch offset is 80 and the home offset 40.
  const float k = dH / H;
  m.notchYOffset = dH - k * (safe.y + safe.height);
  m.homeYOffset = dH - k * (H - safe.y);
  return m;
}

// Half the visible height divided by the tangent of half the view angle, converted from degrees. A
// scale of 0.01, height 2000 and 90 degrees give 10.
float CameraAndCanvasValues::DistanceFor(float desiredUIHeight, float s, float fieldOfView) {
  return s * desiredUIHeight * 0.5f / std::tan(fieldOfView * 0.5f * 0.017453292f);
}

void CameraAndCanvasValues::NQInitialize() {
  SetUpInstance();
  // Cleared first, so a failed link check leaves the metrics marked as not computed.
  _computed = false;
  engine::RectTransform* canvasRect = _canvasRectTransform.Get();
  engine::Camera* camera = _camera.Get();
  if (!canvasRect || !camera) {
    ZJDebug::LogError(std::string("CameraAndCanvasValues needs the named links \"") + kCanvasLink +
                      "\" and \"" + kCameraLink + "\"; the screen metrics are not computed");
    return;
  }
  if (engine::Canvas* canvas = canvasRect->Owner()->GetComponent<engine::Canvas>())
    canvas->SetWorldCamera(camera);
  // Must be read before `CalculateUISize`, which ends by overwriting this scale.
  _screenScale = canvasRect->Owner()->LocalScale().x;
  CalculateUISize();
  _computed = true;
}

// Starts from the stored base scale rather than the canvas's current one, so repeated calls do not
// compound it.
void CameraAndCanvasValues::CalculateUISize() {
  const Settings settings{_desiredUIWidth, _desiredUIHeight, _minAspectRatio, _maxAspectRatio};
  _metrics = Calculate(static_cast<float>(engine::Screen::Width()),
                       static_cast<float>(engine::Screen::Height()), engine::Screen::SafeArea(),
                       settings, _screenScale);
  CalculateCameraOffset(_desiredUIHeight);
}

void CameraAndCanvasValues::CalculateCameraOffset(float desiredUIHeight) {
  engine::Camera* camera = _camera.Get();
  engine::RectTransform* canvasRect = _canvasRectTransform.Get();
  if (!camera || !canvasRect) return;
  // An aspect of 0 means there was no screen yet; the camera then keeps its own.
  if (_metrics.aspectRatio > 0) camera->SetAspect(_metrics.aspectRatio);
  const float scale = _metrics.uiScreenScale;
  canvasRect->Owner()->SetLocalScale({scale, scale, scale});
  _distanceFromScreen = DistanceFor(desiredUIHeight, _screenScale, camera->FieldOfView());
}

engine::Vector2 CameraAndCanvasValues::WorldPointToScreenPoint(engine::Vector3 worldPoint) const {
  engine::Camera* camera = _camera.Get();
  if (!camera) return {};
  const engine::Vector3 v = camera->WorldToViewportPoint(worldPoint);
  const float w = _metrics.uiScreenWidth, h = _metrics.uiScreenHeight;
  // Moves the origin from the viewport's corner to the centre: 0.75 across a width of 1000 gives
  // 250.
  return {v.x * w - w * 0.5f, v.y * h - h * 0.5f};
}
