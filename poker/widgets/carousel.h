#pragma once
// A wheel of hand-category names that turns to a category and plays that item's highlight.
// Nothing in the app calls it; screens bind to it.
//
// `BuildCarousel`: 20 degrees between items, one item per category from Pair to Royal Flush and
// a last "N/A" (the `Length` entry), Pair at 0 degrees up to "N/A" at 180; each item is placed
// `_distanceFromCenterOfCarousel` along its own backward direction and turned about the wheel's
// right axis by its angle; Pair faces front.
// `SetCarousel(rank)` turns at once: the wheel's rotation gains 20 × (current − rank) degrees
// about x (the other way round when the difference is 9, across the wheel's gap).
// `AnimateCarousel(rank, duration, curve)`: the same turn spread over `duration` (0 counts as
// 1 s) by the curve, then the item's highlight ("Trigger" on its animator), waited for until
// the item reports `SetAnimationFinished`.

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "poker/poker_hand.h"

class CarouselItem : public engine::Component {
 public:
  engine::Handle<engine::Label> _handNameText;
  engine::Handle<engine::Animator> _animator;  // may be missing

  void Init(const std::string& name, engine::Vector3 angle, PokerHand::Rank rank);
  void TriggerAnimation();
  void SetAnimationFinished() { _animationFinished = true; }
  std::function<void()> Callback();

  PokerHand::Rank HandRank() const { return _handRank; }
  engine::Vector3 Angle() const { return _angle; }
  bool AnimationFinished() const { return _animationFinished; }
  void SetAnimationFinished(bool finished) { _animationFinished = finished; }
  engine::Animator* Animator() const { return _animator.Get(); }

 private:
  PokerHand::Rank _handRank = PokerHand::Rank::HighCard;
  engine::Vector3 _angle{};
  bool _animationFinished = false;
};

class Carousel : public engine::Component {
 public:
  std::string _vizoRevovHandCarousel;  // template path of one item (root `CarouselItem`)
  float _distanceFromCenterOfCarousel = 300;
  float _degreesSeperation = 20;
  std::function<void()> _callback;  // run once when a spin ends, then cleared

  void BuildCarousel();
  void CleanupCarousel();
  void SetCarousel(PokerHand::Rank rank);
  void AnimateCarousel(PokerHand::Rank rank, float duration, engine::AnimationCurve rotationCurve);

  const std::vector<engine::Handle<CarouselItem>>& Items() const { return _carouselItems; }
  PokerHand::Rank CurrentHandRank() const { return _currentHandRank; }
  bool Spinning() const { return _spin.IsRunning(); }

 private:
  void Init(const std::vector<PokerHand::Rank>& ranks, float degrees);
  engine::Quaternion TurnFor(PokerHand::Rank rank) const;
  engine::Routine Spin(PokerHand::Rank rank, float duration, engine::AnimationCurve curve);

  std::vector<engine::Handle<CarouselItem>> _carouselItems;
  PokerHand::Rank _currentHandRank = PokerHand::Rank::Pair;
  engine::Quaternion _startRotation{}, _endRotation{};
  float _t = 0, _currentTime = 0;
  engine::RoutineHandle _spin;
};
