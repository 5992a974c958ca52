/*
 * Colours single words in two ways. `WordColorer` returns a new string with colour tags, finding
 * words by counting spaces, while `ColouredTextController` leaves the text alone and recolours the
 * vertices of a word the label has laid out. The two count words differently, so an index for one
 * need not suit the other.
 */
#include "ui/richtext/word_colorer.h"

#include <algorithm>
#include <cstdio>

// In "red green blue", word 1 starts at 4, after the space at 3; word 5 does not exist and gives
// the length, 14.
int32_t WordColorer::GetStartingIndexOfNthWord(std::string_view message, int32_t wordIndex) {
  if (wordIndex < 1) return 0;
  int32_t spaces = 0;
  for (size_t i = 0; i < message.size(); ++i)
    if (message[i] == ' ' && ++spaces == wordIndex) return static_cast<int32_t>(i + 1);
  return static_cast<int32_t>(message.size());
}

// Searches from the word's start: word 1 of "red green blue" ends at 9. Past the last word both
// positions are the text's length, an empty range.
int32_t WordColorer::GetEndingIndexOfNthWord(std::string_view message, int32_t wordIndex) {
  const size_t start = static_cast<size_t>(GetStartingIndexOfNthWord(message, wordIndex));
  const size_t space = message.find(' ', start);
  return static_cast<int32_t>(space == std::string_view::npos ? message.size() : space);
}

std::string WordColorer::InsertColourIntoString(std::string_view message, std::string_view color,
                                                int32_t start, int32_t end) {
  const auto clamp = [&](int32_t p, size_t size) {
    return static_cast<size_t>(std::clamp<int64_t>(p, 0, static_cast<int64_t>(size)));
  };
  std::string out(message);
  // The closing tag goes in first; inserting the opening tag first would shift `end`. "red green"
  // with 4 and 9 becomes "red <color=X>green</color>" for the colour X.
  out.insert(clamp(end, out.size()), "</color>");
  std::string open = "<color=";
  open.append(color);
  open.push_back('>');
  out.insert(clamp(start, out.size()), open);
  return out;
}

std::string WordColorer::InsertColourIntoString(std::string_view message, std::string_view color) {
  return InsertColourIntoString(message, color, 0, static_cast<int32_t>(message.size()));
}

std::string WordColorer::InsertColourIntoString(std::string_view message, engine::Color32 color) {
  return InsertColourIntoString(message, HexifyColor(color));
}

std::string WordColorer::HexifyColor(engine::Color32 color) {
  // Room for "#", eight digits and the terminating zero. The colour 119, 170, 221, 255 gives
  // "#77AADDFF".
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
  return text;
}

std::string WordColorer::SetColorOfNthWord(std::string_view message, engine::Color32 color,
                                           int32_t wordIndex) {
  // Both positions are measured on the text before tagging. The tags contain no space, so word
  // indexes stay valid in the result and further words can be coloured in turn.
  return InsertColourIntoString(message, HexifyColor(color),
                                GetStartingIndexOfNthWord(message, wordIndex),
                                GetEndingIndexOfNthWord(message, wordIndex));
}

int32_t WordColorer::GetNumberOfWords(std::string_view message) {
  return 1 + static_cast<int32_t>(std::count(message.begin(), message.end(), ' '));
}

void ColouredTextController::ChangeColorOfNthWord(engine::Color32 colour, int32_t wordIndex) {
  engine::Label* label = _text.Get();
  if (!label) return;
  const engine::TextInfo& info = label->GetTextInfo();
  if (wordIndex < 0 || wordIndex >= static_cast<int32_t>(info.wordInfo.size())) return;
  const engine::WordInfo& word = info.wordInfo[wordIndex];
  // Colours are set for the whole word first, then pushed to the mesh once.
  for (int i = 0; i < word.characterCount; ++i)
    label->SetCharacterColor(word.firstCharacterIndex + i, colour);
  label->UpdateVertexData();
}

void SetTitleText::SetTitle(const std::string& title) {
  for (auto& h : _textList)
    if (engine::Label* label = h.Get()) label->SetText(title);
}
