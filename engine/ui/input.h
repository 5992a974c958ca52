#pragma once
// Keyboard and pointer input of one world, injected by tests or by the window layer.
//
// - Injected events are queued and applied, in the order they came, at the start of the next
//   frame's input pass (`EventsThisFrame` keeps that order across keys, text and pointers).
//   Queries answer for the current frame: "held", "pressed this frame" and "released this
//   frame". A key pressed and released within one frame reads as pressed and released this
//   frame, and not held.
// - Positions are screen pixels with the origin at the bottom-left corner (the window layer
//   flips y). Pointer ids: `kMouseLeft` (-1), `kMouseRight` (-2), `kMouseMiddle` (-3) for the mouse
//   buttons, 0 and up for touches. The primary pointer is the left mouse button or the first
//   touch (`GetMouseButton(0)` reports either).
// - Multi-touch is off by default: while one touch is down, other touches are dropped until
//   they end.
// - After applying a frame's input, `processed` is raised; the event system hooks there.
// - `Input` answers the same questions for `World::Current()` (nothing is held without one).

#include <cstdint>
#include <functional>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

class World;

// clang-format off
enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Escape, Return, KeypadEnter, Backspace, Delete, Tab, Space,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BackQuote,
  Count
};
// clang-format on

// "A", "Escape", "Alpha1"...; "None" for values out of range.
const char* KeyName(KeyCode key);

// The clipboard: the system's once the window layer installs it, else one of the process.
void SetClipboardHandlers(std::function<void(const std::string&)> set, std::function<std::string()> get);
void SetClipboardText(const std::string& text);
std::string ClipboardText();

inline constexpr int kMouseLeft = -1;
inline constexpr int kMouseRight = -2;
inline constexpr int kMouseMiddle = -3;

struct PointerInput {
  enum class Kind { Down, Move, Up, Scroll };
  Kind kind = Kind::Move;
  int pointerId = kMouseLeft;
  Vector2 position{};
  Vector2 scrollDelta{};
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One event applied this frame: a key that went down, typed text ([index, index + length) of
// `TextThisFrame`) or a pointer event (`index` into `PointerEventsThisFrame`).
struct InputEvent {
  enum class Kind { KeyDown, Text, Pointer };
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  int index = 0;
  int length = 0;
};

struct Touch {
  int fingerId = 0;
  Vector2 position{};
  Vector2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};

// Sees the queued input before the world does (`InputState::SetGate`).
class InputGate {
 public:
  virtual ~InputGate() = default;
  // True: the event is taken and does not reach the world's input.
  virtual bool TakePointer(const PointerInput& pointer) = 0;
  virtual bool TakeKey(KeyCode key, bool down) = 0;
  virtual bool TakeText(const std::u32string& text) = 0;
};

class InputState {
 public:
  explicit InputState(World& world);
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  static InputState& Of(World& world);

  // --- injection (applied in the next input pass)
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void TypeText(std::string_view utf8);
  void PointerDown(int pointerId, Vector2 position);
  void PointerMove(int pointerId, Vector2 position);  // a mouse moves without a button too
  void PointerUp(int pointerId, Vector2 position);
  void Scroll(Vector2 position, Vector2 delta);
  // Down and up at the same place (one tap within one frame).
  void Tap(Vector2 position, int pointerId = kMouseLeft);

  // One gate sees each queued event first, in order, as the input pass applies it; what it
  // takes never reaches this input (the GUI pass takes what its windows want). Null: none.
  void SetGate(InputGate* gate) { gate_ = gate; }
  InputGate* Gate() const { return gate_; }

  // --- settings
  bool MousePresent() const { return mousePresent_; }
  void SetMousePresent(bool present) { mousePresent_ = present; }
  bool MultiTouchEnabled() const { return multiTouch_; }
  void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }

  // --- keyboard
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool AnyKey() const;
  bool AnyKeyDown() const;
  // Keys pressed this frame, in the order they came.
  const std::vector<KeyCode>& KeysDownThisFrame() const { return keysDownOrder_; }
  // Whether Ctrl / Shift were held when the key last went down (a quick Ctrl+A may be pressed
  // and released within one frame).
  bool ControlWith(KeyCode key) const;
  bool ShiftWith(KeyCode key) const;
  // Text typed this frame.
  const std::u32string& TextThisFrame() const { return text_; }

  // --- pointers
  // Button 0: the left mouse button or the first touch; 1: right; 2: middle.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  bool PrimaryHeld() const { return GetMouseButton(0); }
  bool PrimaryPressedThisFrame() const { return GetMouseButtonDown(0); }
  bool PrimaryReleasedThisFrame() const { return GetMouseButtonUp(0); }
  // Where the primary pointer (mouse or first touch) was last seen, in screen pixels.
  Vector2 PointerPosition() const { return lastPrimaryPosition_; }
  Vector2 MousePosition() const { return mousePosition_; }
  bool PointerHeld(int pointerId) const;
  Vector2 PointerPositionOf(int pointerId) const;
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int index) const;
  Vector2 ScrollDeltaThisFrame() const { return scroll_; }
  // The pointer events applied this frame, in order (dropped touches excluded).
  const std::vector<PointerInput>& PointerEventsThisFrame() const { return pointerEvents_; }
  // Key presses, text and pointer events applied this frame, interleaved in the order they came
  // (a frame under load holds several keys and a click).
  const std::vector<InputEvent>& EventsThisFrame() const { return events_; }

  Event<> processed;

  // Applies the queued input; the world's input pass calls it.
  void Update();

 private:
  struct Queued {
    enum class Kind { KeyDown, KeyUp, Text, Pointer } kind;
    KeyCode key = KeyCode::None;
    std::u32string text;
    PointerInput pointer;
  };
  struct TouchState {
    int id;
    Vector2 position, delta;
    TouchPhase phase;
  };
  void ApplyPointer(const PointerInput& p);
  TouchState* FindTouch(int id);

  static constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
  std::vector<Queued> queue_;
  std::vector<Queued> applying_;  // the queue being applied
  std::array<bool, kKeyCount> held_{};
  std::array<bool, kKeyCount> down_{};
  std::array<bool, kKeyCount> up_{};
  static constexpr uint8_t kControl = 1, kShift = 2;
  std::array<uint8_t, kKeyCount> downModifiers_{};
  std::vector<KeyCode> keysDownOrder_;
  std::u32string text_;
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vector2 mousePosition_{};
  Vector2 lastPrimaryPosition_{};
  std::vector<TouchState> touches_;
  std::vector<int> droppedTouches_;
  int primaryTouch_ = -1;
  bool primaryTouchDown_ = false, primaryTouchUp_ = false;
  Vector2 scroll_{};
  std::vector<PointerInput> pointerEvents_;
  std::vector<InputEvent> events_;
  InputGate* gate_ = nullptr;
  bool mousePresent_ = true;
  bool multiTouch_ = false;
};

// The input of `World::Current()`.
class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 PointerPosition();
  static int TouchCount();
};

}  // namespace engine
