/*
 * Shows and hides the loading spinner overlay, gives the loading screen its own spinner, and turns
 * a spinner frame by frame. The overlay remembers in `_shownFor` which view showed it last, so
 * that a view can hide only its own spinner.
 */
#include "ui/header/loading_screens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/zj_debug.h"
#include "ui/screen/camera_and_canvas_values.h"

void LoadingSpinnerController::EnableSpinner(float scale, engine::SceneObject* anchorObject) {
  _shownFor = {};
  if (engine::RectTransform* spinner = _spinner.Get()) {
    spinner->Owner()->SetLocalScale({scale, scale, scale});
    engine::Vector2 at{0, 0};
    // Without an anchor the spinner goes to the centre too.
    if (anchorObject && CameraAndCanvasValues::Exists())
      at = CameraAndCanvasValues::Instance()->WorldPointToScreenPoint(anchorObject->Position());
    spinner->SetAnchoredPosition(at);
  }
  Owner()->SetActive(true);
}

void LoadingSpinnerController::EnableSpinner(float scale, float verticalPosPercentFromCentre) {
  _shownFor = {};
  if (engine::RectTransform* spinner = _spinner.Get()) {
    spinner->Owner()->SetLocalScale({scale, scale, scale});
    const engine::RectTransform* reference = _screenReferenceTransform.Get();
    const float height = reference ? reference->Height() : 0;
    engine::Vector2 at = spinner->AnchoredPosition();
    // With a height of 1920, 0.25 gives y = 480; a negative fraction gives 0, as does a missing
    // reference.
    at.y = height * std::clamp(verticalPosPercentFromCentre, 0.0f, 1.0f);
    spinner->SetAnchoredPosition(at);
  }
  Owner()->SetActive(true);
}

void LoadingSpinnerController::DisableSpinner() {
  _shownFor = {};
  Owner()->SetActive(false);
}

void LoadingSpinnerController::EnableSpinnerFor(const engine::Object& view, float scale,
                                                engine::SceneObject* anchorObject) {
  EnableSpinner(scale, anchorObject);
  // Must follow `EnableSpinner`, which clears the owner.
  _shownFor = view.Id();
}

void LoadingSpinnerController::DisableSpinnerFor(const engine::Object& view) {
  // If view A shows the spinner and then view B does, A's call is ignored and B's spinner stays.
  if (!IsShowing() || _shownFor != view.Id()) return;
  DisableSpinner();
}

void LoadingScreenController::OnCreated() {
  // Done before the path check, so the branding is hidden even when no spinner is configured.
  if (engine::SceneObject* branding = _QMBranding.Get()) branding->SetActive(false);
  if (_loadingSpinnerPrefab.empty()) return;
  engine::SceneObject* holder = _rmLoadingSpinnerHolder.Get();
  engine::SceneObject* spinner =
      engine::TemplateRegistry::Of(world()).Instantiate(_loadingSpinnerPrefab, holder);
  if (!spinner) {
    ZJDebug::LogError("LoadingScreenController: no spinner from " + _loadingSpinnerPrefab);
    return;
  }
  spinner->SetLocalScale({0.5f, 0.5f, 0.5f});
  spinner->SetActive(true);
  _spinnerInstance = engine::Handle<engine::SceneObject>(spinner);
}

void LoadingScreenController::OnDisabled() {
  engine::SceneObject* spinner = _spinnerInstance.Get();
  if (!spinner) return;
  // Hidden at once, because the destruction waits for the end of the frame.
  spinner->SetActive(false);
  world().Destroy(spinner);
  _spinnerInstance.Reset();
}

void SpinnerRotation::OnFrame() {
  // `fmod` keeps the sign, so the angle stays between -360 and 0 at positive speeds and never
  // grows large enough to lose precision: -358 less 6 is -364, which becomes -4.
  _angle = std::fmod(_angle - _degreesPerSecond * time().UnscaledDeltaTime(), 360.0f);
  Owner()->SetLocalRotation(engine::Quaternion::Euler(0, 0, _angle));
}
