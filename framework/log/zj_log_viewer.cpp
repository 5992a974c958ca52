/*
 * Copies the log text into a label and shows, sizes or hides the panel around it.
 */
#include "framework/log/zj_log_viewer.h"

#include "engine/core/scene_object.h"
#include "framework/zj_debug.h"

void ZJLogViewer::ShowLog() {
  if (engine::Label* content = _content.Get()) content->SetText(ZJDebug::GetLog());
  engine::RectTransform* view = _logView.Get();
  if (!view) return;
  view->Owner()->SetActive(true);
  // The y is negated to offset the viewer's own position: a viewer at y 120 puts the view at -120.
  view->Owner()->SetLocalPosition({0, -Owner()->LocalPosition().y, 0});
  float parentY = 0;
  if (engine::SceneObject* parent = Owner()->Parent())
    if (auto* parentRect = parent->GetComponent<engine::RectTransform>())
      parentY = parentRect->AnchoredPosition().y;
  // A canvas 800 high with the parent anchored at -50 gives a height of 750.
  if (engine::RectTransform* canvas = _mainCanvas.Get())
    view->SetSizeDelta({canvas->Width(), canvas->Height() + parentY});
}

void ZJLogViewer::HideLog() {
  if (engine::RectTransform* view = _logView.Get()) view->Owner()->SetActive(false);
}

void ZJLogViewer::ClearLog() {
  ZJDebug::ResetLogFile();
  if (engine::Label* content = _content.Get()) content->SetText(ZJDebug::GetLog());
}
