/*
 * Converts between UTF-8 and code points and sorts characters into classes for text layout.
 * Decoding never fails: a bad sequence becomes U+FFFD and reading resumes one byte later, so the
 * bytes after it get their own chance.
 */
#include "engine/ui/unicode.h"

namespace engine::ui_text {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  DecodeUtf8(s, out);
  return out;
}

void DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  // Each pass consumes at least one byte and adds one code point, so the byte count is an upper
  // bound.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
    // lead.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
      c = (c << 6) | (cb & 0x3F);
    }
    // Smallest value allowed for each length. C0 AF would decode to 0x2F, below 0x80, so it is
    // rejected and yields two U+FFFD.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates and values out of range are replaced, so the output stays valid UTF-8.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

bool IsWhitespace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0xA0 ||
         c == 0x200B || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x3000;
}

// U+00A0 and U+2007 also count as whitespace above, so code that breaks lines at whitespace has to
// ask this as well.
bool IsNoBreakSpace(char32_t c) {
  return c == 0xA0 || c == 0x2007 || c == 0x202F;
}

bool IsWordCharacter(char32_t c) {
  if (IsAsciiLetter(c) || IsAsciiDigit(c)) return true;
  // Must precede the punctuation range below, which would reject U+2010, U+2011 and U+2019.
  if (c == '-' || c == '\'' || c == 0xAD || c == 0x2010 || c == 0x2011 || c == 0x2019) return true;
  if (c < 0x80) return false;
  if (IsWhitespace(c)) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;  // general punctuation
  if (c == 0xA1 || c == 0xAB || c == 0xBB || c == 0xBF || c == 0xB7) return false;
  // Other characters beyond ASCII, such as accented letters, count as parts of words.
  return true;
}

}  // namespace engine::ui_text
