#pragma once
// The in-game settings: a popup with the music and sound switches and the quit and restart
// buttons, each confirmed on a second panel; `SettingsMenu` opens it from a game screen.
//
// SettingsMenu
// - `CreateSettingsMenu` (the screen's settings button): the first call instantiates
//   `_settingsPrefab` under the overlay ("PopupOverlayCanvas", else the menu's own object) and
//   copies `OnQuitGame` and `OnRestartGame` into it (later changes do not reach it); every call
//   plays NQ_Larkmoor_Menu_Soft and `Init`s the popup with `_showExitButton`.
// - The game pauses behind the popup: when it opens (inside `CreateSettingsMenu`) the menu
//   notes `GamePaused` and calls `SetGamePaused(true)`; in the first frame after it has closed
//   (or been destroyed) it calls `SetGamePaused` with the noted value. `HoldsGame` is true from
//   the opening to that frame.
// - While it holds the game, the menu hides the board: an opaque cover (`kCoverTemplate`) over
//   the union of `_coveredAreas`' rectangles, drawn just under the popup and kept on them each
//   frame, so no card can be studied with the clock stopped. No areas, no cover.
// - `WaitSeconds` is a routine's wait of game time that stands still while the menu holds the
//   game: the steps a game times behind the player's back (a reveal, a deal, a delay before
//   the buttons come on) wait for the menu to close.
// - `Dismiss` closes the popup while it is open (its menu sound included); the games call it
//   when a phase ends. Destroying the menu destroys its popup.
//
// SettingsPopup
// - `Init(showExitButton)`: active, the settings panel shown, the confirmation hidden, the quit
//   button shown exactly when asked. When enabled, the music switch shows on exactly when the
//   toolkit's "MusicList" volume is 0.8, the sound switch exactly when sounds are not muted.
// - `ToggleMusic`: the button sound (qr_audio_sh_resultsButton_v1), the stored switch flipped
//   (SoundPreferences), then from the volume v read now: the switch shows on when v was 0, and
//   the volume becomes 0.8 when v was 0, else 0.
// - `ToggleSFX`: the button sound, the toolkit's mute inverted, the stored switch flipped, the
//   switch shows on exactly when not muted.
// - `QuitGame` / `RestartGame`: NQ_Larkmoor_Menu_Click, the confirmation panel with
//   "settings_game_confirm_quit" / "settings_game_confirm_reset" in place of the settings.
// - `Confirm`: NQ_Larkmoor_Button_Play, the popup closes; then every sound stops, the game's
//   callback runs and the screen changes: "MiniGameHomeState" after a quit, the current state
//   restarted after a restart, through the director linked as "MainStateDirector". Without a
//   director the request goes to `WithoutDirector` (a developer run) or is logged.
// - `KeepPlaying` closes without a sound (the next Init shows the settings panel again);
//   `Dismiss` closes with NQ_Larkmoor_Menu_Soft.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "ui/settings/settings_toggle.h"

namespace NQCore::StateManager {
class ControlStateDirector;
}

class SettingsPopup : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/SettingsPopup";
  static constexpr const char* kHomeState = "MiniGameHomeState";
  static constexpr float kMusicOnVolume = 0.8f;

  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;
  engine::Handle<engine::SceneObject> _exitButton;
  engine::Handle<engine::SceneObject> _settingsPanel;
  engine::Handle<engine::SceneObject> _exitConfirmationPanel;
  engine::Handle<engine::Label> _confirmationPanelMessage;
  engine::Handle<SettingsToggle> _sfxToggle;
  engine::Handle<SettingsToggle> _musicToggle;

  std::function<void()> OnQuitGame;
  std::function<void()> OnRestartGame;

  // Where a confirmed quit (true) or restart (false) goes when no director is linked.
  static inline std::function<void(bool quit)> WithoutDirector;

  void Init(bool showExitButton);
  void Dismiss();
  void ToggleMusic();
  void ToggleSFX();
  void QuitGame();
  void RestartGame();
  void Confirm();
  void KeepPlaying();

  bool ConfirmsQuit() const { return _quit; }

 protected:
  void OnEnabled() override;

 private:
  void AskConfirmation(const char* key, bool quit);
  void ConfirmQuitGame();
  void ConfirmResetGame();
  NQCore::StateManager::ControlStateDirector* Director();

  bool _quit = false;
};

class SettingsMenu : public engine::Component {
 public:
  static constexpr const char* kCoverTemplate = "Prefabs/SettingsBoardCover";

  engine::Handle<engine::SceneObject> _overlayCanvas;  // else the link "PopupOverlayCanvas"
  std::string _settingsPrefab = SettingsPopup::kTemplate;
  bool _showExitButton = true;
  // The game's board: what the cover hides while the menu holds the game.
  std::vector<engine::Handle<engine::SceneObject>> _coveredAreas;
  std::string _coverPrefab = kCoverTemplate;

  std::function<void()> OnQuitGame;
  std::function<void()> OnRestartGame;
  std::function<bool()> GamePaused;
  std::function<void(bool paused)> SetGamePaused;

  void CreateSettingsMenu();
  void Dismiss();

  SettingsPopup* Popup() const { return _settingsPopup.Get(); }
  bool IsOpen() const;
  bool HoldsGame() const { return _holdingPause; }
  // The board's cover; none before the first opening (or without areas).
  engine::SceneObject* Cover() const { return _cover.Get(); }

  // Waits `seconds` of game time (as `engine::WaitSeconds`), not counting the frames in which
  // `menu` holds the game; a menu that is gone or empty holds nothing.
  static engine::WaitUntil WaitSeconds(engine::Handle<SettingsMenu> menu, const engine::Time& time,
                                       float seconds);

 protected:
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void ShowCover(bool shown);
  void PlaceCover();

  engine::Handle<SettingsPopup> _settingsPopup;
  engine::Handle<engine::SceneObject> _cover;
  bool _holdingPause = false;
  bool _pausedBefore = false;
};
