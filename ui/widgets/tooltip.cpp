/*
 * Keeps a shown/hidden state and drives the animator, the canvas group and the link component from
 * it. Clicks arrive first and set `_tapped`; the late-frame step then reads both per-frame flags,
 * closes the tooltip if needed and clears them for the next frame.
 */
#include "ui/widgets/tooltip.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "ui/localization/localization_manager.h"
#include "ui/widgets/widget_animator.h"

void Tooltip::SetTextKey(std::string_view key, std::initializer_list<engine::FormatArg> args) {
  if (engine::Label* label = _tooltipText.Get())
    label->SetText(LocalizationManager::TextOf(key, args));
}

void Tooltip::ShowTooltip(bool active) {
  // The first change in a frame wins: show then hide within one frame leaves the tooltip shown.
  if (active == _active || _setThisFrame) return;
  WidgetAnimator::SetTrigger(_animator, active ? "In" : "Out");
  _active = active;
  TakeTaps(active);
  _setThisFrame = true;
}

engine::EventToken Tooltip::AddHyperlinkListener(
    RichTextHyperlinks::OnLinkClickedDelegate listener) {
  RichTextHyperlinks* links = _hyperlink.Get();
  return links ? links->OnLinkClicked.Add(std::move(listener)) : 0;
}

void Tooltip::RemoveHyperlinkListener(engine::EventToken token) {
  if (RichTextHyperlinks* links = _hyperlink.Get()) links->OnLinkClicked.Remove(token);
}

void Tooltip::TakeTaps(bool on) {
  if (auto* group = Owner()->GetComponent<engine::CanvasGroup>()) {
    group->SetBlocksRaycasts(on);
    group->SetInteractable(on);
  }
}

void Tooltip::OnPointerClick(engine::PointerEventData& e) {
  if (RichTextHyperlinks* links = _hyperlink.Get()) links->OnPointerClick(e);
  _tapped = true;
}

void Tooltip::OnLateFrame() {
  if (!_tapped && engine::InputState::Of(world()).PrimaryReleasedThisFrame()) ShowTooltip(false);
  // Cleared after the call above, which may set it again; left set, it would block the next
  // frame's changes.
  _setThisFrame = false;
  _tapped = false;
}
