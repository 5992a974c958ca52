/*
 * Moves points from a pending amount into a displayed score, one bounded step per frame. Both
 * amounts change together, so their sum stays the final total during the count.
 */
#include "ui/widgets/total_points_updater.h"

#include <algorithm>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "ui/audio/audio_names.h"
#include "ui/helpers/number_text.h"
#include "ui/sequence/sequenced_number_label.h"

void TotalPointsUpdater::Initialize(int32_t defaultValue) {
  _currentScore = defaultValue;
  _potentialScore = 0;
  _textField = Owner()->GetComponent<engine::Label>();
  WriteLabel();
}

void TotalPointsUpdater::AddPoints(int32_t points) {
  if (points > 0) {
    static const std::string sound = engine::NameOf(AudioSFXNames::NQ_Larkmoor_Match_PointsCounter);
    engine::AudioToolkit::Instance().Play(sound);
  }
  _potentialScore += points;
}

void TotalPointsUpdater::OnFrame() {
  if (_potentialScore != 0) {
    const int32_t speed = std::max<int32_t>(_countSpeed, 0);
    // The clamp keeps the count from overshooting zero: 5 pending at speed 2 moves 2, 2, then 1;
    // -5 moves -2, -2, -1. Speed 0 or below leaves the amount pending.
    const int32_t step =
        _potentialScore > 0 ? std::min(_potentialScore, speed) : std::max(_potentialScore, -speed);
    _currentScore += step;
    _potentialScore -= step;
  }
  WriteLabel();
}

void TotalPointsUpdater::WriteLabel() {
  engine::Label* label = _textField.Get();
  if (!label) return;
  NumberText::FormatNumberInto(_text, SequencedNumberLabel::kDefaultFormat, _currentScore);
  if (label->Text() != _text) label->SetText(_text);
}
