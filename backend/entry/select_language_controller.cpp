/*
 * Lets the player pick a language and confirm it, and turns the offline screen's choices into
 * state requests. The drop-down knows only positions, so `_languageLocales` is the table that
 * turns a position back into a locale, and the options are built from it in the same order.
 * Enabling fills the table, a change moves `_currentLocale` and re-renders the texts, and
 * confirming hands that locale to the data hub before the state restarts. The offline screen acts
 * through its two handles and does nothing when the one it needs is empty.
 */
#include "backend/entry/select_language_controller.h"

#include <string>

#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "framework/links/link_fields.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"

const engine::TypeInfo& SelectLanguageController::StaticType() {
  // Built on the first call and kept, so later calls return the same object.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SelectLanguageController>("SelectLanguageController")
          .With<NQLinks::LinkFields>("_mainStateDirector", "MainStateDirector",
                                     &SelectLanguageController::_mainStateDirector)
          .Done();
  return type;
}

std::vector<SupportedLocales> SelectLanguageController::OfferedLanguages() {
  std::vector<SupportedLocales> offered;
  for (const engine::EnumEntry& entry : engine::EnumTableOf<SupportedLocales>().Entries()) {
    const auto locale = static_cast<SupportedLocales>(entry.value);
    if (LocaleUtil::IsValid(locale)) offered.push_back(locale);
  }
  return offered;
}

// Gives −1 for a locale that is not offered, or while the list is still empty.
int SelectLanguageController::PositionOf(SupportedLocales locale) const {
  for (size_t i = 0; i < _languageLocales.size(); ++i)
    if (_languageLocales[i] == locale) return static_cast<int>(i);
  return -1;
}

void SelectLanguageController::OnEnabled() {
  // The set-up runs once, so enabling the screen again keeps the options and the player's choice.
  if (_setUp) return;
  _setUp = true;
  LocalizationManager* localization = LocalizationManager::Exists() ? LocalizationManager::Instance() : nullptr;
  _startLocale = _currentLocale =
      localization ? localization->GetCurrentLanguage() : SupportedLocales::English;
  // Filled ahead of the drop-down check and of `SetValue`: `OnChangeLanguage` looks positions up
  // in this list.
  _languageLocales = OfferedLanguages();
  engine::Dropdown* dropdown = _languageChoiceDropdown.Get();
  if (!dropdown) return;
  std::vector<engine::Dropdown::OptionData> options;
  // Without a localization manager the options show the enum names.
  for (SupportedLocales locale : _languageLocales)
    options.push_back({localization ? localization->GetLanguageString(locale) : engine::NameOf(locale), ""});
  dropdown->SetOptions(std::move(options));
  // A current locale that is not offered has position −1, which becomes 0, the first option.
  dropdown->SetValue(std::max(PositionOf(_currentLocale), 0));
}

void SelectLanguageController::OnChangeLanguage(int index) {
  if (index == PositionOf(_currentLocale)) return;
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::qr_audio_sh_resultsButton_v2));
  engine::Dropdown* dropdown = _languageChoiceDropdown.Get();
  // The drop-down's own value wins over `index`, which counts only when there is no drop-down.
  const int chosen = dropdown ? dropdown->Value() : index;
  // With three languages 0 to 2 pass, while −1 or 3 leaves the locale as it was; the sound has
  // played by then.
  if (chosen < 0 || chosen >= static_cast<int>(_languageLocales.size())) return;
  _currentLocale = _languageLocales[static_cast<size_t>(chosen)];
  if (LocalizationManager::Exists()) LocalizationManager::Instance()->SetLanguage(_currentLocale);
  // Runs after the switch so the texts pick up the new language; each keeps the arguments it
  // already had.
  for (const auto& handle : _textToUpdate)
    if (Localizer* text = handle.Get()) text->SetText(text->args);
}

void SelectLanguageController::OnConfirmButton() {
  if (PersistentDataStorage::Exists()) {
    PersistentDataStorage* hub = PersistentDataStorage::Instance();
    hub->SelectLanguage(_currentLocale);
    // The code comes from the localization manager, not from `_currentLocale`; without a manager
    // it is "en".
    const std::string code = LocalizationManager::Exists()
                                 ? LocalizationManager::Instance()->GetCurrentLocaleString()
                                 : std::string("en");
    hub->SetBackendLanguage(code);
  }
  // Outside the hub check: the state restarts even when there was nowhere to store the choice.
  if (NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get())
    director->RestartState();
}

const engine::TypeInfo& OfflineAppScreenController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<OfflineAppScreenController>("OfflineAppScreenController")
          .With<NQLinks::LinkFields>("_mainStateDirector", "MainStateDirector",
                                     &OfflineAppScreenController::_mainStateDirector)
          .With<NQLinks::LinkFields>("_loadingSpinner", "UI_LoadSpinner",
                                     &OfflineAppScreenController::_loadingSpinner)
          .Done();
  return type;
}

void OfflineAppScreenController::ShowLoadingSpinner() {
  if (LoadingSpinnerController* spinner = _loadingSpinner.Get()) spinner->EnableSpinner(0.5f, -0.25f);
}

void OfflineAppScreenController::HideLoadingSpinner() {
  if (LoadingSpinnerController* spinner = _loadingSpinner.Get()) spinner->DisableSpinner();
}

void OfflineAppScreenController::Request(std::string_view state) {
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  if (!director) return;
  director->RequestState(std::string(state));
}
