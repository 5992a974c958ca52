/*
 * Fits the camera, canvas scaler and UI rectangles to the device. The components that need the
 * screen metrics call `StartWaiting`, whose routine polls for the metrics singleton and then
 * passes it to `Apply`; the others do their work directly in their engine callback.
 * `ScreenAspectMatcher` and `ScreenSize` also bind to `OnScreenSizeChanged` with themselves as the
 * key, and remove that binding when destroyed.
 */
#include "ui/screen/screen_fitting.h"

#include <algorithm>

#include "engine/ui/camera.h"
#include "ui/screen/camera_and_canvas_values.h"

// --- waiting for the metrics ---------------------------------------------------------------------

void ScreenMetricsConsumer::StartWaiting() {
  // Set before the activity test, so a request made while the object is inactive is remembered and
  // `OnEnabled` can start it later.
  _pending = true;
  if (!Owner()->ActiveInHierarchy()) return;
  // A new request replaces the running wait; otherwise `Apply` would run once for each.
  if (_routine.IsRunning()) StopRoutine(_routine);
  _routine = StartRoutine(WaitForMetrics());
}

void ScreenMetricsConsumer::OnEnabled() {
  // A wait stopped by the object's switching off goes on when it is back.
  if (_pending && !_routine.IsRunning()) StartWaiting();
}

engine::Routine ScreenMetricsConsumer::WaitForMetrics() {
  while (!CameraAndCanvasValues::Exists()) co_await engine::NextFrame();
  // Reached only once the metrics exist. A routine stopped earlier leaves the flag true, which is
  // how `OnEnabled` knows to resume.
  _pending = false;
  Apply(*CameraAndCanvasValues::Instance());
}

// --- the components ------------------------------------------------------------------------------

void OffsetCameraPosition::Apply(CameraAndCanvasValues& metrics) {
  Owner()->SetPosition({0, 0, -metrics.DistanceFromScreen()});
}

void ParentBackgroundToCamera::NQInitialize() {
  if (engine::Camera* camera = engine::Camera::MainOf(world()))
    Owner()->SetParent(camera->Owner(), true);
  // Runs even when no main camera was found; the object then keeps its old parent.
  Owner()->SetActive(true);
}

void PlatformSpecificElementHandler::SetElementsActive(bool enable) {
  for (auto& h : _elements)
    if (engine::SceneObject* o = h.Get()) o->SetActive(enable);
}

void PlatformSpecificElementHandler::OnStart() {
  switch (CurrentPlatform) {
    case RuntimePlatform::Phone:
      SetElementsActive(false);
      break;
    case RuntimePlatform::Editor:
      SetElementsActive(_showInEditor);
      break;
    case RuntimePlatform::Web:
      SetElementsActive(_showInWeb);
      break;
  }
}

void CameraNotchAdjuster::Apply(CameraAndCanvasValues& metrics) {
  engine::RectTransform* rect = Owner()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  const float inset = std::max(_minOffset, metrics.NotchYOffset());
  const float h = rect->Height();
  // The height shrinks by the inset, so a rectangle that began flush with the parent's top keeps
  // its bottom edge: height 1920 and inset 80 give a height of 1840.
  rect->SetInsetAndSizeFromParentEdge(engine::RectEdge::Top, inset, h - inset);
}

void SafeScreenSizer::Apply(CameraAndCanvasValues& metrics) {
  engine::RectTransform* rect = Owner()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetOffsetMin({0, metrics.HomeYOffset()});
  // Offsets count from the stretched anchors with y upwards, hence the minus sign. In a parent
  // 1920 high, insets of 60 (home) and 90 (notch) leave the span from 60 to 1830.
  rect->SetOffsetMax({0, -metrics.NotchYOffset()});
}

void ScreenAspectMatcher::OnStart() {
  _scaler = Owner()->GetComponent<engine::CanvasScaler>();
  StartWaiting();
}

void ScreenAspectMatcher::UpdateMatch() {
  if (!CameraAndCanvasValues::Exists()) return;
  if (engine::CanvasScaler* scaler = _scaler.Get())
    scaler->SetMatchWidthOrHeight(CameraAndCanvasValues::Instance()->MatchWidth() ? 1.0f : 0.0f);
}

void ScreenAspectMatcher::Apply(CameraAndCanvasValues& metrics) {
  UpdateMatch();
  if (!_subscribed) {
    // The handler holds a handle, not `this`, so it does nothing once the component is gone.
    engine::Handle<ScreenAspectMatcher> self(this);
    metrics.OnScreenSizeChanged.AddBound(this, [self] {
      if (ScreenAspectMatcher* m = self.Get()) m->UpdateMatch();
    });
    _subscribed = true;
  }
}

void ScreenAspectMatcher::OnDestroyed() {
  // The singleton may be gone before this component, and its event with it.
  if (CameraAndCanvasValues::Exists())
    CameraAndCanvasValues::Instance()->OnScreenSizeChanged.RemoveAllByKey(
        static_cast<const engine::Object*>(this));
}

void ScreenSize::NQInitialize() {
  if (!CameraAndCanvasValues::Exists()) return;
  engine::Handle<ScreenSize> self(this);
  auto& changed = CameraAndCanvasValues::Instance()->OnScreenSizeChanged;
  // Removing the old binding first leaves just one, however often initialisation runs.
  changed.RemoveAllByKey(static_cast<const engine::Object*>(this));
  changed.AddBound(this, [self] {
    if (ScreenSize* s = self.Get()) s->SetScreenSize();
  });
}

void ScreenSize::OnDestroyed() {
  if (CameraAndCanvasValues::Exists())
    CameraAndCanvasValues::Instance()->OnScreenSizeChanged.RemoveAllByKey(
        static_cast<const engine::Object*>(this));
}

void ScreenSize::Apply(CameraAndCanvasValues& metrics) {
  engine::RectTransform* rect = Owner()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  if (_useClampedScreenSize)
    rect->SetSizeDelta({metrics.UIScreenWidth(), metrics.UIScreenHeight()});
  else
    rect->SetSizeDelta({metrics.UnclampedScreenWidth(), metrics.UnclampedScreenHeight()});
  if (_useWorldPosition) {
    // Centres x and y only; the depth stays as placed.
    const float z = Owner()->Position().z;
    Owner()->SetPosition({0, 0, z});
  } else {
    rect->SetAnchoredPosition({0, 0});
  }
}

void AndroidHomeButtonSizer::OnCreated() {
  if (engine::RectTransform* rect = Owner()->GetComponent<engine::RectTransform>()) {
    engine::Vector2 size = rect->SizeDelta();
    // With the default setting a size delta of 400 becomes 250.
    size.y -= static_cast<float>(_homeButtonSize);
    rect->SetSizeDelta(size);
  }
}
