/*
 * Turns a series of data points into visible items: bars placed by arithmetic on the plotting
 * area, or list rows with a figure, a name and an icon. Both graphs walk `_dataPointList` in
 * `OnDisplayData`, fetch item i from a list they keep, fill it through `SetPoint` or `Initialize`,
 * reset its animation and then disable the items past the end. Showing and hiding each stop the
 * opposite sequence before starting their own.
 */
#include "app/stats/bar_graph.h"

#include <algorithm>
#include <cmath>

#include "engine/text/format.h"
#include "engine/text/rounding.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_transforms.h"

// --- BarGraphPoint

std::string BarGraphPoint::ValueText(float value, bool percentageValue, int32_t decimalPlaces,
                                     const std::string& formatOverride) {
  // An override gets the raw value, with no rounding to `decimalPlaces` and no percent suffix, so
  // a format for percentages carries its own sign, as "{0:0}%" does.
  if (!formatOverride.empty()) return engine::Format(formatOverride, value);
  // The pattern and the rounding share this bounded count: -1 becomes 0, and 2 gives "{0:#,0.##}".
  const int digits = std::clamp(decimalPlaces, 0, 15);
  // Grouped as the language groups, with at most `digits` fraction digits.
  const std::string pattern = digits > 0 ? "{0:#,0." + std::string(static_cast<size_t>(digits), '#') + "}" : "{0:#,0}";
  // Rounded before formatting so that ties go to the even digit: with 0 digits 2.5 gives 2 and 3.5
  // gives 4.
  std::string text = engine::Format(pattern, engine::RoundHalfToEven(static_cast<double>(value), digits));
  if (percentageValue) text += engine::CurrentCulture().percentSuffix;
  return text;
}

void BarGraphPoint::SetPoint(const std::string& name, float value, bool showValue,
                             bool percentageValue, int32_t decimalPlaces,
                             const std::string& formatOverride) {
  if (engine::Label* label = _valueText.Get()) {
    label->SetText(ValueText(value, percentageValue, decimalPlaces, formatOverride));
    label->SetEnabled(showValue);
  }
  if (engine::Label* label = _nameText.Get()) label->SetText(name);
}

// Takes a size delta, not a size: on a stretched inner bar a negative component narrows it against
// its root.
void BarGraphPoint::SetBarSize(engine::Vector2 sizeDelta) {
  if (engine::RectTransform* bar = _barTransform.Get()) bar->SetSizeDelta(sizeDelta);
}

// --- BarGraph

void BarGraph::SetupDataPoints(const std::vector<float>& values,
                               const std::vector<std::string>& names, bool percentValue,
                               int32_t decimalPlaces) {
  // Has to precede the base call, which brings in the new series.
  if (_barDirection.x == 1) Rescale();
  StatsGraph::SetupDataPoints(values, names, percentValue, decimalPlaces);
}

void BarGraph::OnDisplayData() {
  const engine::Vector2 d = _barDirection;
  // Swapping the components turns (0, 1) into (1, 0). As one component of the direction is 0, each
  // sum below keeps a single term and serves both directions.
  const engine::Vector2 across{d.y, d.x};
  const size_t count = _dataPointList.size();
  const float n = static_cast<float>(count);
  // Keeps the division for `unit` away from zero when all values are 0, and writes the raised top
  // back to the member.
  _highPoint = std::max(1.0f, _highPoint);
  const engine::Vector2 area = ContentSize();
  const float W = area.x, H = area.y;
  // With no points this divides by zero and is not finite, but `slot` and `t` are used just inside
  // the loop, which then does not run.
  const float slot = d.y * W / n + d.x * H / n;
  const float t = std::min(slot, _maxBarWidth);
  const float unit = d.y * H / _highPoint + d.x * W / _highPoint;
  const std::string noFormat;
  for (size_t i = 0; i < count; ++i) {
    BarGraphPoint* bar =
        GetListPrefab(_barList, i, _barPrefab, _dataPointSequencedContainer.Get(),
                      _dataPointHolder.Get());
    if (!bar) continue;
    const DataPoint& point = _dataPointList[i];
    const std::vector<std::string>& formats = _graphLayout->FormatOverride;
    bar->SetPoint(point.Name, point.Value, _graphLayout->ShowValueText, _percentValue,
                  _decimalPlaces, i < formats.size() ? formats[i] : noFormat);
    bar->SetBarSize(across * -_barSpacing);
    engine::RectTransform* rect = bar->Owner()->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    // Three upright bars in a width of 900 with a limit of 220: slot 300, t 220, offset 0.5 × 3 ×
    // 80 = 120. They start at 120, 340 and 560, and the last ends at 780, leaving 120 on the right
    // too.
    rect->SetAnchoredPosition(across * (t * static_cast<float>(i) + 0.5f * n * (slot - t)));
    // With a height of 600 and a top of 50 the unit is 12, so a value of 20 draws 240 long.
    rect->SetSizeDelta(across * t + d * (unit * std::max(0.0f, point.Value)));
    if (auto* seq = bar->Owner()->GetComponent<SequencedRectTransform>()) {
      // Must follow the position and size above, since the pose set there becomes the animation's
      // target; `Initialize` then returns the bar to its start.
      seq->ForceInitializeTargets();
      seq->Initialize(nullptr);
    }
  }
  DisableExtras(_barList, count);
  if (engine::RectTransform* avg = _avgScoreLine.Get())
    avg->SetAnchoredPosition({0, unit * _avgPoint});
  // The templates put the same elements into both sequences, so the hiding one is stopped before
  // the showing one drives them.
  if (SequenceHandler* out = _sequenceOut.Get()) out->StopSequence();
  if (SequenceHandler* in = _sequenceIn.Get()) in->PlaySequence();
}

void BarGraph::OnHideData() {
  if (SequenceHandler* in = _sequenceIn.Get()) in->StopSequence();
  if (SequenceHandler* out = _sequenceOut.Get()) out->PlaySequence();
}

// --- MiscItem and MiscGraph

void MiscItem::Initialize(float value, const std::string& name, const std::string& icon,
                          const std::string& formatOverride) {
  if (SequencedNumberLabel* label = _value.Get()) {
    // An empty override selects the overload without a format, leaving the label's default in
    // force.
    if (formatOverride.empty())
      label->SetTargetValue(value, false);
    else
      label->SetTargetValue(value, false, formatOverride);
  }
  if (engine::Label* label = _name.Get()) label->SetText(name);
  if (engine::Image* image = _image.Get()) {
    image->SetSprite(icon);
    // Without an icon the image object is switched off, and a later call with an icon switches it
    // on again.
    image->Owner()->SetActive(!icon.empty());
  }
}

void MiscGraph::OnDisplayData() {
  const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData();
  // Stands in for a missing icon as well as a missing format; both are read as "not given" by
  // `MiscItem::Initialize`.
  const std::string none;
  for (size_t i = 0; i < _dataPointList.size(); ++i) {
    MiscItem* item = GetListPrefab(_miscItems, i, _miscItemPrefab,
                                   _dataPointSequencedContainer.Get(), _dataPointHolder.Get());
    if (!item) continue;
    const std::vector<std::string>& formats = _graphLayout->FormatOverride;
    const std::string& icon = game && i < game->StatsIcons.size() ? game->StatsIcons[i] : none;
    item->Initialize(_dataPointList[i].Value, _dataPointList[i].Name, icon,
                     i < formats.size() ? formats[i] : none);
    // Runs after the new figure is set. It reaches the elements on the item's root object, so an
    // element meant to restart here has to sit there.
    for (SequencedElement* element : item->Owner()->GetComponents<SequencedElement>())
      element->Initialize(nullptr);
  }
  // A shorter series leaves no stale figures behind.
  DisableExtras(_miscItems, _dataPointList.size());
  if (SequenceHandler* out = _sequenceOut.Get()) out->StopSequence();
  if (SequenceHandler* in = _sequenceIn.Get()) in->PlaySequence();
}

void MiscGraph::OnHideData() {
  if (SequenceHandler* in = _sequenceIn.Get()) in->StopSequence();
  if (SequenceHandler* out = _sequenceOut.Get()) out->PlaySequence();
}
