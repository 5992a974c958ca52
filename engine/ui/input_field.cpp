/*
 * Implements an editable text field that filters and stores text, moves a caret and a selection
 * over it, and shows the part that fits its label. Typed characters reach Append, other keys
 * ProcessKey, and whole texts Assign; Append and Assign both pass characters through Validate, and
 * listeners of onValueChanged run after the display is refreshed. Refresh picks the visible slice
 * and PlaceCaret lays the caret and selection band over it. caret_ and anchor_ are code point
 * indexes into the decoded text, equal when nothing is selected. The event handlers pass
 * characters and keys on only while the field is focused.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include <fribidi.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/unicode.h"

namespace engine {

using ui_text::DecodeUtf8;
using ui_text::EncodeUtf8;

namespace {
// The caret blinks: shown for this long, then hidden for as long.
constexpr float kBlinkSeconds = 0.53f;
constexpr float kCaretWidth = 3;
// The share of the width kept in view beside the caret when the text scrolls.
constexpr float kScrollMargin = 0.25f;

// The caret's next stop by words: past the spaces, then past the word.
int WordStop(const std::u32string& t, int from, int step) {
  // In "ab  cd", going back from 6 stops at 4 and then at 0; going forward from 0 stops at 2 and
  // then at 6.
  const int n = static_cast<int>(t.size());
  int i = from;
  if (step < 0) {
    while (i > 0 && !ui_text::IsWordCharacter(t[i - 1])) --i;
    while (i > 0 && ui_text::IsWordCharacter(t[i - 1])) --i;
  } else {
    while (i < n && !ui_text::IsWordCharacter(t[i])) ++i;
    while (i < n && ui_text::IsWordCharacter(t[i])) ++i;
  }
  return i;
}
}  // namespace

std::u32string InputField::Decoded() const {
  return DecodeUtf8(text_);
}

// Masking is switched off first, so only Password and Pin end up masked. Standard and
// Autocorrected keep the current line type, and Custom keeps both validation and line type. Text
// already in the field is not validated again.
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
  // The rule no longer follows from a preset, hence Custom.
  contentType_ = ContentType::Custom;
}

void InputField::SetCharacterLimit(int limit) {
  // Zero means no limit, and negative values count as zero.
  limit_ = limit < 0 ? 0 : limit;
  if (limit_ > 0) {
    std::u32string t = Decoded();
    // Cutting goes through Assign, so the rest is validated again and the caret moves to the end.
    if (static_cast<int>(t.size()) > limit_) Assign(t.substr(0, limit_), true);
  }
}

void InputField::SetTextComponent(Label* label) {
  textComponent_ = label;
  if (label) {
    // Typed markup and escapes are to appear as typed; Refresh also needs one laid-out character
    // for each code point before it can scroll.
    label->SetRichText(false);
    label->SetParseEscapes(false);
  }
  Refresh();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  Refresh();
}

// Returns the character to insert, perhaps changed, or 0 to refuse it. The text is the one before
// insertion, with any selection already removed, and pos is where c would go.
char32_t InputField::Validate(const std::u32string& text, int pos, char32_t c) const {
  if (c == 0) return 0;
  if (c == '\n' || c == '\r' || c == '\t') {
    // Line feeds and tabs pass only in multi-line fields. A carriage return is refused everywhere,
    // so "\r\n" comes in as one "\n".
    if (lineType_ == LineType::SingleLine || c == '\r') return 0;
  } else if (c < 0x20 || c == 0x7F) {
    return 0;
  }
  // A custom check replaces the rules below, but runs after the control character filter.
  if (onValidateInput) return onValidateInput(EncodeUtf8(text), pos, c);
  using namespace ui_text;
  auto has = [&](char32_t x) { return text.find(x) != std::u32string::npos; };
  char32_t prev = pos > 0 && pos <= static_cast<int>(text.size()) ? text[pos - 1] : 0;
  switch (validation_) {
    case CharacterValidation::None:
      return c;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      // A digit may not go in front of a leading minus: with "-5", a 3 at position 0 is refused.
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
        // Position decides the case: entering "mARY ann" gives "Mary Ann".
        bool wordStart = pos == 0 || prev == ' ';
        return wordStart ? AsciiUpper(c) : AsciiLower(c);
      }
      // A space is refused at the start and beside another space on either side.
      if (c == ' ')
        return (pos > 0 && prev != ' ' &&
                (pos >= static_cast<int>(text.size()) || text[pos] != ' '))
                   ? c
                   : 0;
      // One apostrophe is allowed in the whole text, after some other character that is not a
      // space.
      if (c == '\'') return (pos > 0 && prev != ' ' && prev != '\'' && !has('\'')) ? c : 0;
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (IsAsciiLetter(c) || IsAsciiDigit(c)) return c;
      // The checks look at one character at a time, so an unfinished address such as "a@" is
      // accepted.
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
  // Each character is checked as if typed after those already accepted, and the limit counts only
  // accepted ones: "1a234" as Integer with limit 3 gives "123".
  for (char32_t c : text) {
    if (limit_ > 0 && static_cast<int>(accepted.size()) >= limit_) break;
    char32_t v = Validate(accepted, static_cast<int>(accepted.size()), c);
    if (v != 0) accepted.push_back(v);
  }
  std::string utf8 = EncodeUtf8(accepted);
  bool changed = utf8 != text_;
  text_ = std::move(utf8);
  // The caret goes to the end even when the text turns out unchanged; only the notification
  // depends on a change.
  caret_ = anchor_ = static_cast<int>(accepted.size());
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
  caret_ = anchor_ = std::clamp(pos, 0, static_cast<int>(Decoded().size()));
  Refresh();
}

std::string InputField::SelectedText() const {
  const std::u32string t = Decoded();
  const int b = std::clamp(SelectionBegin(), 0, static_cast<int>(t.size()));
  // The lower bound is b, so the length cannot become negative.
  const int e = std::clamp(SelectionEnd(), b, static_cast<int>(t.size()));
  return EncodeUtf8(t.substr(static_cast<size_t>(b), static_cast<size_t>(e - b)));
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = static_cast<int>(Decoded().size());
  Refresh();
}

// Changes only the caller's decoded copy; text_ follows when the caller hands that copy to
// Changed. The caret and anchor meet at the start of the selection, and the result is false when
// nothing was selected.
bool InputField::EraseSelection(std::u32string& t) {
  const int b = std::clamp(SelectionBegin(), 0, static_cast<int>(t.size()));
  const int e = std::clamp(SelectionEnd(), b, static_cast<int>(t.size()));
  caret_ = anchor_ = b;
  if (b == e) return false;
  t.erase(static_cast<size_t>(b), static_cast<size_t>(e - b));
  return true;
}

void InputField::Changed(const std::u32string& t) {
  text_ = EncodeUtf8(t);
  // Restarting the blink keeps the caret visible right after an edit.
  blink_ = 0;
  Refresh();
  onValueChanged.Invoke(text_);
}

bool InputField::Append(char32_t c) {
  if (readOnly_) return false;
  std::u32string t = Decoded();
  caret_ = std::clamp(caret_, 0, static_cast<int>(t.size()));
  anchor_ = std::clamp(anchor_, 0, static_cast<int>(t.size()));
  // The selection goes before the limit and the validation are checked, so a full field can still
  // be overtyped: "abc" with limit 3 and b selected takes an x and becomes "axc".
  const bool erased = EraseSelection(t);
  if (limit_ > 0 && static_cast<int>(t.size()) >= limit_) {
    // The selection stays erased even when the new character is refused, so the change must be
    // stored and reported here as well.
    if (erased) Changed(t);
    onLimitReached.Invoke(limit_);
    return false;
  }
  char32_t v = Validate(t, caret_, c);
  if (v == 0) {
    if (erased) Changed(t);
    return false;
  }
  t.insert(t.begin() + caret_, v);
  // EraseSelection left both indexes equal, so this moves both past the new character.
  caret_ = ++anchor_;
  Changed(t);
  return true;
}

void InputField::InsertText(std::string_view utf8) {
  // Each code point goes through Append by itself, with its own limit check and its own
  // onValueChanged.
  for (char32_t c : DecodeUtf8(utf8)) Append(c);
}

void InputField::ProcessKey(KeyCode key) {
  bool control = false, shift = false;
  // Only a field with an owner has a world to ask. The modifiers are those recorded at the press,
  // since Ctrl or Shift may already be up by now.
  if (Owner()) {
    const InputState& input = InputState::Of(world());
    control = input.ControlWith(key);
    shift = input.ShiftWith(key);
  }
  ProcessKey(key, control, shift);
}

void InputField::ProcessKey(KeyCode key, bool control, bool shift) {
  std::u32string t = Decoded();
  const int n = static_cast<int>(t.size());
  caret_ = std::clamp(caret_, 0, n);
  anchor_ = std::clamp(anchor_, 0, n);
  // Moves the caret, extending the selection with Shift, else collapsing it.
  auto move = [&](int to) {
    // Clamping here lets the arrow keys ask for one step beyond either end.
    caret_ = std::clamp(to, 0, n);
    if (!shift) anchor_ = caret_;
    blink_ = 0;
    Refresh();
  };
  const bool selection = anchor_ != caret_;
  switch (key) {
    case KeyCode::Backspace:
    case KeyCode::Delete: {
      if (readOnly_) return;
      // With a selection, both keys remove just that, and Ctrl makes no difference.
      if (!EraseSelection(t)) {
        const bool back = key == KeyCode::Backspace;
        if (back ? caret_ == 0 : caret_ >= n) return;
        // Ctrl+Backspace at the end of "ab cd" goes from 5 to 3, so [3, 5) is erased and "ab "
        // remains.
        const int to = control ? WordStop(t, caret_, back ? -1 : 1) : caret_ + (back ? -1 : 1);
        const int b = std::min(to, caret_), e = std::max(to, caret_);
        t.erase(static_cast<size_t>(b), static_cast<size_t>(e - b));
        caret_ = anchor_ = b;
      }
      Changed(t);
      return;
    }
    case KeyCode::LeftArrow:
      // A plain arrow drops the selection at its edge instead of taking a step: with 2 to 5
      // selected, Left goes to 2 and Right to 5.
      if (selection && !shift && !control) return move(SelectionBegin());
      return move(control ? WordStop(t, caret_, -1) : caret_ - 1);
    case KeyCode::RightArrow:
      if (selection && !shift && !control) return move(SelectionEnd());
      return move(control ? WordStop(t, caret_, 1) : caret_ + 1);
    case KeyCode::Home:
    case KeyCode::UpArrow:
      // Up and Down do nothing in multi-line fields, while Home and End go to the ends of the
      // whole text in any field.
      if (key == KeyCode::UpArrow && lineType_ != LineType::SingleLine) return;
      return move(0);
    case KeyCode::End:
    case KeyCode::DownArrow:
      if (key == KeyCode::DownArrow && lineType_ != LineType::SingleLine) return;
      return move(n);
    case KeyCode::A:
      if (control) SelectAll();
      return;
    case KeyCode::C:
    case KeyCode::X:
      // Masked text is neither copied nor cut.
      if (!control || !selection || password_) return;
      SetClipboardText(SelectedText());
      // In a read-only field, cut only copies.
      if (key == KeyCode::X && !readOnly_) {
        EraseSelection(t);
        Changed(t);
      }
      return;
    case KeyCode::V:
      if (control && !readOnly_) {
        std::string pasted = ClipboardText();
        // Validate would drop these characters and join the words; as spaces they keep "a\nb"
        // readable as "a b". Replacing bytes cannot damage UTF-8, whose multi-byte sequences
        // contain no ASCII bytes.
        if (lineType_ == LineType::SingleLine)
          std::replace_if(pasted.begin(), pasted.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
        if (EraseSelection(t)) Changed(t);
        InsertText(pasted);
      }
      return;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
      // Only this line type takes Enter as text. The others submit, and onSubmit is raised before
      // onEndEdit.
      if (lineType_ == LineType::MultiLineNewline) {
        Append('\n');
        return;
      }
      onSubmit.Invoke(text_);
      DeactivateInputField();
      return;
    case KeyCode::Escape:
      if (focused_) {
        // Restoring comes before deactivation, so onEndEdit reports the text from before the edit.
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
  // This must be set before Select(), because OnSelect calls this method again and the flag makes
  // that call return at once.
  focused_ = true;
  original_ = text_;
  caret_ = anchor_ = static_cast<int>(Decoded().size());
  blink_ = 0;
  Refresh();
  Select();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit is raised, so a listener that deactivates the field again does not
  // raise it twice.
  focused_ = false;
  anchor_ = caret_;
  Refresh();
  onEndEdit.Invoke(text_);
}

std::string InputField::DisplayedText() const {
  if (!password_) return text_;
  // One mask character stands for each code point, so caret indexes fit the masked text too.
  std::u32string stars(Decoded().size(), asterisk_);
  return EncodeUtf8(stars);
}

std::string InputField::ShownText() const {
  return shown_;
}

// Shows the part of the text that fits its component, scrolled to keep the caret in view with
// some of the text on either side of it.
void InputField::Refresh() {
  // The placeholder is updated before the label is looked at, so it works without one.
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
  Label* l = textComponent_.Get();
  if (!l) return;
  // One line: the text scrolls instead of wrapping.
  if (lineType_ == LineType::SingleLine && l->WordWrapping()) l->SetWordWrapping(false);
  const std::u32string all = DecodeUtf8(DisplayedText());
  const int n = static_cast<int>(all.size());
  caret_ = std::clamp(caret_, 0, n);
  anchor_ = std::clamp(anchor_, 0, n);
  // The whole text is set first so that it can be measured; a slice replaces it below if it is too
  // wide.
  l->SetText(EncodeUtf8(all));
  const float width = l->GetRectTransform()->GetRect().width;
  const TextInfo& info = l->GetTextInfo();
  // Pen x before each code point (and after the last), on the first line.
  std::vector<float> x(static_cast<size_t>(n) + 1, 0.0f);
  // Positions can be used only with a single line and one entry per code point. Otherwise x stays
  // zero and the text is shown whole.
  const bool single = info.lineCount <= 1 && info.characterCount == n;
  if (single && n > 0) {
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = info.characterInfo[static_cast<size_t>(i)].origin;
    x[static_cast<size_t>(n)] = info.characterInfo[static_cast<size_t>(n - 1)].xAdvance;
  }
  auto span = [&](int from, int to) { return x[static_cast<size_t>(to)] - x[static_cast<size_t>(from)]; };
  if (!single || width <= 0 || span(0, n) <= width) {
    scroll_ = 0;
    shown_ = EncodeUtf8(all);
  } else {
    // Up to a quarter of the width of text stays in view on each side of the caret.
    const float margin = width * kScrollMargin;
    const float after = std::min(margin, span(caret_, n));
    // Starting from the last scroll_ keeps the view from moving more than needed. With 20
    // characters 10 wide in a box of 100, a caret at 20 gives scroll_ 10; moving the caret to 10
    // then gives 7, which leaves 30 of text before it.
    scroll_ = std::clamp(scroll_, 0, caret_);
    while (scroll_ < caret_ && span(scroll_, caret_) + after > width) ++scroll_;
    while (scroll_ > 0 && span(scroll_, caret_) < margin && span(scroll_ - 1, caret_) + after <= width) --scroll_;
    // Fill the box: no empty space at the end while earlier text is hidden.
    while (scroll_ > 0 && span(scroll_ - 1, n) <= width) --scroll_;
    // Only characters that fit completely are shown.
    int end = scroll_;
    while (end < n && span(scroll_, end + 1) <= width) ++end;
    shown_ = EncodeUtf8(all.substr(static_cast<size_t>(scroll_), static_cast<size_t>(end - scroll_)));
    l->SetText(shown_);
  }
  // Comes last because the caret is placed from the label's final text and scroll_.
  PlaceCaret();
}

// The caret and the selection band, children of the text component (drawn over its text).
void InputField::PlaceCaret() {
  Label* l = textComponent_.Get();
  if (!l || !Owner()) return;
  // Both objects are made when first needed, and the caret takes the label's colour at that
  // moment.
  if (!caret_object_.Get()) {
    Image* band = CreateImage(l->Owner(), "Selection", Color(0.35f, 0.6f, 1.0f, 0.4f));
    band->SetRaycastTarget(false);
    selection_object_ = band->Owner();
    Image* caret = CreateImage(l->Owner(), "Caret", l->GetColor());
    caret->SetRaycastTarget(false);
    caret_object_ = caret->Owner();
  }
  SceneObject* caret = caret_object_.Get();
  SceneObject* band = selection_object_.Get();
  // The label may hold only the slice, so indexes into info are field indexes less scroll_.
  const TextInfo& info = l->GetTextInfo();
  const int shown = info.characterCount;
  const Rect local = l->GetRectTransform()->GetRect();
  // Pen x of code point i of the shown text, from the label's left edge: beside the logical
  // neighbour, on the side it reads from (the right edge of a right-to-left character).
  auto rtl = [&](int i) { return FRIBIDI_IS_RTL(fribidi_get_bidi_type(info.characterInfo[static_cast<size_t>(i)].character)); };
  auto penX = [&](int i) {
    // No character gives a position here, so the alignment decides where the caret of an empty
    // text stands.
    if (shown == 0) {
      switch (l->HAlign()) {
        case HorizontalAlignment::Center: return local.width * 0.5f;
        case HorizontalAlignment::Right: return local.width;
        default: return 0.0f;
      }
    }
    i = std::clamp(i, 0, shown);
    const CharacterInfo& c = info.characterInfo[static_cast<size_t>(i < shown ? i : shown - 1)];
    const bool before = i < shown;
    // Before a character the caret takes its leading edge, and after the last one its trailing
    // edge: with "abc" and i = 3 that is the right edge of c, and for a right-to-left last
    // character the left edge.
    const bool right = before ? rtl(i) : !rtl(shown - 1);
    return (right ? c.xAdvance : c.origin) - local.xMin();
  };
  // The band covers the selected characters where they are drawn.
  auto bandX = [&](int b, int e, float& x0, float& x1) {
    // The extremes are reversed so that the first character replaces both; the caller asks only
    // for ranges with e > b.
    x0 = 1e9f, x1 = -1e9f;
    for (int i = std::max(b, 0); i < std::min(e, shown); ++i) {
      x0 = std::min(x0, info.characterInfo[static_cast<size_t>(i)].origin - local.xMin());
      x1 = std::max(x1, info.characterInfo[static_cast<size_t>(i)].xAdvance - local.xMin());
    }
  };
  const float height = l->CurrentFontSize() * 1.15f;
  const float midY = local.height * 0.5f;
  const bool on = focused_ && IsActiveAndEnabled();
  PlaceRect(UiRect(caret), {0, 0}, {0, 0}, {penX(caret_ - scroll_), midY}, {kCaretWidth, height});
  // The caret gives way to the band while anything is selected, and is shown in the first half of
  // the blink period.
  caret->SetActive(on && anchor_ == caret_ && blink_ < kBlinkSeconds);
  // The selection is cut to the visible slice: 5 to 12 with scroll_ 7 and 10 characters shown
  // becomes 0 to 5.
  const int b = std::max(SelectionBegin() - scroll_, 0), e = std::min(SelectionEnd() - scroll_, shown);
  const bool banded = on && e > b;
  if (banded) {
    float x0 = 0, x1 = 0;
    bandX(b, e, x0, x1);
    PlaceRect(UiRect(band), {0, 0}, {0, 0}, {x0, midY}, {x1 - x0, height}, {0, 0.5f});
  }
  band->SetActive(banded);
}

void InputField::OnFrame() {
  if (!focused_) return;
  const float before = blink_;
  blink_ += world().time().UnscaledDeltaTime();
  // Taking the remainder also copes with a frame longer than a whole period.
  if (blink_ >= 2 * kBlinkSeconds) blink_ = std::fmod(blink_, 2 * kBlinkSeconds);
  // Work is done only when the caret changes between shown and hidden: 0.50 to 0.55 crosses 0.53
  // and hides it.
  if ((before < kBlinkSeconds) != (blink_ < kBlinkSeconds)) PlaceCaret();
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
  // Editing ends, raising onEndEdit, before the base class handles the deselection.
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
  // PlaceCaret depends on whether the field is enabled, so the display is brought up to date here.
  Refresh();
}

}  // namespace engine
