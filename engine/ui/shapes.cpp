/*
 * Stores the points and settings of UI shapes, raising a version at each setter call so that a
 * cached picture can be told from a stale one, and turns points into local space or a partly drawn
 * line.
 */
#include "engine/ui/shapes.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void UIShape::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  Touch();
}

void UIShape::SetRelative(bool relative) {
  relative_ = relative;
  Touch();
}

std::vector<Vector2> UIShape::LocalPoints() const {
  if (!relative_) return points_;
  RectTransform* rt = GetRectTransform();
  Rect r = rt ? rt->GetRect() : Rect{};
  std::vector<Vector2> out;
  out.reserve(points_.size());
  for (Vector2 p : points_) out.push_back({r.xMin() + p.x * r.width, r.yMin() + p.y * r.height});
  return out;
}

void UIPolyline::SetThickness(float units) {
  // Negative, infinite and NaN widths all become 0.
  thickness_ = std::isfinite(units) && units > 0 ? units : 0;
  Touch();
}

void UIPolyline::SetClosed(bool closed) {
  closed_ = closed;
  Touch();
}

// Walks the segments, using up the length left to draw. For (0,0), (10,0), (10,10) at 0.75, 15 of
// 20 units remain; the first segment takes 10, and the second ends halfway, at (10,5).
std::vector<Vector2> UIPolyline::CutAt(const std::vector<Vector2>& points, bool closed,
                                       float fill) {
  std::vector<Vector2> path = points;
  if (closed && path.size() > 2) path.push_back(path.front());
  if (fill >= 1 || path.size() < 2) return path;
  if (!(fill > 0)) return {};
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += Vector2::Distance(path[i - 1], path[i]);
  float left = total * fill;
  std::vector<Vector2> out{path[0]};
  for (size_t i = 1; i < path.size(); ++i) {
    float len = Vector2::Distance(path[i - 1], path[i]);
    if (len >= left) {
      out.push_back(Vector2::LerpUnclamped(path[i - 1], path[i], len > 0 ? left / len : 0));
      break;
    }
    out.push_back(path[i]);
    left -= len;
  }
  return out;
}

}  // namespace engine
