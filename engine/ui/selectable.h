#pragma once
// Interactive widgets: the selectable base with its colour-tint transition, the button, the
// toggle and the toggle group.
//
// - A selectable is interactable when its own flag is on and every canvas group above allows
//   interaction. Its state: disabled (not interactable), pressed (pointer down and inside),
//   selected (the event system's selection), highlighted (pointer inside), else normal. With the
//   colour-tint transition its target graphic (by default the graphic on its own object)
//   cross-fades to that state's colour × multiplier; the state is checked again in the late frame
//   after a canvas group or the hierarchy changed, so that canvas-group changes show.
// - Button: a left-button click (or `Press()`) on an active, interactable button invokes
//   `onClick` (see ui_event.h for the two listener lists).
// - Toggle: a click flips `IsOn` (a group may refuse to switch its last toggle off) and invokes
//   `onValueChanged`; its graphic (checkmark) shows while on.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
  Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint };
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Own flag and the canvas groups above.
  bool IsInteractable() const;
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  // The graphic the transition tints; the graphic on the same object unless set.
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  State CurrentState() const;
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }
  // Makes it the event system's selection.
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
  void ApplyState(bool instant);

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Handle<Graphic> target_;
  bool targetSet_ = false;
  bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
  State shown_ = State::Normal;
  bool shownValid_ = false;
  // What the late-frame check last saw; the state needs no new look while neither moved.
  uint64_t groupsSeen_ = 0, structureSeen_ = 0;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<> onClick;
  // A click as if tapped: nothing unless active and interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UIEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Graphic* GetGraphic() const { return graphic_.Get(); }
  void SetGraphic(Graphic* g);
  ToggleGroup* Group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);
  // Flips the toggle as a click would (nothing unless active and interactable).
  void Press();
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Handle<Graphic> graphic_;
  Handle<ToggleGroup> group_;
};

// At most one toggle of the group is on; with `AllowSwitchOff` off, the last one cannot be
// switched off by a click.
class ToggleGroup : public Component {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Add(Toggle* t);
  void Remove(Toggle* t);
  void NotifyOn(Toggle* t, bool notify);
  std::vector<Handle<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

}  // namespace engine
