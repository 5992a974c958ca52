#pragma once
// Rich-text label effects and limits.
//
// `RichTextSkewText`: shears the glyphs of its object's label by `_skewAmount` / 100 (x shift
// per unit of height above or below the baseline), pushing the vertices itself (the label's own
// rendering is off). It skews on its first frame and again whenever its label is laid out anew.
//
// `RichTextMaxCharacters`: after every frame's updates, a label showing more than
// `_maxCharacters` characters is cleared entirely (not cut to the limit).
//
// `RichTextInputValidator`: the character check of its object's input field: a typed character
// is accepted only when it is not the zero character, at least one of `_fontAssets` (font
// names) has it, and it is not in `_characterBlacklist`.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

class RichTextSkewText : public engine::Component {
 public:
  float _skewAmount = 0;

  // Kept for callers; the skew is applied by the component's routine.
  void ApplySkew() {}

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStart() override;

 private:
  engine::Routine SkewRoutine();
  void Skew(engine::Label& label);

  engine::Handle<engine::Label> _textLabel;
  bool _hasTextChanged = false;
  engine::EventToken _textChangedToken = 0;
};

class RichTextMaxCharacters : public engine::Component {
 public:
  int32_t _maxCharacters = 0;

 protected:
  void OnCreated() override;
  void OnLateFrame() override;

 private:
  engine::Handle<engine::Label> _text;
};

class RichTextInputValidator : public engine::Component {
 public:
  std::vector<std::string> _fontAssets;
  std::vector<char32_t> _characterBlacklist;

  // The field's validation hook: `addedChar` when accepted, else the zero character.
  char32_t OnValidateInput(const std::string& text, int charIndex, char32_t addedChar) const;

 protected:
  void OnCreated() override;

 private:
  engine::Handle<engine::InputField> _inputField;
};
