/*
 * Keeps flags for pointer, selection and interactability, derives one state from them and fades
 * the target graphic to that state's colour. Event handlers change a flag first and then call
 * ApplyState, which works out the state afresh, while the late frame catches changes that arrive
 * without an event. Buttons and toggles add a click action on top. A toggle and its group call
 * each other: the toggle's Set asks the group to clear the others, and the group does so through
 * Set on each of them.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  // Only the object's own flag gives up the event system's selection; a canvas group that blocks
  // interaction leaves it in place.
  if (!on) {
    if (EventSystem* es = Owner() ? EventSystem::Of(world()) : nullptr;
        es && es->CurrentSelected() == Owner())
      es->SetSelected(nullptr);
  }
  if (IsActiveAndEnabled()) ApplyState(false);
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(Owner());
}

void Selectable::SetTransition(Transition t) {
  transition_ = t;
  if (IsActiveAndEnabled()) ApplyState(true);
}

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  if (IsActiveAndEnabled()) ApplyState(true);
}

Graphic* Selectable::TargetGraphic() const {
  // Once a target has been set, even to null, there is no fallback to the object's own graphic, so
  // setting null turns the tint off.
  if (targetSet_) return target_.Get();
  return Owner() ? Owner()->GetComponent<Graphic>() : nullptr;
}

void Selectable::SetTargetGraphic(Graphic* g) {
  target_ = g;
  targetSet_ = true;
  if (IsActiveAndEnabled()) ApplyState(true);
}

Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  // The order is the priority. A held pointer that slides off a selected widget shows Selected,
  // and Pressed again when it returns.
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (hasSelection_) return State::Selected;
  if (pointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::ApplyState(bool instant) {
  State s = CurrentState();
  // Recorded before the early return, so the late frame has a state to compare with even when
  // nothing is tinted.
  shown_ = s;
  shownValid_ = true;
  Graphic* g = TargetGraphic();
  if (transition_ != Transition::ColorTint || !g) return;
  Color c = colors_.normalColor;
  switch (s) {
    case State::Normal:
      c = colors_.normalColor;
      break;
    case State::Highlighted:
      c = colors_.highlightedColor;
      break;
    case State::Pressed:
      c = colors_.pressedColor;
      break;
    case State::Selected:
      c = colors_.selectedColor;
      break;
    case State::Disabled:
      c = colors_.disabledColor;
      break;
  }
  g->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0 : colors_.fadeDuration, true, true);
}

void Selectable::Select() {
  if (!Owner()) return;
  if (EventSystem* es = EventSystem::Of(world())) es->SetSelected(Owner());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable()) Select();
  // Recorded even while not interactable: if interaction comes back during the hold, the state
  // becomes Pressed.
  pointerDown_ = true;
  ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState(false);
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  ApplyState(false);
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  ApplyState(false);
}

void Selectable::OnEnabled() {
  ApplyState(true);
}

void Selectable::OnDisabled() {
  // Cleared here so that a later enable does not start from a stale press, hover or selection.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  shownValid_ = false;
  if (transition_ == Transition::ColorTint)
    if (Graphic* g = TargetGraphic()) g->CrossFadeColor(Color::White(), 0, true, true);
}

void Selectable::OnLateFrame() {
  // Between pointer and selection events (which apply their state at once) only the canvas
  // groups above, or the hierarchy, can change what this shows.
  const uint64_t groups = CanvasGroup::InteractionVersion();
  const uint64_t structure = world().StructureVersion();
  if (shownValid_ && groups == groupsSeen_ && structure == structureSeen_) return;
  // Stored before the state check, so one change costs one look, even if the state turns out the
  // same.
  groupsSeen_ = groups;
  structureSeen_ = structure;
  if (!shownValid_ || CurrentState() != shown_) ApplyState(false);
}

// --- Button -----------------------------------------------------------------------------------

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

// --- Toggle -----------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

// The new value is stored before the group is consulted, because AnyTogglesOn must already see it.
// Switching A on while B is on: A is on, NotifyOn calls B.Set(false), B finds A on and stays off.
// Switching A off as the last one on, with switch-off disallowed: no toggle is on, so A returns to
// on.
void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  isOn_ = on;
  ToggleGroup* g = group_.Get();
  if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    if (isOn_ || (!g->AnyTogglesOn() && !g->AllowSwitchOff())) {
      isOn_ = true;
      g->NotifyOn(this, notify);
    }
  }
  ShowGraphic();
  // A refused switch-off leaves the value unlike the requested one, so no event fires. Toggles
  // that the group cleared have sent theirs by now.
  if (notify && isOn_ == on) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic_.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Remove(this);
  group_ = group;
  if (group) {
    group->Add(this);
    // A toggle that joins while on wins over the group's current one, which is switched off with
    // its event.
    if (isOn_ && IsActiveAndEnabled()) group->NotifyOn(this, true);
  }
}

void Toggle::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Toggle::OnEnabled() {
  Selectable::OnEnabled();
  ShowGraphic();
}

void Toggle::OnDestroyed() {
  if (ToggleGroup* g = group_.Get()) g->Remove(this);
}

// --- ToggleGroup ------------------------------------------------------------------------------

void ToggleGroup::Add(Toggle* t) {
  Handle<Toggle> h(t);
  if (std::find(toggles_.begin(), toggles_.end(), h) == toggles_.end()) toggles_.push_back(h);
}

void ToggleGroup::Remove(Toggle* t) {
  Handle<Toggle> h(t);
  // Handles whose toggle is gone are dropped in the same pass.
  std::erase_if(toggles_, [&](const Handle<Toggle>& x) { return x == h || !x.Get(); });
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Handle<Toggle>& h) {
    Toggle* t = h.Get();
    return t && t->IsOn();
  });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& h : toggles_)
    if (Toggle* t = h.Get(); t && t->IsOn()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  // Works on a copy, since a value listener may move toggles in or out of the group during the
  // loop.
  auto list = toggles_;
  for (auto& h : list)
    if (Toggle* t = h.Get(); t && t != on && t->IsOn()) t->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allow = allowSwitchOff_;
  // Allowed for the duration of the loop, otherwise the last toggle would switch itself back on in
  // Set.
  allowSwitchOff_ = true;
  auto list = toggles_;
  for (auto& h : list)
    if (Toggle* t = h.Get()) t->Set(false, notify);
  allowSwitchOff_ = allow;
}

}  // namespace engine
