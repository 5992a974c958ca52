#pragma once
// A text input field.
//
// - A click (or selection) focuses the field; while focused it takes the text typed on the
//   keyboard and the editing keys (Backspace, Delete, arrows, Home, End; with Shift they extend
//   the selection, with Ctrl the arrows, Backspace and Delete go by words; Ctrl+A selects all,
//   Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the clipboard, never a password's
//   text). Typing, pasting or deleting replaces the selection. Return submits
//   (single line, or multi-line-submit) or breaks the line (multi-line-newline), Escape restores
//   the text it had when focused. Losing focus (deselection, submit, Escape,
//   `DeactivateInputField`) invokes `onEndEdit`.
// - Every typed character passes the validation hook when one is set (it returns the character
//   to insert, or 0 to reject it), otherwise the content type's validation. The zero character,
//   control characters and (on single-line fields) line breaks are always rejected, as are
//   characters beyond the character limit (each refused at the limit invokes `onLimitReached`).
//   `SetText` validates the same way.
// - The text component shows the text (asterisks for password types) with rich text off; the
//   placeholder graphic is enabled exactly while the text is empty. A single-line field's text
//   stays on one line (its component does not wrap) and, wider than the component, scrolls: the
//   component shows the whole characters that fit around the caret, with up to a quarter of
//   its width of text on either side of the caret where there is any (`DisplayedText` is the
//   whole text, `ShownText` that part). While focused, a blinking caret ("Caret", a thin image
//   beside the text component) marks the caret and a tinted band ("Selection") the selection.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public IKeyboardHandler {
 public:
  enum class ContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom
  };
  enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
  using ValidateInput =
      std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

  ValidateInput onValidateInput;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  UIEvent<const std::string&> onSubmit;
  UIEvent<int> onLimitReached;  // the character limit

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  Label* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Label* label);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* g);

  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType t);
  CharacterValidation GetCharacterValidation() const { return validation_; }
  void SetCharacterValidation(CharacterValidation v);  // content type becomes Custom
  LineType GetLineType() const { return lineType_; }
  void SetLineType(LineType t) { lineType_ = t; }
  int CharacterLimit() const { return limit_; }
  void SetCharacterLimit(int limit);  // 0: none
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool IsPassword() const { return password_; }
  char32_t AsteriskChar() const { return asterisk_; }
  void SetAsteriskChar(char32_t c) { asterisk_ = c; }

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  int CaretPosition() const { return caret_; }
  void SetCaretPosition(int pos);  // clears the selection
  // The selection as code-point indices [begin, end); empty when begin == end.
  int SelectionBegin() const { return std::min(anchor_, caret_); }
  int SelectionEnd() const { return std::max(anchor_, caret_); }
  std::string SelectedText() const;
  void SelectAll();
  // Types the characters at the caret, as the keyboard would (focus not needed).
  void InsertText(std::string_view utf8);
  // An editing key, as the keyboard would; without modifiers, Ctrl and Shift are those the
  // world's input saw held when the key went down.
  void ProcessKey(KeyCode key);
  void ProcessKey(KeyCode key, bool control, bool shift);
  std::string DisplayedText() const;
  // What the text component shows: the part of the displayed text that fits, around the caret.
  std::string ShownText() const;
  SceneObject* CaretObject() const { return caret_object_.Get(); }
  SceneObject* SelectionObject() const { return selection_object_.Get(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnTextInput(char32_t c) override;
  void OnKeyPressed(KeyCode key) override;

 protected:
  void OnEnabled() override;
  void OnFrame() override;

 private:
  char32_t Validate(const std::u32string& text, int pos, char32_t c) const;
  bool Append(char32_t c);
  // Removes the selection; false when it was empty.
  bool EraseSelection(std::u32string& t);
  void Changed(const std::u32string& t);
  void Assign(std::u32string text, bool notify);
  void Refresh();
  void PlaceCaret();
  std::u32string Decoded() const;

  std::string text_;
  std::string original_;
  Handle<Label> textComponent_;
  Handle<Graphic> placeholder_;
  ContentType contentType_ = ContentType::Standard;
  CharacterValidation validation_ = CharacterValidation::None;
  LineType lineType_ = LineType::SingleLine;
  int limit_ = 0;
  bool readOnly_ = false;
  bool password_ = false;
  char32_t asterisk_ = '*';
  bool focused_ = false;
  int caret_ = 0;
  int anchor_ = 0;  // the selection's other end
  int scroll_ = 0;  // first code point shown
  std::string shown_;
  float blink_ = 0;
  Handle<SceneObject> caret_object_;
  Handle<SceneObject> selection_object_;
};

}  // namespace engine
