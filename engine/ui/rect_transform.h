#pragma once
// The UI rectangle of a scene object.
//
// - The rectangle is given relative to the parent's rectangle: anchors (min, max) as fractions
//   of the parent's size, a pivot as a fraction of its own size, an anchored position (from the
//   anchor reference point to the pivot) and a size delta (own size minus the anchor span):
//     size = parentSize × (anchorMax − anchorMin) + sizeDelta
//     localPosition.xy = parentMin + parentSize × lerp(anchorMin, anchorMax, pivot) +
//     anchoredPosition
//   An object whose parent has no rectangle uses a zero-size parent at its parent's origin.
// - `GetRect` is in the object's local space with the origin at the pivot. Corners run
//   bottom-left, top-left, top-right, bottom-right.
// - The rectangle writes the object's local position (z = the anchored position's z), so world
//   positions follow. Setters update the object and every rectangle below it at once. Moving the
//   object through `SceneObject` (local or world position, re-parenting that keeps the world
//   placement) is taken over into the anchored position at the next read or UI update.
// - Rectangles driven by layout groups, fitters and canvases are rewritten when the layout is
//   rebuilt (see ui_system.h). A change here asks for a rebuild only of what it can reach
//   (`LayoutRebuilder::MarkLayoutForRebuild`): a new size, the layout above and below it; a
//   move, the group that places it, if any. A move of a rectangle that no group places costs
//   no layout work at all.

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/camera.h"
#include "engine/ui/rect.h"

namespace engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform : public Component {
 public:
  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 AnchoredPosition() const;
  Vector3 AnchoredPosition3D() const;
  Vector2 SizeDelta() const { return sizeDelta_; }
  Vector2 OffsetMin() const;  // bottom-left corner relative to the anchor-min point
  Vector2 OffsetMax() const;  // top-right corner relative to the anchor-max point

  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPosition3D(Vector3 v);
  void SetSizeDelta(Vector2 v);
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Anchors at (0, 0) and (1, 1) with zero offsets: covers the parent.
  void Stretch();

  Rect GetRect() const;
  float Width() const { return GetRect().width; }
  float Height() const { return GetRect().height; }
  Vector2 Size() const { return GetRect().size(); }
  // Sets the size along one axis keeping the anchors (changes the size delta).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors the rectangle to one parent edge, `inset` from it, with the given size.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  std::array<Vector3, 4> LocalCorners() const;
  std::array<Vector3, 4> WorldCorners() const;
  Vector3 LocalToWorld(Vector3 local) const;
  Vector3 WorldToLocal(Vector3 world) const;
  // Axis-aligned bounds of the world corners in the x-y plane.
  Rect WorldRect() const;

  // The parent's rectangle, or null.
  RectTransform* ParentRect() const;
  // Brings the object's local position (and, with `deep`, those of all rectangles below) in
  // line with the rectangle values.
  void Refresh(bool deep = true) const;

  // --- layout bookkeeping shared by the UI code
  // Bumped by `MarkLayoutDirty`: the next UI update rebuilds the layout of every canvas (for
  // changes whose reach is unknown; everything else marks its own subtree).
  static uint64_t LayoutVersion();
  static void MarkLayoutDirty();
  // Bumped by every change of any rectangle's size (layout included): caches of sizes (label
  // meshes) look again only after it moved.
  static uint64_t SizeEpoch();
  // While a batch is open, setters neither propagate to children nor mark the layout dirty;
  // the code that opened it refreshes the rectangles itself.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
  static bool InBatch();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Rect ParentRectValue() const;
  Vector2 ReferencePoint(const Rect& parent) const;
  void Sync() const;       // adopts outside moves, writes the local position
  void SyncChain() const;  // the same for every rectangle above, top first
  void Changed(bool sizeChanged);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{};
  mutable float z_ = 0;
  mutable Vector3 written_{};
  mutable bool hasWritten_ = false;
  friend class UISystem;
  bool layoutQueued_ = false;  // waits in the UI update's rebuild list
  uint32_t layoutBatch_ = 0;   // the rebuild batch that lists it
};

// Hit tests and conversions between screen points and rectangles. A null camera means a
// screen-space overlay: world x-y are screen pixels and points are projected straight along z.
class RectTransformUtility {
 public:
  static Ray ScreenPointToRay(const Camera* camera, Vector2 screen);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  // Where the screen point's ray meets the rectangle's plane.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 const Camera* camera, Vector3& world);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 const Camera* camera, Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                           const Camera* camera);
};

}  // namespace engine
