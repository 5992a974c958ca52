#pragma once
// Glyph layout of rich text: lines, positions, quads and colours of every character, as a
// label exposes them to code and to the renderer.
//
// - Coordinates are in the label rectangle's local space (origin at the pivot, y up).
// - Lines break at '\n'; with wrapping, a character that would pass the rectangle's right edge
//   moves its word to the next line; lines break only after a space or a word's hyphen, so a
//   word wider than the line stays whole and overflows it. An e-mail or web address (a run
//   without spaces holding "@" and a dot after it, "://", or starting with "www.") never
//   breaks at its hyphens: it stays whole while it fits a line, and a wider one breaks only
//   after its "@" or a slash and before a dot inside it.
//   Whitespace never causes a break and stays at the end of its line.
// - Line k's baseline lies below line k−1's by (k−1's descent + k's ascent + the line gap),
//   which for one size is the font's line height; `lineSpacing` adds 1/100 em per unit.
// - Every element of the parsed text is one character (tags are gone): `characterCount`
//   counts letters, spaces, line breaks and sprites. Whitespace and zero-width characters are
//   not visible; visible characters get four vertices (bottom-left, top-left, top-right,
//   bottom-right, from `vertexIndex`) in mesh 0 (text) or, for sprites, mesh 1. Invisible ones
//   have `vertexIndex` −1.
// - Words are runs of word characters (letters, digits, hyphens, apostrophes).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };
enum class TextOverflow { Overflow, Truncate };

struct CharacterInfo {
  enum class Type { Character, Sprite };
  char32_t character = 0;
  int index = 0;  // code-point index in the source text
  Type elementType = Type::Character;
  bool isVisible = false;
  float pointSize = 0;
  uint32_t style = 0;
  Color32 color{255, 255, 255, 255};
  int lineNumber = 0;
  int linkIndex = -1;
  int spriteIndex = -1;
  std::string spriteAsset, spriteName;
  float origin = 0;    // pen x before the character
  float xAdvance = 0;  // pen x after it
  float ascender = 0, descender = 0, baseLine = 0;
  Vector3 bottomLeft, topLeft, topRight, bottomRight;
  int materialReferenceIndex = 0;  // mesh index
  int vertexIndex = -1;
};

struct WordInfo {
  int firstCharacterIndex = 0;
  int lastCharacterIndex = 0;
  int characterCount = 0;
};

struct LinkInfo {
  std::string id;
  int linkTextfirstCharacterIndex = 0;
  int linkTextLength = 0;
};

struct LineInfo {
  int firstCharacterIndex = 0;
  int lastCharacterIndex = -1;
  int characterCount = 0;
  int visibleCharacterCount = 0;
  float ascender = 0, descender = 0, baseline = 0, lineHeight = 0;
  float width = 0;  // up to the end of the last visible character
};

struct MeshInfo {
  std::string material;  // "text" or "sprites"
  std::vector<Vector3> vertices;
  std::vector<Color32> colors32;
  int VertexCount() const { return static_cast<int>(vertices.size()); }
};

struct TextInfo {
  int characterCount = 0;
  int spriteCount = 0;
  int wordCount = 0;
  int linkCount = 0;
  int lineCount = 0;
  std::vector<CharacterInfo> characterInfo;
  std::vector<WordInfo> wordInfo;
  std::vector<LinkInfo> linkInfo;
  std::vector<LineInfo> lineInfo;
  std::vector<MeshInfo> meshInfo;  // at least one (text)
  int MaterialCount() const { return static_cast<int>(meshInfo.size()); }
  void Clear();
};

struct TextLayoutParams {
  const FontMetrics* metrics = nullptr;
  Rect rect;
  float fontSize = 36;  // the label's size (for line spacing and percent indents)
  bool wrap = true;
  HorizontalAlignment horizontal = HorizontalAlignment::Left;
  VerticalAlignment vertical = VerticalAlignment::Top;
  TextOverflow overflow = TextOverflow::Overflow;
  float lineSpacing = 0;
  Color32 baseColor{255, 255, 255, 255};
};

void LayoutText(const ParsedText& text, const TextLayoutParams& params, TextInfo& out);

// Width of the widest line and height of all lines, wrapping at `wrapWidth` when it is > 0.
Vector2 MeasureText(const ParsedText& text, const FontMetrics& metrics, float wrapWidth,
                    float fontSize, float lineSpacing);

}  // namespace engine
