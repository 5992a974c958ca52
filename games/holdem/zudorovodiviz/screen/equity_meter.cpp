/*
 * Draws a rated equity on the percent bar and plays the entry and exit animations of the rated
 * hand's panel. `SetEquity` first fixes the whole number to show, then uses that same number for
 * the marker's text and its place, so the two agree. The band limits keep their exact place on the
 * bar, while their texts are cut to integers.
 */
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/scene_object.h"
#include "engine/text/format.h"

namespace ZudorovodIviz {

int EquityMeter::CorrectEquityDisplay(float lower, float upper, float equity, bool correct) {
  const float down = std::floor(equity);
  const float up = std::ceil(equity);
  int value = static_cast<int>(std::trunc(equity));
  if (correct) {
    // Cutting the fraction moves the number closer to a limit just when the equity lies above it,
    // so the adjustment concerns that side. With limits 50 and 70, 71.4 is 1.4 above the upper one
    // but 71 is within 1 of it, so 72 is shown.
    const float dL = std::abs(equity - lower), fL = std::abs(down - lower);
    const float dU = std::abs(equity - upper), fU = std::abs(down - upper);
    if ((dL > 1 && fL <= 1) || (dU > 1 && fU <= 1) || (dL > 3 && fL <= 3) || (dU > 3 && fU <= 3))
      value = static_cast<int>(up);
    return value;
  }
  const int L = static_cast<int>(std::trunc(lower));
  const int U = static_cast<int>(std::trunc(upper));
  const int d = static_cast<int>(down), u = static_cast<int>(up);
  // With limits 50 and 70 a wrongly rated 70.3 would be cut to 70, on the limit itself, and shows
  // 71. A whole equity of 50 meets the first and the third rule; the third comes later, so 49 is
  // shown.
  if (d == L) value = L + 1;
  if (d == U) value = U + 1;
  if (u == L) value = L - 1;
  if (u == U) value = U - 1;
  return value;
}

void EquityMeter::SetEquity(float lower, float upper, float equity, bool correct,
                            int /*selection*/) {
  _shownValue = CorrectEquityDisplay(lower, upper, equity, correct);
  if (engine::SceneObject* marker = _valueMarker.Get()) {
    // The two coloured images serve as patterns: sprite and colour are copied from one of them. If
    // the pattern or the marker's image is absent, the marker keeps its present look.
    engine::Image* source = (correct ? _yellowValueMarkerImage : _redValueMarkerImage).Get();
    if (engine::Image* image = marker->GetComponentInChildren<engine::Image>(true); image && source)
      image->SetSprite(source->SpriteName()), image->SetColor(source->GetColor());
  }
  engine::SceneObject* left = _leftPosition.Get();
  engine::SceneObject* right = _rightPosition.Get();
  if (left && right) {
    const engine::Vector3 from = left->Position(), to = right->Position();
    // Percent values are scaled by 0.01 to a fraction of the way from left to right: with ends at
    // x 100 and 500, a limit of 60 lies at 340.
    auto along = [&](float t) { return from + (to - from) * t; };
    for (auto [mark, limit] : {std::pair{_lowerMarkerPosition.Get(), lower},
                               std::pair{_upperMarkerPosition.Get(), upper}}) {
      if (!mark) continue;
      // A limit mark takes just its x from the bar and keeps its own height and depth; the value
      // marker below is put on the line itself.
      engine::Vector3 p = mark->Position();
      p.x = along(limit * 0.01f).x;
      mark->SetPosition(p);
    }
    if (engine::SceneObject* marker = _valueMarker.Get())
      marker->SetPosition(along(static_cast<float>(_shownValue) * 0.01f));
  }
  const engine::Culture& culture = engine::CurrentCulture();
  if (engine::Label* text = _markerText.Get())
    text->SetText(engine::Format(culture, "<size=100%>{0}<size=62%><voffset=0.5em>%", _shownValue));
  if (engine::Label* text = _lowerThresholdText.Get())
    text->SetText(engine::Format(culture, "{0}%", static_cast<int>(std::trunc(lower))));
  if (engine::Label* text = _upperThresholdText.Get())
    text->SetText(engine::Format(culture, "{0}%", static_cast<int>(std::trunc(upper))));
  // Comes last, so the meter appears with its texts and places already set.
  Owner()->SetActive(true);
}

}  // namespace ZudorovodIviz

void RateableHand::OnEnabled() {
  // Enter and Exit do nothing while no animator has been found.
  _animator = Owner()->GetComponent<engine::Animator>();
}

void RateableHand::Enter() {
  if (engine::Animator* a = _animator.Get()) a->SetTrigger("Enter");
}

void RateableHand::Exit() {
  if (engine::Animator* a = _animator.Get()) a->SetTrigger("Exit");
}
