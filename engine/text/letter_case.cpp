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

// Maps each valid run of the text with `map` (a GLib function giving newly allocated UTF-8) and
// copies malformed bytes as they are.
template <class Map>
std::string Convert(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const gchar* begin = text.data() + pos;
    const gchar* end = begin;
    g_utf8_validate_len(begin, text.size() - pos, &end);
    if (end > begin) {
      gchar* mapped = map(begin, static_cast<gssize>(end - begin));
      out += mapped;
      g_free(mapped);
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
  return Convert(text, g_utf8_strup);
}

std::string ToLower(std::string_view text) {
  return Convert(text, g_utf8_strdown);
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
