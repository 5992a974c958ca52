/*
 * Shows one localized line and clears it after a time counted by a coroutine. Both SetMessage
 * overloads end in Show, which writes the label and then replaces any running timer, so at most
 * one timer is pending.
 */
#include "poker/panels/message_panel.h"

#include "ui/localization/localization_manager.h"

void MessagePanel::OnStart() {
  if (engine::Label* label = _messageLabel.Get()) label->SetText("");
  _defaultArgs = {engine::FormatArg(
      ColorPaletteManager::Hexify(ColorPaletteManager::ThemeColor(_defaultHighlightColor)))};
}

void MessagePanel::SetMessage(std::string_view locKey, bool indefiniteDuration) {
  Show(locKey, indefiniteDuration, _defaultArgs);
}

void MessagePanel::SetMessage(std::string_view locKey, bool indefiniteDuration,
                              std::vector<engine::FormatArg> args) {
  Show(locKey, indefiniteDuration, args);
}

void MessagePanel::Show(std::string_view locKey, bool indefiniteDuration,
                        const std::vector<engine::FormatArg>& args) {
  std::string text = LocalizationManager::Exists()
                         ? LocalizationManager::Instance()->GetString(locKey, args)
                         : std::string(locKey);
  if (engine::Label* label = _messageLabel.Get()) label->SetText(std::move(text));
  // The old timer must stop first: with a display time of 3 s, a message set 2 s after another
  // would otherwise vanish after 1 s.
  if (_displayRoutine.IsRunning()) StopRoutine(_displayRoutine);
  _displayRoutine = {};
  // On an inactive or disabled component no timer starts, so even a timed message stays until
  // something replaces or clears it.
  if (!indefiniteDuration && IsActiveAndEnabled()) _displayRoutine = StartRoutine(DisplayRoutine());
}

void MessagePanel::ClearMessage() {
  if (engine::Label* label = _messageLabel.Get()) label->SetText("");
}

std::string MessagePanel::Text() const {
  engine::Label* label = _messageLabel.Get();
  return label ? label->Text() : std::string();
}

engine::Routine MessagePanel::DisplayRoutine() {
  float timer = 0;
  while (timer < _displayTime) {
    // Time is added before the wait. With frames of 0.5 s and a display time of 3, the sum reaches
    // 3 on the sixth pass and the label is cleared one frame later.
    timer += time().DeltaTime();
    co_await engine::NextFrame();
  }
  ClearMessage();
}
