/*
 * Works out a UI rectangle from its parent's and keeps the owning object's local position in line
 * with it. Setters call Sync first, then change fields, then call Changed, which rewrites
 * positions and asks for layout work unless a batch is open. GetRect caches nothing and recurses
 * up through the parents at each call. The utility class at the end meets a screen point's ray
 * with the rectangle's plane for conversions and hit tests.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {
uint64_t gLayoutVersion = 1;
uint64_t gSizeEpoch = 1;
// A depth rather than a flag, so batches can nest; normal propagation resumes when the outermost
// one closes.
int gBatchDepth = 0;
}  // namespace

uint64_t RectTransform::LayoutVersion() {
  return gLayoutVersion;
}
void RectTransform::MarkLayoutDirty() {
  // A mark made inside a batch is dropped, not saved for later.
  if (gBatchDepth == 0) ++gLayoutVersion;
}
RectTransform::Batch::Batch() {
  ++gBatchDepth;
}
RectTransform::Batch::~Batch() {
  // Closing a batch replays nothing: positions and layout marks skipped meanwhile are left to the
  // code that opened it.
  --gBatchDepth;
}
uint64_t RectTransform::SizeEpoch() {
  return gSizeEpoch;
}
bool RectTransform::InBatch() {
  return gBatchDepth > 0;
}

// Looks at the direct parent only. A plain object in between cuts the chain, and the rectangle
// then sees a zero-size parent.
RectTransform* RectTransform::ParentRect() const {
  SceneObject* o = Owner();
  SceneObject* p = o ? o->Parent() : nullptr;
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRectValue() const {
  RectTransform* p = ParentRect();
  return p ? p->GetRect() : Rect{};
}

// With anchors 0 and 0.5 and pivot 0.5 the fraction is 0.25, so in a parent running from -100 with
// width 200 the point is at -50.
Vector2 RectTransform::ReferencePoint(const Rect& parent) const {
  Vector2 span = anchorMax_ - anchorMin_;
  Vector2 f = anchorMin_ + Vector2::Scale(span, pivot_);
  return parent.min() + Vector2::Scale(parent.size(), f);
}

Rect RectTransform::GetRect() const {
  Rect p = ParentRectValue();
  // Parent width 200, anchors 0 to 0.5 and a size delta of 10 give width 110. Nothing clamps the
  // result, so a negative enough delta makes a negative size.
  Vector2 size = Vector2::Scale(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return Rect(-Vector2::Scale(pivot_, size), size);
}

void RectTransform::Sync() const {
  SceneObject* o = Owner();
  if (!o) return;
  Rect parent = ParentRectValue();
  Vector2 ref = ReferencePoint(parent);
  Vector3 cur = o->LocalPosition();
  // A position other than the last one written means something else moved the object, so it is
  // taken over. The first call has written nothing yet and adopts the object's current position.
  if (!hasWritten_ || !(cur == written_)) {
    anchoredPosition_ = cur.xy() - ref;
    z_ = cur.z;
  }
  // When only the parent's rectangle changed, cur still equals written_, so the anchored position
  // is kept and the object moves with its anchors.
  Vector3 target{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, z_};
  if (!(target == cur)) o->SetLocalPosition(target);
  written_ = target;
  hasWritten_ = true;
}

void RectTransform::SyncChain() const {
  // Top first: the parents, by recursion (no list to allocate), then this one.
  if (const RectTransform* parent = ParentRect()) parent->SyncChain();
  Sync();
}

void RectTransform::Refresh(bool deep) const {
  Sync();
  if (!deep) return;
  SceneObject* o = Owner();
  if (!o) return;
  // Children without a rectangle are skipped together with everything below them, as they break
  // the chain for ParentRect too.
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (RectTransform* c = o->Child(i)->GetComponent<RectTransform>()) c->Refresh(true);
}

void RectTransform::Changed(bool sizeChanged) {
  // Counted before the batch test, so that size caches also notice changes made inside a batch.
  if (sizeChanged) ++gSizeEpoch;
  if (gBatchDepth > 0) return;
  // A new size shifts the children's reference points, so the whole subtree is rewritten. A plain
  // move leaves the children's local positions as they are.
  Refresh(sizeChanged);
  if (sizeChanged)
    LayoutRebuilder::MarkSizeChanged(this);
  else
    LayoutRebuilder::MarkMoved(this);
}

Vector2 RectTransform::AnchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

Vector3 RectTransform::AnchoredPosition3D() const {
  Sync();
  return {anchoredPosition_.x, anchoredPosition_.y, z_};
}

Vector2 RectTransform::OffsetMin() const {
  return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  // Sync has to run before the field changes: an outside move is measured from the old reference
  // point, and with the new anchors it would give a different anchored position. The other setters
  // rely on the same order.
  Sync();
  anchorMin_ = v;
  Changed(true);
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Sync();
  anchorMax_ = v;
  Changed(true);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed(true);
}

void RectTransform::SetPivot(Vector2 v) {
  Sync();
  pivot_ = v;
  Changed(true);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  Sync();
  anchoredPosition_ = v;
  Changed(false);
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  Sync();
  anchoredPosition_ = v.xy();
  z_ = v.z;
  Changed(false);
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Sync();
  sizeDelta_ = v;
  Changed(true);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  Sync();
  // The opposite corner stays where it is. On one axis with pivot 0.5, size delta 100 and position
  // 20 the offsets are -30 and 70; setting the minimum to -10 gives size delta 80 and position 30,
  // and the maximum is still 70.
  Vector2 offset = v - (anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_));
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2::Scale(offset, Vector2{1, 1} - pivot_);
  Changed(true);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Sync();
  // Mirror of SetOffsetMin: from the same start, a maximum of 90 gives size delta 120 and position
  // 30, and the minimum stays at -30.
  Vector2 offset = v - (anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_));
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  Changed(true);
}

void RectTransform::Stretch() {
  Sync();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0};
  Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Sync();
  int a = static_cast<int>(axis);
  Rect p = ParentRectValue();
  // The anchor span already supplies part of the size: to be 150 wide in a parent of 200 with
  // anchors 0 and 1, the delta is -50.
  if (a == 0)
    sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
  Changed(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  Sync();
  bool vertical = edge == RectEdge::Top || edge == RectEdge::Bottom;
  bool end = edge == RectEdge::Top || edge == RectEdge::Right;
  float anchor = end ? 1.0f : 0.0f;
  if (!vertical) {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    // The position is that of the pivot, not of the edge. Right edge, inset 10, size 100 and pivot
    // 0.5 give -60, which puts the right side at -10 from the parent's.
    anchoredPosition_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    anchoredPosition_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Changed(true);
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
  Rect r = GetRect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMax(), 0}, Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  auto c = LocalCorners();
  // Ancestors may have moved or been resized since their last write, so their positions are
  // settled before the transform is used.
  SyncChain();
  SceneObject* o = Owner();
  if (o)
    for (auto& p : c) p = o->TransformPoint(p);
  return c;
}

Vector3 RectTransform::LocalToWorld(Vector3 local) const {
  SyncChain();
  SceneObject* o = Owner();
  return o ? o->TransformPoint(local) : local;
}

Vector3 RectTransform::WorldToLocal(Vector3 world) const {
  SyncChain();
  SceneObject* o = Owner();
  return o ? o->InverseTransformPoint(world) : world;
}

Rect RectTransform::WorldRect() const {
  auto c = WorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Rotation or mirroring can put any corner at an extreme, so all four are compared.
  for (auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// Whether it takes part changes its parent's group; coming back, its own layout may be stale.
void RectTransform::OnEnabled() {
  LayoutRebuilder::MarkSizeChanged(this);
  LayoutRebuilder::MarkLayoutForRebuild(ParentRect());
}
void RectTransform::OnDisabled() {
  LayoutRebuilder::MarkLayoutForRebuild(ParentRect());
}

// --- RectTransformUtility ---------------------------------------------------------------------

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screen) {
  if (camera) return camera->ScreenPointToRay(screen);
  return Ray{{screen.x, screen.y, -100}, {0, 0, 1}};
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (camera) return camera->WorldToScreenPoint(world).xy();
  return world.xy();
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen, const Camera* camera,
                                                              Vector3& world) {
  SceneObject* o = rect.Owner();
  if (!o) return false;
  rect.Refresh(false);
  Ray ray = ScreenPointToRay(camera, screen);
  Vector3 normal = o->Rotation() * Vector3::Forward();
  // The local origin is the pivot, which lies in the rectangle's plane and so serves as the
  // plane's point.
  Vector3 point = rect.LocalToWorld({0, 0, 0});
  float denom = Vector3::Dot(ray.direction, normal);
  // The ray runs almost parallel to the plane; world is left unchanged.
  if (std::fabs(denom) < 1e-6f) return false;
  // The sign of t is not tested, so a plane behind the ray's origin also gives a point.
  float t = Vector3::Dot(point - ray.origin, normal) / denom;
  world = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen, const Camera* camera,
                                                              Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
  local = rect.WorldToLocal(world).xy();
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  // Contains leaves out the maximum edges, so a point on the border of two touching rectangles
  // belongs to one of them.
  return rect.GetRect().Contains(local);
}

}  // namespace engine
