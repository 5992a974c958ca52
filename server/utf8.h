#pragma once
// Walking the code points of UTF-8 text.

#include <algorithm>
#include <string_view>

namespace utf8 {

// Calls `f(point, at, length)` for each code point of `text` (its byte offset and byte length)
// until `f` returns false; a stray byte reads as itself.
template <class F>
void EachCodePoint(std::string_view text, F&& f) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    char32_t point = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!f(point, i, std::min(length, text.size() - i))) return;
    i += length;
  }
}

}  // namespace utf8
