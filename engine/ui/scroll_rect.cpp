/*
 * Scrolls by changing only the content's anchored position. The drag and wheel handlers move it at
 * once; OnLateFrame then applies spring-back and inertia, measures the drag's velocity and raises
 * onValueChanged. UpdateBounds writes view_ and content_bounds_ in viewport space and
 * CalculateOffset reads them, so bounds must be fresh before an offset is requested. The delta
 * given to CalculateOffset is measured from the content's current anchored position, the one those
 * bounds describe.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return Owner() ? Owner()->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = Viewport();
  RectTransform* content = content_.Get();
  if (!view) return;
  Rect vr = view->GetRect();
  view_ = {vr.min(), vr.max()};
  if (!content) {
    // Equal bounds make offsets zero and the normalised position (0, 0).
    content_bounds_ = view_;
    return;
  }
  // Taking the extremes of all four corners gives an upright box even when the content is rotated
  // against the viewport.
  auto corners = content->WorldCorners();
  Vector2 mn{INFINITY, INFINITY}, mx{-INFINITY, -INFINITY};
  for (auto& c : corners) {
    Vector3 p = view->WorldToLocal(c);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  Vector2 size = mx - mn, center = (mn + mx) * 0.5f;
  Vector2 viewSize = view_.size();
  Vector2 pivot = content->Pivot();
  // Grows the box around the pivot. With a view of 100 and content at 0..60 with pivot 0, the
  // centre goes from 30 to 50 and the box becomes 0..100, its left edge unmoved.
  if (viewSize.x > size.x) {
    center.x -= (viewSize.x - size.x) * (pivot.x - 0.5f);
    size.x = viewSize.x;
  }
  if (viewSize.y > size.y) {
    center.y -= (viewSize.y - size.y) * (pivot.y - 0.5f);
    size.y = viewSize.y;
  }
  content_bounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction to add after moving by delta; a locked axis gets 0. With the view at
// 0..100 and content at 0..300, a delta of 20 leaves a gap on the left and returns -20, while -220
// ends at 80 and returns 20. UpdateBounds makes the content at least view-sized, so both edges
// can't show a gap together. The 0.001 margin absorbs rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movement_ == MovementType::Unrestricted) return offset;
  Vector2 mn = content_bounds_.min, mx = content_bounds_.max;
  if (horizontal_) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = view_.max.x - mx.x, minOffset = view_.min.x - mn.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = view_.max.y - mx.y, minOffset = view_.min.y - mn.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* content = content_.Get();
  if (!content) return;
  Vector2 cur = content->AnchoredPosition();
  if (!horizontal_) p.x = cur.x;
  if (!vertical_) p.y = cur.y;
  if (!(p == cur)) {
    content->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

bool ScrollRect::LocalCursor(const PointerEventData& e, Vector2& out) const {
  RectTransform* view = Viewport();
  if (!view) return false;
  Camera* cam = nullptr;
  // The nearest enabled canvas that yields a camera wins. One that yields null doesn't end the
  // walk, which goes on to its ancestors; cam stays null if none has one.
  for (SceneObject* p = Owner(); p && !cam; p = p->Parent())
    for (Canvas* c : p->GetComponents<Canvas>())
      if (c->Enabled()) {
        cam = c->EventCamera();
        break;
      }
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, cam, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsActiveAndEnabled() || !content_.Get()) return;
  UpdateBounds();
  // dragging_ is set only after both start points are taken, because OnDrag computes from that
  // pair.
  if (!LocalCursor(e, pointerStart_)) return;
  contentStart_ = content_->AnchoredPosition();
  dragging_ = true;
}

// Converts an overshoot into the distance shown, which approaches viewSize but stays below it. An
// overshoot of 100 in a view of 100 gives (1 - 1/1.55) * 100, about 35.5.
static float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float s = overStretching < 0 ? -1.0f : 1.0f;
  return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * s;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !IsActiveAndEnabled() || !content_.Get())
    return;
  Vector2 cursor;
  if (!LocalCursor(e, cursor)) return;
  UpdateBounds();
  // Computed from the drag's start rather than added up per event, so content held at an edge
  // lines up with the pointer again once it comes back.
  Vector2 pos = contentStart_ + (cursor - pointerStart_);
  Vector2 offset = CalculateOffset(pos - content_->AnchoredPosition());
  pos += offset;
  // pos now sits at the edge; subtracting the damped offset lets part of the pull through. With
  // offset -100 and a view of 100, the content rests about 35.5 past the edge.
  if (movement_ == MovementType::Elastic) {
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view_.size().x);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view_.size().y);
  }
  SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !content_.Get()) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  // A view with one free axis takes whichever wheel component is larger: (3, 1) scrolls a vertical
  // view by 3.
  if (vertical_ && !horizontal_) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 pos = content_->AnchoredPosition() - delta * sensitivity_;
  // Only clamped movement is corrected here; an elastic overshoot is pulled back in OnLateFrame.
  if (movement_ == MovementType::Clamped)
    pos += CalculateOffset(pos - content_->AnchoredPosition());
  SetContentAnchoredPosition(pos);
  UpdateBounds();
}

void ScrollRect::OnLateFrame() {
  RectTransform* content = content_.Get();
  if (!content) return;
  UpdateBounds();
  float dt = time().UnscaledDeltaTime();
  // A zero delta asks how far out of bounds the content rests now.
  Vector2 offset = CalculateOffset({});
  if (dt > 0 && !dragging_ && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
    Vector2 pos = content->AnchoredPosition();
    float* p[2] = {&pos.x, &pos.y};
    float* v[2] = {&velocity_.x, &velocity_.y};
    float o[2] = {offset.x, offset.y};
    // The axes are settled separately, so one can spring back while the other coasts. SmoothDamp
    // aims at the edge, position plus offset, and its speed is kept in velocity_ between frames.
    // Coasting scales by pow(rate, dt), which makes the slowdown independent of frame length: at
    // 0.135, half a second leaves about 37% of the speed.
    for (int axis = 0; axis < 2; ++axis) {
      if (movement_ == MovementType::Elastic && o[axis] != 0) {
        float speed = *v[axis];
        *p[axis] = mathf::SmoothDamp(*p[axis], *p[axis] + o[axis], speed, elasticity_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        *v[axis] = speed;
      } else if (inertia_) {
        *v[axis] *= std::pow(deceleration_, dt);
        // Decay alone only approaches zero, so slow motion is cut off here.
        if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
        *p[axis] += *v[axis] * dt;
      } else {
        *v[axis] = 0;
      }
    }
    if (movement_ == MovementType::Clamped) {
      Vector2 off = CalculateOffset(pos - content->AnchoredPosition());
      pos += off;
    }
    SetContentAnchoredPosition(pos);
  }
  // Blends towards the measured speed, by 20% in a 0.02 s frame, so a single uneven frame doesn't
  // decide the speed at release.
  if (dragging_ && inertia_ && dt > 0) {
    Vector2 newVelocity = (content->AnchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
  }
  Vector2 ap = content->AnchoredPosition();
  // The first pass only records a baseline and raises no event. ap is read before the listeners
  // run, so a position they change differs from prevPosition_ next frame and is reported then.
  if (!hasPrev_ || !(view_ == prevView_) || !(content_bounds_ == prevContent_) ||
      !(ap == prevPosition_)) {
    if (hasPrev_) onValueChanged.Invoke(NormalizedPosition());
    prevView_ = view_;
    prevContent_ = content_bounds_;
    prevPosition_ = ap;
    hasPrev_ = true;
  }
}

void ScrollRect::OnDisabled() {
  // Left set, this flag would keep OnLateFrame from springing or coasting after the component is
  // enabled again.
  dragging_ = false;
  velocity_ = {};
}

Vector2 ScrollRect::NormalizedPosition() {
  UpdateBounds();
  Vector2 out;
  Vector2 cs = content_bounds_.size(), vs = view_.size();
  // With the view at 0..100 and content at -50..250, this gives 50 / 200 = 0.25. Content that fits
  // has nothing to divide by, so it reads 0 or 1 by which side it lies on.
  out.x = cs.x <= vs.x + 0.0001f ? (view_.min.x > content_bounds_.min.x ? 1.0f : 0.0f)
                                 : (view_.min.x - content_bounds_.min.x) / (cs.x - vs.x);
  out.y = cs.y <= vs.y + 0.0001f ? (view_.min.y > content_bounds_.min.y ? 1.0f : 0.0f)
                                 : (view_.min.y - content_bounds_.min.y) / (cs.y - vs.y);
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedOnAxis(p.x, 0);
  SetNormalizedOnAxis(p.y, 1);
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
  RectTransform* content = content_.Get();
  if (!content) return;
  UpdateBounds();
  float hidden = axis == 0 ? content_bounds_.size().x - view_.size().x
                           : content_bounds_.size().y - view_.size().y;
  float viewMin = axis == 0 ? view_.min.x : view_.min.y;
  float contentMin = axis == 0 ? content_bounds_.min.x : content_bounds_.min.y;
  // The inverse of NormalizedPosition: 0.25 with 200 hidden and the view starting at 0 puts the
  // content's minimum at -50. value isn't clamped, so numbers outside 0..1 go past the edges.
  float shift = (viewMin - value * hidden) - contentMin;
  if (std::fabs(shift) <= 0.01f) return;
  Vector2 ap = content->AnchoredPosition();
  if (axis == 0) {
    ap.x += shift;
    // Stops this axis so leftover inertia doesn't carry the content away from the position just
    // set.
    velocity_.x = 0;
  } else {
    ap.y += shift;
    velocity_.y = 0;
  }
  content->SetAnchoredPosition(ap);
  UpdateBounds();
}

}  // namespace engine
