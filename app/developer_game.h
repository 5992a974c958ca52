#pragma once
// The developer flag `--game NAME`: the app opens that game's screen directly, without the app's
// flow, and prints the session's log JSON on stdout when the game hands it back ("VizoRevov",
// "ZudorovodIviz" or "VuzOvIzIver"). The data hub comes with it, so the settings popup's
// switches are stored and the chosen language is shown; a quit or restart from the settings
// opens a new session.
//
// In builds with the developer tools (not Release), `--scene NQLinkSceneA` (B, C) opens the link registry's
// test scenes instead (framework/debug/link_test_scenes.h), from their own boot scene.

#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

struct DeveloperGameArguments {
  std::optional<std::string> game;   // the value of --game
  std::optional<std::string> scene;  // the value of --scene
  std::vector<std::string> rest;    // the other arguments, in order
  std::string error;                // empty when the arguments are fine
};

DeveloperGameArguments ParseDeveloperGameArguments(const std::vector<std::string>& args);
// Builds the game's screen in the world; false when no such game can be opened.
bool OpenDeveloperGame(engine::World& world, const std::string& game);
// Opens the framework's test scenes at `scene`; false when no such scene can be opened.
bool OpenDeveloperScene(engine::World& world, const std::string& scene);
