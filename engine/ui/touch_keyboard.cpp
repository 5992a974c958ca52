/*
 * Turns the world's typed characters and key presses into the text of one request. The constructor
 * subscribes `Update` to the input state's `processed` event, `Open` resets text and status, and
 * later events edit `text_` until a closing key changes the status. The text is held as code
 * points, so the limit and Backspace count those, not bytes.
 */
#include "engine/ui/touch_keyboard.h"

#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/unicode.h"

namespace engine {

TouchScreenKeyboard::TouchScreenKeyboard(World& world) : world_(world) {
  token_ = InputState::Of(world_).processed.Add([this] { Update(); });
}

TouchScreenKeyboard::~TouchScreenKeyboard() {
  if (InputState* input = world_.FindService<InputState>()) input->processed.Remove(token_);
}

TouchScreenKeyboard& TouchScreenKeyboard::Of(World& world) {
  return world.Service<TouchScreenKeyboard>();
}

void TouchScreenKeyboard::Open(std::string_view text, Type type, int characterLimit) {
  type_ = type;
  limit_ = characterLimit > 0 ? characterLimit : 0;
  text_ = ui_text::DecodeUtf8(text);
  if (limit_ > 0 && text_.size() > static_cast<size_t>(limit_)) text_.resize(static_cast<size_t>(limit_));
  status_ = Status::Visible;
  opened_ = true;
}

std::string TouchScreenKeyboard::Text() const {
  return ui_text::EncodeUtf8(text_);
}

void TouchScreenKeyboard::Update() {
  if (!Active()) return;
  const InputState& input = InputState::Of(world_);
  for (char32_t c : input.TextThisFrame()) {
    if (c < 0x20 || (type_ == Type::NumberPad && (c < U'0' || c > U'9'))) continue;
    if (limit_ > 0 && text_.size() >= static_cast<size_t>(limit_)) break;
    text_.push_back(c);
  }
  // Keys come after characters: "ab" typed together with Backspace leaves "a".
  for (KeyCode key : input.KeysDownThisFrame()) {
    if (key == KeyCode::Backspace && !text_.empty()) text_.pop_back();
    if (key == KeyCode::Return || key == KeyCode::KeypadEnter) status_ = Status::Done;
    if (key == KeyCode::Escape) status_ = Status::Canceled;
    // The first closing key wins; a later Escape in the same frame can't cancel a finished entry.
    if (status_ != Status::Visible) return;
  }
}

}  // namespace engine
