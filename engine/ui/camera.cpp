/*
 * Maps points between world, viewport and screen pixels, and turns screen points into rays. World
 * points first enter the owner's local space, where x and y are divided by the half extents of the
 * view; the reverse path multiplies by the same extents and then applies the owner's rotation and
 * position. Both directions share Aspect and PixelRect, so they must stay in step for round trips
 * to hold. The static lookups choose a world's main camera.
 */
#include "engine/ui/camera.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/screen.h"

namespace engine {

Rect Camera::PixelRect() const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  return {viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h};
}

float Camera::Aspect() const {
  if (aspect_ > 0) return aspect_;
  Rect r = PixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  SceneObject* o = Owner();
  // Only position and rotation are undone, so no scale is applied here; without an owner, world
  // coordinates serve as local ones.
  Vector3 local = o ? o->Rotation().Inverse() * (world - o->Position()) : world;
  float aspect = Aspect();
  float vx, vy;
  if (orthographic_) {
    vx = local.x / (orthographicSize_ * aspect);
    // With a half height of 5, a local y of 2.5 gives 0.5, which the return line maps to viewport
    // y 0.75.
    vy = local.y / orthographicSize_;
  } else {
    float half = std::tan(fieldOfView_ * 0.5f * mathf::kDeg2Rad);
    // Avoids dividing by zero in the camera's own plane. The returned z stays the true depth; it
    // is negative behind the camera, where the division also mirrors x and y, so callers need to
    // look at it.
    float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
    vx = local.x / (z * half * aspect);
    vy = local.y / (z * half);
  }
  return {0.5f + vx * 0.5f, 0.5f + vy * 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  Rect r = PixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector2 Camera::ScreenToViewport(Vector2 screen) const {
  Rect r = PixelRect();
  // An empty pixel rectangle reads as its centre instead of dividing by zero.
  return {r.width != 0 ? (screen.x - r.x) / r.width : 0.5f,
          r.height != 0 ? (screen.y - r.y) / r.height : 0.5f};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  float aspect = Aspect();
  Vector3 local;
  if (orthographic_) {
    local = {nx * orthographicSize_ * aspect, ny * orthographicSize_, viewport.z};
  } else {
    float half = std::tan(fieldOfView_ * 0.5f * mathf::kDeg2Rad);
    // The view widens with depth: at 60 degrees half is about 0.577, so at z 10 the top edge lies
    // about 5.77 above the axis.
    local = {nx * half * aspect * viewport.z, ny * half * viewport.z, viewport.z};
  }
  SceneObject* o = Owner();
  return o ? o->Position() + o->Rotation() * local : local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 v = ScreenToViewport({screen.x, screen.y});
  return ViewportToWorldPoint({v.x, v.y, screen.z});
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Vector2 v = ScreenToViewport(screen);
  Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, near_});
  Ray ray;
  if (orthographic_) {
    SceneObject* o = Owner();
    ray.origin = nearPoint;
    // Orthographic rays are parallel; only their origin changes with the screen point.
    ray.direction = o ? o->Forward() : Vector3::Forward();
  } else {
    // The same viewport point one unit deeper lies on the same line of sight, so the difference of
    // the two gives the direction, even with a near distance of 0.
    Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, near_ + 1});
    ray.origin = nearPoint;
    ray.direction = (farPoint - nearPoint).Normalized();
  }
  return ray;
}

Camera* Camera::Main() {
  World* w = World::Current();
  return w ? MainOf(*w) : nullptr;
}

// Ties follow the order FindAll returns: the first enabled camera marked main wins. Null when no
// camera is enabled.
Camera* Camera::MainOf(World& world) {
  Camera* first = nullptr;
  for (Camera* c : world.FindAll<Camera>(false)) {
    if (!c->Enabled()) continue;
    if (c->isMain_) return c;
    if (!first) first = c;
  }
  return first;
}

}  // namespace engine
