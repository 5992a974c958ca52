#pragma once
// The language choice on the entry screen, and the offline screen.
//
// `SelectLanguageController` (a sub-screen): a drop-down of the languages this build offers
// (`LocaleUtil::IsValid`, in the order of `SupportedLocales`), named by the localization
// manager's language-name table.
// - First enabled: start and current locale = the current one; the options; the drop-down's
//   value = the current locale's position (the change it raises is ignored).
// - `OnChangeLanguage(index)` (the drop-down's change): nothing for the current locale's
//   position; else the sound qr_audio_sh_resultsButton_v2, the locale at the drop-down's value
//   becomes current, the app switches to it, and every text of `_textToUpdate` re-renders.
// - `OnConfirmButton`: the hub stores the choice (`SelectLanguage`) and pushes the locale code
//   to the back end (`SetBackendLanguage`, no callbacks); the director (link
//   "MainStateDirector") restarts the current state, which then shows the play screen.
//
// `OfflineAppScreenController` (the offline screen, state "OfflineAppHomeState"):
// `PlayVizoRevov` requests "VizoRevovGameState", `PlayZudorovodIviz` "ZudorovodIvizGameState",
// `PlayOnline` "EntryState", each on the director's current state; the spinner (link
// "UI_LoadSpinner") shows at scale 0.5 at fraction −0.25 (the spinner clamps it to the
// centre) and hides. A game whose screen is not part of the build yet shows as coming
// (`IsGameScreenAvailable`).

#include <string_view>
#include <vector>

#include "backend/entry/sign_in_flow_base.h"
#include "engine/core/object.h"
#include "engine/data/type_info.h"
#include "engine/ui/dropdown.h"
#include "framework/states/control_state_director.h"
#include "ui/header/loading_screens.h"
#include "ui/localization/localizer.h"
#include "ui/localization/supported_locales.h"
#include "ui/minigames/mini_games.h"

class SelectLanguageController : public SignInFlowBase {
 public:
  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;  // link
  engine::Handle<engine::Dropdown> _languageChoiceDropdown;
  std::vector<engine::Handle<Localizer>> _textToUpdate;
  bool _enablingLanguageDropdown = false;

  // Declares the director's link field; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();
  // The languages the current build offers, in order.
  static std::vector<SupportedLocales> OfferedLanguages();

  void OnChangeLanguage(int index);
  void OnConfirmButton();

  const std::vector<SupportedLocales>& LanguageLocales() const { return _languageLocales; }
  SupportedLocales CurrentLocale() const { return _currentLocale; }

 protected:
  void OnEnabled() override;

 private:
  int PositionOf(SupportedLocales locale) const;
  bool _setUp = false;
  std::vector<SupportedLocales> _languageLocales;
  SupportedLocales _startLocale = SupportedLocales::Unknown;
  SupportedLocales _currentLocale = SupportedLocales::Unknown;
};

class OfflineAppScreenController : public engine::Component {
 public:
  static constexpr std::string_view kVizoRevovGameState = "VizoRevovGameState";
  static constexpr std::string_view kZudorovodIvizGameState = "ZudorovodIvizGameState";
  static constexpr std::string_view kEntryState = "EntryState";

  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;  // link
  engine::Handle<LoadingSpinnerController> _loadingSpinner;                       // link

  // Declares the two link fields; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void Init() {}
  void ShowLoadingSpinner();
  void HideLoadingSpinner();
  void PlayVizoRevov() { Request(kVizoRevovGameState); }
  void PlayZudorovodIviz() { Request(kZudorovodIvizGameState); }
  void PlayOnline() { Request(kEntryState); }

 private:
  void Request(std::string_view state);
};
