#include "ui/settings/settings_popup.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "engine/scene/templates.h"
#include "framework/links/nq_link_collection.h"
#include "framework/states/control_state_director.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/settings/sound_preferences.h"

using NQCore::StateManager::ControlStateDirector;

namespace {

void Play(AudioSFXNames sound) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound));
}

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

engine::SceneObject* Linked(const char* name) {
  NQLinkCollection* links = NQLinkCollection::Instance();
  return links ? links->GetLinkedGO(name) : nullptr;
}

}  // namespace

// --- SettingsPopup -----------------------------------------------------------------------------

void SettingsPopup::Init(bool showExitButton) {
  Owner()->SetActive(true);
  SetShown(_exitConfirmationPanel, false);
  SetShown(_settingsPanel, true);
  SetShown(_exitButton, showExitButton);
}

void SettingsPopup::OnEnabled() {
  engine::AudioToolkit& toolkit = engine::AudioToolkit::Instance();
  if (SettingsToggle* music = _musicToggle.Get())
    music->SetToggle(toolkit.GetCategoryVolume(engine::AudioToolkit::kMusicCategory) ==
                     kMusicOnVolume);
  if (SettingsToggle* sfx = _sfxToggle.Get()) sfx->SetToggle(!toolkit.IsMuted());
}

void SettingsPopup::ToggleMusic() {
  Play(AudioSFXNames::qr_audio_sh_resultsButton_v1);
  SoundPreferences::Provider()->ToggleMusicOn();
  engine::AudioToolkit& toolkit = engine::AudioToolkit::Instance();
  const float volume = toolkit.GetCategoryVolume(engine::AudioToolkit::kMusicCategory);
  if (SettingsToggle* music = _musicToggle.Get()) music->SetToggle(volume == 0);
  toolkit.SetCategoryVolume(engine::AudioToolkit::kMusicCategory,
                            volume == 0 ? kMusicOnVolume : 0.0f);
}

void SettingsPopup::ToggleSFX() {
  Play(AudioSFXNames::qr_audio_sh_resultsButton_v1);
  engine::AudioToolkit& toolkit = engine::AudioToolkit::Instance();
  toolkit.SetMuted(!toolkit.IsMuted());
  SoundPreferences::Provider()->ToggleSfxOn();
  if (SettingsToggle* sfx = _sfxToggle.Get()) sfx->SetToggle(!toolkit.IsMuted());
}

void SettingsPopup::AskConfirmation(const char* key, bool quit) {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Click);
  SetShown(_settingsPanel, false);
  if (engine::Label* message = _confirmationPanelMessage.Get())
    message->SetText(LocalizationManager::TextOf(key));
  SetShown(_exitConfirmationPanel, true);
  _quit = quit;
}

void SettingsPopup::QuitGame() {
  AskConfirmation("settings_game_confirm_quit", true);
}

void SettingsPopup::RestartGame() {
  AskConfirmation("settings_game_confirm_reset", false);
}

void SettingsPopup::Confirm() {
  Play(AudioSFXNames::NQ_Larkmoor_Button_Play);
  SetShown(_exitConfirmationPanel, false);
  Owner()->SetActive(false);
  if (_quit)
    ConfirmQuitGame();
  else
    ConfirmResetGame();
}

ControlStateDirector* SettingsPopup::Director() {
  if (ControlStateDirector* director = _mainStateDirector.Get()) return director;
  engine::SceneObject* linked = Linked("MainStateDirector");
  return linked ? linked->GetComponent<ControlStateDirector>() : nullptr;
}

void SettingsPopup::ConfirmQuitGame() {
  engine::AudioToolkit::Instance().StopAll();
  if (OnQuitGame) OnQuitGame();
  if (ControlStateDirector* director = Director()) {
    director->RequestState(kHomeState);
  } else if (WithoutDirector) {
    WithoutDirector(true);
  } else {
    ZJDebug::LogWarning("No MainStateDirector: the quit goes nowhere");
  }
}

void SettingsPopup::ConfirmResetGame() {
  engine::AudioToolkit::Instance().StopAll();
  if (OnRestartGame) OnRestartGame();
  if (ControlStateDirector* director = Director()) {
    director->RestartState();
  } else if (WithoutDirector) {
    WithoutDirector(false);
  } else {
    ZJDebug::LogWarning("No MainStateDirector: the restart goes nowhere");
  }
}

void SettingsPopup::KeepPlaying() {
  Owner()->SetActive(false);
}

void SettingsPopup::Dismiss() {
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  Owner()->SetActive(false);
}

// --- SettingsMenu ------------------------------------------------------------------------------

void SettingsMenu::CreateSettingsMenu() {
  if (!_settingsPopup.Get()) {
    engine::SceneObject* parent = _overlayCanvas.Get();
    if (!parent) parent = Linked("PopupOverlayCanvas");
    if (!parent) parent = Owner();
    SettingsPopup* popup =
        engine::TemplateRegistry::Of(world()).Instantiate<SettingsPopup>(_settingsPrefab, parent);
    if (!popup) return;  // the registry reported it
    popup->OnQuitGame = OnQuitGame;
    popup->OnRestartGame = OnRestartGame;
    _settingsPopup = popup;
  }
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  _settingsPopup.Get()->Init(_showExitButton);
  if (!_holdingPause && IsOpen()) {
    _holdingPause = true;
    _pausedBefore = GamePaused && GamePaused();
    if (SetGamePaused) SetGamePaused(true);
  }
}

void SettingsMenu::OnFrame() {
  if (!_holdingPause || IsOpen()) return;
  _holdingPause = false;
  if (SetGamePaused) SetGamePaused(_pausedBefore);
}

bool SettingsMenu::IsOpen() const {
  SettingsPopup* popup = _settingsPopup.Get();
  return popup && popup->Owner()->ActiveSelf();
}

void SettingsMenu::Dismiss() {
  if (IsOpen()) _settingsPopup.Get()->Dismiss();
}

void SettingsMenu::OnDestroyed() {
  if (SettingsPopup* popup = _settingsPopup.Get()) world().Destroy(popup->Owner());
}
