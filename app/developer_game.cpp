#include "app/developer_game.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "games/vizorevov/screen/standalone.h"
#include "ui/settings/settings_popup.h"

namespace {

constexpr const char* kGames[] = {"VizoRevov", "ZudorovodIviz"};
constexpr const char* kGameList = "VizoRevov, ZudorovodIviz";

bool KnownGame(const std::string& game) {
  for (const char* known : kGames)
    if (game == known) return true;
  return false;
}

// One JSON line per finished session.
void PrintLog(const GameLogBase* log) {
  if (!log) return;
  std::printf("%s\n", log->Serialize().c_str());
  std::fflush(stdout);
}

// Opens a new session of the game (the one before it is closed); empty for an unknown game.
std::function<void()> SessionOpener(engine::World& world, const std::string& game) {
  if (game == "VizoRevov") {
    auto standalone = std::make_shared<StandaloneGame>(world);
    return [standalone] {
      standalone->Open(0, [](std::shared_ptr<VizoRevov::GameLog> log) { PrintLog(log.get()); });
    };
  }
  if (game == "ZudorovodIviz") {
    auto standalone = std::make_shared<ZudorovodIvizScreen::StandaloneGame>(world);
    return [standalone] {
      standalone->Open([](std::shared_ptr<ZudorovodIviz::GameLog> log) { PrintLog(log.get()); });
    };
  }
  return {};
}

}  // namespace

DeveloperGameArguments ParseDeveloperGameArguments(const std::vector<std::string>& args) {
  DeveloperGameArguments out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--game") {
      out.rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) {
      out.error = std::string("--game needs a game's name (") + kGameList + ")";
      return out;
    }
    out.game = args[++i];
    if (!KnownGame(*out.game)) {
      out.error = "--game: no game named \"" + *out.game + "\" can be opened (" + kGameList + ")";
      return out;
    }
  }
  return out;
}

bool OpenDeveloperGame(engine::World& world, const std::string& game) {
  if (!KnownGame(game)) return false;
  // The game's services come first: the hub restores the language into them (before the
  // screen's texts are made) and the sound switches.
  auto open = std::make_shared<std::function<void()>>(SessionOpener(world, game));
  auto* hub = world.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
  hub->InitializeAudioPreferences();
  // Without the app's flow, quitting or restarting from the settings starts a new session.
  SettingsPopup::WithoutDirector = [open](bool) { (*open)(); };
  (*open)();
  return true;
}
