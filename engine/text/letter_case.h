#pragma once
// Upper- and lower-casing of UTF-8 text by GLib's Unicode data.
//
// The string forms are the language's full mappings: "straße" upper-cases to "STRASSE", "ﬁ" to
// "FI", Greek capital sigma lower-cases to final "ς" at a word's end and to "σ" inside one,
// accented Latin, Greek and Cyrillic letters map to their partners (GLib's Unicode data).
// The mappings are the same under every process locale: none of the game's languages has the
// Turkish, Azeri or Lithuanian rules of dotted i, so "i" is "I" in capitals even when LC_CTYPE
// is tr_TR. A text may change length; malformed bytes are copied unchanged.
//
// The code-point forms and `EqualsIgnoreCase` use the simple one-to-one mappings ("ß" stays
// "ß"), the same under every locale: for names of members, fields and codes.

#include <string>
#include <string_view>

namespace engine {

char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Equal code point by code point after the simple upper-case mapping.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace engine
