#pragma once
// The settings panel's debug sub-panel (its row exists only in builds with the developer tools):
// skip the player's clock ahead on the back end ("SkipDays") by a day, a week, a month or a
// year, mark every tutorial done, or reset all tutorial progress.
//
// - Skip buttons record their index (0 day, 1 week, 2 month, 3 year) and lock every button of
//   `_buttons` until the answer; success: soft sound, the recorded button turns pure green;
//   failure (the service refuses, or at once without a network): pure red; every button is
//   unlocked again. Each frame every button's colour moves 1 % of the way back to white.
// - A month is the whole days from now (UTC) to the same time one calendar month later (28 to
//   31; a day the next month lacks becomes its last day), a year likewise (365 or 366).
// - `OnSkipTutorialsButton`: every tutorial of every game and of the home screen done.
//   `OnResetTutorialsButton`: soft sound; all tutorial progress reset (TutorialServices).

#include <chrono>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

class SettingsDebugPanel : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Button>> _buttons;  // [0..3] the skip buttons, then the rest
  int lastButton = 0;

  // Whole days from `now` to the same time `months` calendar months later.
  static int DaysToSameTimeMonthsLater(std::chrono::system_clock::time_point now, int months);

  void OnSkipDayButton();
  void OnSkipWeekButton();
  void OnSkipMonthButton();
  void OnSkipYearButton();
  void OnSkipTutorialsButton();
  void OnResetTutorialsButton();

  void SkipDays(int days);
  void OnSkipSuccess();
  void OnSkipFailure(const std::string& message);
  void OnResume();

 protected:
  void OnFrame() override;

 private:
  void Flash(engine::Color color);
};
