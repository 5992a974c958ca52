/*
 * Computes the sizes and positions of rectangles from the layout components on them. A rebuild
 * collects size wishes from the children upwards and then applies sizes from the parent downwards,
 * first for the width and then for the height, since heights may depend on widths. Changes do not
 * rebuild directly: the mark functions look for the highest rectangle affected and queue it in the
 * UI system. Groups gather their child list in the horizontal input step and reuse it in the three
 * steps that follow, so the steps must run in that order.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/each_component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Picks one value from all active layout elements on the object. A negative value means no
// opinion, so the next lower priority counts: with -1 at priority 1 and 40 at priority 0 the
// result is 40. With 10 at priority 1 it would be 10, and among equal priorities the larger value
// wins.
template <class F>
float LayoutProperty(const RectTransform& rect, F&& get, float fallback) {
  SceneObject* o = rect.Owner();
  if (!o) return fallback;
  float value = fallback;
  int best = INT_MIN;
  EachComponent<Component>(*o, [&](Component& c) {
    auto* e = dynamic_cast<ILayoutElement*>(&c);
    if (!e || !c.IsActiveAndEnabled()) return;
    int priority = e->LayoutPriority();
    // Checked before `get`, so an outranked element is not asked for a value that may be costly,
    // such as a text measurement.
    if (priority < best) return;
    float v = get(*e);
    if (v < 0) return;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  });
  return value;
}

// Children go first because a group adds up the values its children report. An inactive object
// ends the descent, as does a child without a `RectTransform`, together with whatever lies below
// it.
void CalcPass(RectTransform* rect, bool vertical) {
  SceneObject* o = rect->Owner();
  if (!o || !o->ActiveInHierarchy()) return;
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    SceneObject* child = o->Child(i);
    if (RectTransform* r = child->GetComponent<RectTransform>()) CalcPass(r, vertical);
  }
  EachComponent<Component>(*o, [&](Component& c) {
    auto* e = dynamic_cast<ILayoutElement*>(&c);
    if (!e || !c.IsActiveAndEnabled()) return;
    if (vertical)
      e->CalculateLayoutInputVertical();
    else
      e->CalculateLayoutInputHorizontal();
  });
}

// The reverse order of `CalcPass`: an object is finished before its children, because they are
// laid out inside the size it gives them.
void ControlPass(RectTransform* rect, bool vertical) {
  SceneObject* o = rect->Owner();
  if (!o || !o->ActiveInHierarchy()) return;
  auto run = [&](bool selfControllers) {
    EachComponent<Component>(*o, [&](Component& c) {
      auto* ctl = dynamic_cast<ILayoutController*>(&c);
      if (!ctl || !c.IsActiveAndEnabled()) return;
      if ((dynamic_cast<ILayoutSelfController*>(&c) != nullptr) != selfControllers) return;
      if (vertical)
        ctl->SetLayoutVertical();
      else
        ctl->SetLayoutHorizontal();
    });
  };
  // Controllers that set the object's own size run before those that arrange children, which read
  // that size to share out the space.
  run(true);
  run(false);
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    SceneObject* child = o->Child(i);
    if (RectTransform* r = child->GetComponent<RectTransform>()) ControlPass(r, vertical);
  }
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0)
                   : LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  float pref = axis == 0
                   ? LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0)
                   : LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0);
  // The preferred size is never below the minimum: a minimum of 50 with a preferred size of 30
  // gives 50.
  return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0)
                   : LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0);
}

void LayoutRebuilder::Rebuild(RectTransform* rect) {
  if (!rect || !rect->Owner()) return;
  {
    // While the batch is open the mark functions return at once, so the sizes written by the
    // passes do not queue further rebuilds. The inner scope closes the batch before the final
    // `Refresh`.
    RectTransform::Batch batch;
    CalcPass(rect, false);
    ControlPass(rect, false);
    // The vertical input is collected after the widths are applied, so wrapped text and flexible
    // grids report the height for their new width.
    CalcPass(rect, true);
    ControlPass(rect, true);
  }
  rect->Refresh(true);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect || !rect->Owner()) return;
  Rebuild(rect);
  // Groups above may depend on this one; the next UI update runs them.
  MarkLayoutForRebuild(rect->ParentRect());
}

namespace {

// An enabled layout controller on the object (groups only, or any with `anyController`).
bool HasController(const SceneObject* o, bool anyController) {
  if (!o) return false;
  for (size_t i = 0; i < o->ComponentCount(); ++i) {
    Component* c = o->ComponentAt(i);
    // Looks at the component's own enabled flag and not at whether the object is active.
    if (c->IsDestroyed() || !c->Enabled()) continue;
    if (anyController ? dynamic_cast<ILayoutController*>(c) != nullptr
                      : dynamic_cast<ILayoutGroup*>(c) != nullptr)
      return true;
  }
  return false;
}

// The rectangle whose rebuild covers a change of `rect`'s layout sizes, or null.
RectTransform* LayoutRoot(RectTransform* rect) {
  // Climbs for as long as the direct parent has a group, since the size of a child feeds into each
  // of these. For a label in a row inside a column the column is returned. A parent without a
  // group ends the climb, even if there are groups further up.
  RectTransform* root = rect;
  bool valid = HasController(rect->Owner(), true);
  for (RectTransform* p = rect->ParentRect(); p && HasController(p->Owner(), false);
       p = p->ParentRect()) {
    root = p;
    valid = true;
  }
  return valid ? root : nullptr;
}

void Queue(RectTransform* root) {
  // Queuing needs the world, so a rectangle without an owner is ignored.
  if (SceneObject* o = root->Owner()) UISystem::Of(o->world()).QueueLayout(root);
}

// The first laid-out rectangles below `rect` whose size follows its size.
void MarkFollowers(RectTransform* rect) {
  SceneObject* o = rect->Owner();
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    RectTransform* c = o->Child(i)->GetComponent<RectTransform>();
    if (!c) continue;
    // Anchors that differ on an axis tie the child's size to its parent's. With coinciding anchors
    // the child keeps its size, so nothing below it needs a look.
    bool follows = c->AnchorMin().x != c->AnchorMax().x || c->AnchorMin().y != c->AnchorMax().y;
    if (!follows) continue;
    // The search stops at the first controller because its rebuild descends through the rectangles
    // below.
    if (HasController(c->Owner(), true))
      Queue(c);
    else
      MarkFollowers(c);
  }
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  // Calls made during a batch are dropped, not postponed; whoever opens a batch has to take care
  // of the layout.
  if (!rect || !rect->Owner() || RectTransform::InBatch()) return;
  // Without a controller on the rectangle or a group on its parent there is no root, and nothing
  // is queued.
  if (RectTransform* root = LayoutRoot(rect)) Queue(root);
}

// Unlike `MarkLayoutForRebuild`, this also looks downwards when no root is found, because
// stretched descendants may have groups that must share out the new size.
void LayoutRebuilder::MarkSizeChanged(RectTransform* rect) {
  if (!rect || !rect->Owner() || RectTransform::InBatch()) return;
  if (RectTransform* root = LayoutRoot(rect))
    Queue(root);
  else
    MarkFollowers(rect);
}

void LayoutRebuilder::MarkMoved(RectTransform* rect) {
  if (!rect || RectTransform::InBatch()) return;
  RectTransform* parent = rect->ParentRect();
  // A move matters just where the parent's group decides the position; the rebuild then puts the
  // child back in its place.
  if (parent && HasController(parent->Owner(), false)) MarkLayoutForRebuild(parent);
}

// --- LayoutElement ----------------------------------------------------------------------------

#define LAYOUT_SETTER(Name, field)                   \
  void LayoutElement::Set##Name(decltype(field) v) { \
    if (field == v) return;                          \
    field = v;                                       \
    MarkOwn();                                       \
  }
// Each of these lines defines a setter that takes the field's own type, does nothing for an equal
// value and otherwise queues a rebuild.
LAYOUT_SETTER(IgnoreLayout, ignoreLayout_)
LAYOUT_SETTER(MinWidth, minWidth_)
LAYOUT_SETTER(MinHeight, minHeight_)
LAYOUT_SETTER(PreferredWidth, preferredWidth_)
LAYOUT_SETTER(PreferredHeight, preferredHeight_)
LAYOUT_SETTER(FlexibleWidth, flexibleWidth_)
LAYOUT_SETTER(FlexibleHeight, flexibleHeight_)
LAYOUT_SETTER(LayoutPriority, priority_)
#undef LAYOUT_SETTER

void LayoutElement::MarkOwn() const {
  if (Owner()) LayoutRebuilder::MarkLayoutForRebuild(Owner()->GetComponent<RectTransform>());
}
void LayoutElement::OnEnabled() {
  // Size queries skip disabled elements, so switching this one on or off changes what the groups
  // above should see.
  MarkOwn();
}
void LayoutElement::OnDisabled() {
  MarkOwn();
}

// --- LayoutGroup ------------------------------------------------------------------------------

void LayoutGroup::SetPadding(RectOffset p) {
  if (padding_ == p) return;
  padding_ = p;
  MarkDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
  if (alignment_ == a) return;
  alignment_ = a;
  MarkDirty();
}

void LayoutGroup::MarkDirty() const {
  LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}
void LayoutGroup::OnEnabled() {
  MarkDirty();
}
void LayoutGroup::OnDisabled() {
  MarkDirty();
}

RectTransform* LayoutGroup::GetRectTransform() const {
  return Owner() ? Owner()->GetComponent<RectTransform>() : nullptr;
}

// Rebuilds the list of children the group arranges. Derived groups must call this before they
// compute totals. The list holds plain pointers and is not updated between rebuilds, so it should
// not be relied on outside of one.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  children_.clear();
  SceneObject* o = Owner();
  if (!o) return;
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    SceneObject* child = o->Child(i);
    if (!child->ActiveInHierarchy() || child->IsDestroyed()) continue;
    RectTransform* r = child->GetComponent<RectTransform>();
    if (!r) continue;
    bool ignore = false;
    // A single active component that asks to be ignored is enough to leave the child out. The cast
    // is needed because the interface itself does not tell whether its component is enabled.
    EachComponent<ILayoutIgnorer>(*child, [&](ILayoutIgnorer& ig) {
      auto* c = dynamic_cast<Component*>(&ig);
      if (c && c->IsActiveAndEnabled() && ig.IgnoreLayout()) ignore = true;
    });
    if (!ignore) children_.push_back(r);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

// Depends on the order of `TextAnchor`, three columns per row: the remainder gives the column and
// the quotient the row. Value 5 becomes 1 horizontally (right) and 0.5 vertically (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(alignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Returns where the content starts, measured from the left or top edge. With a width of 200,
// padding of 10 on both sides, content of 100 and centring, the surplus is 80 and the start 50.
// Content that is too large makes the surplus negative, so centred content sticks out on both
// sides.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  RectTransform* rt = GetRectTransform();
  float required =
      requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
  float available = rt ? (axis == 0 ? rt->Width() : rt->Height()) : 0;
  float surplus = available - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
  // Keeps the child's size and changes its position alone; the size delta stands for the size
  // here.
  float size = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
  SetChildAlongAxis(child, axis, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
  // Vertical positions are distances from the top edge, so they grow downwards.
  child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos, size);
}

// --- HorizontalOrVerticalLayoutGroup ------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::SetSpacing(float v) {
  if (spacing_ == v) return;
  spacing_ = v;
  MarkDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool w, bool h) {
  forceExpand_[0] = w;
  forceExpand_[1] = h;
  MarkDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlSize(bool w, bool h) {
  control_[0] = w;
  control_[1] = h;
  MarkDirty();
}
void HorizontalOrVerticalLayoutGroup::SetReverseArrangement(bool v) {
  reverse_ = v;
  MarkDirty();
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
  // A child whose size the group does not control takes part with its present size as both minimum
  // and preferred size.
  if (!control_[axis]) {
    min = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(*child, axis);
    preferred = LayoutUtility::GetPreferredSize(*child, axis);
    flexible = LayoutUtility::GetFlexibleSize(*child, axis);
  }
  // This also applies to children that are not controlled: their slot grows with the free space
  // while they keep their own size in it.
  if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float padding = axis == 0 ? Padding().horizontal() : Padding().vertical();
  float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
  // True when the axis runs across the group's direction. A vertical group on axis 1 gives true ^
  // true, so it stacks there; on axis 0 it gives true and the children lie side by side in the
  // sense of sharing the width.
  bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = RectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, min, preferred, flexible);
    if (alongOtherAxis) {
      // Across the direction the largest child decides, and along it the children add up.
      totalMin = std::max(min + padding, totalMin);
      totalPreferred = std::max(preferred + padding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop adds a gap after each child, so the last one is taken off again. Children of 30 and
  // 50 with spacing 5 and padding 20 give 20 + 35 + 55 - 5 = 105. Without children no gap was
  // added, and the padding alone remains.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  float size = axis == 0 ? rt->Width() : rt->Height();
  float padding = axis == 0 ? Padding().horizontal() : Padding().vertical();
  float alignment = AlignmentOnAxis(axis);
  bool alongOtherAxis = isVertical ^ (axis == 1);
  // The children in layout order (reversed when the group starts from the far end).
  const std::vector<RectTransform*>& rectChildren = RectChildren();
  const size_t count = rectChildren.size();
  // Reversing swaps which child gets which slot; the slots are still filled from the left or top.
  auto childAt = [&](size_t k) { return rectChildren[reverse_ ? count - 1 - k : k]; };
  float innerSize = size - padding;
  if (alongOtherAxis) {
    for (size_t k = 0; k < count; ++k) {
      RectTransform* child = childAt(k);
      float min, preferred, flexible;
      GetChildSizes(child, axis, min, preferred, flexible);
      // The slot fills the inner size within the child's limits. With an inner size of 100, a
      // minimum of 20 and a preferred size of 60 it is 60, or 100 if the child is flexible. A
      // minimum above the inner size wins, and the child sticks out.
      float required = mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
      float start = StartOffset(axis, required);
      if (control_[axis]) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        float own = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
        // An uncontrolled child keeps its size and is aligned within its slot: 40 wide in a slot
        // of 100, centred, it moves in by 30.
        SetChildAlongAxis(child, axis, start + (required - own) * alignment);
      }
    }
    return;
  }
  float pos = axis == 0 ? Padding().left : Padding().top;
  float itemFlexibleMultiplier = 0;
  float surplus = size - TotalPreferred(axis);
  if (surplus > 0) {
    if (TotalFlexible(axis) == 0)
      pos = StartOffset(axis, TotalPreferred(axis) - padding);
    else if (TotalFlexible(axis) > 0)
      itemFlexibleMultiplier = surplus / TotalFlexible(axis);
  }
  // Tells how far the children may grow from minimum to preferred size: 150 available between
  // totals of 100 and 200 gives 0.5. Equal totals would divide by zero; the factor then stays 0,
  // which changes nothing because each child's two sizes are equal as well.
  float minMaxLerp = 0;
  if (TotalMin(axis) != TotalPreferred(axis))
    minMaxLerp = mathf::Clamp01((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)));
  for (size_t k = 0; k < count; ++k) {
    RectTransform* child = childAt(k);
    float min, preferred, flexible;
    GetChildSizes(child, axis, min, preferred, flexible);
    float childSize =
        mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
    if (control_[axis]) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float own = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
      SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment);
    }
    // Advances by the slot and not by the child's own size, so uncontrolled children keep the
    // computed spacing.
    pos += childSize + spacing_;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call fills the child list that `CalcAlongAxis` reads, so it has to come first.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
  // Uses the child list from the horizontal step; collecting it again is not needed within one
  // rebuild.
  CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  // As in the horizontal group, the children must be collected before the totals are computed.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
  CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
  SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
  SetChildrenAlongAxis(1, true);
}

// --- GridLayoutGroup ----------------------------------------------------------------------------

void GridLayoutGroup::SetCellSize(Vector2 v) {
  cellSize_ = v;
  MarkDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 v) {
  spacing_ = v;
  MarkDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c) {
  startCorner_ = c;
  MarkDirty();
}
void GridLayoutGroup::SetStartAxis(Axis a) {
  startAxis_ = a;
  MarkDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c, int count) {
  constraint_ = c;
  // A count of at least 1 keeps the divisions by it valid.
  constraintCount_ = std::max(1, count);
  MarkDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(RectChildren().size());
  int minColumns, preferredColumns;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns =
        static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
  } else {
    minColumns = 1;
    // Prefers a roughly square grid, such as 3 columns for 7 children, but can shrink to a single
    // column.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  float pad = Padding().horizontal();
  // There is one gap fewer than columns: 3 columns of 100 with spacing 10 and padding 20 ask for
  // 20 + 330 - 10 = 340. The flexible size of -1 counts as no opinion.
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * minColumns - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * preferredColumns - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(RectChildren().size());
  int minRows;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f));
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    RectTransform* rt = GetRectTransform();
    float width = rt ? rt->Width() : 0;
    // Counts the columns that fit the width already applied by the horizontal pass. One spacing is
    // added because the last column needs none: 340 wide with padding 20, cells of 100 and spacing
    // 10 gives 330 / 110 = 3. The 0.001 stops a tiny rounding loss from dropping a column.
    int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - Padding().horizontal() + spacing_.x + 0.001f) /
                                       (cellSize_.x + spacing_.x))));
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
  }
  float minSpace = Padding().vertical() + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
  // Minimum and preferred height are the same, as cells have a fixed size and rows cannot shrink.
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
  SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = RectChildren();
  int count = static_cast<int>(children.size());
  if (axis == 0) {
    // Sizes first; positions follow in the vertical pass, once both axes are known.
    for (RectTransform* child : children) {
      // With both anchors on one point the size delta is the size itself, so each child becomes
      // exactly one cell large.
      child->SetAnchors({0, 1}, {0, 1});
      child->SetSizeDelta(cellSize_);
    }
    return;
  }
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  float width = rt->Width(), height = rt->Height();
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    // Integer division rounded up: 7 children in 3 columns take 2 rows plus 1 for the remainder.
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    // Cells that take no room along an axis would divide by zero or less, so the count becomes
    // unlimited and is cut down to the number of children below.
    cellCountX = cellSize_.x + spacing_.x <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor(
                                       (width - Padding().horizontal() + spacing_.x + 0.001f) /
                                       (cellSize_.x + spacing_.x))));
    cellCountY = cellSize_.y + spacing_.y <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor(
                                       (height - Padding().vertical() + spacing_.y + 0.001f) /
                                       (cellSize_.y + spacing_.y))));
  }
  // Depends on the order of the `Corner` values: the remainder picks the left or right side, the
  // quotient the top or bottom.
  int cornerX = static_cast<int>(startCorner_) % 2;
  int cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Counts the cells really occupied, so that alignment works on these. Two children in a row
    // with room for five give 2 by 1 cells, and centring centres those two.
    actualX = std::clamp(cellCountX, 1, std::max(1, count));
    actualY = std::clamp(
        cellCountY, 1,
        std::max(1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis)))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, std::max(1, count));
    actualX = std::clamp(
        cellCountX, 1,
        std::max(1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis)))));
  }
  Vector2 required{actualX * cellSize_.x + (actualX - 1) * spacing_.x,
                   actualY * cellSize_.y + (actualY - 1) * spacing_.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    int posX, posY;
    if (startAxis_ == Axis::Horizontal) {
      // The main axis fills first: with 3 cells per row, child 3 goes to column 0 of row 1.
      posX = i % cellsPerMainAxis;
      posY = i / cellsPerMainAxis;
    } else {
      posX = i / cellsPerMainAxis;
      posY = i % cellsPerMainAxis;
    }
    // Starting from the right or bottom mirrors the index within the occupied cells: column 0 of 3
    // becomes column 2.
    if (cornerX == 1) posX = actualX - 1 - posX;
    if (cornerY == 1) posY = actualY - 1 - posY;
    SetChildAlongAxis(children[i], 0, start.x + (cellSize_.x + spacing_.x) * posX, cellSize_.x);
    SetChildAlongAxis(children[i], 1, start.y + (cellSize_.y + spacing_.y) * posY, cellSize_.y);
  }
}

// --- ContentSizeFitter --------------------------------------------------------------------------

void ContentSizeFitter::MarkOwn() const {
  if (Owner()) LayoutRebuilder::MarkLayoutForRebuild(Owner()->GetComponent<RectTransform>());
}
void ContentSizeFitter::SetHorizontalFit(FitMode m) {
  // The rebuild is queued even for an unchanged mode.
  fit_[0] = m;
  MarkOwn();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
  fit_[1] = m;
  MarkOwn();
}
void ContentSizeFitter::OnEnabled() {
  MarkOwn();
}
void ContentSizeFitter::OnDisabled() {
  MarkOwn();
}

void ContentSizeFitter::Fit(int axis) {
  RectTransform* rt = Owner() ? Owner()->GetComponent<RectTransform>() : nullptr;
  // An unconstrained axis is left alone, so its size can be set by hand or by a parent.
  if (!rt || fit_[axis] == FitMode::Unconstrained) return;
  // The wish comes from the layout elements on this same object, such as a label or a group, whose
  // input was collected in the pass before. For the vertical axis, wrapped text is measured at the
  // width already applied.
  float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                              : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, size);
}

}  // namespace engine
