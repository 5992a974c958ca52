/*
 * Lays out hand-name items around a wheel and turns the wheel to a chosen rank. Init places the
 * items and sets the current rank; SetCarousel and Spin turn by the difference from that rank,
 * through TurnFor, and record the new one. Spin runs over many frames: it turns the wheel, runs
 * _callback, then waits for the matching item's highlight.
 */
#include "poker/widgets/carousel.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/text/letter_case.h"

void CarouselItem::Init(const std::string& name, engine::Vector3 angle, PokerHand::Rank rank) {
  if (engine::Label* label = _handNameText.Get()) label->SetText(engine::ToUpper(name));
  _angle = angle;
  _handRank = rank;
  _animationFinished = false;
}

void CarouselItem::TriggerAnimation() {
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Trigger");
}

std::function<void()> CarouselItem::Callback() {
  // The function holds a handle instead of a bare pointer, so calling it after the item is gone
  // does nothing.
  engine::Handle<CarouselItem> self(this);
  return [self] {
    if (CarouselItem* item = self.Get()) item->TriggerAnimation();
  };
}

void Carousel::BuildCarousel() {
  _degreesSeperation = 20;
  std::vector<PokerHand::Rank> ranks;
  for (int r = 0; r <= static_cast<int>(PokerHand::Rank::Length); ++r) ranks.push_back(static_cast<PokerHand::Rank>(r));
  Init(ranks, 20);
}

void Carousel::Init(const std::vector<PokerHand::Rank>& ranks, float degrees) {
  // Only the handles are dropped here. CleanupCarousel destroys the item objects, so an earlier
  // wheel needs that call first.
  _carouselItems.clear();
  engine::SceneObject* wheel = Owner();
  wheel->SetLocalRotation(engine::Quaternion::Identity());
  _degreesSeperation = degrees;
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  float angle = 0;
  // ranks[0] gets no item. The angle also advances past an item that fails to instantiate, which
  // leaves a gap and keeps later items at their own angles.
  for (size_t i = 1; i < ranks.size(); ++i, angle += degrees) {
    auto* item = templates.Instantiate<CarouselItem>(_vizoRevovHandCarousel, wheel);
    if (!item) continue;
    _carouselItems.emplace_back(item);
    item->Init(PokerHand::GetDisplayRank(static_cast<int>(ranks[i])), {-angle, 0, 0}, ranks[i]);
    engine::SceneObject* o = item->Owner();
    const engine::Vector3 back = o->LocalRotation() * engine::Vector3::Forward();
    o->SetLocalPosition({-back.x * _distanceFromCenterOfCarousel, -back.y * _distanceFromCenterOfCarousel,
                         -back.z * _distanceFromCenterOfCarousel});
    // About the wheel's centre and its right axis (local space: the wheel is unturned here).
    const engine::Quaternion turn = engine::Quaternion::AngleAxis(angle, {1, 0, 0});
    o->SetLocalPosition(turn * o->LocalPosition());
    o->SetLocalRotation(turn * o->LocalRotation());
  }
  _currentHandRank = PokerHand::Rank::Pair;
}

void Carousel::CleanupCarousel() {
  const std::vector<engine::SceneObject*> children = Owner()->Children();
  for (engine::SceneObject* child : children) world().Destroy(child);
  _carouselItems.clear();
}

engine::Quaternion Carousel::TurnFor(PokerHand::Rank rank) const {
  const int diff = static_cast<int>(_currentHandRank) - static_cast<int>(rank);
  // With 20-degree spacing, a rank one above the current gives diff -1 and a turn of -20 degrees.
  // A difference of 9 is a half turn, so the flipped sign still ends at the same orientation.
  const float degrees = _degreesSeperation * static_cast<float>(std::abs(diff) == 9 ? -diff : diff);
  return engine::Quaternion::AngleAxis(degrees, {1, 0, 0});
}

void Carousel::SetCarousel(PokerHand::Rank rank) {
  Owner()->SetLocalRotation(TurnFor(rank) * Owner()->LocalRotation());
  _currentHandRank = rank;
}

void Carousel::AnimateCarousel(PokerHand::Rank rank, float duration, engine::AnimationCurve rotationCurve) {
  if (_spin.IsRunning()) StopRoutine(_spin);
  _spin = StartRoutine(Spin(rank, duration, std::move(rotationCurve)));
}

engine::Routine Carousel::Spin(PokerHand::Rank rank, float duration, engine::AnimationCurve curve) {
  engine::SceneObject* wheel = Owner();
  // TurnFor measures from _currentHandRank, so the end rotation must be worked out before the rank
  // is replaced.
  _endRotation = TurnFor(rank) * wheel->LocalRotation();
  _startRotation = wheel->LocalRotation();
  _currentHandRank = rank;
  _t = _currentTime = 0;
  const float length = duration == 0 ? 1.0f : duration;
  // The test sees the previous frame's _t, so the curve can be evaluated past 1: a length of 1
  // with frames of 0.4 gives 0, 0.4, 0.8 and 1.2. The exact end rotation is therefore set after
  // the loop.
  while (_t <= 1) {
    _t = _currentTime / length;
    wheel->SetLocalRotation(engine::Quaternion::LerpUnclamped(_startRotation, _endRotation, curve.Evaluate(_t)));
    _currentTime += time().DeltaTime();
    co_await engine::WaitEndOfFrame{};
  }
  wheel->SetLocalRotation(_endRotation);
  _t = _currentTime = 0;
  if (_callback) {
    // Emptying the member before the call lets the callback install a new one for the next spin
    // without it being wiped afterwards.
    std::function<void()> callback = std::move(_callback);
    _callback = nullptr;
    callback();
  }
  for (const auto& handle : _carouselItems) {
    CarouselItem* item = handle.Get();
    if (!item || item->HandRank() != rank) continue;
    item->Callback()();
    while (item && !item->AnimationFinished()) {
      co_await engine::WaitEndOfFrame{};
      // The item may be destroyed during the wait, so its pointer is fetched again after each
      // frame.
      item = handle.Get();
    }
    if (item) item->SetAnimationFinished(false);
    co_await engine::NextFrame{};
    break;
  }
  co_await engine::NextFrame{};
}
