#pragma once
// The base of the graphs on the player-stats pages (`LineGraph`, `BarGraph`, `MiscGraph`): the
// data points, the top of the value scale (`_highPoint`), the average, the page's layout record,
// the scoring header and its two lines, and the pooling helpers of the kinds.
//
// - `Initialize(layout)`: keeps the layout (shared with the pager's end copy of the page); shows
//   the scoring header exactly when `ShowScoreHeader`, the two score lines exactly when
//   `ShowScoreLines`; a `ScoreScaleOverride` above 0 becomes the scale top; the data-point
//   container goes to its start pose.
// - `SetupDataPoints(values, names, percent, decimals)`: clears, adds value i with name i (a
//   missing name is empty), keeps percent and decimals; a horizontal-bar page then rescales.
// - `ClearDataPoints`: no points, average 0 (not supplied), scale top max(override, 0).
//   `AddDataPoint` raises the scale top to a larger value. A value that is not finite counts
//   as 0, so bad statistics cannot throw the geometry off.
// - `Rescale`: the layout's override = the largest value (at least 0) × `ScaleOverrideScalar`,
//   and that is the scale top; the override stays in the shared layout record.
// - `DisplayData(timeFrame)`: restarts the graph's object (its child animations), lays it out
//   at once, sets the header counters to count from 0 to the truncated scale top and average
//   (not playing yet) and the header labels to the time frame's keys; then, with at least one
//   data point, the kind draws (`OnDisplayData`). `HideData`: the kind's `OnHideData`.
// - `GetListPrefab(list, index, template, container | holder)`: entry `index` of a pool,
//   activated, or a new instance of the template (into the sequenced container, else under the
//   holder) appended to the pool. `DisableExtras(list, start)` deactivates the entries from
//   `start` on.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/stats_screen_records.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_number_label.h"

class StatsGraph : public engine::Component {
 public:
  using StatsGraphLayout = ::StatsGraphLayout;
  using GraphTypes = StatsGraphLayout::GraphType;

  struct DataPoint {
    float Value = 0;
    std::string Name;
  };

  // --- editor data
  engine::Handle<engine::RectTransform> _graphContent;  // the plotting area
  engine::Handle<engine::RectTransform> _dataPointHolder;
  engine::Handle<SequencedContainer> _dataPointSequencedContainer;
  engine::Handle<engine::SceneObject> _scoringHeader;
  engine::Handle<engine::Label> _highScoreHeaderLabel;
  engine::Handle<engine::Label> _avgScoreHeaderLabel;
  engine::Handle<SequencedNumberLabel> _highScoreLabel;
  engine::Handle<SequencedNumberLabel> _avgScoreLabel;
  engine::Handle<engine::RectTransform> _highScoreLine;
  engine::Handle<engine::RectTransform> _avgScoreLine;

  void Initialize(std::shared_ptr<StatsGraphLayout> layout);
  virtual void SetupDataPoints(const std::vector<float>& values,
                               const std::vector<std::string>& names, bool percentValue,
                               int32_t decimalPlaces);
  void DisplayData(int32_t timeFrame);
  void HideData() { OnHideData(); }
  void SetGraphAverage(float average);
  void ClearDataPoints();
  void AddDataPoint(float value, std::string name);
  void Rescale();
  void SetScoringHeader(bool show);
  void SetScoreLines(bool show);
  bool IsPercentValue() const { return _percentValue; }
  int32_t DecimalPlaces() const { return _decimalPlaces; }

  const std::vector<DataPoint>& DataPoints() const { return _dataPointList; }
  float HighPoint() const { return _highPoint; }
  float AveragePoint() const { return _avgPoint; }
  bool AverageSupplied() const { return _avgOverride; }
  const std::shared_ptr<StatsGraphLayout>& Layout() const { return _graphLayout; }

  template <class T>
  static T* GetListPrefab(std::vector<engine::Handle<T>>& list, size_t index,
                          std::string_view templatePath, SequencedContainer* container,
                          engine::RectTransform* holder = nullptr);
  template <class T>
  static void DisableExtras(std::vector<engine::Handle<T>>& list, size_t start);

 protected:
  virtual void OnDisplayData() = 0;
  virtual void OnHideData() = 0;

  // The plotting area's size (zero without one).
  engine::Vector2 ContentSize() const;

  std::vector<DataPoint> _dataPointList;
  float _highPoint = 0;
  float _avgPoint = 0;
  bool _avgOverride = false;
  std::shared_ptr<StatsGraphLayout> _graphLayout;
  bool _percentValue = false;
  int32_t _decimalPlaces = 0;
};

template <class T>
T* StatsGraph::GetListPrefab(std::vector<engine::Handle<T>>& list, size_t index,
                             std::string_view templatePath, SequencedContainer* container,
                             engine::RectTransform* holder) {
  if (index < list.size()) {
    if (T* pooled = list[index].Get()) {
      pooled->Owner()->SetActive(true);
      return pooled;
    }
  }
  T* made = nullptr;
  if (container) {
    made = container->InstantiateElement<T>(templatePath);
  } else if (holder) {
    engine::SceneObject* root =
        engine::TemplateRegistry::Of(holder->Owner()->world()).Instantiate(templatePath, holder->Owner());
    made = root ? root->GetComponent<T>() : nullptr;
  }
  if (!made) return nullptr;
  made->Owner()->SetActive(true);
  if (index < list.size())
    list[index] = made;  // a slot whose object went
  else
    list.push_back(made);
  return made;
}

template <class T>
void StatsGraph::DisableExtras(std::vector<engine::Handle<T>>& list, size_t start) {
  for (size_t i = start; i < list.size(); ++i)
    if (T* item = list[i].Get()) item->Owner()->SetActive(false);
}
