/*
 * Pushes an on/off state into a label, a knob and a pair of objects, skipping whichever is not
 * set.
 */
#include "ui/settings/settings_toggle.h"

#include "ui/localization/localization_manager.h"

namespace {
// With a single colour in the list, off takes it and on gets the fallback. Callers pass the
// current colour as the fallback, so a short list leaves the colour as it is.
engine::Color Pick(const std::vector<engine::Color>& colors, bool on, engine::Color fallback) {
  const size_t i = on ? 1 : 0;
  return i < colors.size() ? colors[i] : fallback;
}
}  // namespace

void SettingsToggle::SetToggle(bool enabled) {
  _enabled = enabled;
  if (engine::Label* text = _enabledText.Get()) {
    text->SetText(LocalizationManager::TextOf(enabled ? "toggle_on" : "toggle_off"));
    text->SetColor(Pick(_textColors, enabled, text->GetColor()));
  }
  if (engine::RectTransform* knob = _sliderTransform.Get())
    knob->SetAnchoredPosition({enabled ? _anchorPosition : -_anchorPosition, 0});
  if (engine::Image* image = _sliderImage.Get())
    image->SetColor(Pick(_sliderColors, enabled, image->GetColor()));
  if (_toggleGameObjects.size() >= 2) {
    if (engine::SceneObject* off = _toggleGameObjects[0].Get()) off->SetActive(!enabled);
    if (engine::SceneObject* on = _toggleGameObjects[1].Get()) on->SetActive(enabled);
  }
}
