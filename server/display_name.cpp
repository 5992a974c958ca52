/*
 * Turns a typed name into the form that is stored and finds the first thing wrong with it. Prepare
 * trims and composes; Check then walks the code points of that result and does not prepare the
 * text itself, so it must be given Prepare's output. Characters are classed by GLib's Unicode data
 * and by two range tables that are searched by bisection.
 */
#include "server/display_name.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <span>

#include "server/utf8.h"

namespace display_name {
namespace {

struct Range {
  char32_t first, last;
};

constexpr Range kDrawn[] = {
#include "server/display_name_glyphs.inc"
};

// Unicode 15.0's Emoji_Presentation: the characters shown as emoji unless asked otherwise.
constexpr Range kEmoji[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201},
    {0x1F21A, 0x1F21A}, {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A},
    {0x1F250, 0x1F251}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C},
    {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5},
    {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0},
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C},
    {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB},
    {0x1FAE0, 0x1FAE8}, {0x1FAF0, 0x1FAF8},
};

// The tables must be sorted and free of overlaps: the last range that begins at or before `c` is
// then the one that can hold it. U+2615 and U+2616 both lead to the range 2614 to 2615, which
// holds the first and not the second.
bool InRanges(std::span<const Range> ranges, char32_t c) {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                             [](char32_t value, const Range& r) { return value < r.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

// Emoji, and the variation selectors and keycap mark that make pictures of other characters.
bool IsEmoji(char32_t c) {
  return c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || InRanges(kEmoji, c);
}

// Unicode's White_Space: GLib's spaces (tab to carriage return, Zs, Zl, Zp) and U+0085.
bool IsWhiteSpace(char32_t c) {
  return c == 0x85 || g_unichar_isspace(c);
}

// A letter of a script whose letters take their shapes from their neighbours (the joining
// scripts of Unicode's ArabicShaping.txt).
bool IsJoiningLetter(char32_t c) {
  // Digits and punctuation of these scripts are not letters and go on to the later tests.
  if (!g_unichar_isalpha(c)) return false;
  switch (g_unichar_get_script(c)) {
    case G_UNICODE_SCRIPT_ARABIC:
    case G_UNICODE_SCRIPT_SYRIAC:
    case G_UNICODE_SCRIPT_NKO:
    case G_UNICODE_SCRIPT_MONGOLIAN:
    case G_UNICODE_SCRIPT_PHAGS_PA:
    case G_UNICODE_SCRIPT_MANDAIC:
    case G_UNICODE_SCRIPT_MANICHAEAN:
    case G_UNICODE_SCRIPT_PSALTER_PAHLAVI:
    case G_UNICODE_SCRIPT_ADLAM:
    case G_UNICODE_SCRIPT_HANIFI_ROHINGYA:
    case G_UNICODE_SCRIPT_SOGDIAN:
    case G_UNICODE_SCRIPT_CHORASMIAN:
    case G_UNICODE_SCRIPT_OLD_UYGHUR:
      return true;
    default:
      return false;
  }
}

bool IsNoCharacter(char32_t c) {
  // Private use characters are not among these types, so the table of drawn characters decides on
  // them.
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string Trim(std::string_view name) {
  // Starting crossed over, the two bounds stay so when nothing but white space is found, which
  // gives an empty name. They are byte offsets: " ab c " ends with begin 1 and end 5, hence "ab
  // c", the inner space kept.
  size_t begin = name.size(), end = 0;
  utf8::EachCodePoint(name, [&](char32_t c, size_t at, size_t length) {
    if (!IsWhiteSpace(c)) {
      begin = std::min(begin, at);
      end = at + length;
    }
    return true;
  });
  return begin < end ? std::string(name.substr(begin, end - begin)) : std::string();
}

std::string Prepare(std::string_view name) {
  std::string trimmed = Trim(name);
  // GLib would stop at a NUL; the text is refused for it as it is.
  if (trimmed.find('\0') != std::string::npos) return trimmed;
  gchar* composed = g_utf8_normalize(trimmed.data(), static_cast<gssize>(trimmed.size()), G_NORMALIZE_NFC);
  // GLib answers null for text that is not valid UTF-8; otherwise the result is ours to free.
  if (!composed) return trimmed;
  std::string out(composed);
  g_free(composed);
  return out;
}

bool Drawn(char32_t c) { return InRanges(kDrawn, c); }

// The walk goes on after a fault because the length must be complete: a wrong length outranks the
// rest, so a lone emoji is reported as Length, without a code point.
Verdict Check(std::string_view prepared) {
  size_t length = 0;
  Verdict first;
  auto note = [&](Fault fault, char32_t c) {
    if (first.Ok()) first = {fault, c};
  };
  utf8::EachCodePoint(prepared, [&](char32_t c, size_t, size_t) {
    ++length;
    // The order picks the fault reported when several fit: U+FE0F is also a combining mark, yet
    // counts as Emoji. Space separators have no ink, so they are excused from the last test.
    if (IsEmoji(c))
      note(Fault::Emoji, c);
    else if (IsNoCharacter(c))
      note(Fault::NotCharacter, c);
    else if (g_unichar_ismark(c))
      note(Fault::Mark, c);
    else if (IsJoiningLetter(c))
      note(Fault::JoinedScript, c);
    else if (g_unichar_type(c) != G_UNICODE_SPACE_SEPARATOR && !Drawn(c))
      note(Fault::NotShown, c);
    return true;
  });
  if (length < kMinLength || length > kMaxLength) return {Fault::Length, 0};
  return first;
}

std::string CodePointName(char32_t c) {
  char text[16];
  // Four digits are the least, not the most: 0x41 gives U+0041 and 0x1F600 gives U+1F600.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace display_name
