#pragma once
// The rule for display names, the names other players see. The service checks it; the game's
// account screens check it too before they send a name, so that both agree.
//
// A name is trimmed of every Unicode white space at both ends, then holds 3 to 25 characters
// (code points), each of them a space or a character the game's text draws visibly (the table
// display_name_glyphs.inc, taken from the game's fonts: both DejaVu Sans faces have a glyph with
// ink and a width for it). Before that table is asked, control and format characters (Cc, Cf),
// line and paragraph separators (Zl, Zp), surrogates and code points without a character (Cn)
// are refused as such, and so is U+200D ZERO WIDTH JOINER: the game lays glyphs out one by one
// and its fonts have no joined emoji, so a joined emoji would show as its pieces.
// The text is taken as UTF-8 (the service has refused anything else).

#include <string>
#include <string_view>

namespace display_name {

inline constexpr size_t kMinLength = 3;
inline constexpr size_t kMaxLength = 25;

enum class Fault {
  None,
  Length,        // fewer than 3 or more than 25 characters once trimmed
  NotCharacter,  // a control, format or separator character, or no character at all
  Joiner,        // U+200D
  NotShown,      // a character the game's fonts do not draw
};

struct Verdict {
  Fault fault = Fault::None;
  char32_t codePoint = 0;  // the first character at fault (NotCharacter, Joiner, NotShown)
  bool Ok() const { return fault == Fault::None; }
};

// The name without the white space at its ends.
std::string Trim(std::string_view name);
// The verdict on a trimmed name.
Verdict Check(std::string_view trimmed);
// The game's fonts draw `c` visibly.
bool Drawn(char32_t c);
// "U+E000"
std::string CodePointName(char32_t c);

}  // namespace display_name
