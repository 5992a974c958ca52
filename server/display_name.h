#pragma once
// The rule for display names, the names other players see. The service checks it; the game's
// account screens check it too before they send a name, so that both agree.
//
// A name is trimmed of every Unicode white space at both ends and composed (Unicode NFC: "e"
// followed by U+0301 becomes "é"); that form is checked and stored. It then holds 3 to 25
// characters (code points), each of them a space or a character the game draws right:
// - no emoji: characters shown as pictures by default (Unicode's Emoji_Presentation: 😀, 🎲,
//   flags, skin tones) and the selectors and keycaps that turn others into pictures (U+FE0E,
//   U+FE0F, U+20E3). The game's fonts draw symbols as text (♠, ☺, ✂ stay allowed), not emoji;
// - no control or format characters (Cc, Cf: U+200D ZERO WIDTH JOINER too), line and paragraph
//   separators (Zl, Zp), surrogates, or code points without a character (Cn);
// - no combining marks (Mn, Mc, Me) left over after composing: the game draws glyphs one by one
//   and cannot place a mark on the letter before it;
// - no letters of the scripts whose letters join their neighbours (Arabic, Syriac, N'Ko,
//   Mongolian and the other cursive scripts): the game draws them as loose letters;
// - only characters the game's fonts draw visibly (the table display_name_glyphs.inc, taken from
//   the fonts: both DejaVu Sans faces have a glyph with ink and a width for it).
// The text is taken as UTF-8 (the service has refused anything else).

#include <string>
#include <string_view>

namespace display_name {

inline constexpr size_t kMinLength = 3;
inline constexpr size_t kMaxLength = 25;

enum class Fault {
  None,
  Length,        // fewer than 3 or more than 25 characters once trimmed
  Emoji,         // an emoji, or a selector or keycap of one
  NotCharacter,  // a control, format or separator character, or no character at all
  Mark,          // a combining mark that composing left on its own
  JoinedScript,  // a letter of a script whose letters join
  NotShown,      // a character the game's fonts do not draw
};

struct Verdict {
  Fault fault = Fault::None;
  char32_t codePoint = 0;  // the first character at fault (all but Length)
  bool Ok() const { return fault == Fault::None; }
};

// The name without the white space at its ends.
std::string Trim(std::string_view name);
// The name as it is checked and stored: trimmed, then composed (NFC). Text that is not UTF-8
// or holds a NUL is only trimmed.
std::string Prepare(std::string_view name);
// The verdict on a prepared name.
Verdict Check(std::string_view prepared);
// The game's fonts draw `c` visibly.
bool Drawn(char32_t c);
// "U+E000"
std::string CodePointName(char32_t c);

}  // namespace display_name
