/*
 * Turns a label's text and settings into laid-out characters, and answers measuring and hit-test
 * questions about them. Setters store a value and call `Changed`, which outdates both the layout
 * and the cached preferred sizes and tells the layout system. The glyph layout itself waits until
 * a reader or the UI update calls `EnsureLayout`, while `ForceMeshUpdate` runs it at once.
 * Preferred sizes are measured apart from that layout, so a layout group can ask for them before
 * the rectangle has its final size.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

Event<Label*>& Label::TextChanged() {
  // One event serves all labels; as a function-local static it is created on first use, so it does
  // not depend on the initialization order of other globals.
  static Event<Label*> changed;
  return changed;
}

void Label::Changed() {
  dirty_ = true;
  // The version outdates the cached preferred sizes, which `dirty_` does not cover because they
  // are measured without a layout.
  ++settingsVersion_;
  LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void Label::SetText(std::string text) {
  // Setting the same text again keeps the current layout, including vertex edits made on it, and
  // raises no event.
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void Label::SetFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size > 0 ? size : 0;
  Changed();
}

void Label::SetFont(std::string name) {
  if (name == font_) return;
  font_ = std::move(name);
  Changed();
}

void Label::SetStyle(uint32_t style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void Label::SetAlignment(HorizontalAlignment h, VerticalAlignment v) {
  // There is no equality check here, so setting the same alignment again still causes a new
  // layout.
  hAlign_ = h;
  vAlign_ = v;
  Changed();
}

void Label::SetWordWrapping(bool on) {
  if (on == wrap_) return;
  wrap_ = on;
  Changed();
}

void Label::SetAutoSizing(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  Changed();
}

void Label::SetFontSizeRange(float min, float max) {
  sizeMin_ = std::max(0.0f, std::min(min, max));
  sizeMax_ = std::max(min, max);
  Changed();
}

void Label::SetRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  Changed();
}

void Label::SetParseEscapes(bool on) {
  if (on == escapes_) return;
  escapes_ = on;
  Changed();
}

void Label::SetOverflow(TextOverflow o) {
  overflow_ = o;
  Changed();
}

void Label::SetLineSpacing(float spacing) {
  lineSpacing_ = spacing;
  Changed();
}

void Label::SetAllDirty() {
  Changed();
}

const ParsedText& Label::Parse(std::string_view text, float size) const {
  thread_local ParsedText parsed;
  ParseRichText(text, RichTextOptions{size, richText_, escapes_}, parsed);
  // The label's style bits are added to those from the tags, so a tag cannot switch off a style
  // set on the whole label.
  if (style_)
    for (auto& e : parsed.elements) e.style |= style_;
  return parsed;
}

const ParsedText& Label::Parse(float size) const {
  return Parse(text_, size);
}

Rect Label::LocalRect() const {
  RectTransform* rt = GetRectTransform();
  return rt ? rt->GetRect() : Rect{};
}

// Bisects between the smallest and largest size. `lo` is a size that fits and `hi` one that does
// not, so returning `lo` never picks a size that failed. With 18 to 72 the first probe is 45, and
// 16 halvings narrow the 54 units to under 0.001. If even the smallest size fails, it is used
// anyway and the overflow mode deals with the rest.
float Label::FitFontSize(const Rect& rect) const {
  if (!autoSize_) return fontSize_;
  const FontMetrics& metrics = *FontLibrary::Find(font_);
  auto fits = [&](float size) {
    // The text is parsed again for each candidate because the parse takes the font size as an
    // input.
    Vector2 s = MeasureText(Parse(size), metrics, wrap_ ? rect.width : 0, size, lineSpacing_);
    return s.x <= rect.width + 0.01f && s.y <= rect.height + 0.01f;
  };
  if (fits(sizeMax_)) return sizeMax_;
  if (!fits(sizeMin_)) return sizeMin_;
  float lo = sizeMin_, hi = sizeMax_;
  for (int i = 0; i < 16; ++i) {
    float mid = (lo + hi) * 0.5f;
    if (fits(mid))
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

bool Label::NeedsLayout() const {
  if (dirty_ || builtFontVersion_ != FontLibrary::Version() || !(builtColor_ == GetColor()))
    return true;
  // Reading the rectangle is skipped while neither the size epoch nor the tree has changed since
  // the last check. If one has changed but the size is still the built one, the new values are
  // remembered so the next call returns early again.
  uint64_t structure = Owner() ? world().StructureVersion() : 0;
  if (checkedSizeEpoch_ == RectTransform::SizeEpoch() && checkedStructure_ == structure)
    return false;
  if (!(LocalRect().size() == builtSize_)) return true;
  checkedSizeEpoch_ = RectTransform::SizeEpoch();
  checkedStructure_ = structure;
  return false;
}

void Label::Generate() {
  Rect rect = LocalRect();
  currentSize_ = FitFontSize(rect);
  // Holding the result in a local keeps the metrics alive while `params` carries a bare pointer to
  // them.
  auto metrics = FontLibrary::Find(font_);
  TextLayoutParams params;
  params.metrics = metrics.get();
  params.rect = rect;
  params.fontSize = currentSize_;
  params.wrap = wrap_;
  params.horizontal = hAlign_;
  params.vertical = vAlign_;
  params.overflow = overflow_;
  params.lineSpacing = lineSpacing_;
  params.baseColor = GetColor().ToColor32();
  LayoutText(Parse(currentSize_), params, info_);
  // The state is brought up to date before the event is raised, so a listener that reads the text
  // information gets this layout instead of starting another. A listener must not call
  // `ForceMeshUpdate` unconditionally, as that would re-enter here without end.
  dirty_ = false;
  builtSize_ = rect.size();
  checkedSizeEpoch_ = RectTransform::SizeEpoch();
  checkedStructure_ = Owner() ? world().StructureVersion() : 0;
  builtColor_ = GetColor();
  builtFontVersion_ = FontLibrary::Version();
  if (ownRendering_) ++meshVersion_;
  TextChanged().Invoke(this);
}

void Label::EnsureLayout() {
  if (NeedsLayout()) Generate();
}

const TextInfo& Label::GetTextInfo() {
  EnsureLayout();
  return info_;
}

TextInfo& Label::MutableTextInfo() {
  EnsureLayout();
  return info_;
}

void Label::ForceMeshUpdate() {
  Generate();
}

float Label::CurrentFontSize() {
  EnsureLayout();
  return currentSize_;
}

Rect Label::TextBounds() {
  const TextInfo& info = GetTextInfo();
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (auto& c : info.characterInfo) {
    if (!c.isVisible) continue;
    // Both corners of a side are compared, so a slanted quad is still covered in full.
    float cx0 = std::min(c.bottomLeft.x, c.topLeft.x),
          cx1 = std::max(c.topRight.x, c.bottomRight.x);
    float cy0 = std::min(c.bottomLeft.y, c.bottomRight.y),
          cy1 = std::max(c.topLeft.y, c.topRight.y);
    if (!any) {
      x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
      any = true;
    } else {
      x0 = std::min(x0, cx0), x1 = std::max(x1, cx1), y0 = std::min(y0, cy0),
      y1 = std::max(y1, cy1);
    }
  }
  return any ? Rect::MinMax(x0, y0, x1, y1) : Rect{};
}

float Label::PreferredWidth() const {
  // Both versions go into the key, so a settings change or a font change causes a new measurement:
  // settings 2 and fonts 5 give 2000011.
  uint64_t key = settingsVersion_ * 1000003u + FontLibrary::Version();
  if (key != prefWidthKey_) {
    float size = autoSize_ ? sizeMax_ : fontSize_;
    prefWidth_ = MeasureText(Parse(size), *FontLibrary::Find(font_), 0, size, lineSpacing_).x;
    prefWidthKey_ = key;
  }
  return prefWidth_;
}

float Label::PreferredHeight() const {
  uint64_t key = settingsVersion_ * 1000003u + FontLibrary::Version();
  // The height of wrapped text depends on the current width, so the width is part of the cache
  // check. The horizontal layout has to be applied before this value is final.
  float width = wrap_ ? LocalRect().width : 0;
  if (key != prefHeightKey_ || width != prefHeightWidth_) {
    float size = autoSize_ ? sizeMax_ : fontSize_;
    prefHeight_ = MeasureText(Parse(size), *FontLibrary::Find(font_), width, size, lineSpacing_).y;
    prefHeightKey_ = key;
    prefHeightWidth_ = width;
  }
  return prefHeight_;
}

Vector2 Label::GetPreferredValues() {
  return {PreferredWidth(), PreferredHeight()};
}

Vector2 Label::GetPreferredValues(std::string_view text, float width) {
  float size = autoSize_ ? sizeMax_ : fontSize_;
  return MeasureText(Parse(text, size), *FontLibrary::Find(font_), wrap_ ? width : 0, size,
                     lineSpacing_);
}

// Writes to the current layout's vertices. The mesh version stays as it is, so call
// `UpdateVertexData` afterwards; the next layout discards the colour.
bool Label::SetCharacterColor(int index, Color32 color) {
  TextInfo& info = MutableTextInfo();
  if (index < 0 || index >= info.characterCount) return false;
  const CharacterInfo& c = info.characterInfo[index];
  if (!c.isVisible || c.vertexIndex < 0) return false;
  auto& colors = info.meshInfo[c.materialReferenceIndex].colors32;
  for (int k = 0; k < 4; ++k) colors[c.vertexIndex + k] = color;
  return true;
}

Camera* Label::DefaultCamera() const {
  Canvas* canvas = GetCanvas();
  return canvas ? canvas->EventCamera() : nullptr;
}

int Label::FindIntersectingLink(Vector2 screen) {
  return FindIntersectingLink(screen, DefaultCamera());
}

int Label::FindIntersectingLink(Vector2 screen, const Camera* camera) {
  RectTransform* rt = GetRectTransform();
  Vector2 p;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screen, camera, p))
    return -1;
  const TextInfo& info = GetTextInfo();
  for (int li = 0; li < info.linkCount; ++li) {
    const LinkInfo& link = info.linkInfo[li];
    for (int k = 0; k < link.linkTextLength; ++k) {
      // Testing character by character means a link broken over two lines is not hit in the empty
      // space beside it. Indices outside the laid-out characters are skipped.
      int ci = link.linkTextfirstCharacterIndex + k;
      if (ci < 0 || ci >= info.characterCount) continue;
      const CharacterInfo& c = info.characterInfo[ci];
      if (p.x >= c.bottomLeft.x && p.x <= c.topRight.x && p.y >= c.bottomLeft.y &&
          p.y <= c.topRight.y)
        return li;
    }
  }
  return -1;
}

int Label::FindIntersectingCharacter(Vector2 screen, bool visibleOnly) {
  return FindIntersectingCharacter(screen, DefaultCamera(), visibleOnly);
}

int Label::FindIntersectingCharacter(Vector2 screen, const Camera* camera, bool visibleOnly) {
  RectTransform* rt = GetRectTransform();
  Vector2 p;
  if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screen, camera, p))
    return -1;
  const TextInfo& info = GetTextInfo();
  for (int i = 0; i < info.characterCount; ++i) {
    const CharacterInfo& c = info.characterInfo[i];
    // With `visibleOnly` off, spaces and other invisible characters can be hit too; where boxes
    // overlap, the lowest index wins.
    if (visibleOnly && !c.isVisible) continue;
    if (p.x >= c.bottomLeft.x && p.x <= c.topRight.x && p.y >= c.bottomLeft.y &&
        p.y <= c.topRight.y)
      return i;
  }
  return -1;
}

bool Label::IsPointInside(Vector2 screen) {
  RectTransform* rt = GetRectTransform();
  return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, DefaultCamera());
}

void Label::OnEnabled() {
  Graphic::OnEnabled();
  UISystem::Of(world()).Register(this);
  // Settings or the surroundings may have changed while the label was disabled, so it starts with
  // a fresh layout.
  Changed();
}

void Label::OnDisabled() {
  Graphic::OnDisabled();
  UISystem::Of(world()).Unregister(this);
}

}  // namespace engine
