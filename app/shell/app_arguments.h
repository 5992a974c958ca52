#pragma once
// The app's own flags, read before the engine's: `--game NAME` (or `--game=NAME`) starts in that
// mini-game (its value name, "VizoRevov", "ZudorovodIviz" or "VuzOvIzIver"; any letter case),
// skipping the entry screen. Everything else is left in `rest`, in order.

#include <optional>
#include <string>
#include <vector>

#include "ui/minigames/mini_games.h"

struct AppArguments {
  std::optional<MiniGames::GameType> game;
  std::vector<std::string> rest;
  std::string error;  // one line; empty when the flags are fine
};

AppArguments ParseAppArguments(const std::vector<std::string>& args);
