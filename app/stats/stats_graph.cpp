/*
 * Holds the part of a graph that does not depend on its kind: the points, the top of the value
 * scale, the average and the header with its two lines. Initialize stores the layout,
 * SetupDataPoints fills the points and raises the scale top, and DisplayData then lays the object
 * out and hands over to the kind's OnDisplayData. Those steps meet in _highPoint, _avgPoint and
 * the shared layout record, so an average has to be supplied after the points, whose setup resets
 * it.
 */
#include "app/stats/stats_graph.h"

#include <algorithm>

#include "engine/ui/layout.h"
#include "ui/localization/localization_manager.h"

namespace {

float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Truncated toward zero, as the header counters show it.
float Whole(float value) { return std::trunc(Finite(value)); }

}  // namespace

void StatsGraph::Initialize(std::shared_ptr<StatsGraphLayout> layout) {
  _graphLayout = layout ? std::move(layout) : std::make_shared<StatsGraphLayout>();
  _dataPointList.clear();
  SetScoringHeader(_graphLayout->ShowScoreHeader);
  SetScoreLines(_graphLayout->ShowScoreLines);
  // Without a positive override the scale top keeps its earlier value here; ClearDataPoints is
  // what resets it.
  if (_graphLayout->ScoreScaleOverride > 0) _highPoint = _graphLayout->ScoreScaleOverride;
  if (SequencedContainer* container = _dataPointSequencedContainer.Get())
    container->Initialize(nullptr);
}

void StatsGraph::SetupDataPoints(const std::vector<float>& values,
                                 const std::vector<std::string>& names, bool percentValue,
                                 int32_t decimalPlaces) {
  ClearDataPoints();
  for (size_t i = 0; i < values.size(); ++i)
    AddDataPoint(values[i], i < names.size() ? names[i] : std::string());
  _percentValue = percentValue;
  _decimalPlaces = decimalPlaces;
  // This has to follow the loop, since Rescale reads the largest stored value. With values 40 and
  // 80 and a scalar of 1.25 the override and the scale top both become 100, even where an earlier
  // override was higher.
  if (_graphLayout && _graphLayout->Type == GraphTypes::HorizontalBar) Rescale();
}

void StatsGraph::ClearDataPoints() {
  _dataPointList.clear();
  _avgPoint = 0;
  _avgOverride = false;
  // The outer max turns a negative override, or the -1 used without a layout, into 0, so negative
  // values alone leave the scale top at 0.
  _highPoint = std::max(_graphLayout ? Finite(_graphLayout->ScoreScaleOverride) : -1.0f, 0.0f);
}

void StatsGraph::AddDataPoint(float value, std::string name) {
  value = Finite(value);
  _dataPointList.push_back({value, std::move(name)});
  if (value > _highPoint) _highPoint = value;
}

void StatsGraph::Rescale() {
  float largest = 0;
  for (const DataPoint& p : _dataPointList) largest = std::max(largest, p.Value);
  if (!_graphLayout) _graphLayout = std::make_shared<StatsGraphLayout>();
  _graphLayout->ScoreScaleOverride = Finite(largest * _graphLayout->ScaleOverrideScalar);
  _highPoint = _graphLayout->ScoreScaleOverride;
}

void StatsGraph::SetGraphAverage(float average) {
  _avgOverride = true;
  _avgPoint = Finite(average);
}

void StatsGraph::SetScoringHeader(bool show) {
  if (engine::SceneObject* header = _scoringHeader.Get()) header->SetActive(show);
}

void StatsGraph::SetScoreLines(bool show) {
  if (engine::RectTransform* line = _highScoreLine.Get()) line->Owner()->SetActive(show);
  if (engine::RectTransform* line = _avgScoreLine.Get()) line->Owner()->SetActive(show);
}

engine::Vector2 StatsGraph::ContentSize() const {
  engine::RectTransform* content = _graphContent.Get();
  return content ? content->Size() : engine::Vector2{0, 0};
}

void StatsGraph::DisplayData(int32_t timeFrame) {
  engine::SceneObject* self = Owner();
  self->SetActive(false);
  self->SetActive(true);
  // The rebuild cannot wait for a later layout pass: drawing follows in this same call, and
  // ContentSize should report the settled plotting area.
  if (auto* rect = self->GetComponent<engine::RectTransform>())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  engine::SceneObject* header = _scoringHeader.Get();
  if (header && header->ActiveInHierarchy()) {
    if (SequencedNumberLabel* high = _highScoreLabel.Get())
      high->SetStartAndTargetValue(0, Whole(_highPoint), false);
    if (SequencedNumberLabel* avg = _avgScoreLabel.Get())
      avg->SetStartAndTargetValue(0, Whole(_avgPoint), false);
  }
  if (_graphLayout && _graphLayout->ShowScoreHeader) {
    auto keyAt = [timeFrame](const std::vector<std::string>& keys) {
      // A time frame outside the list gives an empty key, which blanks the label and looks nothing
      // up.
      return timeFrame >= 0 && static_cast<size_t>(timeFrame) < keys.size() ? keys[timeFrame]
                                                                           : std::string();
    };
    auto show = [](engine::Label* label, const std::string& key) {
      if (label) label->SetText(key.empty() ? std::string() : LocalizationManager::TextOf(key));
    };
    show(_highScoreHeaderLabel.Get(), keyAt(_graphLayout->HighScoreHeaderKeys));
    show(_avgScoreHeaderLabel.Get(), keyAt(_graphLayout->AvgScoreHeaderKeys));
  }
  // A single figure is drawn too, so a page with one value still reads.
  if (!_dataPointList.empty()) OnDisplayData();
}
