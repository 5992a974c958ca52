#pragma once
// UTF-8 helpers. Malformed input never fails: a byte that does not start a valid sequence decodes
// as U+FFFD and consumes one byte, so every loop over a string makes progress.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it. Sets `*valid` (when given) to false
// for a malformed sequence (overlong, surrogate, beyond U+10FFFF, truncated).
char32_t Decode(std::string_view text, size_t& pos, bool* valid = nullptr);

// Appends the UTF-8 form of `cp` (U+FFFD for surrogates and values beyond U+10FFFF).
void Append(std::string& out, char32_t cp);

// Number of code points (malformed bytes count one each).
size_t CodePointCount(std::string_view text);

}  // namespace engine::utf8
