#pragma once
// Canvases: the roots of UI trees.
//
// - A root canvas in a screen-space mode drives its own rectangle: size = screen pixels /
//   scale factor, and a uniform scale of the scale factor. In overlay mode its centre sits at the
//   screen centre, so world x-y are screen pixels (origin bottom-left). In camera mode it stands
//   `PlaneDistance` in front of its camera and fills that camera's view (without a camera it acts
//   as an overlay). World-space canvases are placed and sized by their own rectangle.
// - Draw order: canvases by overlay last, then sorting order, then hierarchy order; inside a
//   canvas, hierarchy order (later siblings on top). A nested canvas with `OverrideSorting`
//   draws with its own sorting order, one without draws in place within its parent canvas.
// - Hit testing only reaches graphics whose nearest canvas has an enabled `GraphicRaycaster`.
// - `CanvasScaler` on a root screen-space canvas sets its scale factor from the screen size:
//   scale with screen size (reference resolution 1080 × 1920, width-or-height match weight:
//   0 keeps the reference width, 1 the reference height, by log-lerp), expand, shrink, constant
//   pixel size or constant physical size.
// - `CanvasGroup`: alpha, interactable and blocks-raycasts for its object and everything below,
//   multiplied (alpha) or and-ed (flags) with groups above unless `IgnoreParentGroups`.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/camera.h"

namespace engine {

class SceneObject;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  Camera* WorldCamera() const { return camera_.Get(); }
  void SetWorldCamera(Camera* camera);
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }
  // Pixels per UI unit of a screen-space root canvas; a scaler on the canvas writes it.
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float f);

  bool IsRootCanvas() const;
  Canvas* RootCanvas() const;
  // The sorting order this canvas draws with (the root's unless it overrides).
  int EffectiveSortingOrder() const;
  // Camera for hit tests and projection: null for overlays (and camera mode without a camera);
  // the world camera, else the main camera, for world space.
  Camera* EventCamera() const;
  // Applies the screen size and scale factor to a root screen-space canvas's rectangle now.
  void UpdateRoot();
  // Runs the UI update (canvas roots, layout, label meshes) of World::Current() now.
  static void ForceUpdateCanvases();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Handle<Camera> camera_;
  float planeDistance_ = 100;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1;
};

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  enum class Unit { Centimeters, Millimeters, Inches, Points, Picas };

  ScaleMode UiScaleMode() const { return mode_; }
  void SetUiScaleMode(ScaleMode m) { mode_ = m; }
  Vector2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vector2 r) { reference_ = r; }
  ScreenMatchMode GetScreenMatchMode() const { return match_; }
  void SetScreenMatchMode(ScreenMatchMode m) { match_ = m; }
  float MatchWidthOrHeight() const { return matchWeight_; }
  void SetMatchWidthOrHeight(float w) { matchWeight_ = mathf::Clamp01(w); }
  float ConstantScaleFactor() const { return constantScale_; }
  void SetConstantScaleFactor(float f) { constantScale_ = f > 0 ? f : 1; }
  Unit PhysicalUnit() const { return unit_; }
  void SetPhysicalUnit(Unit u) { unit_ = u; }
  float FallbackScreenDpi() const { return fallbackDpi_; }
  void SetFallbackScreenDpi(float dpi) { fallbackDpi_ = dpi; }

  // The scale factor for a screen of the given pixel size and density (1 for an empty screen).
  float ComputeScaleFactor(float width, float height, float dpi) const;

 private:
  ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 reference_{1080, 1920};
  ScreenMatchMode match_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWeight_ = 0;
  float constantScale_ = 1;
  Unit unit_ = Unit::Points;
  float fallbackDpi_ = 96;
};

// Lets the event system hit-test the graphics of its canvas.
class GraphicRaycaster : public Component {};

class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = mathf::Clamp01(a); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) {
    if (interactable_ != on) ++interactionVersion_;
    interactable_ = on;
  }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool IgnoreParentGroups() const { return ignoreParents_; }
  void SetIgnoreParentGroups(bool on) {
    if (ignoreParents_ != on) ++interactionVersion_;
    ignoreParents_ = on;
  }

  // Combined values of the enabled groups at and above `object`.
  static float AlphaOf(const SceneObject* object);
  static bool AllowsInteraction(const SceneObject* object);
  static bool AllowsRaycasts(const SceneObject* object);
  // Bumped whenever a group's interactable or ignore-parents flag changes or a group is enabled,
  // disabled or destroyed: what `AllowsInteraction` answers can only change with it (or with
  // the hierarchy, `World::StructureVersion`).
  static uint64_t InteractionVersion() { return interactionVersion_; }

 protected:
  void OnEnabled() override { ++interactionVersion_; }
  void OnDisabled() override { ++interactionVersion_; }

 private:
  static inline uint64_t interactionVersion_ = 1;
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParents_ = false;
};

}  // namespace engine
