#pragma once
// Automatic layout: elements that report minimum, preferred and flexible sizes, groups that
// place their children from those sizes, fitters that size their own rectangle, and the
// rebuilder that runs them.
//
// A rebuild of a subtree runs four passes: horizontal sizes bottom-up (children before
// parents), horizontal placement top-down (a rectangle's own fitters before its groups, then its
// children), then the same two passes vertically, so that a wrapped label knows its width before
// it reports its height. Values below zero mean "unset". Inactive objects take no part.
//
// Rebuilds happen in the world's UI update for the subtrees marked since the last one
// (ui_system.h) and at once through `LayoutRebuilder::ForceRebuildLayoutImmediate`. A mark
// names the layout root of a change: the changed rectangle, or the highest ancestor reached
// through parents that have a layout group; a change that no layout controller depends on
// marks nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float MinWidth() const { return -1; }
  virtual float PreferredWidth() const { return -1; }
  virtual float FlexibleWidth() const { return -1; }
  virtual float MinHeight() const { return -1; }
  virtual float PreferredHeight() const { return -1; }
  virtual float FlexibleHeight() const { return -1; }
  virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// Controls its own rectangle (runs before the other controllers of the same object).
class ILayoutSelfController : public ILayoutController {};
// Controls its children's rectangles.
class ILayoutGroup : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool IgnoreLayout() const = 0;
};

// Reads layout sizes of a rectangle from its enabled layout elements: the highest priority that
// gives a value ≥ 0 wins, the largest value among equal priorities.
class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);  // at least the minimum
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
  static float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
  static float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
  static float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
};

class LayoutRebuilder {
 public:
  // Runs the four layout passes over `rect` and everything below it now.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // Asks for a rebuild, in the next UI update, of the layout that depends on `rect`'s layout
  // sizes (its own controllers and the groups above it); nothing when none does.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // `rect` changed size: its layout and the groups above, or else the nearest laid-out
  // rectangles below whose size follows it (stretched anchors).
  static void MarkSizeChanged(RectTransform* rect);
  // `rect` moved: only a group that places it needs to run again.
  static void MarkMoved(RectTransform* rect);
  // The four passes and a refresh of the rectangles, without marking the layout dirty (the UI
  // update's own rebuild).
  static void Rebuild(RectTransform* rect);
};

// Overrides the layout sizes of its object (priority 1 by default) or takes it out of layout.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool IgnoreLayout() const override { return ignoreLayout_; }
  void SetIgnoreLayout(bool v);
  float MinWidth() const override { return minWidth_; }
  float MinHeight() const override { return minHeight_; }
  float PreferredWidth() const override { return preferredWidth_; }
  float PreferredHeight() const override { return preferredHeight_; }
  float FlexibleWidth() const override { return flexibleWidth_; }
  float FlexibleHeight() const override { return flexibleHeight_; }
  int LayoutPriority() const override { return priority_; }
  void SetMinWidth(float v);
  void SetMinHeight(float v);
  void SetPreferredWidth(float v);
  void SetPreferredHeight(float v);
  void SetFlexibleWidth(float v);
  void SetFlexibleHeight(float v);
  void SetLayoutPriority(int v);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void MarkOwn() const;
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int priority_ = 1;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Base of the layout groups: padding, child alignment and the children taking part (active
// children with a rectangle that are not ignoring layout). Children are placed by anchoring
// them to the group's top-left corner.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
 public:
  RectOffset Padding() const { return padding_; }
  void SetPadding(RectOffset p);
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a);

  void CalculateLayoutInputHorizontal() override;
  float MinWidth() const override { return totalMin_[0]; }
  float PreferredWidth() const override { return totalPreferred_[0]; }
  float FlexibleWidth() const override { return totalFlexible_[0]; }
  float MinHeight() const override { return totalMin_[1]; }
  float PreferredHeight() const override { return totalPreferred_[1]; }
  float FlexibleHeight() const override { return totalFlexible_[1]; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

  RectTransform* GetRectTransform() const;
  const std::vector<RectTransform*>& RectChildren() const { return children_; }
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float TotalMin(int axis) const { return totalMin_[axis]; }
  float TotalPreferred(int axis) const { return totalPreferred_[axis]; }
  float TotalFlexible(int axis) const { return totalFlexible_[axis]; }
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
  void MarkDirty() const;

 private:
  RectOffset padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> children_;  // valid during one rebuild
  float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

// Stacks children along one axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float v);
  bool ChildForceExpandWidth() const { return forceExpand_[0]; }
  bool ChildForceExpandHeight() const { return forceExpand_[1]; }
  void SetChildForceExpand(bool width, bool height);
  bool ChildControlWidth() const { return control_[0]; }
  bool ChildControlHeight() const { return control_[1]; }
  void SetChildControlSize(bool width, bool height);
  bool ReverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool v);

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                     float& flexible) const;
  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {false, false};
  bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

// Places children in cells of a fixed size.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(Vector2 v);
  Vector2 Spacing() const { return spacing_; }
  void SetSpacing(Vector2 v);
  Corner StartCorner() const { return startCorner_; }
  void SetStartCorner(Corner c);
  Axis StartAxis() const { return startAxis_; }
  void SetStartAxis(Axis a);
  Constraint GetConstraint() const { return constraint_; }
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraint(Constraint c, int count);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  void SetCellsAlongAxis(int axis);
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

// Sizes its own rectangle to its minimum or preferred layout size.
class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode HorizontalFit() const { return fit_[0]; }
  FitMode VerticalFit() const { return fit_[1]; }
  void SetHorizontalFit(FitMode m);
  void SetVerticalFit(FitMode m);

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void MarkOwn() const;
  void Fit(int axis);
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
