#pragma once
// A drop-down list of options.
//
// - `Value` is the index of the chosen option; setting a different value shows it in the caption
//   and invokes `onValueChanged` (setting the same value does nothing).
// - A click on the drop-down (or `Show`) opens the list below it (above it when it would pass the
//   bottom of the screen and there is more room above): a child "Dropdown List" on its own
//   canvas sorted above everything (30000), one "Item i: text" toggle per option, the current one
//   on, and a full-screen "Blocker" under the root canvas (sorting 29999) that closes the list
//   when tapped. Choosing an item sets the value and closes the list. `shown` and `hidden` are
//   raised when it opens and closes.

#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::string image;  // sprite name
  };

  UIEvent<int> onValueChanged;
  Event<> shown;
  Event<> hidden;

  const std::vector<OptionData>& Options() const { return options_; }
  void SetOptions(std::vector<OptionData> options);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();

  int Value() const { return value_; }
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void RefreshShownValue();

  Label* CaptionText() const { return caption_.Get(); }
  void SetCaptionText(Label* label);
  Image* CaptionImage() const { return captionImage_.Get(); }
  void SetCaptionImage(Image* image);
  float ItemHeight() const { return itemHeight_; }
  void SetItemHeight(float h) { itemHeight_ = h > 1 ? h : 1; }

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.Get() != nullptr; }
  SceneObject* ListObject() const { return list_.Get(); }
  Toggle* ItemToggle(int index) const;
  // What choosing item `index` of the open list does.
  void SelectItem(int index);

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnDisabled() override;

 private:
  int Clamp(int value) const;
  std::vector<OptionData> options_;
  int value_ = 0;
  Handle<Label> caption_;
  Handle<Image> captionImage_;
  float itemHeight_ = 80;
  Handle<SceneObject> list_;
  Handle<SceneObject> blocker_;
  std::vector<Handle<Toggle>> items_;
};

}  // namespace engine
