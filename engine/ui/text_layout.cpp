#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include <fribidi.h>

#include "engine/ui/unicode.h"

namespace engine {

void TextInfo::Clear() {
  characterCount = spriteCount = wordCount = linkCount = lineCount = 0;
  characterInfo.clear();
  wordInfo.clear();
  linkInfo.clear();
  lineInfo.clear();
  // The text mesh keeps its storage for the next layout.
  meshInfo.resize(1);
  meshInfo[0].material = "text";
  meshInfo[0].vertices.clear();
  meshInfo[0].colors32.clear();
}

namespace {

struct Range {
  int begin, end;
};

struct Lines {
  std::vector<Range> ranges;
  std::vector<float> origins;   // per element, from the line start
  std::vector<float> advances;  // per element
  std::vector<GlyphMetrics> glyphs;
  std::vector<uint8_t> address;  // per element: inside an e-mail or web address
  std::vector<float> baselines;  // per line, from the text top (0) down
  std::vector<float> ascenders, descenders, heights, widths;
  float height = 0;
};

bool IsInvisible(const TextElement& e, float advance) {
  if (e.kind == TextElement::Kind::Sprite) return false;
  return ui_text::IsWhitespace(e.code) || e.code < 0x20 || advance <= 0;
}

// Right-to-left text in the line [r.begin, r.end) is laid out in reading order: the pen walks
// the characters in their display order (the Unicode bidirectional algorithm, by FriBidi, the
// line as its own paragraph with its direction from its first strong character), so that each
// character keeps its logical index and gets its displayed place.
void ReorderBidiLine(const std::vector<TextElement>& el, Range r, Lines& L) {
  const int count = r.end - r.begin;
  bool rtl = false;
  for (int i = r.begin; i < r.end && !rtl; ++i)
    rtl = el[i].kind == TextElement::Kind::Character && FRIBIDI_IS_RTL(fribidi_get_bidi_type(el[i].code));
  if (!rtl) return;
  thread_local std::vector<FriBidiChar> chars;
  thread_local std::vector<FriBidiCharType> types;
  thread_local std::vector<FriBidiBracketType> brackets;
  thread_local std::vector<FriBidiLevel> levels;
  thread_local std::vector<FriBidiStrIndex> order;
  chars.resize(count);
  for (int i = 0; i < count; ++i) {
    const TextElement& e = el[r.begin + i];
    // A sprite reads as a neutral object; the line break stays out of the reordering.
    chars[i] = e.kind == TextElement::Kind::Sprite ? 0xFFFC : (e.code == '\n' ? ' ' : e.code);
  }
  types.resize(count);
  brackets.resize(count);
  levels.resize(count);
  order.resize(count);
  fribidi_get_bidi_types(chars.data(), count, types.data());
  fribidi_get_bracket_types(chars.data(), count, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()))
    return;
  for (int i = 0; i < count; ++i) order[i] = i;
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), count, 0, direction, levels.data(), nullptr,
                            order.data()))
    return;
  // order[v] is the logical position shown at visual position v.
  float px = 0;
  for (int v = 0; v < count; ++v) {
    const int i = r.begin + order[v];
    L.origins[i] = px;
    px += L.advances[i];
  }
}

// Marks the elements of e-mail and web addresses: runs of characters without spaces that hold
// an "@" with a dot after it ("help@vardel.example"), "://" or start with "www.". An address
// that fits a line of `width` is marked 1 (it stays whole), a wider one 2 (it may break inside).
void MarkAddresses(const std::vector<TextElement>& el, const std::vector<float>& advances, float width,
                   std::vector<uint8_t>& address) {
  const int n = static_cast<int>(el.size());
  address.assign(el.size(), 0);
  auto inRun = [&](int i) {
    return el[i].kind == TextElement::Kind::Character && !ui_text::IsWhitespace(el[i].code);
  };
  for (int b = 0; b < n;) {
    if (!inRun(b)) {
      ++b;
      continue;
    }
    int e = b;
    float runWidth = 0;
    while (e < n && inRun(e)) runWidth += advances[e++];
    bool at = false, mail = false, web = false;
    for (int i = b; i < e; ++i) {
      const char32_t c = el[i].code;
      if (c == '@' && i > b) at = true;
      if (c == '.' && at && i + 1 < e && ui_text::IsWordCharacter(el[i + 1].code)) mail = true;
      if (c == ':' && i + 2 < e && el[i + 1].code == '/' && el[i + 2].code == '/') web = true;
    }
    if (e - b > 4 && ui_text::AsciiLower(el[b].code) == 'w' && ui_text::AsciiLower(el[b + 1].code) == 'w' &&
        ui_text::AsciiLower(el[b + 2].code) == 'w' && el[b + 3].code == '.')
      web = true;
    if (mail || web) std::fill(address.begin() + b, address.begin() + e, runWidth > width + 0.01f ? 2 : 1);
    b = e;
  }
}

// Fills `L` (reusing its storage).
void Compute(const ParsedText& text, const FontMetrics& metrics, float width, bool wrap,
             float fontSize, float lineSpacing, Lines& L) {
  L.ranges.clear();
  L.baselines.clear();
  L.ascenders.clear();
  L.descenders.clear();
  L.heights.clear();
  L.widths.clear();
  L.height = 0;
  const auto& el = text.elements;
  int n = static_cast<int>(el.size());
  L.advances.resize(n);
  L.glyphs.resize(n);
  L.origins.resize(n);
  for (int i = 0; i < n; ++i) {
    if (el[i].kind == TextElement::Kind::Sprite) {
      FaceMetrics f = metrics.Face(el[i].size);
      float adv = f.ascender - f.descender;
      L.glyphs[i] = {adv, 0, adv, f.descender, f.ascender};
    } else {
      L.glyphs[i] = metrics.Glyph(el[i].code, el[i].size, el[i].style);
    }
    L.advances[i] = L.glyphs[i].advance;
  }
  auto indentOf = [&](int i) { return el[i].indent.Resolve(fontSize, width); };
  if (wrap) MarkAddresses(el, L.advances, width, L.address);

  // Line breaks.
  int start = 0, lastSpace = -1;
  float x = 0;
  for (int i = 0; i < n; ++i) {
    const TextElement& e = el[i];
    if (e.code == '\n' && e.kind == TextElement::Kind::Character) {
      L.ranges.push_back({start, i + 1});
      start = i + 1;
      x = 0;
      lastSpace = -1;
      continue;
    }
    float xi = std::max(x, indentOf(i));
    // A no-break space (French "Regardez !") is a space that never ends a line.
    if (e.kind == TextElement::Kind::Character && ui_text::IsWhitespace(e.code) &&
        !ui_text::IsNoBreakSpace(e.code)) {
      x = xi + L.advances[i];
      lastSpace = i;
      continue;
    }
    // An address breaks only when it is wider than a line, and then only before a dot inside it
    // (one with more of the address after it) ...
    const bool inAddress = wrap && L.address[i];
    const bool breakable = inAddress && L.address[i] == 2;
    if (breakable && e.code == '.' && i > start && L.address[i - 1] && i + 1 < n && L.address[i + 1] &&
        ui_text::IsWordCharacter(el[i + 1].code))
      lastSpace = i - 1;
    // Lines break only between words (after a space, or after a hyphen within a word): a word
    // wider than the line stays whole and overflows it (an auto-sized label shrinks to fit it).
    if (wrap && width > 0 && xi + L.advances[i] > width + 0.01f && i > start && lastSpace >= start) {
      int brk = lastSpace + 1;
      L.ranges.push_back({start, brk});
      start = brk;
      lastSpace = -1;
      x = 0;
      for (int k = start; k < i; ++k) x = std::max(x, indentOf(k)) + L.advances[k];
      xi = std::max(x, indentOf(i));
    }
    x = xi + L.advances[i];
    if (inAddress) {
      // ... and after its "@" or a single slash; never at a hyphen.
      const bool more = i + 1 < n && L.address[i + 1];
      if (breakable && more && (e.code == '@' || (e.code == '/' && el[i + 1].code != '/'))) lastSpace = i;
    } else if (e.kind == TextElement::Kind::Character && e.code == '-' && i > start &&
               ui_text::IsWordCharacter(el[i - 1].code)) {
      lastSpace = i;  // a break may follow the hyphen
    }
  }
  if (start < n || (n > 0 && el[n - 1].code == '\n')) L.ranges.push_back({start, n});

  // Positions within lines and line metrics.
  float baseline = 0, prevDescender = 0;
  for (size_t li = 0; li < L.ranges.size(); ++li) {
    Range r = L.ranges[li];
    float px = 0, lineWidth = 0;
    float asc = -INFINITY, desc = INFINITY, height = 0, gap = 0;
    auto measure = [&](float size, float offset) {
      FaceMetrics f = metrics.Face(size);
      asc = std::max(asc, f.ascender + offset);
      desc = std::min(desc, f.descender + offset);
      height = std::max(height, f.lineHeight);
      gap = std::max(gap, f.lineHeight - (f.ascender - f.descender));
    };
    for (int i = r.begin; i < r.end; ++i) {
      px = std::max(px, indentOf(i));
      L.origins[i] = px;
      px += L.advances[i];
      if (!IsInvisible(el[i], L.advances[i])) lineWidth = px;
      measure(el[i].size, el[i].baselineOffset);
    }
    if (r.begin == r.end) measure(n > 0 ? el[n - 1].size : fontSize, 0);
    ReorderBidiLine(el, r, L);
    float spacing = lineSpacing * fontSize / 100.0f;
    baseline = li == 0 ? -asc : baseline + prevDescender - asc - gap - spacing;
    prevDescender = desc;
    L.baselines.push_back(baseline);
    L.ascenders.push_back(asc);
    L.descenders.push_back(desc);
    L.heights.push_back(height);
    L.widths.push_back(lineWidth);
  }
  if (!L.ranges.empty()) L.height = -(L.baselines.back() + L.descenders.back());
}

// One set of line buffers per thread, reused by every layout and measure.
Lines& ScratchLines() {
  thread_local Lines lines;
  return lines;
}

Color32 ElementColor(const TextElement& e, Color32 base) {
  if (e.kind == TextElement::Kind::Sprite) return {255, 255, 255, base.a};
  Color32 c = e.hasColor ? e.color : base;
  if (e.hasAlpha) c.a = e.alpha;
  if (e.hasColor || e.hasAlpha) c.a = std::min(c.a, base.a);
  return c;
}

}  // namespace

Vector2 MeasureText(const ParsedText& text, const FontMetrics& metrics, float wrapWidth,
                    float fontSize, float lineSpacing) {
  Lines& L = ScratchLines();
  Compute(text, metrics, wrapWidth, wrapWidth > 0, fontSize, lineSpacing, L);
  float w = 0;
  for (float lw : L.widths) w = std::max(w, lw);
  return {w, L.height};
}

void LayoutText(const ParsedText& text, const TextLayoutParams& p, TextInfo& out) {
  out.Clear();
  const FontMetrics& metrics = *p.metrics;
  Lines& L = ScratchLines();
  Compute(text, metrics, p.rect.width, p.wrap, p.fontSize, p.lineSpacing, L);
  const auto& el = text.elements;
  int n = static_cast<int>(el.size());
  out.characterInfo.resize(n);
  out.characterCount = n;

  float top = p.rect.yMax();
  if (p.vertical == VerticalAlignment::Middle) top = p.rect.center().y + L.height * 0.5f;
  if (p.vertical == VerticalAlignment::Bottom) top = p.rect.yMin() + L.height;

  bool hasSprites = std::any_of(el.begin(), el.end(), [](const TextElement& e) {
    return e.kind == TextElement::Kind::Sprite;
  });
  if (hasSprites) out.meshInfo.push_back(MeshInfo{"sprites", {}, {}});

  for (size_t li = 0; li < L.ranges.size(); ++li) {
    Range r = L.ranges[li];
    float offset = 0;
    if (p.horizontal == HorizontalAlignment::Center) offset = (p.rect.width - L.widths[li]) * 0.5f;
    if (p.horizontal == HorizontalAlignment::Right) offset = p.rect.width - L.widths[li];
    float baseline = top + L.baselines[li];
    bool truncated =
        p.overflow == TextOverflow::Truncate && baseline + L.descenders[li] < p.rect.yMin() - 0.01f;
    LineInfo line;
    line.firstCharacterIndex = r.begin;
    line.lastCharacterIndex = r.end - 1;
    line.characterCount = r.end - r.begin;
    line.ascender = baseline + L.ascenders[li];
    line.descender = baseline + L.descenders[li];
    line.baseline = baseline;
    line.lineHeight = L.heights[li];
    line.width = L.widths[li];
    for (int i = r.begin; i < r.end; ++i) {
      const TextElement& e = el[i];
      CharacterInfo& c = out.characterInfo[i];
      const GlyphMetrics& g = L.glyphs[i];
      FaceMetrics f = metrics.Face(e.size);
      float x = p.rect.xMin() + offset + L.origins[i];
      float bl = baseline + e.baselineOffset;
      c.character = e.code;
      c.index = e.sourceIndex;
      c.elementType = e.kind == TextElement::Kind::Sprite ? CharacterInfo::Type::Sprite
                                                          : CharacterInfo::Type::Character;
      c.isVisible = !IsInvisible(e, L.advances[i]) && !truncated;
      c.pointSize = e.size;
      c.style = e.style;
      c.color = ElementColor(e, p.baseColor);
      c.lineNumber = static_cast<int>(li);
      c.linkIndex = e.linkIndex;
      c.spriteIndex = e.spriteIndex;
      c.spriteAsset = e.spriteAsset;
      c.spriteName = e.spriteName;
      c.origin = x;
      c.xAdvance = x + L.advances[i];
      c.ascender = bl + f.ascender;
      c.descender = bl + f.descender;
      c.baseLine = bl;
      c.bottomLeft = {x + g.xMin, bl + g.yMin, 0};
      c.topLeft = {x + g.xMin, bl + g.yMax, 0};
      c.topRight = {x + g.xMax, bl + g.yMax, 0};
      c.bottomRight = {x + g.xMax, bl + g.yMin, 0};
      c.materialReferenceIndex = c.elementType == CharacterInfo::Type::Sprite ? 1 : 0;
      if (c.elementType == CharacterInfo::Type::Sprite) ++out.spriteCount;
      if (c.isVisible) {
        ++line.visibleCharacterCount;
        MeshInfo& m = out.meshInfo[c.materialReferenceIndex];
        c.vertexIndex = m.VertexCount();
        m.vertices.insert(m.vertices.end(), {c.bottomLeft, c.topLeft, c.topRight, c.bottomRight});
        m.colors32.insert(m.colors32.end(), 4, c.color);
      } else {
        c.vertexIndex = -1;
      }
    }
    out.lineInfo.push_back(line);
  }
  out.lineCount = static_cast<int>(out.lineInfo.size());

  for (int i = 0; i < n;) {
    if (!ui_text::IsWordCharacter(out.characterInfo[i].character) ||
        out.characterInfo[i].elementType == CharacterInfo::Type::Sprite) {
      ++i;
      continue;
    }
    int s = i;
    while (i < n && ui_text::IsWordCharacter(out.characterInfo[i].character) &&
           out.characterInfo[i].elementType != CharacterInfo::Type::Sprite)
      ++i;
    out.wordInfo.push_back({s, i - 1, i - s});
  }
  out.wordCount = static_cast<int>(out.wordInfo.size());

  for (auto& l : text.links) out.linkInfo.push_back({l.id, l.firstElement, l.length});
  out.linkCount = static_cast<int>(out.linkInfo.size());
}

}  // namespace engine
