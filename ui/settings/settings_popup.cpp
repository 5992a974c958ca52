/*
 * Runs the in-game settings from opening to closing. SettingsMenu creates the popup when it has
 * none, opens it through Init and takes the pause; the popup then acts on its own buttons and
 * closes by deactivating its object. No close event goes back: the menu's OnFrame notices that the
 * object is inactive, returns the pause and hides the cover. The switches change the audio toolkit
 * and the stored preferences together.
 */
#include "ui/settings/settings_popup.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "engine/scene/templates.h"
#include "engine/ui/rect_transform.h"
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
  // Activating an inactive popup runs OnEnabled, which sets both switches from the toolkit's
  // current state; the panels are then reset because the last use may have ended on the
  // confirmation.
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
  // Read before the write below, so the switch and the new volume both follow from the old one:
  // 0.8 gives off and 0, while 0 gives on and 0.8.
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
  // Both questions share one panel and one Yes button, so this flag is what tells Confirm which
  // action was asked for.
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
  // Closed before the action runs, so the game's callback already finds the popup inactive. The
  // menu that opened it still holds the pause at that point, until its next OnFrame.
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
  // Checked apart from the popup, so areas added after the first opening still get a cover at the
  // next one.
  if (!_cover.Get() && !_coveredAreas.empty()) {
    engine::SceneObject* popup = _settingsPopup.Get()->Owner();
    if (engine::SceneObject* cover = engine::TemplateRegistry::Of(world()).Instantiate(
            _coverPrefab, popup->Parent())) {
      cover->SetActive(false);
      cover->SetSiblingIndex(popup->SiblingIndex());  // just under the popup
      _cover = cover;
    }
  }
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Soft);
  _settingsPopup.Get()->Init(_showExitButton);
  // _holdingPause keeps a second call while open from noting the menu's own pause as the earlier
  // state: GamePaused could then return true, and the game would stay paused after closing.
  if (!_holdingPause && IsOpen()) {
    _holdingPause = true;
    _pausedBefore = GamePaused && GamePaused();
    if (SetGamePaused) SetGamePaused(true);
  }
  ShowCover(_holdingPause);
}

void SettingsMenu::OnFrame() {
  // Polling covers the different ways of closing at once: Dismiss, KeepPlaying and Confirm all
  // deactivate the popup's object, and a destroyed popup counts as closed as well.
  if (_holdingPause && !IsOpen()) {
    _holdingPause = false;
    if (SetGamePaused) SetGamePaused(_pausedBefore);
  }
  ShowCover(_holdingPause);
}

void SettingsMenu::ShowCover(bool shown) {
  engine::SceneObject* cover = _cover.Get();
  if (!cover) return;
  if (shown) PlaceCover();
  if (cover->ActiveSelf() != shown) cover->SetActive(shown);
}

// Over the areas' rectangles in the cover's parent's space (the areas may sit on other canvases
// of the screen).
void SettingsMenu::PlaceCover() {
  engine::SceneObject* cover = _cover.Get();
  auto* rect = cover ? cover->GetComponent<engine::RectTransform>() : nullptr;
  engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
  if (!parent) return;
  // The bounds start inside out, so the first corner sets all four; if no area contributes, xMin
  // stays above xMax and the check below catches it.
  constexpr float kFar = std::numeric_limits<float>::max();
  float xMin = kFar, yMin = kFar, xMax = -kFar, yMax = -kFar;
  for (const engine::Handle<engine::SceneObject>& area : _coveredAreas) {
    engine::SceneObject* o = area.Get();
    auto* areaRect = o && o->ActiveInHierarchy() ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!areaRect) continue;
    for (const engine::Vector3& corner : areaRect->WorldCorners()) {
      const engine::Vector3 local = parent->WorldToLocal(corner);
      xMin = std::min(xMin, local.x);
      yMin = std::min(yMin, local.y);
      xMax = std::max(xMax, local.x);
      yMax = std::max(yMax, local.y);
    }
  }
  if (xMin > xMax) return;  // no area on screen: the cover keeps its place
  const engine::Rect within = parent->GetRect();
  rect->SetAnchors({0, 0}, {0, 0});
  rect->SetPivot({0, 0});
  // Anchors and pivot sit at the parent's lower left corner, so the position is a distance from
  // there: with a parent from -540 to 540 and areas from -500 to 500, x is -500 + 540 = 40 and the
  // width is 1000.
  const engine::Vector2 position{xMin - within.xMin(), yMin - within.yMin()};
  const engine::Vector2 size{xMax - xMin, yMax - yMin};
  if (rect->AnchoredPosition() != position) rect->SetAnchoredPosition(position);
  if (rect->SizeDelta() != size) rect->SetSizeDelta(size);
}

engine::WaitUntil SettingsMenu::WaitSeconds(engine::Handle<SettingsMenu> menu,
                                            const engine::Time& time, float seconds) {
  // Polled once per frame from the frame after the wait began, as a wait of seconds counts.
  auto elapsed = std::make_shared<float>(-1.0f);
  // The wait keeps this pointer between frames, so the Time object must outlive it.
  const engine::Time* clock = &time;
  return engine::WaitUntil{[menu, clock, seconds, elapsed] {
    // The negative start marks a wait not polled yet, and the first poll adds no time. For 0.5
    // seconds at 0.25 per frame, the polls give 0, 0.25 and 0.5, and the third ends the wait. The
    // counter is shared, so copies of the function count together.
    if (*elapsed < 0) {
      *elapsed = 0;
      return false;
    }
    const SettingsMenu* m = menu.Get();
    if (!m || !m->HoldsGame()) *elapsed += clock->DeltaTime();
    return *elapsed >= seconds;
  }};
}

bool SettingsMenu::IsOpen() const {
  SettingsPopup* popup = _settingsPopup.Get();
  return popup && popup->Owner()->ActiveSelf();
}

void SettingsMenu::Dismiss() {
  if (IsOpen()) _settingsPopup.Get()->Dismiss();
}

void SettingsMenu::OnDestroyed() {
  // The popup may sit under the overlay canvas instead of this object, so it is not sure to go
  // with the menu; the cover is its sibling.
  if (SettingsPopup* popup = _settingsPopup.Get()) world().Destroy(popup->Owner());
  if (engine::SceneObject* cover = _cover.Get()) world().Destroy(cover);
}
