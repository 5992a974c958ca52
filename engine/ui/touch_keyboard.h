#pragma once
// The on-screen keyboard of a touch device, one per world: a request opens it with a start
// text, a layout and a character limit; while it is visible the world's typed text and keys go
// into it (Backspace deletes, Return or Enter closes it done, Escape cancels). A number pad
// takes digits only. On a desktop the physical keyboard stands in for it.

#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

class World;

class TouchScreenKeyboard {
 public:
  enum class Type { Default, NumberPad };
  enum class Status { Visible, Done, Canceled };

  explicit TouchScreenKeyboard(World& world);
  ~TouchScreenKeyboard();
  TouchScreenKeyboard(const TouchScreenKeyboard&) = delete;
  TouchScreenKeyboard& operator=(const TouchScreenKeyboard&) = delete;

  static TouchScreenKeyboard& Of(World& world);

  // Opens (or reopens) the keyboard; `characterLimit` 0 means none.
  void Open(std::string_view text, Type type, int characterLimit = 0);
  bool Active() const { return status_ == Status::Visible && opened_; }
  // Meaningful once opened; Done or Canceled after it closed.
  Status GetStatus() const { return status_; }
  bool WasOpened() const { return opened_; }
  std::string Text() const;
  Type KeyboardType() const { return type_; }
  int CharacterLimit() const { return limit_; }

 private:
  void Update();

  World& world_;
  EventToken token_ = 0;
  std::u32string text_;
  Type type_ = Type::Default;
  int limit_ = 0;
  Status status_ = Status::Canceled;
  bool opened_ = false;
};

}  // namespace engine
