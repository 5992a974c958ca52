#pragma once
// A sequenced element that counts a number on a rich-text label.
//
// - An update at ratio r shows current + (target − current) × clamp01(r) (no curve) and, with
//   `_playCountingSound`, requests the sound effect NQ_Larkmoor_Match_PointsCounter (every
//   update). Initialising, the play's start and its end change nothing.
// - The label shows the displayed value formatted with the current format ("{0:n0}" by
//   default: the number rounded half to even to a whole number with the current culture's group
//   separators) as a composite format with the value as argument 0. Writing reuses one text
//   buffer and skips the label when its text would not change.
// - `SetTargetValue` continues from the value shown (so a new target during a count goes on
//   from where it is); with `playAnimation` it plays with no sequence info and multiplier 1, so
//   it counts over `_duration`.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "ui/sequence/sequenced_element.h"

class SequencedNumberLabel : public SequencedElement {
 public:
  static constexpr std::string_view kDefaultFormat = "{0:n0}";

  engine::Handle<engine::Label> _textLabel;
  std::string _defaultStringFormat{kDefaultFormat};
  bool _playCountingSound = false;

  engine::Label* TextLabel() const { return _textLabel.Get(); }

  // Target, current and displayed values = `value`; the label is rewritten.
  void SetValueInstant(float value, std::optional<std::string_view> formatOverride = {});
  void SetTargetValue(float value, bool playAnimation,
                      std::optional<std::string_view> formatOverride = {});
  // Shows `startValue` at once, then as `SetTargetValue` with `value`.
  void SetStartAndTargetValue(float startValue, float value, bool playAnimation,
                              std::optional<std::string_view> formatOverride = {});
  void SetPlayCountingSound(bool play) { _playCountingSound = play; }

  float DisplayedValue() const { return _displayedValue; }
  float CurrentValue() const { return _currentValue; }
  float TargetValue() const { return _targetValue; }
  const std::string& CurrentFormat() const {
    return _currentStringFormat.empty() ? _defaultStringFormat : _currentStringFormat;
  }

 protected:
  void OnPlayRoutineUpdate(const SequenceInfo* info, float animRatio) override;

 private:
  void SetFormat(std::optional<std::string_view> formatOverride);
  void RewriteLabel();

  float _displayedValue = 0;
  float _currentValue = 0;
  float _targetValue = 0;
  std::string _currentStringFormat;
  std::string _text;  // reused text builder
};
