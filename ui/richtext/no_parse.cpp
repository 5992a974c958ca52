/*
 * Encloses text in noparse tags and splits each closing tag found inside it, comparing letters
 * without regard to case.
 */
#include "ui/richtext/no_parse.h"

#include "engine/core/ascii.h"

namespace RichTextNoParse {

namespace {

constexpr std::string_view kOpen = "<noparse>";
constexpr std::string_view kClose = "</noparse>";

bool ClosesAt(std::string_view text, size_t i) {
  // Wrap keeps i below the size, so the subtraction cannot wrap around.
  if (text.size() - i < kClose.size()) return false;
  for (size_t k = 0; k < kClose.size(); ++k)
    if (engine::AsciiLower(text[i + k]) != kClose[k]) return false;
  return true;
}

}  // namespace

std::string Wrap(std::string_view text) {
  std::string out(kOpen);
  // Room for text without a split; each split adds 19 more.
  out.reserve(text.size() + kOpen.size() + kClose.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (ClosesAt(text, i)) {
      // "<" stays literal; the literal part is closed and opened again before the "/".
      out += '<';
      out += kClose;
      out += kOpen;
      continue;
    }
    out += text[i];
  }
  out += kClose;
  return out;
}

}  // namespace RichTextNoParse
