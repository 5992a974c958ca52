#pragma once
// Bar graphs (bars growing upwards, `_barDirection` (0, 1), or rightwards, (1, 0)) and the list
// graph of single figures.
//
// Bar graph, n bars, d = `_barDirection`, across = (d.y, d.x), in the plotting area W × H:
// - scale top at least 1; slot = the room per bar across (W / n or H / n); thickness t =
//   min(slot, `_maxBarWidth`); unit = length per value along (H / top or W / top);
// - bar i sits at across × (t × i + n × (slot − t) / 2) (bars touch, the group centred), its
//   size across × t + d × unit × value (a value below 0 draws no length), its inner bar
//   `_barSpacing` narrower across; its sequenced rectangle takes this pose as its target and
//   starts from its start pose; surplus bars are hidden; the average line goes to
//   (0, unit × average); `_sequenceIn` plays. Hiding plays `_sequenceOut`.
// - `SetupDataPoints` on a rightwards graph rescales the series still held first (then the
//   base form runs, which rescales again on a horizontal-bar page).
// - `BarGraphPoint::SetPoint` texts: with no format override, the value rounded half to even to
//   `decimalPlaces` decimals in the culture's general number text, "%" appended for a percent
//   value; else the value through the override ("{0:0.#}"). The value text shows exactly when
//   `showValue`.
//
// List graph: item i shows value i (through its format override, else "{0:n0}"), its name and
// the current game's stats icon i (none beyond the game's icons). Items of a longer earlier
// series that this series does not fill are hidden.

#include <cstdint>
#include <string>
#include <vector>

#include "app/stats/stats_graph.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "ui/sequence/sequenced_element.h"

class BarGraphPoint : public engine::Component {
 public:
  engine::Vector2 _direction{0, 1};  // not read
  engine::Handle<engine::RectTransform> _barTransform;
  engine::Handle<engine::Label> _valueText;
  engine::Handle<engine::Label> _nameText;
  engine::Handle<SequencedNumberLabel> _value;  // not driven

  void SetPoint(const std::string& name, float value, bool showValue, bool percentageValue,
                int32_t decimalPlaces, const std::string& formatOverride);
  void SetBarSize(engine::Vector2 sizeDelta);

  // The value text SetPoint writes.
  static std::string ValueText(float value, bool percentageValue, int32_t decimalPlaces,
                               const std::string& formatOverride);
};

class BarGraph : public StatsGraph {
 public:
  engine::Vector2 _barDirection{0, 1};
  std::string _barPrefab;  // template path
  float _maxBarWidth = 160;
  float _barSpacing = 16;
  engine::Handle<SequenceHandler> _sequenceIn;
  engine::Handle<SequenceHandler> _sequenceOut;

  void SetupDataPoints(const std::vector<float>& values, const std::vector<std::string>& names,
                       bool percentValue, int32_t decimalPlaces) override;

  const std::vector<engine::Handle<BarGraphPoint>>& Bars() const { return _barList; }

 protected:
  void OnDisplayData() override;
  void OnHideData() override;

 private:
  std::vector<engine::Handle<BarGraphPoint>> _barList;
};

class MiscItem : public engine::Component {
 public:
  engine::Handle<SequencedNumberLabel> _value;
  engine::Handle<engine::Label> _name;
  engine::Handle<engine::Image> _image;

  void Initialize(float value, const std::string& name, const std::string& icon,
                  const std::string& formatOverride);
};

class MiscGraph : public StatsGraph {
 public:
  std::string _miscItemPrefab;  // template path
  engine::Handle<SequenceHandler> _sequenceIn;
  engine::Handle<SequenceHandler> _sequenceOut;

  const std::vector<engine::Handle<MiscItem>>& Items() const { return _miscItems; }

 protected:
  void OnDisplayData() override;
  void OnHideData() override;

 private:
  std::vector<engine::Handle<MiscItem>> _miscItems;
};
