#pragma once
// The dimmed background and the back arrow drawn in the game window behind the operator's web
// view. The arrow works as the web view's back: `WebViewAccount::OnBackButton` (its answer is
// not needed here).
//
// - `SetActive(active)`: the background image shown and the arrow shown, both as `active`.
// - `SetArrow(active)`: the arrow alone.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class WebViewAccount;

class WebBackgroundHelper : public engine::Component {
 public:
  static constexpr const char* kLinkName = "WebBackground";

  engine::Handle<WebViewAccount> _webViewAccount;
  engine::Handle<engine::Button> _backArrow;
  engine::Handle<engine::Image> _background;

  void SetActive(bool active);
  void SetArrow(bool active);
  void OnBackButton();
  bool IsActive() const;

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  engine::EventToken _arrowListener = 0;
};
