#pragma once
// One label of a hand view (its index, equity or hand rank): a value text written through a
// format, a background and further tinted elements, coloured by one of three states. Every part
// is optional, and a state's palette key of None leaves that part's colour as it is.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/palette/color_palette.h"

namespace engine {
class Graphic;
class Image;
class Label;
}  // namespace engine

class HandLabelHandler : public engine::Component {
 public:
  enum class States : int { Default = 0, Positive = 1, Negative = 2 };

  engine::Handle<engine::Label> _valueLabel;
  std::string _valueFormat = "{0}";
  ColorPaletteLookups _valueColorDefault = ColorPaletteLookups::None;
  ColorPaletteLookups _valueColorPositive = ColorPaletteLookups::None;
  ColorPaletteLookups _valueColorNegative = ColorPaletteLookups::None;

  engine::Handle<engine::Image> _background;
  ColorPaletteLookups _backgroundColorDefault = ColorPaletteLookups::None;
  ColorPaletteLookups _backgroundColorPositive = ColorPaletteLookups::None;
  ColorPaletteLookups _backgroundColorNegative = ColorPaletteLookups::None;

  std::vector<engine::Handle<engine::Graphic>> _additionalElements;
  ColorPaletteLookups _additionalColorDefault = ColorPaletteLookups::None;
  ColorPaletteLookups _additionalColorPositive = ColorPaletteLookups::None;
  ColorPaletteLookups _additionalColorNegative = ColorPaletteLookups::None;

  // The label's object shown or hidden.
  void SetVisible(bool visible);
  // The state's three palette colours (a value outside the three states: None for all).
  void SetState(States state);
  // The value label's text: the format with the value text as its argument.
  void SetValueText(const std::string& valueText);
};
