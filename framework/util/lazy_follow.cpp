/*
 * Places an object around a camera and eases it toward a goal that is recomputed on each call of
 * Follow. Follow compares the object's heading as seen from the camera with the camera's own,
 * picks one of them by the two angle limits and the remembered _state, and builds the goal from
 * it.
 */
#include "framework/util/lazy_follow.h"

#include <cmath>

#include "framework/links/link_fields.h"

const engine::TypeInfo& LazyFollow::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<LazyFollow>("LazyFollow")
                                           .With<NQLinks::LinkFields>("_anchor", "Anchor",
                                                                      &LazyFollow::_anchor)
                                           .Done();
  return type;
}

namespace {
// Heading of a horizontal direction in degrees, 0 along +z, 90 along +x.
float Heading(engine::Vector3 v) {
  const engine::Vector3 flat = engine::Vector3{v.x, 0, v.z}.Normalized();
  return std::atan2(flat.x, flat.z) * engine::mathf::kRad2Deg;
}
// |shortest signed difference| between two headings, in [0, 180].
float AngleBetween(float from, float to) {
  // fmod leaves a value between -360 and 360, and one correction brings it into the half circle:
  // from 170 to -170 gives -340, then 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::fabs(d);
}
}  // namespace

void LazyFollow::OnEnabled() {
  // The flag stays set if Follow returns early, so the jump to the goal happens on the first later
  // call that has an anchor and a camera and is not locked.
  _isFirstFrame = true;
  Follow();
}

void LazyFollow::Follow() {
  engine::SceneObject* anchor = _anchor.Get();
  if (_isLocked || !anchor) return;
  engine::Camera* cam = _alternativeCamera.Get();
  if (!cam) cam = engine::Camera::MainOf(world());
  if (!cam) return;

  const engine::Vector3 camPos = cam->Owner()->Position();
  const float target = Heading(cam->Owner()->Forward());
  const float current = Heading(Owner()->Position() - camPos);
  const float delta = AngleBetween(current, target);
  float heading;
  if (delta < _inrangeAngle) {
    _state = State::InRange;
    heading = current;
  } else if (delta > _outofrangeAngle) {
    _state = State::OutOfRange;
    heading = target;
  } else {
    // Between the limits the last state decides: with 5 and 15, a difference of 10 keeps the
    // current heading if the object was in range, and keeps turning it if not.
    heading = _state == State::OutOfRange ? target : current;
  }

  const float h = heading * 0.017453292f;
  engine::Vector3 goal =
      camPos + engine::Vector3{_distance * std::sin(h), 0, _distance * std::cos(h)} +
      engine::Vector3{0, _height, 0};
  goal.y = std::max(anchor->Position().y + _minHeight, goal.y);

  if (_isFirstFrame) {
    Owner()->SetPosition(goal);
    _isFirstFrame = false;
    return;
  }
  const float dt = time().DeltaTime();
  if (dt <= 0) return;
  const engine::Vector3 p = Owner()->Position();
  Owner()->SetPosition({engine::mathf::SmoothDamp(p.x, goal.x, _velocity.x, _smoothTime, dt),
                        engine::mathf::SmoothDamp(p.y, goal.y, _velocity.y, _smoothTime, dt),
                        engine::mathf::SmoothDamp(p.z, goal.z, _velocity.z, _smoothTime, dt)});
}
