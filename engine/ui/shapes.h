#pragma once
// Vector shapes drawn in a UI rectangle: filled polygons (graph areas, masks) and thick
// poly-lines (graph lines, traced paths).
//
// Points are fractions of the object's rectangle (0..1 from its bottom-left corner) by
// default, so a shape follows its rectangle's size; with `SetRelative(false)` they are local
// units from the pivot. Both shapes are graphics: coloured by their colour × the material's
// `_Color`, under canvas groups and masks, hit-tested on their rectangle. The renderer draws
// them anti-aliased and keeps one picture per shape until the points, the size or the
// thickness change.
//
// - `UIPolygon`: the area inside the points (any simple polygon, concave too; at least three
//   points).
// - `UIPolyline`: a line `Thickness` UI units wide through the points, with round joins and
//   ends; `Closed` joins the last point to the first. The material's `_FillU` draws only that
//   fraction of the line's length from its first point.

#include <cstdint>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class UIShape : public Graphic {
 public:
  const std::vector<Vector2>& Points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);
  bool Relative() const { return relative_; }
  void SetRelative(bool relative);
  // The points in the rectangle's local space.
  std::vector<Vector2> LocalPoints() const;
  // Bumped by every change of the shape's own settings.
  uint64_t Version() const { return version_; }

 protected:
  void Touch() { ++version_; }

 private:
  std::vector<Vector2> points_;
  bool relative_ = true;
  uint64_t version_ = 1;
};

class UIPolygon : public UIShape {};

class UIPolyline : public UIShape {
 public:
  float Thickness() const { return thickness_; }
  void SetThickness(float units);
  bool Closed() const { return closed_; }
  void SetClosed(bool closed);
  // Local points of the part drawn at a fill fraction: the line cut at that fraction of its
  // length (the last point interpolated); the whole line at 1, nothing at 0.
  static std::vector<Vector2> CutAt(const std::vector<Vector2>& points, bool closed, float fill);

 private:
  float thickness_ = 4;
  bool closed_ = false;
};

}  // namespace engine
