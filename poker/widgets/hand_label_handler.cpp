/*
 * Writes the text of one hand label and recolours its parts by state; the two are independent, so
 * text and state can be set in either order.
 */
#include "poker/widgets/hand_label_handler.h"

#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

namespace {

void Tint(engine::Graphic* graphic, ColorPaletteLookups key) {
  if (graphic && key != ColorPaletteLookups::None)
    graphic->SetColor(ColorPaletteManager::ThemeColor(key));
}

}  // namespace

void HandLabelHandler::SetVisible(bool visible) {
  Owner()->SetActive(visible);
}

void HandLabelHandler::SetState(States state) {
  using K = ColorPaletteLookups;
  // A part whose key is None keeps the colour of the state before, not its default one: going from
  // Positive to Default with no default key leaves the positive colour.
  K value = K::None, background = K::None, additional = K::None;
  switch (state) {
    case States::Default:
      value = _valueColorDefault, background = _backgroundColorDefault,
      additional = _additionalColorDefault;
      break;
    case States::Positive:
      value = _valueColorPositive, background = _backgroundColorPositive,
      additional = _additionalColorPositive;
      break;
    case States::Negative:
      value = _valueColorNegative, background = _backgroundColorNegative,
      additional = _additionalColorNegative;
      break;
  }
  Tint(_valueLabel.Get(), value);
  Tint(_background.Get(), background);
  for (const auto& element : _additionalElements) Tint(element.Get(), additional);
}

void HandLabelHandler::SetValueText(const std::string& valueText) {
  // With the format "{0}%" the text "45" is shown as "45%".
  if (engine::Label* label = _valueLabel.Get())
    label->SetText(engine::Format(_valueFormat, valueText));
}
