#pragma once
// UTF-8 conversion and character classes used by the text code of the UI.

#include <string>
#include <string_view>

#include "engine/core/ascii.h"

namespace engine::ui_text {

// Malformed bytes decode as U+FFFD, one byte each.
std::u32string DecodeUtf8(std::string_view text);
// The same into `out`, reusing its storage.
void DecodeUtf8(std::string_view text, std::u32string& out);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

bool IsWhitespace(char32_t c);
// Spaces that keep the words on either side on one line (U+00A0, U+2007, U+202F).
bool IsNoBreakSpace(char32_t c);
// Letters and digits (ASCII, and any other character above U+007F that is not whitespace or
// general punctuation), hyphens and apostrophes: the characters that make up words.
bool IsWordCharacter(char32_t c);
constexpr bool IsAsciiLetter(char32_t c) { return IsAsciiAlpha(c); }
using engine::AsciiLower;
using engine::AsciiUpper;
using engine::IsAsciiDigit;

}  // namespace engine::ui_text
