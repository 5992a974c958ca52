#include "engine/text/letter_case.h"

#include <glib.h>

#include "engine/text/utf8.h"

namespace engine {

char32_t ToUpper(char32_t cp) {
  return cp > 0x10FFFF ? cp : static_cast<char32_t>(g_unichar_toupper(static_cast<gunichar>(cp)));
}

char32_t ToLower(char32_t cp) {
  return cp > 0x10FFFF ? cp : static_cast<char32_t>(g_unichar_tolower(static_cast<gunichar>(cp)));
}

namespace {

// GLib's string mappings follow the C library's locale: under a Turkish or Azeri LC_CTYPE "i"
// upper-cases to "İ" and "I" lower-cases to "ı", under a Lithuanian one dots above come and go.
// None of the game's languages has those rules, so the code points they touch are mapped here,
// by the language-neutral full mappings, and GLib maps only the text between them. Greek capital
// sigma is mapped here too, so that a split never hides the letter after it.
bool MappedHere(char32_t c, bool upper) {
  if (upper) return c == 'i' || c == 0x0307;
  switch (c) {
    case 'I': case 'J': case 0x00CC: case 0x00CD: case 0x0128: case 0x012E: case 0x0130: case 0x03A3:
      return true;
    default:
      return false;
  }
}

// `c` (one of MappedHere's), followed by `next` (0 at the end of the text).
void AppendMappedHere(std::string& out, char32_t c, char32_t next, bool upper) {
  if (upper) {
    utf8::Append(out, c == 'i' ? U'I' : c);
  } else if (c == 0x0130) {
    out += "i\u0307";
  } else if (c == 0x03A3) {
    utf8::Append(out, next != 0 && g_unichar_isalpha(next) ? U'\u03C3' : U'\u03C2');  // final at a word's end
  } else {
    utf8::Append(out, ToLower(c));
  }
}

// Maps valid UTF-8 without a zero byte.
void MapValid(std::string& out, std::string_view text, bool upper) {
  auto glib = [&](size_t from, size_t to) {
    if (to <= from) return;
    gchar* mapped = (upper ? g_utf8_strup : g_utf8_strdown)(text.data() + from, static_cast<gssize>(to - from));
    out += mapped;
    g_free(mapped);
  };
  size_t runStart = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const char32_t c = utf8::Decode(text, pos);
    if (!MappedHere(c, upper)) continue;
    glib(runStart, at);
    size_t after = pos;
    const char32_t next = pos < text.size() ? utf8::Decode(text, after) : 0;
    AppendMappedHere(out, c, next, upper);
    runStart = pos;
  }
  glib(runStart, text.size());
}

// Maps each valid run of the text and copies malformed bytes as they are.
std::string Convert(std::string_view text, bool upper) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const gchar* begin = text.data() + pos;
    const gchar* end = begin;
    g_utf8_validate_len(begin, text.size() - pos, &end);
    if (end > begin) {
      MapValid(out, std::string_view(begin, static_cast<size_t>(end - begin)), upper);
      pos += static_cast<size_t>(end - begin);
    }
    if (pos < text.size()) {
      // A malformed sequence (or a zero byte): its bytes go through unchanged.
      const size_t start = pos;
      utf8::Decode(text, pos);
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace

std::string ToUpper(std::string_view text) {
  return Convert(text, true);
}

std::string ToLower(std::string_view text) {
  return Convert(text, false);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t ca = utf8::Decode(a, i);
    const char32_t cb = utf8::Decode(b, j);
    if (ca != cb && ToUpper(ca) != ToUpper(cb)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace engine
