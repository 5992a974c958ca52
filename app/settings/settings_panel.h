#pragma once
// The app's settings panel: an overlay with a list of option rows on the left and, on the
// right, the sub-panel of the selected row sliding in (x 0 shown, x 672.5 hidden); the market's
// support address at the bottom.
//
// `SettingsPanelOpener` (main scene): binds the settings button of `_header` to
// `CreateSettingsMenu` and shows it. `CreateSettingsMenu`: without a live panel the template
// `_settingsPanelPrefab` is instantiated under `_overlayCanvas` (link "PopupOverlayCanvas") and
// initialised; then `ShowPopup`.
//
// `SettingsPanel`:
// - `Init`: support text for the market (Spain, France, every other one: "Settings/Support");
//   one row per option of `_optionsData`, debug options only when `LocalCache::Debug`; every
//   sub-panel hidden.
// - `ShowPopup`: rows `OnPopupDisplay`, `_stateChange` cleared, click sound, shown.
//   `ClosePopup`: click sound, `OnCloseCurrentPanel`, hidden.
// - `OnCloseCurrentPanel`: after a language change or sign-out the panel object is destroyed
//   and, unless another state is already on its way, the home state restarts (new language);
//   an open sub-panel is hidden, every row reset, the slider moved out.
// - `OnPanelSelected(i)`: sub-panel i replaces the one shown, rows show which is selected, the
//   slider moves in.
// - `OnSignOut`: the hub signs out (pending game logs are held for the account), the local
//   cache is cleared, the panel closes and goes, the entry state is requested.
//   `OnCreateAccount`: the account-manager state. `OnReplayTutorial(game, i)`: the panel
//   closes and the tutorial director replays (TutorialServices).
// - `OnChangeLanguage`: the panel goes on closing; the skip-tutorial button texts (links
//   "SkipFETutorialButtonText", "SkipInGameTutorialButtonText") and every localized text in
//   the world show the new language at once.
//
// `SettingsOptionItem`: a row. `Initialize(onSelected, data)`: circle hidden, buttons call
// onSelected, the icon, the title from its key when the language has it (else the key text).
// `OnPopupDisplay`: the "settings_main_signOut" row is interactable exactly with an account
// id. `OnSelected(b)`: soft sound, circle shown when b, icon colour [1] when b else [0].
// `OnReset`: soft sound, circle hidden, icon colour [1].
//
// Sub-panels fill themselves each time they are enabled:
// - `SettingsProfilePanel`: a personalised account shows its user name ("<noparse>{0}</noparse>")
//   and, in the free build, its e-mail address when known; a guest its guest name and the
//   create-account object.
// - `SettingsSettingsPanel`: music switch on when the "MusicList" volume is 0.8, sound switch on
//   when not muted; the language name; the drop-down of the build's languages set to the stored
//   one (the change notification that raises is swallowed when the stored language is not
//   English). `OnToggleSoundEffects`, `OnToggleMusic` (0.8 or 0), `OnChangeLanguage(index)`:
//   switch the localization, store the choice, push the locale to the back end (pending while
//   signed out), tell the panel.
// - `SettingsTutorials`: one button per tutorial of each game (from `TutorialServices`), then one
//   for the home screens' first tutorial (the swipe lesson), which replays on the home screen.
//
// `DropDownArrowSwitcher`: closed arrow shown and open arrow hidden when first enabled;
// `OnOpenClose` flips both (sound; the list opening), `OnDeselect` shows the closed one again
// (the list closing).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/states/main_state_director.h"
#include "ui/header/header_controller.h"
#include "data/build_variant.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/localization/localizer.h"
#include "ui/localization/supported_locales.h"
#include "ui/look/app_look.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/settings/settings_toggle.h"

class SettingsOptionItem;

class SettingsPanel : public engine::Component {
 public:
  static constexpr float kSliderShownX = 0;
  static constexpr float kSliderHiddenX = 672.5f;
  static constexpr std::string_view kSignOutKey = "settings_main_signOut";
  static constexpr const char* kSupportResource = "Settings/Support";

  struct OptionData {
    AppLook::IconKind Sprite = AppLook::IconKind::Settings;
    std::string TitleKey;
    bool Debug = false;
  };

  engine::Handle<MainStateDirector> _stateDirector;            // link "MainStateDirector"
  engine::Handle<engine::Label> _skipFETutorialButtonText;      // link "SkipFETutorialButtonText"
  engine::Handle<engine::Label> _skipInGameTutorialButtonText;  // link "SkipInGameTutorialButtonText"
  engine::Handle<engine::RectTransform> _panelSlider;
  std::vector<engine::Handle<engine::SceneObject>> _panels;
  engine::Handle<engine::Label> _supportText;
  std::string _optionItemPrefab;
  engine::Handle<SequencedContainer> _optionItemContainer;
  std::vector<OptionData> _optionsData;
  std::vector<engine::Handle<SettingsOptionItem>> _optionItems;
  int _selectedPanel = -1;
  bool _languageChanged = false;
  bool _stateChange = false;

  static const engine::TypeInfo& StaticType();
  // The support address of a market (from "Settings/Support").
  static std::string SupportAddress(PrizingType market);

  void Init();
  void ShowPopup();
  void ClosePopup();
  void OnCloseCurrentPanel();
  void OnPanelSelected(int index);
  void OnSignOut();
  void OnCreateAccount();
  void OnChangeLanguage();
  void OnReplayTutorial(MiniGames::GameType game, int tutorialIndex);

 private:
  void Request(std::string_view state, bool restart = false);
  void SlideTo(float x);
};

class SettingsOptionItem : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Button>> _buttons;
  engine::Handle<engine::Graphic> _optionIcon;                // drawn in `_optionIconArea`
  engine::Handle<engine::SceneObject> _optionIconArea;
  std::vector<engine::Color> _optionIconStates;  // [0] another row selected, [1] this one or none
  engine::Handle<engine::SceneObject> _selectedCircle;
  engine::Handle<engine::Label> _optionTitleText;
  SettingsPanel::OptionData _optionData;

  void Initialize(std::function<void()> onSelected, const SettingsPanel::OptionData& data);
  void OnPopupDisplay();
  void OnSelected(bool selected);
  void OnReset();

 private:
  void SetIconColor(size_t state);
};

class SettingsProfilePanel : public engine::Component {
 public:
  engine::Handle<engine::Label> _userIdText;
  engine::Handle<engine::SceneObject> _createAccount;
  engine::Handle<engine::SceneObject> _emailBlock;
  engine::Handle<engine::Label> _emailText;

 protected:
  void OnEnabled() override;
};

// The sign-out sub-panel, filled each time it is enabled: a player with a user name is asked to
// confirm; a guest is told that the guest account's progress goes with the sign-out
// ("entry_sign_out_guest_confirm", "_f2p" in the free build), and the free build offers to
// create an account first (`SettingsPanel::OnCreateAccount`).
class SettingsSignOutPanel : public engine::Component {
 public:
  engine::Handle<Localizer> _message;
  engine::Handle<engine::SceneObject> _createAccountFirst;

 protected:
  void OnEnabled() override;
};

class SettingsSettingsPanel : public engine::Component {
 public:
  static constexpr float kMusicOnVolume = 0.8f;

  engine::Handle<SettingsPanel> _mainSettingsPanel;
  engine::Handle<SettingsToggle> _sfxToggle;
  engine::Handle<SettingsToggle> _musicToggle;
  engine::Handle<engine::Label> _languageText;
  engine::Handle<engine::Dropdown> _languageChoiceDropdown;
  bool _enablingLanguageDropdown = false;
  std::vector<SupportedLocales> _languageLocales;

  void OnToggleSoundEffects();
  void OnToggleMusic();
  void OnChangeLanguage(int index);

 protected:
  void OnEnabled() override;

 private:
  void ShowLanguageName();
};

class SettingsTutorials : public engine::Component {
 public:
  engine::Handle<SettingsPanel> _mainPanel;
  engine::Handle<engine::SceneObject> _buttonArea;     // the replay buttons go here
  engine::Handle<engine::SceneObject> _noTutorialsText;

  void OnVizoRevovTutorialClicked(int tutorialIndex);
  void OnZudorovodIvizTutorialClicked(int tutorialIndex);
  void OnVuzOvIzIverTutorialClicked(int tutorialIndex);
  // The home screens' first tutorial (the swipe lesson), skipped or not.
  void OnHomeTutorialClicked(int tutorialIndex);

 protected:
  void OnEnabled() override;

 private:
  void Replay(MiniGames::GameType game, int tutorialIndex);
};

class DropDownArrowSwitcher : public engine::Component {
 public:
  enum class DropDownEvents : int32_t { click = 0, select = 1, deselect = 2 };

  engine::Handle<engine::SceneObject> _dropDownClosedArrow;
  engine::Handle<engine::SceneObject> _dropdownOpenArrow;
  engine::Handle<engine::Dropdown> _dropdown;

  void OnOpenClose();
  void OnDeselect();

 protected:
  void OnEnabled() override;

 private:
  bool _started = false;
};

class SettingsPanelOpener : public engine::Component {
 public:
  engine::Handle<SettingsPanel> _settingsPopup;           // link "SettingsPanel"
  engine::Handle<engine::SceneObject> _overlayCanvas;     // link "PopupOverlayCanvas"
  engine::Handle<HeaderController> _header;
  std::string _settingsPanelPrefab;

  static const engine::TypeInfo& StaticType();

  void CreateSettingsMenu();
  SettingsPanel* Panel() const { return _settingsPopup.Get(); }

 protected:
  void OnStart() override;
};
