/*
 * Places and sizes the root rectangle of screen-space canvases and answers which canvas, camera
 * and sorting order apply to a nested one. The setters that affect placement end in UpdateRoot,
 * which takes the scale factor from a CanvasScaler when one is enabled on the same object and then
 * writes the RectTransform. Lookups walk up the parents and count only enabled canvases, so
 * disabling one changes the answers for everything below it. The CanvasGroup queries make the same
 * upward walk to combine alpha and input flags.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/each_component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::SetRenderMode(RenderMode mode) {
  if (renderMode_ == mode) return;
  renderMode_ = mode;
  UpdateRoot();
}

void Canvas::SetWorldCamera(Camera* camera) {
  camera_ = camera;
  UpdateRoot();
}

void Canvas::SetPlaneDistance(float d) {
  planeDistance_ = d;
  UpdateRoot();
}

// Zero, negative and NaN factors become 1. An enabled scaler on the same object overwrites the
// value during the UpdateRoot call that follows.
void Canvas::SetScaleFactor(float f) {
  scaleFactor_ = f > 0 ? f : 1;
  UpdateRoot();
}

namespace {

// The first enabled canvas of `o`, or null.
Canvas* EnabledCanvasOf(const SceneObject& o) {
  Canvas* found = nullptr;
  EachComponent<Canvas>(o, [&](Canvas& c) {
    if (!found && c.Enabled()) found = &c;
  });
  return found;
}

}  // namespace

// Only ancestors are checked: the canvas's own enabled flag and other canvases on the same object
// play no part.
bool Canvas::IsRootCanvas() const {
  SceneObject* o = Owner();
  for (SceneObject* p = o ? o->Parent() : nullptr; p; p = p->Parent())
    if (EnabledCanvasOf(*p)) return false;
  return true;
}

// Each enabled canvas found on the way up replaces the last one, so the topmost wins. With none
// above, the canvas is its own root, and the result is never null.
Canvas* Canvas::RootCanvas() const {
  const Canvas* root = this;
  SceneObject* o = Owner();
  for (SceneObject* p = o ? o->Parent() : nullptr; p; p = p->Parent())
    EachComponent<Canvas>(*p, [&](Canvas& c) {
      if (c.Enabled()) root = &c;
    });
  return const_cast<Canvas*>(root);
}

// Without an override the nearest enabled canvas above is asked, and it applies the same rule. The
// climb therefore stops at the first overriding ancestor: under a parent that overrides with 5
// inside a root with 0, this canvas gets 5.
int Canvas::EffectiveSortingOrder() const {
  if (overrideSorting_ || IsRootCanvas()) return sortingOrder_;
  SceneObject* o = Owner();
  for (SceneObject* p = o ? o->Parent() : nullptr; p; p = p->Parent())
    if (Canvas* c = EnabledCanvasOf(*p)) return c->EffectiveSortingOrder();
  return sortingOrder_;
}

Camera* Canvas::EventCamera() const {
  const Canvas* root = RootCanvas();
  // The root's mode decides, so a mode or camera set on a nested canvas has no effect here.
  switch (root->renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->camera_.Get();
    case RenderMode::WorldSpace:
      if (Camera* c = root->camera_.Get()) return c;
      return Owner() ? Camera::MainOf(Owner()->world()) : nullptr;
  }
  return nullptr;
}

void Canvas::UpdateRoot() {
  SceneObject* o = Owner();
  // World-space and nested canvases keep the rectangle they were given, which makes the call
  // harmless for any canvas.
  if (!o || renderMode_ == RenderMode::WorldSpace || !IsRootCanvas()) return;
  RectTransform* rt = o->GetOrAddComponent<RectTransform>();
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  if (CanvasScaler* scaler = o->GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
    scaleFactor_ = scaler->ComputeScaleFactor(w, h, Screen::Dpi());
  // The floor keeps the divisions below finite when a scaler returns zero or a negative factor.
  float sf = scaleFactor_ > 1e-6f ? scaleFactor_ : 1e-6f;
  Vector2 size{w / sf, h / sf};
  Vector3 pos{w * 0.5f, h * 0.5f, 0};
  Quaternion rot;
  float scale = sf;
  Camera* cam = camera_.Get();
  if (renderMode_ == RenderMode::ScreenSpaceCamera && cam && cam->Owner()) {
    SceneObject* co = cam->Owner();
    float d = planeDistance_;
    pos = co->Position() + co->Forward() * d;
    rot = co->Rotation();
    // Height of the view at the plane. In perspective with distance 100 and a 60 degree field of
    // view it is 2 * 100 * tan(30°), about 115.5 world units; for a canvas 1920 units high the
    // scale becomes about 0.06.
    float visible = cam->Orthographic()
                        ? 2 * cam->OrthographicSize()
                        : 2 * d * std::tan(cam->FieldOfView() * 0.5f * mathf::kDeg2Rad);
    scale = size.y > 0 ? visible / size.y : 1;
  }
  // Write only what changed, so that a steady screen leaves the layout clean.
  if (!(rt->AnchorMin() == Vector2{0, 0}) || !(rt->AnchorMax() == Vector2{0, 0}))
    rt->SetAnchors({0, 0}, {0, 0});
  // Both anchors sit at the parent's origin and the pivot in the middle, so the size delta is the
  // full size and the position is that of the centre.
  if (!(rt->Pivot() == Vector2{0.5f, 0.5f})) rt->SetPivot({0.5f, 0.5f});
  if (!(rt->SizeDelta() == size)) rt->SetSizeDelta(size);
  if (!o->Parent()) {
    if (!(rt->AnchoredPosition3D() == pos)) rt->SetAnchoredPosition3D(pos);
    o->SetLocalRotation(rot);
    o->SetLocalScale({scale, scale, scale});
  } else {
    o->SetRotation(rot);
    // The target scale is meant in world space, so the parent's scale is divided out: scale 2
    // under a parent scaled by 4 gives a local 0.5. An axis where the parent's scale is zero takes
    // the undivided value.
    Vector3 ps = o->Parent()->LossyScale();
    o->SetLocalScale({ps.x != 0 ? scale / ps.x : scale, ps.y != 0 ? scale / ps.y : scale,
                      ps.z != 0 ? scale / ps.z : scale});
    o->SetPosition(pos);
    rt->Refresh(false);
  }
}

// Does nothing when there is no current world.
void Canvas::ForceUpdateCanvases() {
  if (World* w = World::Current()) UISystem::Of(*w).Update();
}

void Canvas::OnEnabled() {
  UISystem::Of(world()).Register(this);
  UpdateRoot();
  RectTransform::MarkLayoutDirty();
}

void Canvas::OnDisabled() {
  UISystem::Of(world()).Unregister(this);
  RectTransform::MarkLayoutDirty();
}

// --- CanvasScaler -------------------------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(float width, float height, float dpi) const {
  // Constant pixel size ignores the screen altogether; the check for an empty screen or reference
  // applies only to scaling with screen size.
  switch (mode_) {
    case ScaleMode::ConstantPixelSize:
      return constantScale_;
    case ScaleMode::ScaleWithScreenSize: {
      if (width <= 0 || height <= 0 || reference_.x <= 0 || reference_.y <= 0) return 1;
      float sx = width / reference_.x, sy = height / reference_.y;
      switch (match_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          // Blending logarithms makes opposite ratios cancel out. A 2160 × 960 screen against 1080
          // × 1920 gives ratios 2 and 0.5, and weight 0.5 yields 1, where a plain average would
          // give 1.25.
          float logW = std::log2(sx), logH = std::log2(sy);
          return std::pow(2.0f, mathf::LerpUnclamped(logW, logH, matchWeight_));
        }
        case ScreenMatchMode::Expand:
          // The smaller ratio leaves the canvas at least as large as the reference on both axes;
          // the larger one, for Shrink, leaves it no larger on either.
          return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
          return std::max(sx, sy);
      }
      return 1;
    }
    case ScaleMode::ConstantPhysicalSize: {
      float current = dpi > 0 ? dpi : fallbackDpi_;
      float target = 1;
      switch (unit_) {
        case Unit::Centimeters:
          target = 2.54f;
          break;
        case Unit::Millimeters:
          target = 25.4f;
          break;
        case Unit::Inches:
          target = 1;
          break;
        case Unit::Points:
          target = 72;
          break;
        case Unit::Picas:
          target = 6;
          break;
      }
      // Pixels per inch over units per inch gives pixels per unit: 96 dpi in points is 96 / 72,
      // about 1.33.
      return current / target;
    }
  }
  return 1;
}

// --- CanvasGroup --------------------------------------------------------------------------------

float CanvasGroup::AlphaOf(const SceneObject* object) {
  // Nested groups at 0.5 and 0.5 give 0.25. A group that ignores its parents still contributes its
  // own alpha before the walk ends.
  float a = 1;
  for (const SceneObject* p = object; p; p = p->Parent())
    for (CanvasGroup* g : p->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      a *= g->alpha_;
      if (g->ignoreParents_) return a;
    }
  return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
  for (const SceneObject* p = object; p; p = p->Parent())
    for (size_t i = 0; i < p->ComponentCount(); ++i) {
      auto* g = dynamic_cast<CanvasGroup*>(p->ComponentAt(i));
      if (!g || g->IsDestroyed() || !g->Enabled()) continue;
      // A group's own flag is tested before its ignore-parents flag, so a blocking group blocks
      // even when it ignores those above.
      if (!g->interactable_) return false;
      if (g->ignoreParents_) return true;
    }
  return true;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject* object) {
  for (const SceneObject* p = object; p; p = p->Parent())
    for (CanvasGroup* g : p->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      if (!g->blocksRaycasts_) return false;
      if (g->ignoreParents_) return true;
    }
  return true;
}

}  // namespace engine
