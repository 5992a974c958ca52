/*
 * Pushes the clock's state into whichever widgets are wired up. Each handle is resolved again on
 * every call and a missing target is skipped, so a screen may leave some of them out.
 * SetSecondsText also remembers the last number it showed, and so can tell a count running down
 * from one that starts low.
 */
#include "games/vizorevov/screen/game_timer_view.h"

#include <string>

void GameTimerView::SetBlocking(bool blocking) {
  if (engine::SceneObject* blocker = _blocker.Get()) blocker->SetActive(blocking);
}

void GameTimerView::SetSecondsText(std::string_view text, bool visible) {
  engine::Label* label = _secondsLabel.Get();
  if (!label) return;
  if (label->Text() != text) label->SetText(std::string(text));
  label->SetEnabled(visible);
  // Whole seconds up to ten are the last ones.
  bool digits = !text.empty() && text.size() <= 2;
  // Reads the digits left to right, so "07" gives 7. Two characters at most means 99 is the
  // largest value.
  int seconds = 0;
  for (char c : text) {
    digits = digits && c >= '0' && c <= '9';
    if (!digits) break;  // a word ("GO!", "СТАРТ!"), not a count
    seconds = seconds * 10 + (c - '0');
  }
  const bool warn = digits && seconds <= 10;
  label->SetColor(warn ? _warningColor : _normalColor);
  if (warn && _shownSeconds > 10)
    if (engine::Animator* animator = _warningAnimator.Get()) animator->SetTrigger("Warn");
  // A word or an empty text stores -1, so a 10 right after it does not trigger the warning, while
  // 10 after 11 does.
  _shownSeconds = digits ? seconds : -1;
}

void GameTimerView::SetInfoText(std::string_view text, bool visible) {
  engine::Label* label = _infoLabel.Get();
  if (!label) return;
  if (label->Text() != text) label->SetText(std::string(text));
  label->SetEnabled(visible);
  // The band the word sits on shows with it.
  if (engine::SceneObject* band = label->Owner()->Parent())
    if (band->GetComponent<engine::Image>()) band->SetActive(visible);
}

void GameTimerView::SetBarFill(float ratio) {
  if (TimeBarVisualHandler* bar = _timeBar.Get()) bar->SetFillRatio(ratio);
}
