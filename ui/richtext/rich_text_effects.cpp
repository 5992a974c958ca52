/*
 * Slants a label's glyphs, empties a label that grows too long and filters typed characters, in
 * three separate components. The slant is applied to the generated mesh: an event marks the text
 * as changed, and a routine begun in OnStart shears the new vertices on its next pass. The limit
 * is checked late in each frame, and the validator answers through a callback set on the input
 * field.
 */
#include "ui/richtext/rich_text_effects.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/font_metrics.h"

// --- skew ----------------------------------------------------------------------------------------

void RichTextSkewText::OnCreated() {
  engine::Label* label = Owner()->GetComponent<engine::Label>();
  _textLabel = label;
  if (label) label->SetOwnRenderingEnabled(false);
}

void RichTextSkewText::OnEnabled() {
  engine::Handle<RichTextSkewText> self(this);
  // The event is shared by all labels, hence the test for this one; the handler only sets a flag
  // and leaves the mesh work to SkewRoutine.
  _textChangedToken = engine::Label::TextChanged().Add([self](engine::Label* label) {
    RichTextSkewText* skew = self.Get();
    if (skew && label == skew->_textLabel.Get()) skew->_hasTextChanged = true;
  });
}

void RichTextSkewText::OnDisabled() {
  if (_textChangedToken) engine::Label::TextChanged().Remove(_textChangedToken);
  _textChangedToken = 0;
}

void RichTextSkewText::OnStart() {
  StartRoutine(SkewRoutine());
}

engine::Routine RichTextSkewText::SkewRoutine() {
  if (engine::Label* label = _textLabel.Get()) {
    // Makes sure there is a mesh to shear on the first pass.
    label->SetAllDirty();
    label->ForceMeshUpdate();
  }
  _hasTextChanged = true;
  for (;;) {
    engine::Label* label = _textLabel.Get();
    if (label && _hasTextChanged) {
      Skew(*label);
      // Shearing adds to the current vertices, so a second pass over the same mesh would double
      // the slant. Clearing the flag after Skew also drops a change reported during it.
      _hasTextChanged = false;
    }
    co_await engine::NextFrame();
  }
}

void RichTextSkewText::Skew(engine::Label& label) {
  const float shear = _skewAmount * 0.01f;
  engine::TextInfo& info = label.MutableTextInfo();
  const int count = std::min<int>(info.characterCount, static_cast<int>(info.characterInfo.size()));
  for (int i = 0; i < count; ++i) {
    const engine::CharacterInfo& c = info.characterInfo[i];
    if (!c.isVisible || c.vertexIndex < 0) continue;
    if (c.materialReferenceIndex < 0 || c.materialReferenceIndex >= info.MaterialCount()) continue;
    std::vector<engine::Vector3>& v = info.meshInfo[c.materialReferenceIndex].vertices;
    if (c.vertexIndex + 3 >= static_cast<int>(v.size())) continue;
    // Shearing about the baseline: the top corners move right by the height above it, the
    // bottom ones left by the depth below it (about the glyph's middle, so x stays centred).
    const float topShift = shear * (c.topRight.y - c.baseLine);
    const float bottomShift = shear * (c.baseLine - c.bottomRight.y);
    // Vertices 0 and 3 are the bottom corners, 1 and 2 the top ones. With _skewAmount 20, a top
    // corner 30 above the baseline moves 6 right, and a bottom one 5 below it moves 1 left.
    v[c.vertexIndex + 0].x -= bottomShift;
    v[c.vertexIndex + 1].x += topShift;
    v[c.vertexIndex + 2].x += topShift;
    v[c.vertexIndex + 3].x -= bottomShift;
  }
  label.UpdateVertexData();
}

// --- character limit -----------------------------------------------------------------------------

void RichTextMaxCharacters::OnCreated() {
  _text = Owner()->GetComponent<engine::Label>();
}

void RichTextMaxCharacters::OnLateFrame() {
  engine::Label* label = _text.Get();
  // Clears the whole text, not just the excess: with a limit of 10, 10 characters stay and 11
  // leave an empty label.
  if (label && label->CharacterCount() > _maxCharacters) label->SetText("");
}

// --- input validation ----------------------------------------------------------------------------

void RichTextInputValidator::OnCreated() {
  engine::InputField* field = Owner()->GetComponent<engine::InputField>();
  _inputField = field;
  if (!field) return;
  engine::Handle<RichTextInputValidator> self(this);
  field->onValidateInput = [self](const std::string& text, int index, char32_t c) -> char32_t {
    const RichTextInputValidator* v = self.Get();
    return v ? v->OnValidateInput(text, index, c) : c;
  };
}

char32_t RichTextInputValidator::OnValidateInput(const std::string&, int,
                                                 char32_t addedChar) const {
  if (addedChar == 0) return 0;
  // One font with the character is enough; with no fonts listed every character is refused.
  const bool inFont = std::any_of(
      _fontAssets.begin(), _fontAssets.end(),
      [&](const std::string& f) { return engine::FontLibrary::Find(f)->HasCharacter(addedChar); });
  if (!inFont) return 0;
  if (std::find(_characterBlacklist.begin(), _characterBlacklist.end(), addedChar) !=
      _characterBlacklist.end())
    return 0;
  return addedChar;
}
