/*
 * Turns laid-out glyph positions into rectangle sizes and positions. The components read a label's
 * text info, find its first and last visible characters with `VisibleSpan::Of`, and take quad
 * corners through `Corner`, which yields null for a character without usable vertices. The
 * autosize container and the wrapped fitter work differently: they change the layout, force a
 * rebuild, and only then read the resulting size, so the order of their steps matters.
 */
#include "ui/richtext/rich_text_fitters.h"

#include "engine/core/scene_object.h"

// Whitespace at either end falls outside the span: with only characters 1 and 2 of " ab " visible,
// it is 1 to 2. `first` and `last` are set together, so callers need to test only one of them for
// -1.
VisibleSpan VisibleSpan::Of(const engine::TextInfo& info) {
  VisibleSpan span;
  // The reported count is capped by the array's real size, so the loop stays inside
  // `characterInfo`.
  const int count = std::min<int>(info.characterCount, static_cast<int>(info.characterInfo.size()));
  for (int i = 0; i < count; ++i) {
    const engine::CharacterInfo& c = info.characterInfo[i];
    if (!c.isVisible || c.vertexIndex < 0) continue;
    if (span.first < 0) span.first = i;
    span.last = i;
  }
  return span;
}

namespace {

// A vertex of a character's quad (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right).
const engine::Vector3* Corner(const engine::TextInfo& info, int character, int corner) {
  // Each character names the mesh that holds its quad, so the vertex index only has meaning within
  // that mesh. With `vertexIndex` 8, corner 3 is vertex 11 and the mesh needs at least 12
  // vertices. The pointer refers into `info` and must not be kept across a new layout.
  const engine::CharacterInfo& c = info.characterInfo[character];
  if (c.materialReferenceIndex < 0 || c.materialReferenceIndex >= info.MaterialCount())
    return nullptr;
  const engine::MeshInfo& mesh = info.meshInfo[c.materialReferenceIndex];
  const int v = c.vertexIndex + corner;
  if (c.vertexIndex < 0 || v >= mesh.VertexCount()) return nullptr;
  return &mesh.vertices[v];
}

// Rectangle setters mark the layout dirty even for the same value; per-frame fitters skip those.
void SetSizeDelta(engine::RectTransform& rect, engine::Vector2 size) {
  if (!(rect.SizeDelta() == size)) rect.SetSizeDelta(size);
}
void SetAnchoredPosition(engine::RectTransform& rect, engine::Vector2 position) {
  if (!(rect.AnchoredPosition() == position)) rect.SetAnchoredPosition(position);
}

}  // namespace

// --- autosize container --------------------------------------------------------------------------

void RichTextAutosizeFitContainer::OnCreated() {
  _contentFitter = Owner()->GetOrAddComponent<engine::ContentSizeFitter>();
  _rt = Owner()->GetComponent<engine::RectTransform>();
}

// Only the summed count is compared. It starts at 0, so labels that are still empty cause no
// refit.
void RichTextAutosizeFitContainer::OnFrame() {
  int32_t total = 0;
  for (auto& h : _textComponents)
    if (engine::Label* label = h.Get()) total += label->CharacterCount();
  if (total == _lastTextLength) return;
  _lastTextLength = total;
  Refit();
}

// The order matters: the size is measured with the fitter on and font auto-sizing off, and both
// are switched back before the final size is written.
void RichTextAutosizeFitContainer::Refit() {
  engine::ContentSizeFitter* fitter = _contentFitter.Get();
  engine::RectTransform* rt = _rt.Get();
  if (!rt) return;
  if (fitter) fitter->SetEnabled(true);
  for (auto& h : _textComponents)
    if (engine::Label* label = h.Get()) label->SetAutoSizing(false);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  const engine::Vector2 size = rt->SizeDelta();
  if (size.x <= 0) return;
  // Switched off before the write below, so that the fitter no longer drives the size delta. A
  // measured (340, 80) is then stored as (0, 80).
  if (fitter) fitter->SetEnabled(false);
  for (auto& h : _textComponents)
    if (engine::Label* label = h.Get()) label->SetAutoSizing(true);
  rt->SetSizeDelta({0, size.y});
}

// --- content fitter ------------------------------------------------------------------------------

void RichTextContentFitter::OnStart() {
  engine::Label* target = _target.Get();
  if (!target || target->CharacterCount() == 0) return;
  // `Fit` reads vertices, so the mesh must be built before the first measurement.
  target->ForceMeshUpdate();
  Fit();
}

void RichTextContentFitter::OnFrame() {
  engine::Label* target = _target.Get();
  if (target && target->CharacterCount() > 0) Fit();
}

// Returns with the previous size in place when no character is visible or a corner is unavailable.
// With corners (-50, 20) and (70, -10) the span is (120, 30); padding (8, 4) makes it (128, 34).
void RichTextContentFitter::Fit() {
  engine::Label* target = _target.Get();
  engine::RectTransform* own = Owner()->GetComponent<engine::RectTransform>();
  if (!target || !own) return;
  const engine::TextInfo& info = target->GetTextInfo();
  const VisibleSpan span = VisibleSpan::Of(info);
  if (span.first < 0) return;
  const engine::Vector3* topLeft = Corner(info, span.first, 1);
  const engine::Vector3* bottomRight = Corner(info, span.last, 3);
  if (!topLeft || !bottomRight) return;
  const engine::Vector2 size{bottomRight->x - topLeft->x, topLeft->y - bottomRight->y};
  SetSizeDelta(*own, size + _padding);
}

// --- wrapped content fitter ----------------------------------------------------------------------

void RichTextWrappedContentFitter::OnFrame() {
  engine::Label* target = _target.Get();
  engine::RectTransform* own = Owner()->GetComponent<engine::RectTransform>();
  if (!target || !own) return;
  // `_fitted` lets the first pass through even when the text is empty and so equals the initial
  // `_currentText`.
  if (_fitted && target->Text() == _currentText) return;
  _currentText = target->Text();
  _fitted = true;
  // The bounds must be read between the two rebuilds: the first lays the text out at the preferred
  // size, the second at the size just measured.
  own->SetSizeDelta(_preferredSize);
  target->ForceMeshUpdate();
  own->SetSizeDelta(target->TextBounds().size());
  target->ForceMeshUpdate();
}

// --- inline positioner ---------------------------------------------------------------------------

void RichTextInlinePositioner::OnStart() {
  if (engine::Label* target = _target.Get()) target->ForceMeshUpdate();
}

void RichTextInlinePositioner::Reposition() {
  if (engine::Label* target = _target.Get()) target->ForceMeshUpdate();
  Follow();
}

void RichTextInlinePositioner::OnFrame() {
  Follow();
}

// Works from the layout the label already holds; only `OnStart` and `Reposition` force a new one.
// For a corner at (100, 20), a height of 40 and an offset of (5, 0), the position becomes (105,
// 0).
void RichTextInlinePositioner::Follow() {
  engine::Label* target = _target.Get();
  engine::RectTransform* own = Owner()->GetComponent<engine::RectTransform>();
  if (!target || !own || target->Text().empty()) return;
  const engine::TextInfo& info = target->GetTextInfo();
  if (info.meshInfo.empty() || info.meshInfo[0].VertexCount() == 0) return;
  const VisibleSpan span = VisibleSpan::Of(info);
  if (span.last < 0) return;
  const engine::Vector3* topRight = Corner(info, span.last, 2);
  if (!topRight) return;
  SetAnchoredPosition(*own,
                      {topRight->x + _offset.x, topRight->y - own->Height() * 0.5f + _offset.y});
}
