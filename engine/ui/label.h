#pragma once
// A rich-text label (see rich_text.h for the tags and text_layout.h for the layout rules).
//
// - The glyphs are laid out in the label rectangle's local space from the font metrics of
//   `FontLibrary` (headless model by default). Layout runs when the text information is read
//   (`GetTextInfo`, `CharacterCount`, `TextBounds`...), in every UI update for labels whose
//   text, settings, colour or rectangle size changed, and at once with `ForceMeshUpdate`.
//   Every layout raises the global `TextChanged()` event with the label.
// - Code may change vertex positions and colours in `MutableTextInfo().meshInfo` and then call
//   `UpdateVertexData`; the next layout starts from scratch again. The renderer draws the meshes
//   and redraws when `MeshVersion()` changes. With own rendering off, layouts leave the version
//   alone and only `UpdateVertexData` bumps it (for code that pushes its own vertices).
// - Auto-sizing picks the largest size in [min, max] at which the text fits the rectangle.
// - As a layout element it reports its preferred width (the text on unwrapped lines) and
//   preferred height (wrapped at the current width); minimum 0, no flexible size.

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Label : public Graphic, public ILayoutElement {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size);
  // The size the text is laid out at (differs from FontSize with auto-sizing).
  float CurrentFontSize();
  const std::string& Font() const { return font_; }
  void SetFont(std::string name);
  uint32_t Style() const { return style_; }  // FontStyle bits applied to all the text
  void SetStyle(uint32_t style);
  HorizontalAlignment HAlign() const { return hAlign_; }
  VerticalAlignment VAlign() const { return vAlign_; }
  void SetAlignment(HorizontalAlignment h, VerticalAlignment v);
  bool WordWrapping() const { return wrap_; }
  void SetWordWrapping(bool on);
  bool AutoSizing() const { return autoSize_; }
  void SetAutoSizing(bool on);
  float FontSizeMin() const { return sizeMin_; }
  float FontSizeMax() const { return sizeMax_; }
  void SetFontSizeRange(float min, float max);
  bool RichText() const { return richText_; }
  void SetRichText(bool on);
  bool ParseEscapes() const { return escapes_; }
  void SetParseEscapes(bool on);
  TextOverflow Overflow() const { return overflow_; }
  void SetOverflow(TextOverflow o);
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  bool OwnRenderingEnabled() const { return ownRendering_; }
  void SetOwnRenderingEnabled(bool on) { ownRendering_ = on; }

  // --- results
  const TextInfo& GetTextInfo();
  TextInfo& MutableTextInfo();
  int CharacterCount() { return GetTextInfo().characterCount; }
  // Lays the text out now.
  void ForceMeshUpdate();
  // Asks for a new layout in the next UI update (or the next read).
  void SetAllDirty();
  // Code changed the vertex data.
  void UpdateVertexData() { ++meshVersion_; }
  uint64_t MeshVersion() const { return meshVersion_; }
  // Bounds of the visible characters in local space; empty when none.
  Rect TextBounds();
  Vector2 GetPreferredValues();
  // Preferred size of another text with this label's settings, wrapped at `width` when > 0.
  Vector2 GetPreferredValues(std::string_view text, float width);
  // Colours the four vertices of a visible character; false for invisible or unknown ones.
  bool SetCharacterColor(int characterIndex, Color32 color);

  // Link or character under a screen point; −1 for none. Without a camera argument the
  // canvas's event camera is used.
  int FindIntersectingLink(Vector2 screen);
  int FindIntersectingLink(Vector2 screen, const Camera* camera);
  int FindIntersectingCharacter(Vector2 screen, bool visibleOnly = true);
  int FindIntersectingCharacter(Vector2 screen, const Camera* camera, bool visibleOnly);
  // The point lies in the label's rectangle.
  bool IsPointInside(Vector2 screen);

  static Event<Label*>& TextChanged();

  // ILayoutElement
  float MinWidth() const override { return 0; }
  float PreferredWidth() const override;
  float FlexibleWidth() const override { return -1; }
  float MinHeight() const override { return 0; }
  float PreferredHeight() const override;
  float FlexibleHeight() const override { return -1; }

  // Lays out when out of date (the UI update calls it).
  void EnsureLayout();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // The parsed text, in a buffer shared by all labels: use it before the next parse.
  const ParsedText& Parse(float size) const;
  const ParsedText& Parse(std::string_view text, float size) const;
  float FitFontSize(const Rect& rect) const;
  bool NeedsLayout() const;
  void Generate();
  void Changed();
  Rect LocalRect() const;
  Camera* DefaultCamera() const;

  std::string text_;
  float fontSize_ = 36;
  std::string font_;
  uint32_t style_ = 0;
  HorizontalAlignment hAlign_ = HorizontalAlignment::Left;
  VerticalAlignment vAlign_ = VerticalAlignment::Top;
  bool wrap_ = true;
  bool autoSize_ = false;
  float sizeMin_ = 18, sizeMax_ = 72;
  bool richText_ = true;
  bool escapes_ = true;
  TextOverflow overflow_ = TextOverflow::Overflow;
  float lineSpacing_ = 0;
  bool ownRendering_ = true;

  TextInfo info_;
  bool dirty_ = true;
  Vector2 builtSize_{-1, -1};
  // Rectangle sizes and the tree unchanged since these: the built size still holds.
  mutable uint64_t checkedSizeEpoch_ = 0, checkedStructure_ = ~uint64_t{0};
  Color builtColor_;
  uint64_t builtFontVersion_ = 0;
  float currentSize_ = 36;
  uint64_t meshVersion_ = 0;
  uint64_t settingsVersion_ = 1;
  mutable uint64_t prefWidthKey_ = 0, prefHeightKey_ = 0;
  mutable float prefWidth_ = 0, prefHeight_ = 0, prefHeightWidth_ = 0;
};

}  // namespace engine
