#pragma once
// A debug panel that shows the log file's text (ZJDebug::GetLog). Its operations are bound to
// debug buttons.
//
// - `ShowLog`: the log text into `_content`; `_logView` shown, placed at (0, minus the viewer's
//   own local y) and sized to the main canvas's width by the main canvas's height plus the
//   vertical anchored position of the viewer's parent.
// - `HideLog`: hides `_logView`; also whenever the viewer is disabled.
// - `ClearLog`: deletes the log file, then shows what is left ("Empty").
// Fields that are not set are passed over.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

class ZJLogViewer : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _logView;
  engine::Handle<engine::Label> _content;
  engine::Handle<engine::RectTransform> _mainCanvas;

  void ShowLog();
  void HideLog();
  void ClearLog();

 protected:
  void OnDisabled() override { HideLog(); }
};
