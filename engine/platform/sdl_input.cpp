/*
 * Sends each SDL event through one switch in `Handle`, which feeds the world's `InputState` or
 * sets the world's focus. Mouse positions pass through `ToScreen`, which reads the scale and
 * height stored by `SetWindowMetrics`, so that call has to come before the first mouse event and
 * again whenever the window or drawable size changes. The last converted position is kept, because
 * wheel events are placed there.
 */
#include "engine/platform/sdl_input.h"

#include <SDL2/SDL.h>

#include "engine/core/world.h"

namespace engine {

SdlInputBridge::SdlInputBridge(World& world) : world_(world) {}

// A 540-point window on a 1080-pixel drawable gives a scale of 2. A zero window size falls back to
// 1 instead of dividing by zero.
void SdlInputBridge::SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth,
                                      int pixelHeight) {
  scaleX_ = windowWidth > 0 ? static_cast<float>(pixelWidth) / windowWidth : 1.0f;
  scaleY_ = windowHeight > 0 ? static_cast<float>(pixelHeight) / windowHeight : 1.0f;
  pixelHeight_ = pixelHeight;
}

// With height 960 and scale 1, window y 0 becomes 959 and y 959 becomes 0.
Vector2 SdlInputBridge::ToScreen(float windowX, float windowY) const {
  return {windowX * scaleX_, static_cast<float>(pixelHeight_ - 1) - windowY * scaleY_};
}

KeyCode SdlInputBridge::KeyFromScancode(int scancode) {
  auto sc = static_cast<SDL_Scancode>(scancode);
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  // SDL orders the digit row 1..9, 0.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_HOME:
      return KeyCode::Home;
    case SDL_SCANCODE_END:
      return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
      return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyCode::PageDown;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_GRAVE:
      return KeyCode::BackQuote;
    default:
      return KeyCode::None;
  }
}

namespace {
// Returns 0 for buttons without a pointer, such as side buttons, so none of the three pointer ids
// may be 0.
int PointerOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}
}  // namespace

bool SdlInputBridge::Handle(const SDL_Event& e) {
  InputState& input = InputState::Of(world_);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int id = PointerOf(e.button.button);
      if (id == 0) return false;
      lastMouse_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.PointerDown(id, lastMouse_);
      else
        input.PointerUp(id, lastMouse_);
      return true;
    }
    case SDL_MOUSEMOTION:
      lastMouse_ = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input.PointerMove(kMouseLeft, lastMouse_);
      return true;
    case SDL_MOUSEWHEEL: {
      float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
      // SDL reports a flipped wheel with reversed signs; negating both axes undoes that, so a dy
      // of -1.5 scrolls as 1.5.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
      input.Scroll(lastMouse_, {dx, dy});
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A repeat counts as handled although nothing is forwarded. Holding a letter can still type
      // it repeatedly, since text arrives as separate events.
      if (e.key.repeat) return true;
      KeyCode key = KeyFromScancode(e.key.keysym.scancode);
      if (key == KeyCode::None) return false;
      if (e.type == SDL_KEYDOWN)
        input.KeyDown(key);
      else
        input.KeyUp(key);
      return true;
    }
    case SDL_TEXTINPUT:
      input.TypeText(e.text.text);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        world_.SetFocus(true);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        world_.SetFocus(false);
        return true;
      }
      // Resizes end here too, unhandled: the owner of the window has to pass the new sizes to
      // `SetWindowMetrics`.
      return false;
    default:
      return false;
  }
}

}  // namespace engine
