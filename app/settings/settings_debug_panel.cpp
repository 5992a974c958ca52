#include "app/settings/settings_debug_panel.h"

#include <string>

#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/ui/graphic.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/tutorials/tutorial_progress.h"
#include "ui/tutorials/tutorial_services.h"

namespace {

void PlaySoft() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Soft));
}

}  // namespace

int SettingsDebugPanel::DaysToSameTimeMonthsLater(std::chrono::system_clock::time_point now, int months) {
  using namespace std::chrono;
  const sys_days today = floor<days>(now);
  const year_month_day date{today};
  year_month_day later = date + std::chrono::months(months);
  if (!later.ok()) later = year_month_day_last(later.year(), month_day_last(later.month()));
  return static_cast<int>((sys_days(later) - today).count());
}

void SettingsDebugPanel::OnSkipDayButton() {
  lastButton = 0;
  SkipDays(1);
}

void SettingsDebugPanel::OnSkipWeekButton() {
  lastButton = 1;
  SkipDays(7);
}

void SettingsDebugPanel::OnSkipMonthButton() {
  lastButton = 2;
  SkipDays(DaysToSameTimeMonthsLater(std::chrono::system_clock::now(), 1));
}

void SettingsDebugPanel::OnSkipYearButton() {
  lastButton = 3;
  SkipDays(DaysToSameTimeMonthsLater(std::chrono::system_clock::now(), 12));
}

void SettingsDebugPanel::SkipDays(int days) {
  for (const auto& button : _buttons)
    if (engine::Button* b = button.Get()) b->SetInteractable(false);
  if (!PersistentDataStorage::Exists()) {
    OnSkipFailure("no data hub");
    return;
  }
  PersistentDataStorage::Instance()->SkipDays(
      days, engine::BindTo(this, [this] { OnSkipSuccess(); }),
      engine::BindTo(this, [this](const std::string& message) { OnSkipFailure(message); }));
}

void SettingsDebugPanel::OnSkipSuccess() {
  PlaySoft();
  Flash(engine::Color(0, 1, 0, 1));
  OnResume();
}

void SettingsDebugPanel::OnSkipFailure(const std::string& message) {
  ZJDebug::LogWarning("Skip days failed: " + message);
  Flash(engine::Color(1, 0, 0, 1));
  OnResume();
}

void SettingsDebugPanel::OnResume() {
  for (const auto& button : _buttons)
    if (engine::Button* b = button.Get()) b->SetInteractable(true);
}

void SettingsDebugPanel::Flash(engine::Color color) {
  if (lastButton < 0 || lastButton >= static_cast<int>(_buttons.size())) return;
  engine::Button* button = _buttons[static_cast<size_t>(lastButton)].Get();
  if (engine::Graphic* graphic = button ? button->TargetGraphic() : nullptr) graphic->SetColor(color);
}

void SettingsDebugPanel::OnFrame() {
  for (const auto& button : _buttons) {
    engine::Button* b = button.Get();
    engine::Graphic* graphic = b ? b->TargetGraphic() : nullptr;
    if (!graphic) continue;
    const engine::Color c = graphic->GetColor();
    const engine::Color white = engine::Color::White();
    if (c == white) continue;
    graphic->SetColor(engine::Color(c.r + (1 - c.r) * 0.01f, c.g + (1 - c.g) * 0.01f, c.b + (1 - c.b) * 0.01f,
                                    c.a + (1 - c.a) * 0.01f));
  }
}

void SettingsDebugPanel::OnSkipTutorialsButton() {
  TutorialServices::Provider()->SkipTutorials(TutorialProgressJson::AllGameTypes());
}

void SettingsDebugPanel::OnResetTutorialsButton() {
  PlaySoft();
  TutorialServices::Provider()->ResetTutorialProgress();
}
