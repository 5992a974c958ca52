/*
 * Shows or hides the dimmed image and the back arrow through their owner objects and hands an
 * arrow click to the linked web account; a link that is not set makes its step do nothing.
 */
#include "backend/webaccount/web_background.h"

#include "backend/webaccount/web_view_account.h"
#include "engine/core/scene_object.h"

void WebBackgroundHelper::OnStart() {
  if (engine::Button* arrow = _backArrow.Get())
    _arrowListener = arrow->onClick.AddListener([this] { OnBackButton(); }, this);
}

void WebBackgroundHelper::OnDestroyed() {
  if (engine::Button* arrow = _backArrow.Get()) arrow->onClick.RemoveListener(_arrowListener);
}

void WebBackgroundHelper::OnBackButton() {
  if (WebViewAccount* account = _webViewAccount.Get()) account->OnBackButton();
}

void WebBackgroundHelper::SetActive(bool active) {
  if (engine::Image* background = _background.Get()) background->Owner()->SetActive(active);
  SetArrow(active);
}

void WebBackgroundHelper::SetArrow(bool active) {
  if (engine::Button* arrow = _backArrow.Get()) arrow->Owner()->SetActive(active);
}

bool WebBackgroundHelper::IsActive() const {
  // The image alone decides: SetArrow(false) does not change the answer.
  engine::Image* background = _background.Get();
  return background && background->Owner()->ActiveSelf();
}
