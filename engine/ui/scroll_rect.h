#pragma once
// A scroll view: a content rectangle dragged (or wheel-scrolled) inside a viewport.
//
// - While dragged, the content follows the pointer from where the drag began (once the pointer
//   passed the event system's drag threshold), so it does not jump by the threshold.
// - Bounds are taken in the viewport's local space; content smaller than the viewport counts
//   as viewport-sized (placed by its pivot).
// - Movement: unrestricted; clamped (the content never leaves the viewport's edges); elastic
//   (it can be pulled past an edge with growing resistance and springs back over `Elasticity`
//   seconds after release).
// - With inertia the content keeps the drag's velocity after release, slowed by
//   `DecelerationRate` per second (velocities below 1 unit/s stop).
// - Normalised position: 0 at the left/bottom edge, 1 at the right/top edge of the content.
// - Motion runs in the late frame (unscaled time); `onValueChanged` reports the normalised
//   position whenever the content or the bounds moved.

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  UIEvent<Vector2> onValueChanged;

  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  // The viewport, or this object's own rectangle.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType GetMovementType() const { return movement_; }
  void SetMovementType(MovementType m) { movement_ = m; }
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  float DecelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float r) { deceleration_ = r; }
  float ScrollSensitivity() const { return sensitivity_; }
  void SetScrollSensitivity(float s) { sensitivity_ = s; }
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }

  Vector2 NormalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
  float VerticalNormalizedPosition() { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 protected:
  void OnLateFrame() override;
  void OnDisabled() override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  void SetNormalizedOnAxis(float value, int axis);
  bool LocalCursor(const PointerEventData& e, Vector2& out) const;

  Handle<RectTransform> content_;
  Handle<RectTransform> viewport_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movement_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float deceleration_ = 0.135f;
  float sensitivity_ = 1;
  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStart_{}, contentStart_{};
  Bounds view_{}, content_bounds_{};
  Bounds prevView_{}, prevContent_{};
  Vector2 prevPosition_{};
  bool hasPrev_ = false;
};

}  // namespace engine
