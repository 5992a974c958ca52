#include "app/settings/settings_panel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "backend/entry/select_language_controller.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "framework/links/link_fields.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/header/header_controller.h"
#include "ui/localization/localization_manager.h"
#include "ui/localization/localizer.h"
#include "ui/tutorials/tutorial_services.h"

namespace {

void Play(AudioSFXNames sound) { engine::AudioToolkit::Instance().Play(engine::NameOf(sound)); }

PersistentDataStorage* Hub() {
  return PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr;
}

LocalizationManager* Localization() {
  return LocalizationManager::Exists() ? LocalizationManager::Instance() : nullptr;
}

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

float MusicVolume() {
  return engine::AudioToolkit::Instance().GetCategoryVolume(engine::AudioToolkit::kMusicCategory);
}

}  // namespace

// --- SettingsPanel

const engine::TypeInfo& SettingsPanel::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SettingsPanel>("SettingsPanel")
          .With<NQLinks::LinkFields>("_stateDirector", "MainStateDirector", &SettingsPanel::_stateDirector)
          .With<NQLinks::LinkFields>("_skipFETutorialButtonText", "SkipFETutorialButtonText",
                                     &SettingsPanel::_skipFETutorialButtonText)
          .With<NQLinks::LinkFields>("_skipInGameTutorialButtonText", "SkipInGameTutorialButtonText",
                                     &SettingsPanel::_skipInGameTutorialButtonText)
          .Done();
  return type;
}

std::string SettingsPanel::SupportAddress(PrizingType market) {
  const char* member = market == PrizingType::Spain    ? "Spain"
                       : market == PrizingType::France ? "France"
                                                       : "Other";
  std::optional<std::string> text = engine::LoadTextResource(kSupportResource);
  if (!text) {
    ZJDebug::LogError(std::string("SettingsPanel: no ") + kSupportResource);
    return {};
  }
  nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
  if (!settings.is_object() || !settings.contains(member) || !settings[member].is_string()) {
    ZJDebug::LogError(std::string("SettingsPanel: ") + kSupportResource + " has no address for " + member);
    return {};
  }
  return settings[member].get<std::string>();
}

void SettingsPanel::Init() {
  if (engine::Label* support = _supportText.Get()) {
    // Through its Localizer when it has one, so it follows a language change.
    const std::vector<std::string> address = {SupportAddress(LocalCache::PrizingType)};
    if (Localizer* text = AppLook::LocalizerOf(support)) {
      text->args = address;
      text->SetText(address);
    } else {
      support->SetText(LocalizationManager::TextOf("settings_support_contact", {address[0]}));
    }
  }
  SequencedContainer* container = _optionItemContainer.Get();
  for (size_t i = 0; i < _optionsData.size(); ++i) {
    const OptionData& option = _optionsData[i];
    if (option.Debug && !LocalCache::Debug) continue;
    auto* item = container ? container->InstantiateElement<SettingsOptionItem>(_optionItemPrefab) : nullptr;
    if (!item) continue;
    engine::Handle<SettingsPanel> self(this);
    const int index = static_cast<int>(i);
    item->Initialize(
        [self, index] {
          if (SettingsPanel* panel = self.Get()) panel->OnPanelSelected(index);
        },
        option);
    _optionItems.emplace_back(item);
  }
  for (const auto& panel : _panels) SetShown(panel, false);
}

void SettingsPanel::ShowPopup() {
  for (const auto& item : _optionItems)
    if (SettingsOptionItem* i = item.Get()) i->OnPopupDisplay();
  _stateChange = false;
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Click);
  Owner()->SetActive(true);
}

void SettingsPanel::ClosePopup() {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Click);
  OnCloseCurrentPanel();
  Owner()->SetActive(false);
}

void SettingsPanel::OnCloseCurrentPanel() {
  if (_languageChanged) {
    world().Destroy(Owner());
    if (!_stateChange) Request("MiniGameHomeState", true);
  }
  if (_selectedPanel >= 0) {
    if (_selectedPanel < static_cast<int>(_panels.size())) SetShown(_panels[static_cast<size_t>(_selectedPanel)], false);
    for (const auto& item : _optionItems)
      if (SettingsOptionItem* i = item.Get()) i->OnReset();
    _selectedPanel = -1;
    SlideTo(kSliderHiddenX);
  }
}

void SettingsPanel::OnPanelSelected(int index) {
  if (_selectedPanel >= 0 && _selectedPanel < static_cast<int>(_panels.size()))
    SetShown(_panels[static_cast<size_t>(_selectedPanel)], false);
  if (index >= 0 && index < static_cast<int>(_panels.size())) SetShown(_panels[static_cast<size_t>(index)], true);
  for (size_t i = 0; i < _optionItems.size(); ++i)
    if (SettingsOptionItem* item = _optionItems[i].Get()) item->OnSelected(static_cast<int>(i) == index);
  _selectedPanel = index;
  SlideTo(kSliderShownX);
}

void SettingsPanel::OnSignOut() {
  _languageChanged = true;
  _stateChange = true;
  if (PersistentDataStorage* hub = Hub()) {
    hub->Logout();
    PersistentDataStorage::LocalCache().ClearCache();
  }
  ClosePopup();
  Request("EntryState");
}

void SettingsPanel::OnCreateAccount() {
  _stateChange = true;
  OnCloseCurrentPanel();
  ClosePopup();
  Request("AccountManagerState");
}

void SettingsPanel::OnChangeLanguage() {
  _languageChanged = true;
  // Every text on screen follows at once; the home screen is built again when the panel closes.
  for (Localizer* text : world().FindAll<Localizer>(true))
    if (text->text.Get() && !text->key.empty()) text->SetText(text->args);
  const std::string skip = LocalizationManager::TextOf("tutorial_skip_button");
  for (const auto& label : {_skipFETutorialButtonText, _skipInGameTutorialButtonText})
    if (engine::Label* l = label.Get()) l->SetText(skip);
}

void SettingsPanel::OnReplayTutorial(MiniGames::GameType game, int tutorialIndex) {
  _stateChange = true;
  ClosePopup();
  TutorialServices::Provider()->ReplayTutorial(game, tutorialIndex);
}

void SettingsPanel::Request(std::string_view state, bool restart) {
  MainStateDirector* director = _stateDirector.Get();
  NQCore::StateManager::IControlState* current = director ? director->CurrentState() : nullptr;
  if (!current) return;
  current->SetNextState(std::string(state));
  if (restart) current->SetRestartActive(true);
  current->GotoNextState();
}

void SettingsPanel::SlideTo(float x) {
  engine::RectTransform* slider = _panelSlider.Get();
  if (!slider) return;
  engine::Vector2 at = slider->AnchoredPosition();
  at.x = x;
  slider->SetAnchoredPosition(at);
}

// --- SettingsOptionItem

void SettingsOptionItem::Initialize(std::function<void()> onSelected, const SettingsPanel::OptionData& data) {
  SetShown(_selectedCircle, false);
  _optionData = data;
  for (const auto& button : _buttons)
    if (engine::Button* b = button.Get()) b->onClick.AddListener(onSelected);
  if (engine::SceneObject* area = _optionIconArea.Get())
    _optionIcon = AppLook::Icon(area, "Icon", data.Sprite, engine::Color::White());
  if (engine::Label* title = _optionTitleText.Get()) {
    LocalizationManager* localization = Localization();
    Localizer* localizer = title->Owner()->GetComponent<Localizer>();
    if (localization && localization->HasTranslationForKey(data.TitleKey)) {
      if (localizer) {
        localizer->key = data.TitleKey;
        localizer->SetText({});
      } else {
        title->SetText(localization->GetString(data.TitleKey));
      }
    } else {
      if (localizer) localizer->key.clear();
      title->SetText(data.TitleKey);
    }
  }
  SetIconColor(1);
}

void SettingsOptionItem::OnPopupDisplay() {
  if (_optionData.TitleKey != SettingsPanel::kSignOutKey) return;
  PersistentDataStorage* hub = Hub();
  const std::optional<std::string> id = hub ? hub->AccountId() : std::nullopt;
  const bool signedIn = id && !id->empty();
  for (const auto& button : _buttons)
    if (engine::Button* b = button.Get()) b->SetInteractable(signedIn);
}

void SettingsOptionItem::OnSelected(bool selected) {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  SetShown(_selectedCircle, selected);
  SetIconColor(selected ? 1 : 0);
}

void SettingsOptionItem::OnReset() {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  SetShown(_selectedCircle, false);
  SetIconColor(1);
}

void SettingsOptionItem::SetIconColor(size_t state) {
  engine::Graphic* icon = _optionIcon.Get();
  if (icon && state < _optionIconStates.size()) icon->SetColor(_optionIconStates[state]);
}

// --- SettingsProfilePanel

void SettingsProfilePanel::OnEnabled() {
  SetShown(_emailBlock, false);
  PersistentDataStorage* hub = Hub();
  engine::Label* name = _userIdText.Get();
  if (hub && hub->PersonalizedAccount()) {
    if (name) name->SetText("<noparse>" + hub->UserName() + "</noparse>");
    SetShown(_createAccount, false);
    const std::string email = hub->UserEmailAddress();
    if (LocalCache::BuildType == BuildType::F2P && !email.empty()) {
      SetShown(_emailBlock, true);
      if (engine::Label* text = _emailText.Get()) text->SetText(email);
    }
    return;
  }
  if (name) name->SetText(PersistentDataStorage::GuestUserName(hub ? hub->AccountId() : std::nullopt));
  SetShown(_createAccount, true);
}

// --- SettingsSignOutPanel

void SettingsSignOutPanel::OnEnabled() {
  PersistentDataStorage* hub = Hub();
  const bool guest = !(hub && hub->PersonalizedAccount());
  const bool f2p = LocalCache::BuildType == BuildType::F2P;
  if (Localizer* message = _message.Get()) {
    // The key itself: a language change renders the texts again from their keys.
    message->key = !guest ? "entry_sign_out_confirm"
                   : f2p  ? "entry_sign_out_guest_confirm_f2p"
                          : "entry_sign_out_guest_confirm";
    message->SetText({});
  }
  SetShown(_createAccountFirst, guest && f2p);
}

// --- SettingsSettingsPanel

void SettingsSettingsPanel::OnEnabled() {
  engine::AudioToolkit& toolkit = engine::AudioToolkit::Instance();
  if (SettingsToggle* music = _musicToggle.Get()) music->SetToggle(MusicVolume() == kMusicOnVolume);
  if (SettingsToggle* sfx = _sfxToggle.Get()) sfx->SetToggle(!toolkit.IsMuted());
  ShowLanguageName();
  _languageLocales = SelectLanguageController::OfferedLanguages();
  engine::Dropdown* dropdown = _languageChoiceDropdown.Get();
  if (!dropdown) return;
  LocalizationManager* localization = Localization();
  std::vector<engine::Dropdown::OptionData> options;
  for (SupportedLocales locale : _languageLocales)
    options.push_back({localization ? localization->GetLanguageString(locale) : engine::NameOf(locale), ""});
  dropdown->SetOptions(std::move(options));
  PersistentDataStorage* hub = Hub();
  const SupportedLocales stored = hub ? hub->GetSelectedLanguage() : SupportedLocales::English;
  _enablingLanguageDropdown = stored != SupportedLocales::English;
  int position = 0;
  for (size_t i = 0; i < _languageLocales.size(); ++i)
    if (_languageLocales[i] == stored) position = static_cast<int>(i);
  // A value equal to the current one raises no change: nothing is left to swallow.
  if (dropdown->Value() == position) _enablingLanguageDropdown = false;
  dropdown->SetValue(position);
}

void SettingsSettingsPanel::ShowLanguageName() {
  LocalizationManager* localization = Localization();
  if (engine::Label* text = _languageText.Get())
    text->SetText((localization ? localization->GetCurrentLanguageString() : std::string()) + "<sprite=0/>");
}

void SettingsSettingsPanel::OnToggleSoundEffects() {
  Play(AudioSFXNames::qr_audio_sh_resultsButton_v1);
  engine::AudioToolkit& toolkit = engine::AudioToolkit::Instance();
  toolkit.SetMuted(!toolkit.IsMuted());
  if (SettingsToggle* sfx = _sfxToggle.Get()) sfx->SetToggle(!toolkit.IsMuted());
  if (PersistentDataStorage* hub = Hub()) hub->ToggleSfxOn();
}

void SettingsSettingsPanel::OnToggleMusic() {
  Play(AudioSFXNames::qr_audio_sh_resultsButton_v1);
  const bool on = MusicVolume() != kMusicOnVolume;
  engine::AudioToolkit::Instance().SetCategoryVolume(engine::AudioToolkit::kMusicCategory,
                                                     on ? kMusicOnVolume : 0.0f);
  if (SettingsToggle* music = _musicToggle.Get()) music->SetToggle(on);
  if (PersistentDataStorage* hub = Hub()) hub->ToggleMusicOn();
}

void SettingsSettingsPanel::OnChangeLanguage(int) {
  if (_enablingLanguageDropdown) {
    _enablingLanguageDropdown = false;
    return;
  }
  Play(AudioSFXNames::qr_audio_sh_resultsButton_v2);
  engine::Dropdown* dropdown = _languageChoiceDropdown.Get();
  const int chosen = dropdown ? dropdown->Value() : -1;
  if (chosen < 0 || chosen >= static_cast<int>(_languageLocales.size())) return;
  const SupportedLocales locale = _languageLocales[static_cast<size_t>(chosen)];
  LocalizationManager* localization = Localization();
  if (localization) localization->SetLanguage(locale);
  if (PersistentDataStorage* hub = Hub()) {
    hub->SelectLanguage(locale);
    hub->SetBackendLanguage(localization ? localization->GetCurrentLocaleString() : std::string("en"));
  }
  ShowLanguageName();
  if (SettingsPanel* panel = _mainSettingsPanel.Get()) panel->OnChangeLanguage();
}

// --- SettingsTutorials

void SettingsTutorials::OnEnabled() {
  engine::SceneObject* area = _buttonArea.Get();
  if (!area) return;
  while (area->ChildCount() > 0) world().DestroyImmediate(area->Children().back());
  using Game = MiniGames::GameType;
  using Handler = void (SettingsTutorials::*)(int);
  const std::pair<Game, Handler> games[] = {
      {Game::VizoRevov, &SettingsTutorials::OnVizoRevovTutorialClicked},
      {Game::ZudorovodIviz, &SettingsTutorials::OnZudorovodIvizTutorialClicked},
      {Game::VuzOvIzIver, &SettingsTutorials::OnVuzOvIzIverTutorialClicked}};
  const float width = engine::UiRect(area)->GetRect().width;
  float y = 0;
  bool any = false;
  for (const auto& [game, handler] : games) {
    int current = 0, total = 0;
    TutorialServices::Provider()->GetTutorialProgress(game, current, total);
    if (total <= 0) continue;
    any = true;
    const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
    engine::Label* name = AppLook::KeyText(area, "Game", data ? data->DisplayNameKey : engine::NameOf(game), 40,
                                           data ? data->Color : AppLook::Theme(AppLook::Role::BodyHighlight), true);
    // Built outside a template: the Localizer was created before its key was set.
    if (Localizer* text = AppLook::LocalizerOf(name)) text->SetText({});
    engine::PlaceRect(name->GetRectTransform(), {0, 1}, {1, 1}, {0, y - 35}, {0, 70});
    AppLook::FitText(name, 26);
    y -= 80;
    for (int i = 0; i < total; ++i) {
      const int column = i % 2;
      const bool alone = column == 0 && i == total - 1;  // a last button alone sits in the middle
      engine::ButtonParts button = AppLook::Button(area, "Replay_" + std::to_string(i), "tutorial_tutorial_number",
                                                   AppLook::ButtonStyle::Secondary, 36);
      engine::PlaceRect(engine::UiRect(button.object), {0, 1}, {0, 1},
                        {alone ? width / 2 : column * width / 2 + width / 4, y - 55}, {width / 2 - 20, 100});
      if (Localizer* text = AppLook::LocalizerOf(button.label)) {
        text->args = {std::to_string(i + 1)};
        text->SetText(text->args);
      }
      AppLook::OnClick(button.button, this, handler, i);
      if (column == 1 || i == total - 1) y -= 120;
    }
    y -= 20;
  }
  // The home screens' tour, after the games: its first lesson (the later ones belong to moments of
  // their own: a first game, a challenge, a prize).
  int current = 0, total = 0;
  TutorialServices::Provider()->GetTutorialProgress(Game::none, current, total);
  if (total > 0) {
    any = true;
    engine::Label* name = AppLook::KeyText(area, "HomeScreen", "settings_tutorials_home", 40,
                                           AppLook::Theme(AppLook::Role::BodyHighlight), true);
    if (Localizer* text = AppLook::LocalizerOf(name)) text->SetText({});
    engine::PlaceRect(name->GetRectTransform(), {0, 1}, {1, 1}, {0, y - 35}, {0, 70});
    AppLook::FitText(name, 26);
    y -= 80;
    engine::ButtonParts button = AppLook::Button(area, "ReplayHome_0", "tutorial_tutorial_number",
                                                 AppLook::ButtonStyle::Secondary, 36);
    engine::PlaceRect(engine::UiRect(button.object), {0, 1}, {0, 1}, {width / 2, y - 55}, {width / 2 - 20, 100});
    if (Localizer* text = AppLook::LocalizerOf(button.label)) {
      text->args = {std::to_string(1)};
      text->SetText(text->args);
    }
    AppLook::OnClick(button.button, this, &SettingsTutorials::OnHomeTutorialClicked, 0);
  }
  SetShown(_noTutorialsText, !any);
}

void SettingsTutorials::Replay(MiniGames::GameType game, int tutorialIndex) {
  if (SettingsPanel* panel = _mainPanel.Get()) panel->OnReplayTutorial(game, tutorialIndex);
}

void SettingsTutorials::OnVizoRevovTutorialClicked(int tutorialIndex) {
  Replay(MiniGames::GameType::VizoRevov, tutorialIndex);
}

void SettingsTutorials::OnZudorovodIvizTutorialClicked(int tutorialIndex) {
  Replay(MiniGames::GameType::ZudorovodIviz, tutorialIndex);
}

void SettingsTutorials::OnVuzOvIzIverTutorialClicked(int tutorialIndex) {
  Replay(MiniGames::GameType::VuzOvIzIver, tutorialIndex);
}

void SettingsTutorials::OnHomeTutorialClicked(int tutorialIndex) {
  Replay(MiniGames::GameType::none, tutorialIndex);
}

// --- DropDownArrowSwitcher

void DropDownArrowSwitcher::OnEnabled() {
  if (_started) return;
  _started = true;
  SetShown(_dropDownClosedArrow, true);
  SetShown(_dropdownOpenArrow, false);
}

void DropDownArrowSwitcher::OnOpenClose() {
  Play(AudioSFXNames::qr_audio_sh_resultsButton_v2);
  engine::SceneObject* closed = _dropDownClosedArrow.Get();
  engine::SceneObject* open = _dropdownOpenArrow.Get();
  if (closed) closed->SetActive(!closed->ActiveSelf());
  if (open) open->SetActive(!open->ActiveSelf());
}

void DropDownArrowSwitcher::OnDeselect() {
  engine::SceneObject* open = _dropdownOpenArrow.Get();
  if (!open || !open->ActiveSelf()) return;
  open->SetActive(false);
  SetShown(_dropDownClosedArrow, true);
}

// --- SettingsPanelOpener

const engine::TypeInfo& SettingsPanelOpener::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SettingsPanelOpener>("SettingsPanelOpener")
          .With<NQLinks::LinkFields>("_settingsPopup", "SettingsPanel", &SettingsPanelOpener::_settingsPopup)
          .With<NQLinks::LinkFields>("_overlayCanvas", "PopupOverlayCanvas", &SettingsPanelOpener::_overlayCanvas)
          .Done();
  return type;
}

void SettingsPanelOpener::OnStart() {
  HeaderController* header = _header.Get();
  engine::Button* button = header ? header->_settingsButton.Get() : nullptr;
  if (!button) return;
  engine::Handle<SettingsPanelOpener> self(this);
  button->onClick.AddPersistentBoundListener(this, [self] {
    if (SettingsPanelOpener* opener = self.Get()) opener->CreateSettingsMenu();
  });
  button->Owner()->SetActive(true);
}

void SettingsPanelOpener::CreateSettingsMenu() {
  SettingsPanel* panel = _settingsPopup.Get();
  if (!panel) {
    engine::SceneObject* root =
        engine::TemplateRegistry::Of(world()).Instantiate(_settingsPanelPrefab, _overlayCanvas.Get());
    panel = root ? root->GetComponent<SettingsPanel>() : nullptr;
    if (!panel) {
      ZJDebug::LogError("SettingsPanelOpener: the settings panel template did not build");
      return;
    }
    _settingsPopup = panel;
    panel->Init();
  }
  panel->ShowPopup();
}
