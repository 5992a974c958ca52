#pragma once
// The app's developer menus (debug builds only; debug_menu_templates.h puts them on the
// screens), each opened by a hidden tap area (OpenDebug), and the audio overlay.
//
// EntryDebugMenu (the entry screen):
// - `UseDevelopmentEnvironment` / `UseQaEnvironment` / `UseProdEnvironment`: the data hub's
//   SetBackendEnvironment (a new title; the device id is forgotten), every file directly in the
//   persistent data folder deleted but the preferences and the embedded service's database
//   (the environment just chosen and the old account id live in the one, every account of the
//   service in the other), then the menu closes. The next device login makes a new account.
// - `ToggleTutorials`: the hub's ToggleTutorialsActive; the button turns green when tutorials
//   are now on, red when off (the palette's progress colours, which keep its text legible).
// - `ToggleFPS`, `ToggleAudioQATool`: the frame counter or the audio overlay shown or hidden
//   (links "DebugFpsCounter" and "AudioQATool" when not wired), then the menu closes.
// - `ToggleFakeVardelLogin`: the web-account screen's fake operator login switched for the run
//   (the account screen then signs in as a typed operator user, without the operator's pages),
//   then the menu closes; the button says whether it is on.
// - `ShowHiddenWebView`: the operator page's hidden body shown (WebViewAccount::DebugShowScreen
//   on the web-account screen's web view, else the one linked as "WebViewAccount").
// When enabled: the version (DebugMenu), the environment's name ("Development", "QA",
// "Production") and the tutorial button's colour.
//
// PrizingDebugMenu (the prizes screen): `ToggleFPS`, `ToggleAudioQATool`, `ShowHiddenWebView`
// (the web view linked as "WebViewAccount" when not wired); the environment when enabled.
//
// MinigameHomeDebugMenu (the home screen):
// - `AdvanceGamesPlayed`: one more game played of the current game in the progression record
//   (not saved), then the home screen's ForcedRefresh.
// - `CompleteAllChallenges`: the challenge statuses replaced by one completed status per
//   challenge of ProgressionManager::GetAllChallenges, saved with upload.
//
// AudioQATool: three lines at the top left, red 255 green 74 blue 213, each the name of one of
// the latest three sounds played (the toolkit's play log, newest first) and its time "{0:0.00}";
// lines without such a play keep what they showed.

#include <array>
#include <string>
#include <vector>

#include "data/data_backend.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"
#include "engine/ui/selectable.h"
#include "ui/settings/debug_menu.h"

class WebAccountScreenController;
class WebViewAccount;

namespace AppDebug {

inline constexpr const char* kFpsCounterLink = "DebugFpsCounter";
inline constexpr const char* kAudioQAToolLink = "AudioQATool";

// The web view linked as "WebViewAccount", or null.
WebViewAccount* LinkedWebView();
// "Development", "QA" or "Production".
std::string EnvironmentName(DatabackendEnvironment environment);
// Deletes every file directly in `folder` but those named in `keep` and the ones whose names
// start with a kept name followed by "-" (SQLite's "-wal" and "-shm" beside a kept database).
// Returns the names deleted.
std::vector<std::string> DeleteFolderFiles(const std::string& folder, const std::vector<std::string>& keep);
// The tutorial button: the palette's green when tutorials are on, its red when off.
engine::Color TutorialButtonColour(bool active);
// What an environment switch keeps: the preferences and the embedded service's database.
std::vector<std::string> KeptDataFiles();

}  // namespace AppDebug

// The shared part of the entry and prizes menus.
class OverlayDebugMenu : public DebugMenu {
 public:
  engine::Handle<engine::SceneObject> _fpsCounter;
  engine::Handle<engine::SceneObject> _audioQAToolObject;
  engine::Handle<engine::Label> _currentBackend;

  void ToggleFPS();
  void ToggleAudioQATool();

 protected:
  void OnEnabled() override;

 private:
  void Toggle(engine::Handle<engine::SceneObject>& object, const char* link);
};

class EntryDebugMenu : public OverlayDebugMenu {
 public:
  engine::Handle<engine::Button> _tutorialToggleButton;
  engine::Handle<WebAccountScreenController> _webAccountScreenController;
  engine::Handle<engine::Label> _fakeLoginText;

  void UseDevelopmentEnvironment() { UseEnvironment(DatabackendEnvironment::Development); }
  void UseQaEnvironment() { UseEnvironment(DatabackendEnvironment::QA); }
  void UseProdEnvironment() { UseEnvironment(DatabackendEnvironment::Production); }
  void ToggleTutorials();
  void ToggleFakeVardelLogin();
  void ShowHiddenWebView();

  std::string TypeName() const override { return "EntryDebugMenu"; }

 protected:
  void OnEnabled() override;

 private:
  void UseEnvironment(DatabackendEnvironment environment);
  void ColourTutorialButton();
};

class PrizingDebugMenu : public OverlayDebugMenu {
 public:
  engine::Handle<WebViewAccount> _webView;

  void ShowHiddenWebView();

  std::string TypeName() const override { return "PrizingDebugMenu"; }
};

class MinigameHomeDebugMenu : public DebugMenu {
 public:
  void AdvanceGamesPlayed();
  void CompleteAllChallenges();

  std::string TypeName() const override { return "MinigameHomeDebugMenu"; }

 protected:
  void OnEnabled() override { OnMenuEnabled(); }
};

class AudioQATool : public engine::Component {
 public:
  static constexpr int kLines = 3;

  const std::array<std::string, kLines>& SoundNames() const { return _soundNames; }
  const std::array<std::string, kLines>& SoundDisplayTimes() const { return _soundDisplayTimes; }
  // Reads the play log into the lines (each GUI pass does it first).
  void ReadPlayLog();

  std::string TypeName() const override { return "AudioQATool"; }

 protected:
  void OnCreated() override;
  void OnStart() override;
  void OnGui() override;

 private:
  std::array<std::string, kLines> _soundNames;
  std::array<std::string, kLines> _soundDisplayTimes;
  std::array<float, kLines> _audioPlayTimes{};
  engine::Rect _rect0, _rect1, _rect2;
};
