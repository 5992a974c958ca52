#pragma once
// Upper- and lower-casing of UTF-8 text, culture-independent (simple one-to-one mappings).
//
// Covered: ASCII, Latin-1 (é→É, ñ→Ñ, ç→Ç, à→À, ÿ→Ÿ), Latin Extended-A and the Latin letters of
// Extended-B and Extended Additional that have case pairs (œ→Œ, ș→Ș, ...), Cyrillic (а→А, ё→Ё,
// і→І, ...). Every other code point, and every malformed byte, is copied unchanged.
// "ß" stays "ß" when upper-cased (no expansion to "SS"), so the text never changes length in
// code points; "ẞ" lower-cases to "ß". Dotless ı upper-cases to I and İ lower-cases to i.

#include <string>
#include <string_view>

namespace engine {

char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Equal after upper-casing both sides by the rules above.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace engine
