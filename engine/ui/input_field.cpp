#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/unicode.h"

namespace engine {

using ui_text::DecodeUtf8;
using ui_text::EncodeUtf8;

std::u32string InputField::Decoded() const {
  return DecodeUtf8(text_);
}

void InputField::SetContentType(ContentType t) {
  contentType_ = t;
  password_ = false;
  switch (t) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
      validation_ = CharacterValidation::None;
      break;
    case ContentType::IntegerNumber:
      validation_ = CharacterValidation::Integer;
      lineType_ = LineType::SingleLine;
      break;
    case ContentType::DecimalNumber:
      validation_ = CharacterValidation::Decimal;
      lineType_ = LineType::SingleLine;
      break;
    case ContentType::Alphanumeric:
      validation_ = CharacterValidation::Alphanumeric;
      lineType_ = LineType::SingleLine;
      break;
    case ContentType::Name:
      validation_ = CharacterValidation::Name;
      lineType_ = LineType::SingleLine;
      break;
    case ContentType::EmailAddress:
      validation_ = CharacterValidation::EmailAddress;
      lineType_ = LineType::SingleLine;
      break;
    case ContentType::Password:
      validation_ = CharacterValidation::None;
      password_ = true;
      lineType_ = LineType::SingleLine;
      break;
    case ContentType::Pin:
      validation_ = CharacterValidation::Integer;
      password_ = true;
      lineType_ = LineType::SingleLine;
      break;
    case ContentType::Custom:
      break;
  }
  Refresh();
}

void InputField::SetCharacterValidation(CharacterValidation v) {
  validation_ = v;
  contentType_ = ContentType::Custom;
}

void InputField::SetCharacterLimit(int limit) {
  limit_ = limit < 0 ? 0 : limit;
  if (limit_ > 0) {
    std::u32string t = Decoded();
    if (static_cast<int>(t.size()) > limit_) Assign(t.substr(0, limit_), true);
  }
}

void InputField::SetTextComponent(Label* label) {
  textComponent_ = label;
  if (label) {
    label->SetRichText(false);
    label->SetParseEscapes(false);
  }
  Refresh();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  Refresh();
}

char32_t InputField::Validate(const std::u32string& text, int pos, char32_t c) const {
  if (c == 0) return 0;
  if (c == '\n' || c == '\r' || c == '\t') {
    if (lineType_ == LineType::SingleLine || c == '\r') return 0;
  } else if (c < 0x20 || c == 0x7F) {
    return 0;
  }
  if (onValidateInput) return onValidateInput(EncodeUtf8(text), pos, c);
  using namespace ui_text;
  auto has = [&](char32_t x) { return text.find(x) != std::u32string::npos; };
  char32_t prev = pos > 0 && pos <= static_cast<int>(text.size()) ? text[pos - 1] : 0;
  switch (validation_) {
    case CharacterValidation::None:
      return c;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      if (IsAsciiDigit(c)) return (pos == 0 && !text.empty() && text[0] == '-') ? 0 : c;
      if (c == '-') return (pos == 0 && !has('-')) ? c : 0;
      if (c == '.' && validation_ == CharacterValidation::Decimal && !has('.')) return c;
      return 0;
    }
    case CharacterValidation::Alphanumeric:
      return (IsAsciiLetter(c) || IsAsciiDigit(c)) ? c : 0;
    case CharacterValidation::Name: {
      bool letter = IsAsciiLetter(c) || (c > 0x7F && IsWordCharacter(c));
      if (letter) {
        bool wordStart = pos == 0 || prev == ' ';
        return wordStart ? AsciiUpper(c) : AsciiLower(c);
      }
      if (c == ' ')
        return (pos > 0 && prev != ' ' &&
                (pos >= static_cast<int>(text.size()) || text[pos] != ' '))
                   ? c
                   : 0;
      if (c == '\'') return (pos > 0 && prev != ' ' && prev != '\'' && !has('\'')) ? c : 0;
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (IsAsciiLetter(c) || IsAsciiDigit(c)) return c;
      if (c == '@') return (pos > 0 && !has('@')) ? c : 0;
      if (c == '.') return (pos > 0 && prev != '.') ? c : 0;
      static const std::u32string kAllowed = U"!#$%&'*+-/=?^_`{|}~";
      return kAllowed.find(c) != std::u32string::npos ? c : 0;
    }
  }
  return c;
}

void InputField::Assign(std::u32string text, bool notify) {
  std::u32string accepted;
  for (char32_t c : text) {
    if (limit_ > 0 && static_cast<int>(accepted.size()) >= limit_) break;
    char32_t v = Validate(accepted, static_cast<int>(accepted.size()), c);
    if (v != 0) accepted.push_back(v);
  }
  std::string utf8 = EncodeUtf8(accepted);
  bool changed = utf8 != text_;
  text_ = std::move(utf8);
  caret_ = static_cast<int>(accepted.size());
  Refresh();
  if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string text) {
  Assign(DecodeUtf8(text), true);
}
void InputField::SetTextWithoutNotify(std::string text) {
  Assign(DecodeUtf8(text), false);
}

void InputField::SetCaretPosition(int pos) {
  caret_ = std::clamp(pos, 0, static_cast<int>(Decoded().size()));
}

bool InputField::Append(char32_t c) {
  if (readOnly_) return false;
  std::u32string t = Decoded();
  caret_ = std::clamp(caret_, 0, static_cast<int>(t.size()));
  if (limit_ > 0 && static_cast<int>(t.size()) >= limit_) return false;
  char32_t v = Validate(t, caret_, c);
  if (v == 0) return false;
  t.insert(t.begin() + caret_, v);
  ++caret_;
  text_ = EncodeUtf8(t);
  Refresh();
  onValueChanged.Invoke(text_);
  return true;
}

void InputField::InsertText(std::string_view utf8) {
  for (char32_t c : DecodeUtf8(utf8)) Append(c);
}

void InputField::ProcessKey(KeyCode key) {
  std::u32string t = Decoded();
  caret_ = std::clamp(caret_, 0, static_cast<int>(t.size()));
  switch (key) {
    case KeyCode::Backspace:
      if (readOnly_ || caret_ == 0) return;
      t.erase(t.begin() + caret_ - 1);
      --caret_;
      text_ = EncodeUtf8(t);
      Refresh();
      onValueChanged.Invoke(text_);
      return;
    case KeyCode::Delete:
      if (readOnly_ || caret_ >= static_cast<int>(t.size())) return;
      t.erase(t.begin() + caret_);
      text_ = EncodeUtf8(t);
      Refresh();
      onValueChanged.Invoke(text_);
      return;
    case KeyCode::LeftArrow:
      if (caret_ > 0) --caret_;
      return;
    case KeyCode::RightArrow:
      if (caret_ < static_cast<int>(t.size())) ++caret_;
      return;
    case KeyCode::Home:
      caret_ = 0;
      return;
    case KeyCode::End:
      caret_ = static_cast<int>(t.size());
      return;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      if (lineType_ == LineType::MultiLineNewline) {
        Append('\n');
        return;
      }
      onSubmit.Invoke(text_);
      DeactivateInputField();
      return;
    case KeyCode::Escape:
      if (focused_) {
        Assign(DecodeUtf8(original_), true);
        DeactivateInputField();
      }
      return;
    default:
      return;
  }
}

void InputField::ActivateInputField() {
  if (!IsActiveAndEnabled() || !IsInteractable() || focused_) return;
  focused_ = true;
  original_ = text_;
  caret_ = static_cast<int>(Decoded().size());
  Select();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

std::string InputField::DisplayedText() const {
  if (!password_) return text_;
  std::u32string stars(Decoded().size(), asterisk_);
  return EncodeUtf8(stars);
}

void InputField::Refresh() {
  if (Label* l = textComponent_.Get()) l->SetText(DisplayedText());
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::OnTextInput(char32_t c) {
  if (focused_) Append(c);
}

void InputField::OnKeyPressed(KeyCode key) {
  if (focused_) ProcessKey(key);
}

void InputField::OnEnabled() {
  Selectable::OnEnabled();
  Refresh();
}

}  // namespace engine
