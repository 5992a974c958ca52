/*
 * Turns a string with markup into a flat list of styled elements and a list of links. The UTF-8
 * overloads decode and hand over to the UTF-32 one, which walks the text once: ReadTag splits a
 * tag, apply changes the State stacks, and emit stamps the current state onto each character.
 * Whatever ReadTag or apply refuses falls through and is shown as ordinary text. The state and the
 * decode buffer are per thread and reused, so a parse must not start inside another on the same
 * thread.
 */
#include "engine/ui/rich_text.h"

#include <cstdlib>

#include "engine/text/letter_case.h"
#include "engine/text/parse.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/unicode.h"

namespace engine {

using ui_text::AsciiLower;
using ui_text::AsciiUpper;
using ui_text::IsAsciiDigit;

float TextLength::Resolve(float fontSize, float width) const {
  switch (unit) {
    case Unit::Pixels:
      return value;
    case Unit::Em:
      return value * fontSize;
    case Unit::Percent:
      // 50 percent of a width of 300 is 150; the font size plays no part.
      return value * width / 100.0f;
  }
  return value;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Attributes keep the order they were written in, and the first of two equal keys wins. Attribute
// gives an empty string both for a missing key and for an empty value; HasAttribute tells them
// apart.
struct Tag {
  bool closing = false;
  std::string name;   // lower case
  std::string value;  // the value after "name=", quotes removed
  bool hasValue = false;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string Attribute(const std::string& key) const {
    for (auto& [k, v] : attributes)
      if (k == key) return v;
    return {};
  }
  bool HasAttribute(const std::string& key) const {
    for (auto& [k, v] : attributes)
      if (k == key) return true;
    return false;
  }
};

// Reads the tag starting at text[start] == '<'. On success `end` is one past the '>'.
bool ReadTag(std::u32string_view text, size_t start, size_t& end, Tag& tag) {
  size_t close = std::u32string_view::npos;
  // The '>' must come within 255 code points. A second '<' or a line break ends the search, so a
  // lone '<' in running text stays text and cannot swallow a later tag. Quotes are not considered
  // here: a '>' inside a quoted value closes the tag.
  for (size_t i = start + 1; i < text.size() && i < start + 256; ++i) {
    if (text[i] == '>') {
      close = i;
      break;
    }
    if (text[i] == '<' || text[i] == '\n') return false;
  }
  if (close == std::u32string_view::npos) return false;
  std::string content;
  for (size_t i = start + 1; i < close; ++i) {
    if (text[i] > 0x7E) {
      ui_text::AppendUtf8(content, text[i]);
    } else {
      content.push_back(static_cast<char>(text[i]));
    }
  }
  if (content.empty()) return false;
  size_t p = 0;
  if (content[0] == '/') {
    tag.closing = true;
    p = 1;
  }
  // An unquoted value that ends in a slash loses it here as well; in quotes it is kept. For "</>"
  // the content becomes empty while p is 1, and the bounds tests below then lead to an empty name.
  if (!content.empty() && content.back() == '/') content.pop_back();  // self-closing
  auto isNameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  };
  size_t nameStart = p;
  while (p < content.size() && isNameChar(content[p])) ++p;
  // Digits are not name characters, so "<3>" is refused here and shown as written.
  if (p == nameStart) return false;
  for (size_t i = nameStart; i < p; ++i)
    tag.name.push_back(static_cast<char>(AsciiLower(content[i])));
  // Expects p just past the '='. A quoted value may hold spaces, and without its end quote it
  // takes the rest of the tag; an unquoted one stops at the next space.
  auto readValue = [&](std::string& out) {
    if (p < content.size() && (content[p] == '"' || content[p] == '\'')) {
      char q = content[p++];
      size_t q2 = content.find(q, p);
      if (q2 == std::string::npos) {
        out = content.substr(p);
        p = content.size();
      } else {
        out = content.substr(p, q2 - p);
        p = q2 + 1;
      }
    } else {
      size_t s = p;
      while (p < content.size() && content[p] != ' ') ++p;
      out = content.substr(s, p - s);
    }
  };
  if (p < content.size() && content[p] == '=') {
    ++p;
    tag.hasValue = true;
    readValue(tag.value);
  }
  while (p < content.size()) {
    if (content[p] == ' ') {
      ++p;
      continue;
    }
    // Each pass consumes a space, a key or an '=', so the loop ends on odd input too. A stray '='
    // gives an empty key, whose value is read and dropped.
    size_t ks = p;
    while (p < content.size() && content[p] != '=' && content[p] != ' ') ++p;
    std::string key;
    for (size_t i = ks; i < p; ++i) key.push_back(static_cast<char>(AsciiLower(content[i])));
    std::string value;
    if (p < content.size() && content[p] == '=') {
      ++p;
      readValue(value);
    }
    if (!key.empty()) tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  // Closing tags carry nothing but a name: "</color=red>" is not a tag.
  if (tag.closing && (tag.hasValue || !tag.attributes.empty())) return false;
  // Set only on success. After a refusal the tag may be half filled, so the caller uses a fresh
  // one for each attempt.
  end = close + 1;
  return true;
}

// A number with '.' decimals whatever the process locale ("1.5em" is 1.5 under fr_FR too), then
// its unit.
bool ParseNumber(const std::string& s, float& value, std::string& unit) {
  // The scan fixes the number's extent first and then converts just that part: "-1.5em" gives -1.5
  // and "em".
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && IsAsciiDigit(s[i])) ++i;
    return i > from;
  };
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const size_t begin = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool any = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    // digits() must come first in the test, or the short circuit would skip it and leave the
    // decimals in the unit. Both ".5" and "5." are accepted.
    any = digits() || any;
  }
  if (!any) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    const size_t mark = i++;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) i = mark;  // "1em": the unit, not an exponent
  }
  if (!TryParseFloat(std::string_view(s).substr(begin, i - begin), value)) return false;
  unit.clear();
  // The unit is everything left over, spaces included, so "10 px" has the unit " px", which the
  // callers refuse.
  for (size_t c = i; c < s.size(); ++c) unit.push_back(static_cast<char>(AsciiLower(s[c])));
  return true;
}

bool ParseLength(const std::string& s, TextLength& out) {
  float v;
  std::string unit;
  if (!ParseNumber(s, v, unit)) return false;
  if (unit.empty() || unit == "px") {
    out = {TextLength::Unit::Pixels, v};
  } else if (unit == "em") {
    out = {TextLength::Unit::Em, v};
  } else if (unit == "%") {
    out = {TextLength::Unit::Percent, v};
  } else {
    return false;
  }
  return true;
}

// One open superscript or subscript. When they nest, scales multiply and offsets add up.
struct Script {
  float scale;
  float offset;
};

// What the open tags have set so far. An empty stack means no override, except sizes, which keeps
// the base size at its bottom. The plain styles are counters, so nested <b><b> needs two closings;
// link is an index into the links, -1 for none.
struct State {
  std::vector<float> sizes;
  std::vector<Script> scripts;
  std::vector<Color32> colors;
  std::vector<uint8_t> alphas;
  std::vector<float> voffsets;
  std::vector<TextLength> indents;
  int bold = 0, italic = 0, underline = 0, strike = 0;
  std::vector<int> caseModes;  // 1 upper, 2 lower
  int link = -1;
};

float ScriptScale(const State& s) {
  float k = 1;
  for (auto& sc : s.scripts) k *= sc.scale;
  return k;
}

}  // namespace

bool ParseColorText(std::string_view text, Color32& out) {
  if (text.empty()) return false;
  if (text[0] == '#') {
    std::string_view h = text.substr(1);
    // At most eight digits are stored. The switch on the length refuses all but 3, 4, 6 and 8, so
    // no entry is read that was not filled.
    int d[8];
    for (size_t i = 0; i < h.size() && i < 8; ++i)
      if ((d[i] = HexDigit(h[i])) < 0) return false;
    switch (h.size()) {
      case 3:
      case 4:
        // Multiplying by 17 doubles a digit: 8 becomes 136 (0x88) and f becomes 255. Without a
        // fourth digit the colour is opaque.
        out = {static_cast<uint8_t>(d[0] * 17), static_cast<uint8_t>(d[1] * 17),
               static_cast<uint8_t>(d[2] * 17),
               static_cast<uint8_t>(h.size() == 4 ? d[3] * 17 : 255)};
        return true;
      case 6:
      case 8:
        out = {static_cast<uint8_t>(d[0] * 16 + d[1]), static_cast<uint8_t>(d[2] * 16 + d[3]),
               static_cast<uint8_t>(d[4] * 16 + d[5]),
               static_cast<uint8_t>(h.size() == 8 ? d[6] * 16 + d[7] : 255)};
        return true;
      default:
        return false;
    }
  }
  std::string name;
  // Colour names match in any ASCII case; out stays untouched when none fits.
  for (char c : text) name.push_back(static_cast<char>(AsciiLower(c)));
  struct Named {
    const char* name;
    Color32 color;
  };
  static const Named kNamed[] = {{"black", {0, 0, 0, 255}},       {"blue", {0, 0, 255, 255}},
                                 {"green", {0, 255, 0, 255}},     {"orange", {255, 128, 0, 255}},
                                 {"purple", {160, 32, 240, 255}}, {"red", {255, 0, 0, 255}},
                                 {"white", {255, 255, 255, 255}}, {"yellow", {255, 255, 0, 255}}};
  for (auto& n : kNamed)
    if (name == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

ParsedText ParseRichText(std::string_view utf8, const RichTextOptions& options) {
  ParsedText out;
  ParseRichText(utf8, options, out);
  return out;
}

ParsedText ParseRichText(std::u32string_view text, const RichTextOptions& options) {
  ParsedText out;
  ParseRichText(text, options, out);
  return out;
}

void ParseRichText(std::string_view utf8, const RichTextOptions& options, ParsedText& out) {
  thread_local std::u32string decoded;
  ui_text::DecodeUtf8(utf8, decoded);
  // Source indices therefore count positions in the decoded text, not bytes of the UTF-8 input.
  ParseRichText(std::u32string_view(decoded), options, out);
}

void ParseRichText(std::u32string_view text, const RichTextOptions& options, ParsedText& out) {
  out.elements.clear();
  out.links.clear();
  // The tag stacks keep their storage from one parse to the next.
  thread_local State scratch;
  State& st = scratch;
  // The last parse may have ended with tags still open, so every field is reset, not just the
  // stacks that were popped.
  st.bold = st.italic = st.underline = st.strike = 0;
  st.link = -1;
  st.sizes.clear();
  st.scripts.clear();
  st.colors.clear();
  st.alphas.clear();
  st.voffsets.clear();
  st.indents.clear();
  st.caseModes.clear();
  const float base = options.fontSize;
  // This entry is never popped, so sizes.back() is always valid.
  st.sizes.push_back(base);

  // The size on top times all open script scales: 36 inside one superscript is 18, inside two it
  // is 9.
  auto currentSize = [&] { return st.sizes.back() * ScriptScale(st); };
  auto baselineOffset = [&] {
    float o = st.voffsets.empty() ? 0 : st.voffsets.back();
    for (auto& sc : st.scripts) o += sc.offset;
    return o;
  };
  // Takes a snapshot of the state, so later tags do not affect elements already made. The returned
  // pointer is for immediate use, before the next element is added.
  auto emit = [&](char32_t c, int sourceIndex) {
    TextElement e;
    e.code = c;
    e.sourceIndex = sourceIndex;
    e.size = currentSize();
    e.baselineOffset = baselineOffset();
    uint32_t style = 0;
    if (st.bold) style |= kFontStyleBold;
    if (st.italic) style |= kFontStyleItalic;
    if (st.underline) style |= kFontStyleUnderline;
    if (st.strike) style |= kFontStyleStrikethrough;
    e.style = style;
    for (auto& sc : st.scripts)
      e.style |= sc.offset > 0 ? kFontStyleSuperscript : kFontStyleSubscript;
    if (!st.colors.empty()) {
      e.hasColor = true;
      e.color = st.colors.back();
    }
    if (!st.alphas.empty()) {
      e.hasAlpha = true;
      e.alpha = st.alphas.back();
    }
    e.linkIndex = st.link;
    if (!st.indents.empty()) e.indent = st.indents.back();
    out.elements.push_back(std::move(e));
    return &out.elements.back();
  };
  // A character under <uppercase> or <lowercase>: the language's full mapping, one element for
  // each code point it gives ("ß" upper-cases to "SS"); the next character is context (a Greek
  // capital sigma lower-cases to the final form at a word's end).
  auto emitCased = [&](char32_t c, int sourceIndex, char32_t next) {
    if (st.caseModes.empty()) return emit(c, sourceIndex);
    const bool upper = st.caseModes.back() == 1;
    if (c < 0x80) return emit(upper ? AsciiUpper(c) : AsciiLower(c), sourceIndex);
    std::string alone;
    ui_text::AppendUtf8(alone, c);
    std::string mapped = upper ? ToUpper(alone) : ToLower(alone);
    if (!upper && next != 0) {
      // Lower-cases the character together with its neighbour, then cuts the neighbour's own
      // lower-case form off the end; what remains is this character's form in context. "ΣΑ"
      // becomes "σα", and without "α" that is "σ". If the ends do not match, the form found alone
      // is kept.
      std::string pair = alone, after;
      ui_text::AppendUtf8(pair, next);
      ui_text::AppendUtf8(after, next);
      pair = ToLower(pair);
      after = ToLower(after);
      if (pair.size() > after.size() && pair.compare(pair.size() - after.size(), after.size(), after) == 0)
        mapped = pair.substr(0, pair.size() - after.size());
    }
    TextElement* last = nullptr;
    for (char32_t m : ui_text::DecodeUtf8(mapped)) last = emit(m, sourceIndex);
    // An empty mapping falls back to the character itself, so the result is never null.
    return last ? last : emit(c, sourceIndex);
  };
  auto closeLink = [&] {
    if (st.link < 0) return;
    auto& l = out.links[st.link];
    // The length counts elements, not source characters. It stays 0 for a link without content.
    l.length = static_cast<int>(out.elements.size()) - l.firstElement;
    st.link = -1;
  };
  auto pop = [](auto& stack) {
    if (!stack.empty()) stack.pop_back();
  };

  // Applies a tag; false when it is not one we know (it is then shown as text).
  auto apply = [&](const Tag& t, int sourceIndex) -> bool {
    const std::string& n = t.name;
    // A closing tag with nothing to close is still accepted: it changes nothing and is not shown.
    if (t.closing) {
      if (n == "color")
        pop(st.colors);
      else if (n == "alpha")
        pop(st.alphas);
      else if (n == "size") {
        // Keeps the base size however many closings come.
        if (st.sizes.size() > 1) st.sizes.pop_back();
      } else if (n == "sup" || n == "sub")
        pop(st.scripts);
      else if (n == "voffset")
        pop(st.voffsets);
      else if (n == "indent")
        pop(st.indents);
      else if (n == "link")
        closeLink();
      else if (n == "b") {
        if (st.bold) --st.bold;
      } else if (n == "i") {
        if (st.italic) --st.italic;
      } else if (n == "u") {
        if (st.underline) --st.underline;
      } else if (n == "s") {
        if (st.strike) --st.strike;
      } else if (n == "uppercase" || n == "allcaps" || n == "lowercase")
        pop(st.caseModes);
      else if (n == "noparse") {
      } else
        return false;
      return true;
    }
    if (n == "color") {
      Color32 c;
      if (!ParseColorText(t.value, c)) return false;
      st.colors.push_back(c);
    } else if (n == "alpha") {
      // Exactly '#' and two hex digits: "#80" gives 128. Other forms show the tag as text.
      if (t.value.size() != 3 || t.value[0] != '#' || HexDigit(t.value[1]) < 0 ||
          HexDigit(t.value[2]) < 0)
        return false;
      st.alphas.push_back(static_cast<uint8_t>(HexDigit(t.value[1]) * 16 + HexDigit(t.value[2])));
    } else if (n == "size") {
      float v;
      std::string unit;
      if (!ParseNumber(t.value, v, unit)) return false;
      float size;
      // Sizes are measured from the base, not from the enclosing size. With base 36, "+4" gives
      // 40, "-6" gives 30 and "50%" gives 18. The sign makes only pixel values relative.
      bool relative = !t.value.empty() && (t.value[0] == '+' || t.value[0] == '-');
      if (unit == "%")
        size = base * v / 100.0f;
      else if (unit == "em")
        size = base * v;
      else if (unit.empty() || unit == "px")
        size = relative ? base + v : v;
      else
        return false;
      // Negative sizes become 0, but an entry is pushed all the same so that the closing tag has
      // its own to pop.
      st.sizes.push_back(size > 0 ? size : 0);
    } else if (n == "sup") {
      // The offset uses the size around the tag, as the new scale is not on the stack yet: 16 up
      // at size 40. A second superscript inside sees size 20 and adds 8.
      st.scripts.push_back({0.5f, 0.4f * currentSize()});
    } else if (n == "sub") {
      st.scripts.push_back({0.5f, -0.15f * currentSize()});
    } else if (n == "voffset") {
      TextLength len;
      // A percentage is relative to a width and has no meaning for a vertical shift. Other units
      // become pixels at once, so a later size change does not move the text.
      if (!ParseLength(t.value, len) || len.unit == TextLength::Unit::Percent) return false;
      st.voffsets.push_back(len.Resolve(currentSize(), 0));
    } else if (n == "indent") {
      TextLength len;
      if (!ParseLength(t.value, len)) return false;
      // Em is fixed at the size in force here. A percentage is stored as it is, because the width
      // is not known during the parse.
      if (len.unit == TextLength::Unit::Em)
        len = {TextLength::Unit::Pixels, len.value * currentSize()};
      st.indents.push_back(len);
    } else if (n == "link") {
      // Links do not nest: a new one ends the one before, which does not resume after "</link>".
      // The length of 0 is filled in when the link closes.
      closeLink();
      out.links.push_back({t.value, static_cast<int>(out.elements.size()), 0});
      st.link = static_cast<int>(out.links.size()) - 1;
    } else if (n == "sprite") {
      // U+FFFC, the object replacement character, holds the sprite's place in the list. Open
      // colour tags do not tint it, though an open alpha still applies.
      TextElement* e = emit(0xFFFC, sourceIndex);
      e->kind = TextElement::Kind::Sprite;
      e->hasColor = false;
      std::string index = t.HasAttribute("index") ? t.Attribute("index") : std::string();
      e->spriteName = t.Attribute("name");
      if (t.hasValue) {
        float v;
        std::string unit;
        // A bare number is the index only when no attribute names the sprite: "<sprite=3>" is
        // index 3, while "<sprite=icons index=2>" is index 2 of asset "icons". A number with a
        // unit is taken as an asset name.
        if (index.empty() && e->spriteName.empty() && ParseNumber(t.value, v, unit) && unit.empty())
          index = t.value;
        else
          e->spriteAsset = t.value;
      }
      // atoi gives 0 for text that does not start with a number.
      if (!index.empty()) e->spriteIndex = std::atoi(index.c_str());
    } else if (n == "b") {
      ++st.bold;
    } else if (n == "i") {
      ++st.italic;
    } else if (n == "u") {
      ++st.underline;
    } else if (n == "s") {
      ++st.strike;
    } else if (n == "br") {
      emit('\n', sourceIndex);
    } else if (n == "uppercase" || n == "allcaps") {
      st.caseModes.push_back(1);
    } else if (n == "lowercase") {
      st.caseModes.push_back(2);
    } else {
      return false;
    }
    return true;
  };

  // While set, tags are left as text until "</noparse>" in any case, or to the end if it never
  // comes. Escapes and open styles still apply.
  bool noparse = false;
  static const std::u32string kEndNoparse = U"</noparse>";
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i];
    int at = static_cast<int>(i);
    // Carriage returns are dropped, so "\r\n" makes one line break; later source indices still
    // count them.
    if (c == '\r') {
      ++i;
      continue;
    }
    if (options.richText && c == '<') {
      if (noparse) {
        // The length is tested first so that the comparison cannot run past the end of the text.
        bool end = i + kEndNoparse.size() <= text.size();
        for (size_t k = 0; end && k < kEndNoparse.size(); ++k)
          if (AsciiLower(text[i + k]) != kEndNoparse[k]) end = false;
        if (end) {
          noparse = false;
          i += kEndNoparse.size();
          continue;
        }
      } else {
        Tag tag;
        size_t end;
        if (ReadTag(text, i, end, tag)) {
          if (!tag.closing && tag.name == "noparse") {
            noparse = true;
            i = end;
            continue;
          }
          // When the tag is refused only its '<' is emitted below, and the scan goes on with the
          // next character.
          if (apply(tag, at)) {
            i = end;
            continue;
          }
        }
      }
    }
    if (options.parseEscapes && c == '\\' && i + 1 < text.size() &&
        (text[i + 1] == 'n' || text[i + 1] == 't')) {
      // Two source characters become one element, placed at the backslash.
      emit(text[i + 1] == 'n' ? U'\n' : U'\t', at);
      i += 2;
      continue;
    }
    // The context is the next code point as it stands in the source, even when that is the '<' of
    // a tag.
    emitCased(c, at, i + 1 < text.size() ? text[i + 1] : 0);
    ++i;
  }
  // A link left open runs to the last element.
  closeLink();
}

std::string StripRichText(std::string_view utf8) {
  ParsedText p = ParseRichText(utf8, RichTextOptions{36, true, true});
  std::string out;
  // Only the codes are kept: tags vanish, <br> leaves a line break, a sprite leaves its
  // placeholder, and case tags have already changed the letters.
  for (auto& e : p.elements) ui_text::AppendUtf8(out, e.code);
  return out;
}

}  // namespace engine
