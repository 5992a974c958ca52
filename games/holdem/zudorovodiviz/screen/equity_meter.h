#pragma once
// The verdict meter of a rate answer: the player's equity as a marker on a 0 to 100 % bar with
// the two band limits marked, yellow after a right rating and red after a wrong one; and the
// rated hand's panel animator.
//
// The number on the marker is the equity cut to an integer, adjusted near the limits so that
// it never seems to contradict the verdict (CorrectEquityDisplay):
// - right rating: rounded up instead when the equity lies more than 1 (or 3) from a limit but
//   its integer part lies within 1 (or 3) of it: limit 50, 51.5 shows 52 and 53.5 shows 54;
// - wrong rating, rules in order, each later match winning: integer part = lower → lower + 1;
//   = upper → upper + 1; rounded up = lower → lower − 1; = upper → upper − 1.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

namespace ZudorovodIviz {

class EquityMeter : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _leftPosition, _rightPosition;  // 0 % and 100 %
  engine::Handle<engine::SceneObject> _valueMarker;  // its first image child shows the sprite
  engine::Handle<engine::Label> _markerText;
  engine::Handle<engine::SceneObject> _lowerMarkerPosition, _upperMarkerPosition;
  engine::Handle<engine::Label> _lowerThresholdText, _upperThresholdText;
  engine::Handle<engine::Image> _yellowValueMarkerImage, _redValueMarkerImage;

  // Places the marks and the marker and shows the meter. `selection` is not read.
  void SetEquity(float lower, float upper, float equity, bool correct, int selection);
  static int CorrectEquityDisplay(float lower, float upper, float equity, bool correct);

  // The number the marker shows after the last SetEquity.
  int ShownValue() const { return _shownValue; }

 private:
  int _shownValue = 0;
};

}  // namespace ZudorovodIviz

class RateableHand : public engine::Component {
 public:
  void Enter();
  void Exit();

 protected:
  void OnEnabled() override;

 private:
  engine::Handle<engine::Animator> _animator;
};
