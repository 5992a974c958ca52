/*
 * Keeps a chosen index into a list of options, mirrors that option in the caption and builds the
 * pop-up list on demand. Show creates the list and a blocker as new scene objects; an item's
 * toggle leads to SelectItem and a tap on the blocker to Hide, which destroys both. Handles to the
 * two objects double as the open state, so there is no separate flag to keep in step. The index
 * stays within the options, or at 0 when there are none.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

int Dropdown::Clamp(int value) const {
  // An empty list would give std::clamp an upper bound of -1 below its lower bound of 0, which is
  // undefined behaviour.
  if (options_.empty()) return 0;
  return std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
}

// The value may move without onValueChanged: with value 4 and three new options it silently
// becomes 2.
void Dropdown::SetOptions(std::vector<OptionData> options) {
  options_ = std::move(options);
  value_ = Clamp(value_);
  RefreshShownValue();
}

// Appending leaves the chosen index valid. The caption still needs a refresh, because an empty
// list had nothing to show and now index 0 exists.
void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options_.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int value) {
  // Clamping comes before the comparison, so asking for 10 when the last of three options is
  // already chosen counts as no change. Listeners run after the caption has been updated.
  value = Clamp(value);
  if (value == value_) return;
  value_ = value;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = Clamp(value);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  const OptionData* o = value_ < static_cast<int>(options_.size()) ? &options_[value_] : nullptr;
  if (Label* l = caption_.Get()) l->SetText(o ? o->text : std::string());
  if (Image* i = captionImage_.Get()) {
    i->SetSprite(o ? o->image : std::string());
    // An option without a sprite turns the caption image off instead of leaving it enabled with no
    // sprite.
    i->SetEnabled(o && !o->image.empty());
  }
}

void Dropdown::SetCaptionText(Label* label) {
  caption_ = label;
  RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
  captionImage_ = image;
  RefreshShownValue();
}

// Null for an index out of range and while the list is closed, since Hide empties the items.
Toggle* Dropdown::ItemToggle(int index) const {
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].Get() : nullptr;
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Show();
}

void Dropdown::Show() {
  if (!IsActiveAndEnabled() || !IsInteractable() || list_.Get()) return;
  SceneObject* self = Owner();
  World& w = world();
  ConstructionScope scope(w);
  SceneObject* list = w.CreateObject("Dropdown List", self);
  auto* lrt = list->AddComponent<RectTransform>();
  // Stretched along the drop-down's bottom edge with the pivot on top, the list hangs directly
  // below and takes the drop-down's width.
  lrt->SetAnchors({0, 0}, {1, 0});
  lrt->SetPivot({0.5f, 1});
  lrt->SetAnchoredPosition({0, 0});
  lrt->SetSizeDelta({0, itemHeight_ * static_cast<float>(options_.size())});
  auto* lc = list->AddComponent<Canvas>();
  lc->SetOverrideSorting(true);
  lc->SetSortingOrder(30000);
  list->AddComponent<GraphicRaycaster>();
  list->AddComponent<Image>();
  float fontSize = caption_.Get() ? caption_->FontSize() : itemHeight_ * 0.5f;
  items_.clear();
  for (size_t i = 0; i < options_.size(); ++i) {
    SceneObject* item = w.CreateObject("Item " + std::to_string(i) + ": " + options_[i].text, list);
    auto* irt = item->AddComponent<RectTransform>();
    irt->SetAnchors({0, 1}, {1, 1});
    irt->SetPivot({0.5f, 1});
    // Rows are placed downwards from the top edge: at the default height of 80, item 2 sits at
    // -160.
    irt->SetAnchoredPosition({0, -itemHeight_ * static_cast<float>(i)});
    irt->SetSizeDelta({0, itemHeight_});
    auto* bg = item->AddComponent<Image>();
    auto* toggle = item->AddComponent<Toggle>();
    toggle->SetTargetGraphic(bg);
    // The initial state is set silently and before the listener is added, so building the list
    // cannot select anything.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    int index = static_cast<int>(i);
    // The new toggle state is ignored: tapping the current item switches it off, yet still selects
    // that same index and closes the list.
    toggle->onValueChanged.AddBoundListener(this, [this, index](bool) { SelectItem(index); });
    SceneObject* text = w.CreateObject("Item Label", item);
    text->AddComponent<RectTransform>()->Stretch();
    auto* label = text->AddComponent<Label>();
    label->SetText(options_[i].text);
    label->SetFontSize(fontSize);
    label->SetRaycastTarget(false);
    if (caption_.Get()) label->SetColor(caption_->GetColor());
    items_.emplace_back(toggle);
  }
  list_ = list;
  Canvas* canvas = nullptr;
  for (SceneObject* p = self; p; p = p->Parent())
    for (Canvas* c : p->GetComponents<Canvas>())
      if (c->Enabled()) canvas = c;
  // A list that would pass the bottom of the screen opens upwards when that fits better.
  if (Canvas* root = canvas ? canvas->RootCanvas() : nullptr)
    if (auto* screen = root->Owner()->GetComponent<RectTransform>()) {
      const float bottom = screen->WorldCorners()[0].y, top = screen->WorldCorners()[1].y;
      const auto below = lrt->WorldCorners();
      const float dropTop = self->GetComponent<RectTransform>()->WorldCorners()[1].y;
      // Flips only if the list passes the bottom and there is more room above. On a screen from 0
      // to 1920, a drop-down from 200 to 280 with five 80-unit items would reach -200; 1640 above
      // beats 200 below, so it opens upwards.
      if (below[0].y < bottom && top - dropTop > below[1].y - bottom) {
        lrt->SetAnchors({0, 1}, {1, 1});
        lrt->SetPivot({0.5f, 0});
        lrt->SetAnchoredPosition({0, 0});
      }
    }
  if (canvas) {
    SceneObject* blocker = w.CreateObject("Blocker", canvas->Owner());
    blocker->AddComponent<RectTransform>()->Stretch();
    auto* bc = blocker->AddComponent<Canvas>();
    bc->SetOverrideSorting(true);
    // One below the list's order, so the blocker covers the rest of the UI but not the items.
    bc->SetSortingOrder(29999);
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    auto* button = blocker->AddComponent<Button>();
    button->SetTransition(Selectable::Transition::None);
    button->onClick.AddBoundListener(this, [this] { Hide(); });
    blocker_ = blocker;
  }
  shown.Invoke();
}

void Dropdown::Hide() {
  // Repeated calls end here, so `hidden` is raised once per closing. Testing both handles still
  // clears the blocker when the list object is already gone.
  if (!list_.Get() && !blocker_.Get()) return;
  if (SceneObject* l = list_.Get()) world().Destroy(l);
  if (SceneObject* b = blocker_.Get()) world().Destroy(b);
  // Handles are reset before the event, so listeners already see IsExpanded as false.
  list_.Reset();
  blocker_.Reset();
  items_.clear();
  hidden.Invoke();
}

void Dropdown::SelectItem(int index) {
  // The value goes first, so onValueChanged comes before `hidden`. Choosing the current item
  // raises only `hidden`.
  SetValue(index);
  Hide();
}

void Dropdown::OnDisabled() {
  Selectable::OnDisabled();
  // The blocker hangs under the canvas, not under the drop-down, so it would remain and keep
  // catching taps if the list were not closed here.
  Hide();
}

}  // namespace engine
