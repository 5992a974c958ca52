#pragma once
// Turns SDL events into the world's input (engine/ui InputState) and focus.
//
// - Mouse buttons become pointer down/up of `kMouseLeft`, `kMouseRight`, `kMouseMiddle`; motion
//   becomes a move of `kMouseLeft` (with or without a button held); the wheel scrolls at the
//   last mouse position.
// - Positions are window points mapped to drawable pixels (high-density displays) with the
//   origin at the bottom-left: the top pixel row is y = height - 1.
// - Keys map by physical position (scancode); repeats are dropped; typed text goes to
//   `TypeText`. Window focus changes call `World::SetFocus`.

#include "engine/core/math.h"
#include "engine/ui/input.h"

union SDL_Event;

namespace engine {

class World;

class SdlInputBridge {
 public:
  explicit SdlInputBridge(World& world);

  // Window size in points and drawable size in pixels.
  void SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  // True when the event was input or focus that the bridge passed on.
  bool Handle(const SDL_Event& event);
  Vector2 ToScreen(float windowX, float windowY) const;

  // `KeyCode::None` for keys the engine does not know.
  static KeyCode KeyFromScancode(int scancode);

 private:
  World& world_;
  float scaleX_ = 1, scaleY_ = 1;
  int pixelHeight_ = 0;
  Vector2 lastMouse_{};
};

}  // namespace engine
