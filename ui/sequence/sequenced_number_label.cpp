/*
 * Counts from `_currentValue`, fixed when a target is set, to `_targetValue`, while
 * `_displayedValue` holds what the count has reached. Updates and instant sets change the
 * displayed value and then rewrite the label. Setting a target without playing leaves the label's
 * text alone.
 */
#include "ui/sequence/sequenced_number_label.h"

#include <algorithm>

#include "engine/audio/audio_toolkit.h"
#include "ui/audio/audio_names.h"
#include "ui/helpers/number_text.h"

namespace {

const std::string& CounterSound() {
  static const std::string name = engine::NameOf(AudioSFXNames::NQ_Larkmoor_Match_PointsCounter);
  return name;
}

}  // namespace

// An override lasts only until the next set call: passing none puts the default format back.
void SequencedNumberLabel::SetFormat(std::optional<std::string_view> formatOverride) {
  if (formatOverride)
    _currentStringFormat.assign(*formatOverride);
  else
    _currentStringFormat = _defaultStringFormat;
}

void SequencedNumberLabel::RewriteLabel() {
  engine::Label* label = _textLabel.Get();
  if (!label) return;
  NumberText::FormatNumberInto(_text, CurrentFormat(), _displayedValue);
  if (label->Text() != _text) label->SetText(_text);
}

void SequencedNumberLabel::SetValueInstant(float value,
                                           std::optional<std::string_view> formatOverride) {
  _targetValue = _currentValue = _displayedValue = value;
  SetFormat(formatOverride);
  RewriteLabel();
}

void SequencedNumberLabel::SetTargetValue(float value, bool playAnimation,
                                          std::optional<std::string_view> formatOverride) {
  // The count restarts from the number reached: with 40 displayed on the way from 0 to 100, a new
  // target of 10 counts from 40 down to 10.
  _currentValue = _displayedValue;
  _targetValue = value;
  SetFormat(formatOverride);
  if (playAnimation) PlayAnimation(nullptr, 1);
}

void SequencedNumberLabel::SetStartAndTargetValue(float startValue, float value, bool playAnimation,
                                                  std::optional<std::string_view> formatOverride) {
  // This must be set before `SetTargetValue`, which takes its start from the displayed value.
  _displayedValue = startValue;
  SetFormat(formatOverride);
  RewriteLabel();
  // The override is passed on again, because `SetTargetValue` would otherwise restore the default
  // format.
  SetTargetValue(value, playAnimation, formatOverride);
}

void SequencedNumberLabel::OnPlayRoutineUpdate(const SequenceInfo*, float r) {
  _displayedValue = _currentValue + (_targetValue - _currentValue) * std::clamp(r, 0.0f, 1.0f);
  if (_playCountingSound) engine::AudioToolkit::Instance().Play(CounterSound());
  RewriteLabel();
}
