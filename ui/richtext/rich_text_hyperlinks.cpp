/*
 * Tracks which link of a label is under the pointer and recolours its characters as the pointer
 * enters and leaves. Each late frame runs the pointer position through `LinkAt`, which picks its
 * camera with `HitCamera`, and compares the result with `_currentLink`. Clicks arrive separately
 * and record the link's index, which the late frame consults when it restores a colour. Those
 * indexes refer to the label's current link table.
 */
#include "ui/richtext/rich_text_hyperlinks.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "framework/zj_debug.h"
#include "ui/screen/camera_and_canvas_values.h"

void RichTextHyperlinks::OnCreated() {
  _text = Owner()->GetComponent<engine::Label>();
  // Without a metrics instance `_camera` stays empty, and `HitCamera` falls back to the canvas's
  // event camera.
  if (CameraAndCanvasValues::Exists()) _camera = CameraAndCanvasValues::Instance()->Camera();
  _clickedLinkIndexes.reserve(4);
}

void RichTextHyperlinks::OnEnabled() {
  _clickedLinkIndexes.clear();
  _currentLink = -1;
  _skipFirstFrame = true;
}

const engine::Camera* RichTextHyperlinks::HitCamera() const {
  engine::Label* label = _text.Get();
  engine::Canvas* canvas = label ? label->GetCanvas() : nullptr;
  if (!canvas) return _camera.Get();
  engine::Canvas* root = canvas->RootCanvas();
  // The root canvas decides the render mode. A null camera here is deliberate: an overlay canvas
  // is hit-tested directly in screen coordinates.
  if (root && root->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay) return nullptr;
  if (engine::Camera* camera = _camera.Get()) return camera;
  return canvas->EventCamera();
}

int RichTextHyperlinks::LinkAt(engine::Vector2 screen) const {
  engine::Label* label = _text.Get();
  if (!label) return -1;
  const engine::Camera* camera = HitCamera();
  engine::RectTransform* rect = label->GetRectTransform();
  if (!rect || !engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, camera))
    return -1;
  return label->FindIntersectingLink(screen, camera);
}

// Characters are addressed by range: first index 10 with length 4 covers 10 to 13. Invisible ones
// are skipped, and the vertex data is pushed once after the loop.
void RichTextHyperlinks::ColorLink(int linkIndex, engine::Color32 color) {
  engine::Label* label = _text.Get();
  if (!label) return;
  const engine::TextInfo& info = label->GetTextInfo();
  if (linkIndex < 0 || linkIndex >= static_cast<int>(info.linkInfo.size())) return;
  const engine::LinkInfo& link = info.linkInfo[linkIndex];
  for (int i = 0; i < link.linkTextLength; ++i) {
    const int character = link.linkTextfirstCharacterIndex + i;
    if (character < static_cast<int>(info.characterInfo.size()) &&
        info.characterInfo[character].isVisible)
      label->SetCharacterColor(character, color);
  }
  label->UpdateVertexData();
}

void RichTextHyperlinks::OnLateFrame() {
  if (_skipFirstFrame) {
    _skipFirstFrame = false;
    return;
  }
  int hovered = -1;
  if (_text.Get()) hovered = LinkAt(engine::InputState::Of(world()).PointerPosition());
  // Leaving is handled before entering, so moving straight from link 2 to link 3 restores 2 and
  // highlights 3 in the same frame.
  if (_currentLink != -1 && hovered != _currentLink) {
    const bool visited = std::find(_clickedLinkIndexes.begin(), _clickedLinkIndexes.end(),
                                   _currentLink) != _clickedLinkIndexes.end();
    ColorLink(_currentLink, visited ? ClickedColor : UnclickedColor);
    _currentLink = -1;
  }
  if (hovered != -1 && hovered != _currentLink) {
    _currentLink = hovered;
    if (ChangeColorOnHover) ColorLink(_currentLink, HoverColor);
  }
}

// A click only records the link; its visited colour appears once the pointer leaves. Repeated
// clicks add duplicates, which do not affect the lookup.
void RichTextHyperlinks::OnPointerClick(engine::PointerEventData& e) {
  engine::Label* label = _text.Get();
  if (!label) return;
  const int link = label->FindIntersectingLink(e.position, HitCamera());
  if (link < 0) return;
  const engine::TextInfo& info = label->GetTextInfo();
  if (link >= static_cast<int>(info.linkInfo.size())) return;
  _clickedLinkIndexes.push_back(link);
  // The id is copied because a listener may change the label's text, and with it the link table
  // that `info` refers to.
  const std::string id = info.linkInfo[link].id;
  ZJDebug::Log("Link Clicked: " + id);
  OnLinkClicked.Invoke(id);
}
