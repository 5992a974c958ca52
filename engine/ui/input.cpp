/*
 * Collects keyboard, text and pointer input for a world and turns it into per-frame state. The
 * injection methods only append to queue_; Update, run by the world's input pass, clears the last
 * frame's results, offers each queued event to the gate and applies what is left, pointers through
 * ApplyPointer. Queries read the resulting state without changing it, so their answers hold until
 * the next pass. Input forwards the common queries to the current world's InputState, and the
 * clipboard functions use installed handlers or a string kept here.
 */
#include "engine/ui/input.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/unicode.h"

namespace engine {

namespace {
struct Clipboard {
  std::function<void(const std::string&)> set;
  std::function<std::string()> get;
  std::string own;
};
// The instance is built on the first call, so the clipboard functions do not depend on static
// initialization order.
Clipboard& TheClipboard() {
  static Clipboard clipboard;
  return clipboard;
}
}  // namespace

void SetClipboardHandlers(std::function<void(const std::string&)> set, std::function<std::string()> get) {
  TheClipboard().set = std::move(set);
  TheClipboard().get = std::move(get);
}

void SetClipboardText(const std::string& text) {
  Clipboard& c = TheClipboard();
  // With a handler installed the text goes only to the handler, and own keeps its earlier value.
  if (c.set) c.set(text);
  else c.own = text;
}

std::string ClipboardText() {
  Clipboard& c = TheClipboard();
  return c.get ? c.get() : c.own;
}


const char* KeyName(KeyCode key) {
  static const char* const kNames[] = {
      "None",     "A",        "B",        "C",         "D",           "E",           "F",
      "G",        "H",        "I",        "J",         "K",           "L",           "M",
      "N",        "O",        "P",        "Q",         "R",           "S",           "T",
      "U",        "V",        "W",        "X",         "Y",           "Z",           "Alpha0",
      "Alpha1",   "Alpha2",   "Alpha3",   "Alpha4",    "Alpha5",      "Alpha6",      "Alpha7",
      "Alpha8",   "Alpha9",   "Escape",   "Return",    "KeypadEnter", "Backspace",   "Delete",
      "Tab",      "Space",    "UpArrow",  "DownArrow", "LeftArrow",   "RightArrow",  "Home",
      "End",      "PageUp",   "PageDown", "LeftShift", "RightShift",  "LeftControl", "RightControl",
      "LeftAlt",  "RightAlt", "F1",       "F2",        "F3",          "F4",          "F5",
      "F6",       "F7",       "F8",       "F9",        "F10",         "F11",         "F12",
      "BackQuote"};
  // The assertion compares only the number of names with the enum, so a new key must also get its
  // name at the matching position.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(KeyCode::Count));
  int i = static_cast<int>(key);
  return (i >= 0 && i < static_cast<int>(KeyCode::Count)) ? kNames[i] : "None";
}

InputState::InputState(World& world) {
  // The lambda keeps a raw pointer to this object, which must therefore stay at one address while
  // it is registered.
  world.inputPass.Add([this] { Update(); }, this);
}

InputState& InputState::Of(World& world) {
  return world.Service<InputState>();
}

void InputState::KeyDown(KeyCode key) {
  queue_.push_back({Queued::Kind::KeyDown, key, {}, {}});
}
void InputState::KeyUp(KeyCode key) {
  queue_.push_back({Queued::Kind::KeyUp, key, {}, {}});
}
// Decoding here means that the caller's bytes need not outlive the call, and that text lengths in
// events count code points, not bytes.
void InputState::TypeText(std::string_view utf8) {
  queue_.push_back({Queued::Kind::Text, KeyCode::None, ui_text::DecodeUtf8(utf8), {}});
}
void InputState::PointerDown(int id, Vector2 p) {
  queue_.push_back(
      {Queued::Kind::Pointer, KeyCode::None, {}, {PointerInput::Kind::Down, id, p, {}}});
}
void InputState::PointerMove(int id, Vector2 p) {
  queue_.push_back(
      {Queued::Kind::Pointer, KeyCode::None, {}, {PointerInput::Kind::Move, id, p, {}}});
}
void InputState::PointerUp(int id, Vector2 p) {
  queue_.push_back({Queued::Kind::Pointer, KeyCode::None, {}, {PointerInput::Kind::Up, id, p, {}}});
}
void InputState::Scroll(Vector2 p, Vector2 delta) {
  queue_.push_back({Queued::Kind::Pointer,
                    KeyCode::None,
                    {},
                    {PointerInput::Kind::Scroll, kMouseLeft, p, delta}});
}
void InputState::Tap(Vector2 p, int id) {
  PointerDown(id, p);
  PointerUp(id, p);
}

// KeyCode::None is 0 and is refused along with out-of-range values, so a key that passes is an
// index from 1 to Count - 1.
static bool ValidKey(KeyCode key) {
  int i = static_cast<int>(key);
  return i > 0 && i < static_cast<int>(KeyCode::Count);
}

bool InputState::GetKey(KeyCode key) const {
  return ValidKey(key) && held_[static_cast<int>(key)];
}
bool InputState::GetKeyDown(KeyCode key) const {
  return ValidKey(key) && down_[static_cast<int>(key)];
}
// The mask is stored at the press and survives the release until the key next goes down; it is 0
// for a key never pressed.
bool InputState::ControlWith(KeyCode key) const {
  return ValidKey(key) && (downModifiers_[static_cast<int>(key)] & kControl);
}
bool InputState::ShiftWith(KeyCode key) const {
  return ValidKey(key) && (downModifiers_[static_cast<int>(key)] & kShift);
}
bool InputState::GetKeyUp(KeyCode key) const {
  return ValidKey(key) && up_[static_cast<int>(key)];
}
bool InputState::AnyKey() const {
  return std::find(held_.begin(), held_.end(), true) != held_.end();
}
bool InputState::AnyKeyDown() const {
  return !keysDownOrder_.empty();
}

bool InputState::GetMouseButton(int button) const {
  if (button < 0 || button > 2) return false;
  // An ended primary touch keeps its id for the rest of the frame, so its phase decides. When no
  // live touch matches, the mouse button answers.
  if (button == 0 && primaryTouch_ >= 0) {
    for (auto& t : touches_)
      if (t.id == primaryTouch_ && t.phase != TouchPhase::Ended) return true;
  }
  return mouseHeld_[button];
}

bool InputState::GetMouseButtonDown(int button) const {
  if (button < 0 || button > 2) return false;
  return mouseDown_[button] || (button == 0 && primaryTouchDown_);
}

bool InputState::GetMouseButtonUp(int button) const {
  if (button < 0 || button > 2) return false;
  return mouseUp_[button] || (button == 0 && primaryTouchUp_);
}

bool InputState::PointerHeld(int id) const {
  // Mouse ids map to array indexes by -id - 1: -1, -2 and -3 become 0, 1 and 2.
  if (id < 0) return id >= -3 && mouseHeld_[-id - 1];
  for (auto& t : touches_)
    if (t.id == id) return t.phase != TouchPhase::Ended;
  return false;
}

Vector2 InputState::PointerPositionOf(int id) const {
  if (id < 0) return mousePosition_;
  for (auto& t : touches_)
    if (t.id == id) return t.position;
  return {};
}

Touch InputState::GetTouch(int index) const {
  // The index is a place in touches_, not a finger id, and can shift between frames as ended
  // touches are erased. Out of range gives a default Touch.
  if (index < 0 || index >= TouchCount()) return {};
  auto& t = touches_[index];
  return {t.id, t.position, t.delta, t.phase};
}

// The result points into touches_ and holds only until that vector next grows or loses an element.
InputState::TouchState* InputState::FindTouch(int id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

// Updates the state for one event and appends it to pointerEvents_ only when it is accepted;
// Update compares the size to tell the two cases apart.
void InputState::ApplyPointer(const PointerInput& p) {
  using K = PointerInput::Kind;
  if (p.kind == K::Scroll) {
    // Several scrolls in a frame add up. They move the mouse position but not
    // lastPrimaryPosition_.
    scroll_ += p.scrollDelta;
    mousePosition_ = p.position;
    pointerEvents_.push_back(p);
    return;
  }
  if (p.pointerId < 0) {
    int b = -p.pointerId - 1;
    if (b > 2) return;
    mousePosition_ = p.position;
    lastPrimaryPosition_ = p.position;
    if (p.kind == K::Down) {
      // A Down for a button already held, like an Up for one not held, sets no flag and records no
      // event; only the positions have been updated by then.
      if (mouseHeld_[b]) return;
      mouseHeld_[b] = true;
      mouseDown_[b] = true;
    } else if (p.kind == K::Up) {
      if (!mouseHeld_[b]) return;
      mouseHeld_[b] = false;
      mouseUp_[b] = true;
    }
    pointerEvents_.push_back(p);
    return;
  }
  // A touch.
  auto dropped = std::find(droppedTouches_.begin(), droppedTouches_.end(), p.pointerId);
  if (dropped != droppedTouches_.end()) {
    // A dropped touch stays refused until its own Up, which is swallowed too, even if the touch
    // that blocked it has ended meanwhile.
    if (p.kind == K::Up) droppedTouches_.erase(dropped);
    return;
  }
  TouchState* t = FindTouch(p.pointerId);
  // An ended touch stays listed until the next pass, so finding an entry is not enough to call it
  // live.
  bool live = t && t->phase != TouchPhase::Ended;
  if (p.kind == K::Down) {
    if (live) return;
    bool otherDown = std::any_of(touches_.begin(), touches_.end(),
                                 [](const TouchState& s) { return s.phase != TouchPhase::Ended; });
    if (otherDown && !multiTouch_) {
      droppedTouches_.push_back(p.pointerId);
      return;
    }
    // The id ended and came down again within one frame; its entry is reused so that touches_
    // holds each id once.
    if (t) {
      *t = {p.pointerId, p.position, {}, TouchPhase::Began};
    } else {
      touches_.push_back({p.pointerId, p.position, {}, TouchPhase::Began});
    }
    // Only a touch that comes down alone becomes primary. One that is still down when the primary
    // lifts is not promoted.
    if (!otherDown) {
      primaryTouch_ = p.pointerId;
      primaryTouchDown_ = true;
    }
  } else {
    if (!live) return;
    // Deltas add up over the frame: moves from x = 10 to 14 and then to 17 give 7.
    t->delta = t->delta + (p.position - t->position);
    t->position = p.position;
    if (p.kind == K::Up) {
      t->phase = TouchPhase::Ended;
      if (p.pointerId == primaryTouch_) primaryTouchUp_ = true;
    } else if (t->phase != TouchPhase::Began) {
      // A touch that began this frame stays Began even when it has moved, so readers do not miss
      // its start.
      t->phase = TouchPhase::Moved;
    }
  }
  if (p.pointerId == primaryTouch_) lastPrimaryPosition_ = p.position;
  pointerEvents_.push_back(p);
}

// Per-frame results are cleared first, while held keys, held buttons and live touches carry over.
// The processed event comes last, when the queries already show the whole frame.
void InputState::Update() {
  down_.fill(false);
  up_.fill(false);
  keysDownOrder_.clear();
  text_.clear();
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  primaryTouchDown_ = primaryTouchUp_ = false;
  scroll_ = {};
  pointerEvents_.clear();
  events_.clear();
  // Touches that ended last frame are gone; the others are stationary until they move.
  std::erase_if(touches_, [](const TouchState& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = {};
  }
  if (primaryTouch_ >= 0 && !FindTouch(primaryTouch_)) primaryTouch_ = -1;

  // The queue's memory goes back and forth between the two lists: applying input allocates
  // nothing once they have grown.
  applying_.clear();
  // Input injected during this pass, by the gate or a listener, lands in the emptied queue_ and
  // waits for the next pass; the list being walked does not change.
  applying_.swap(queue_);
  for (auto& q : applying_) {
    if (gate_) {
      bool taken = false;
      switch (q.kind) {
        case Queued::Kind::KeyDown:
        case Queued::Kind::KeyUp:
          taken = gate_->TakeKey(q.key, q.kind == Queued::Kind::KeyDown);
          break;
        case Queued::Kind::Text:
          taken = gate_->TakeText(q.text);
          break;
        case Queued::Kind::Pointer:
          taken = gate_->TakePointer(q.pointer);
          break;
      }
      if (taken) continue;
    }
    switch (q.kind) {
      case Queued::Kind::KeyDown:
        // A key down that repeats while the key is held is ignored, so one long hold counts as one
        // press.
        if (ValidKey(q.key) && !held_[static_cast<int>(q.key)]) {
          held_[static_cast<int>(q.key)] = true;
          down_[static_cast<int>(q.key)] = true;
          keysDownOrder_.push_back(q.key);
          events_.push_back({InputEvent::Kind::KeyDown, q.key, 0, 0});
          auto held = [&](KeyCode k) { return held_[static_cast<int>(k)]; };
          // Modifiers are read as they stand at this point of the queue: for Ctrl down, A down,
          // Ctrl up in one frame, A still records kControl.
          downModifiers_[static_cast<int>(q.key)] =
              ((held(KeyCode::LeftControl) || held(KeyCode::RightControl)) ? kControl : 0) |
              ((held(KeyCode::LeftShift) || held(KeyCode::RightShift)) ? kShift : 0);
        }
        break;
      case Queued::Kind::KeyUp:
        if (ValidKey(q.key) && held_[static_cast<int>(q.key)]) {
          held_[static_cast<int>(q.key)] = false;
          up_[static_cast<int>(q.key)] = true;
        }
        break;
      case Queued::Kind::Text:
        if (q.text.empty()) break;
        // The start index is taken before the text is appended: "ab" followed by "c" gives (0, 2)
        // and then (2, 1).
        events_.push_back({InputEvent::Kind::Text, KeyCode::None, static_cast<int>(text_.size()),
                           static_cast<int>(q.text.size())});
        text_ += q.text;
        break;
      case Queued::Kind::Pointer: {
        // The old size is also the index that the event gets if it is accepted.
        const size_t applied = pointerEvents_.size();
        ApplyPointer(q.pointer);
        if (pointerEvents_.size() > applied)
          events_.push_back(
              {InputEvent::Kind::Pointer, KeyCode::None, static_cast<int>(applied), 1});
        break;
      }
    }
  }
  processed.Invoke();
}

// Gives null without a current world, which each Input method tests before asking.
static InputState* CurrentInput() {
  World* w = World::Current();
  return w ? &InputState::Of(*w) : nullptr;
}

bool Input::GetKey(KeyCode key) {
  auto* s = CurrentInput();
  return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
  auto* s = CurrentInput();
  return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  auto* s = CurrentInput();
  return s && s->GetKeyUp(key);
}
bool Input::GetMouseButton(int b) {
  auto* s = CurrentInput();
  return s && s->GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
  auto* s = CurrentInput();
  return s && s->GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
  auto* s = CurrentInput();
  return s && s->GetMouseButtonUp(b);
}
Vector2 Input::PointerPosition() {
  auto* s = CurrentInput();
  return s ? s->PointerPosition() : Vector2{};
}
int Input::TouchCount() {
  auto* s = CurrentInput();
  return s ? s->TouchCount() : 0;
}

}  // namespace engine
