#pragma once
// The app's two scenes and everything they are built from.
//
// "Boot" (the first scene, kept alive): the app loader (`NQCoreBootstrapper`, first scene
// "Main") boots, one component per frame: the link registry, the localization manager, the data
// hub, the palette, the delayed-call invoker, the notification centre, the mini-game registry
// (the shipped entries), the Vizo Revov tuning, the three games' statistics components
// (with their graph pages), the progression manager (it serves the header's
// prize dot), the back-end connection (pointed at `serviceUrl`), the install attribution
// (`attributionCode` reported to the affiliate manager), the audio manager, the transition dispatcher
// with its fade overlay and sequence provider, the event system with the app's input module,
// and, in debug builds, the developer tools (link tag "DebugUI"). Beside it: the input blocker,
// the loading screen and the app-wide popups on overlay canvases.
//
// "Main": the main-scene flow switch, the camera and the world-space canvas fitted by the screen
// metrics (links "Camera", "Canvas"), and under the content root ("SceneObjectsRoot"): the
// screens' root, the header, the achievements overlay ("PopupOverlayCanvas"), in the real-prize
// build the operator web account's layer (web_account_templates.h), the spinner, the settings
// panel's opener, the tutorial layer and the app's director ("MainStateDirector", start state
// `startState`, 1 s after its boot); beside them the tutorial director with the home screens'
// set and the games' sets of the options (link "TutorialStateDirector"), booted after the state
// director.
//
// `StartApp` registers the templates, the type descriptors and both scenes in the world, then
// loads "Boot" at once. The world keeps running the app from there.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/states/base_game_states.h"
#include "engine/core/world.h"
#include "ui/minigames/mini_games.h"
#include "ui/tutorials/tutorial_definition.h"

struct AppShellOptions {
  // The back-end service; empty: none (every request fails and the app plays offline).
  std::string serviceUrl;
  // Play through the audio device (the windowed app); otherwise sounds are only recorded.
  bool audioDevice = false;
  // The install's attribution code (--attribution), reported once at boot.
  std::optional<std::string> attributionCode;
  // The tutorial director's sets: one per game and the home screens' of each build; none by
  // default (the executable takes the shipped ones, `UseShippedTutorials`).
  std::vector<std::shared_ptr<const TutorialSet>> tutorialSets;
  std::shared_ptr<const TutorialSet> frontEndTutorialsF2P;
  std::shared_ptr<const TutorialSet> frontEndTutorialsRM;
};

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainScene = "Main";

// The three games' tutorial sets.
std::vector<std::shared_ptr<const TutorialSet>> ShippedTutorialSets();
// The shipped tutorials in `options`: the home screens' set in both builds and the games' sets.
void UseShippedTutorials(AppShellOptions& options);
// Registers every template and type of the app in the world (the scenes' builders need them).
void RegisterAppContent(engine::World& world);
void StartApp(engine::World& world, const AppShellOptions& options);
