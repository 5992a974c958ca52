#pragma once
// A camera: projects world points to the screen and screen points back into rays. It looks
// along its object's forward axis (+z) from its world position; the renderer draws canvases in
// camera and world-space modes through it, and the event system hit-tests through it.
//
// - Perspective (vertical field of view in degrees) or orthographic (half the view height).
// - The aspect is the pixel rectangle's width / height unless set; a zero-height screen reads
//   as aspect 1.
// - Screen points are pixels with the origin at the bottom-left; viewport points run from 0 to 1
//   over the camera's pixel rectangle; the z of a projected point is its depth along forward.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

struct Ray {
  Vector3 origin{};
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = mathf::Clamp(degrees, 0.01f, 179.0f); }
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetClipPlanes(float nearClip, float farClip) {
    near_ = nearClip;
    far_ = farClip;
  }
  // Negative: follow the pixel rectangle.
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = -1; }
  float Aspect() const;
  // Normalised viewport rectangle on the screen (default: the whole screen).
  Rect ViewportRect() const { return viewport_; }
  void SetViewportRect(Rect r) { viewport_ = r; }
  Rect PixelRect() const;
  int Depth() const { return depth_; }
  void SetDepth(int depth) { depth_ = depth; }
  // The layers the camera sees, one bit per layer (all by default). Reports read it; canvases
  // draw whatever their layer.
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  // The main camera of its world is the first enabled one marked main, else the first enabled.
  bool IsMain() const { return isMain_; }
  void SetMain(bool main) { isMain_ = main; }

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // `viewport.z` / `screen.z` is the distance along forward.
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const;

  static Camera* Main();  // of World::Current()
  static Camera* MainOf(World& world);

 private:
  Vector2 ScreenToViewport(Vector2 screen) const;
  float fieldOfView_ = 60;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float near_ = 0.3f, far_ = 1000;
  float aspect_ = -1;
  Rect viewport_{0, 0, 1, 1};
  int depth_ = 0;
  bool isMain_ = false;
  uint32_t cullingMask_ = 0xFFFFFFFFu;
};

}  // namespace engine
