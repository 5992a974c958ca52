#include "server/display_name.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "server/utf8.h"

namespace display_name {
namespace {

struct Range {
  char32_t first, last;
};

constexpr Range kDrawn[] = {
#include "server/display_name_glyphs.inc"
};

// Unicode's White_Space: GLib's spaces (tab to carriage return, Zs, Zl, Zp) and U+0085.
bool IsWhiteSpace(char32_t c) {
  return c == 0x85 || g_unichar_isspace(c);
}

bool IsNoCharacter(char32_t c) {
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

bool Drawn(char32_t c) {
  auto it = std::upper_bound(std::begin(kDrawn), std::end(kDrawn), c,
                             [](char32_t value, const Range& r) { return value < r.first; });
  return it != std::begin(kDrawn) && c <= std::prev(it)->last;
}

Verdict Check(std::string_view trimmed) {
  size_t length = 0;
  Verdict first;
  auto note = [&](Fault fault, char32_t c) {
    if (first.Ok()) first = {fault, c};
  };
  utf8::EachCodePoint(trimmed, [&](char32_t c, size_t, size_t) {
    ++length;
    if (c == 0x200D)
      note(Fault::Joiner, c);
    else if (IsNoCharacter(c))
      note(Fault::NotCharacter, c);
    else if (g_unichar_type(c) != G_UNICODE_SPACE_SEPARATOR && !Drawn(c))
      note(Fault::NotShown, c);
    return true;
  });
  if (length < kMinLength || length > kMaxLength) return {Fault::Length, 0};
  return first;
}

std::string CodePointName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace display_name
