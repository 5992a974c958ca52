#pragma once
// Colouring words, and writing one title into several labels.
//
// `WordColorer` works on rich-text markup: words are separated by single spaces (U+0020) and
// positions are byte offsets into the UTF-8 text (always at a space or an end, so never inside
// a character). Positions outside the text are clamped to it.
// - `GetStartingIndexOfNthWord`: 0 for word 0 (and below); else the position just after the
//   n-th space, or the text's length when there are fewer spaces.
// - `GetEndingIndexOfNthWord`: the position of the space after word n, or the length for the
//   last word.
// - `InsertColourIntoString(message, color, start, end)`: "</color>" inserted at `end`, then
//   "<color=" + color + ">" at `start` (for start ≤ end both refer to the text before either
//   insertion). Without positions the whole text is wrapped; an RGBA colour is written as
//   `HexifyColor` text.
// - `HexifyColor`: "#RRGGBBAA", upper-case hexadecimal.
// - `GetNumberOfWords`: 1 + the number of spaces (two spaces in a row make an empty word).
//
// `ColouredTextController::ChangeColorOfNthWord` recolours the vertices of the label's n-th
// laid-out word (its characters as the layout counts words). `SetTitleText::SetTitle` writes
// the same text into every listed label, in order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"

class WordColorer {
 public:
  static int32_t GetStartingIndexOfNthWord(std::string_view message, int32_t wordIndex);
  static int32_t GetEndingIndexOfNthWord(std::string_view message, int32_t wordIndex);
  static std::string InsertColourIntoString(std::string_view message, std::string_view color,
                                            int32_t start, int32_t end);
  static std::string InsertColourIntoString(std::string_view message, std::string_view color);
  static std::string InsertColourIntoString(std::string_view message, engine::Color32 color);
  static std::string HexifyColor(engine::Color32 color);
  static std::string SetColorOfNthWord(std::string_view message, engine::Color32 color,
                                       int32_t wordIndex);
  static int32_t GetNumberOfWords(std::string_view message);
};

class ColouredTextController : public engine::Component {
 public:
  engine::Handle<engine::Label> _text;

  void ChangeColorOfNthWord(engine::Color32 colour, int32_t wordIndex);
};

class SetTitleText : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Label>> _textList;

  void SetTitle(const std::string& title);
};
