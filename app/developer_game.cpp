#include "app/developer_game.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "games/holdem/vuzoviziver/screen/standalone.h"
#include "games/vizorevov/screen/standalone.h"
#include "ui/settings/settings_popup.h"

DeveloperGameArguments ParseDeveloperGameArguments(const std::vector<std::string>& args) {
  DeveloperGameArguments out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--game") {
      out.rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) {
      out.error = "--game needs a game's name (VizoRevov or VuzOvIzIver)";
      return out;
    }
    out.game = args[++i];
    if (*out.game != "VizoRevov" && *out.game != "VuzOvIzIver") {
      out.error = "--game: no game named \"" + *out.game + "\" can be opened (VizoRevov or VuzOvIzIver)";
      return out;
    }
  }
  return out;
}

namespace {

// One JSON line on standard output.
void Print(const std::shared_ptr<GameLogBase>& log) {
  if (!log) return;
  std::printf("%s\n", log->Serialize().c_str());
  std::fflush(stdout);
}

// Opens a new session of the game on the screen: a function kept for restarts.
template <class Game>
std::function<void()> Opener(std::shared_ptr<Game> standalone) {
  return [standalone] { standalone->Open(0, [](auto log) { Print(log); }); };
}

}  // namespace

bool OpenDeveloperGame(engine::World& world, const std::string& game) {
  if (game != "VizoRevov" && game != "VuzOvIzIver") return false;
  auto open = std::make_shared<std::function<void()>>(
      game == "VizoRevov" ? Opener(std::make_shared<StandaloneGame>(world))
                          : Opener(std::make_shared<VuzOvIzIverScreen::StandaloneGame>(world)));
  // The hub restores the language (before the screen's texts are made) and the sound switches.
  auto* hub = world.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
  hub->InitializeAudioPreferences();
  // Without the app's flow, quitting or restarting from the settings starts a new session.
  SettingsPopup::WithoutDirector = [open](bool) { (*open)(); };
  (*open)();
  return true;
}
