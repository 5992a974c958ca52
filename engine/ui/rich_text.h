#pragma once
// Rich-text markup: turns a label's text into the elements it displays, tags removed.
//
// Tags (names are case-insensitive; values may be quoted):
//   <color=#RRGGBBAA> <color=#RRGGBB> <color=#RGB(A)> <color=red> … </color>   text colour
//   <alpha=#AA> … </alpha>                                     alpha of the text that follows
//   <size=50%> <size=1.5em> <size=40> <size=+4> <size=-4> … </size>  % and em of the label's size
//   <sup> … </sup>, <sub> … </sub>   half size, raised 0.4 em / lowered 0.15 em; an unclosed
//                                    <sup> lasts to the end of the text, a stray </sup> is ignored
//   <voffset=0.5em> <voffset=10> … </voffset>                 baseline shift (up positive)
//   <indent=10%> <indent=2em> <indent=40> … </indent>          left indent of this line from
//                                    here on and of the lines after it (% of the rectangle width)
//   <link="id"> <link=id> … </link>  a link over the elements between; a new <link> ends an
//                                    open one; a link left open ends with the text
//   <noparse> … </noparse>           everything between is literal text, tags included
//   <sprite=N> <sprite=N/> <sprite index=N> <sprite name="x"> <sprite="asset" index=N>
//                                    an inline sprite: one element
//   <b> <i> <u> <s> and their closing tags, <br> (a line break),
//   <uppercase> <allcaps> <lowercase> and their closing tags.
// Anything else that looks like a tag is shown as text. With escapes on, the two characters
// "\n" and "\t" become a line break and a tab. Carriage returns are dropped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextLength {
  enum class Unit { Pixels, Em, Percent };
  Unit unit = Unit::Pixels;
  float value = 0;
  // Em counts the given font size, percent the given width.
  float Resolve(float fontSize, float width) const;
};

struct TextElement {
  enum class Kind { Character, Sprite };
  Kind kind = Kind::Character;
  char32_t code = 0;         // U+FFFC for sprites
  int sourceIndex = 0;       // code-point index in the source text where the element comes from
  float size = 0;            // point size
  float baselineOffset = 0;  // from sup, sub and voffset
  uint32_t style = 0;        // FontStyle bits
  bool hasColor = false;     // from <color>
  Color32 color{255, 255, 255, 255};
  bool hasAlpha = false;  // from <alpha>
  uint8_t alpha = 255;
  int linkIndex = -1;
  TextLength indent;
  int spriteIndex = -1;
  std::string spriteAsset;
  std::string spriteName;
};

struct ParsedLink {
  std::string id;
  int firstElement = 0;
  int length = 0;
};

struct ParsedText {
  std::vector<TextElement> elements;
  std::vector<ParsedLink> links;
};

struct RichTextOptions {
  float fontSize = 36;
  bool richText = true;
  bool parseEscapes = true;
};

ParsedText ParseRichText(std::u32string_view text, const RichTextOptions& options);
ParsedText ParseRichText(std::string_view utf8, const RichTextOptions& options);
// The same into `out`, reusing its storage (labels laid out every frame allocate nothing).
void ParseRichText(std::u32string_view text, const RichTextOptions& options, ParsedText& out);
void ParseRichText(std::string_view utf8, const RichTextOptions& options, ParsedText& out);
// The characters a text displays with the label defaults (rich text and escapes on; sprites
// as U+FFFC), as UTF-8.
std::string StripRichText(std::string_view utf8);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (black, blue, green, orange,
// purple, red, white, yellow).
bool ParseColorText(std::string_view text, Color32& out);

}  // namespace engine
