#pragma once
// The on/off slider of the settings screens.
//
// `SetToggle(on)`: remembers the state; the label (when set) shows the localized "toggle_on" or
// "toggle_off" in the on or off text colour; the knob moves to +`_anchorPosition` (on) or
// −`_anchorPosition` (off) on x and takes the on or off knob colour; with at least two toggle
// objects, [0] is shown exactly when off and [1] exactly when on. `Toggle` flips it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

class SettingsToggle : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> _toggleGameObjects;  // [0] off, [1] on
  engine::Handle<engine::Label> _enabledText;
  engine::Handle<engine::RectTransform> _sliderTransform;
  engine::Handle<engine::Image> _sliderImage;
  std::vector<engine::Color> _sliderColors;  // [0] off, [1] on
  std::vector<engine::Color> _textColors;    // [0] off, [1] on
  float _anchorPosition = 30.2f;
  bool _enabled = true;

  void SetToggle(bool enabled);
  void Toggle() { SetToggle(!_enabled); }
  bool IsOn() const { return _enabled; }
};
