#pragma once
// The loading spinner overlay, the loading screen's spinner set-up, and the spinner's turning.
//
// `LoadingSpinnerController` (on the overlay, link "UI_LoadSpinner"):
// - `EnableSpinner(scale, anchor)`: the spinner's scale becomes `scale`; its anchored position
//   is the anchor's world position seen through the UI camera, in UI units from the screen's
//   centre (`CameraAndCanvasValues::WorldPointToScreenPoint`; the centre without metrics); then
//   the overlay's object is activated.
// - `EnableSpinner(scale, fraction)`: the scale; x kept; y = the height of the screen
//   reference rectangle × `fraction` clamped to [0, 1]; then the overlay's object is activated.
// - `DisableSpinner`: deactivates the overlay's object. The overlay takes no touches.
// - `EnableSpinnerFor(view, scale, anchor)` / `DisableSpinnerFor(view)`: the same for a view
//   that owns the spinner while it loads; the latter hides it only while that view is the last
//   to have shown it, so a view that goes (its `OnDestroyed`) takes its spinner with it and never
//   another view's. The plain calls show it for no view in particular.
//
// `LoadingScreenController` (on the loading screen): when created it hides the operator
// branding and makes the spinner from its template under the real-prize holder (template
// placement kept), at scale 0.5, active; when disabled it deactivates that spinner and
// destroys it at the end of the frame; a later enabling makes none.
//
// `SpinnerRotation` turns its object at `_degreesPerSecond` (clockwise), on the unscaled clock.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

class LoadingSpinnerController : public engine::Component {
 public:
  static constexpr std::string_view kLinkName = "UI_LoadSpinner";

  engine::Handle<engine::RectTransform> _screenReferenceTransform;
  engine::Handle<engine::RectTransform> _spinner;

  void EnableSpinner(float scale, engine::SceneObject* anchorObject);
  void EnableSpinner(float scale, float verticalPosPercentFromCentre);
  void DisableSpinner();
  void EnableSpinnerFor(const engine::Object& view, float scale, engine::SceneObject* anchorObject);
  void DisableSpinnerFor(const engine::Object& view);
  bool IsShowing() const { return Owner()->ActiveSelf(); }

 private:
  engine::ObjectId _shownFor{};  // the view that showed it last; none for the plain calls
};

class LoadingScreenController : public engine::Component {
 public:
  std::string _loadingSpinnerPrefab;  // template path
  engine::Handle<engine::SceneObject> _QMBranding;
  engine::Handle<engine::SceneObject> _f2pLoadingSpinnerHolder;
  engine::Handle<engine::SceneObject> _rmLoadingSpinnerHolder;

  engine::SceneObject* SpinnerInstance() const { return _spinnerInstance.Get(); }

 protected:
  void OnCreated() override;
  void OnDisabled() override;

 private:
  engine::Handle<engine::SceneObject> _spinnerInstance;
};

class SpinnerRotation : public engine::Component {
 public:
  float _degreesPerSecond = 300;

 protected:
  void OnFrame() override;

 private:
  float _angle = 0;
};
