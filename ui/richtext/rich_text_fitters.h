#pragma once
// Components that size or place a rectangle from the text of rich-text labels.
//
// `RichTextAutosizeFitContainer` (needs a content-size fitter on its object): every frame, when
// the total character count of `_textComponents` changed, it refits: fitter on and the labels'
// automatic font sizing off, the layout of its rectangle rebuilt at once; when the width found
// is above 0, the fitter goes off again, auto-sizing back on, and the size delta becomes
// (0, the height found).
//
// `RichTextContentFitter`: every frame while `_target` has characters, its own size delta
// becomes the span from the first visible character's top-left corner to the last visible
// character's bottom-right corner, plus `_padding`.
//
// `RichTextWrappedContentFitter`: whenever `_target`'s text changes, its own size delta becomes
// `_preferredSize` (so the text wraps within that width), then the size of the target's text
// bounds.
//
// `RichTextInlinePositioner`: every frame while `_target` shows text, its anchored position
// follows the end of the text: the last visible character's top-right corner plus `_offset`,
// with its own middle at that height. `Reposition` does it at once, with the text laid out anew.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

class RichTextAutosizeFitContainer : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Label>> _textComponents;

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void Refit();

  engine::Handle<engine::ContentSizeFitter> _contentFitter;
  int32_t _lastTextLength = 0;
  engine::Handle<engine::RectTransform> _rt;
};

class RichTextContentFitter : public engine::Component {
 public:
  engine::Vector2 _padding{};
  engine::Handle<engine::Label> _target;

  // Sizes the rectangle to the target's text now.
  void Fit();

 protected:
  void OnStart() override;
  void OnFrame() override;
};

class RichTextWrappedContentFitter : public engine::Component {
 public:
  engine::Vector2 _preferredSize{};
  engine::Handle<engine::Label> _target;

 protected:
  void OnFrame() override;

 private:
  std::string _currentText;
  bool _fitted = false;
};

class RichTextInlinePositioner : public engine::Component {
 public:
  engine::Handle<engine::Label> _target;
  engine::Vector2 _offset{};

  void Reposition();

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void Follow();
};

// The first and last visible characters of a laid-out text; -1 when none is visible.
struct VisibleSpan {
  int first = -1, last = -1;
  static VisibleSpan Of(const engine::TextInfo& info);
};
