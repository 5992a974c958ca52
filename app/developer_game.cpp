#include "app/developer_game.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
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
      out.error = "--game needs a game's name (VizoRevov)";
      return out;
    }
    out.game = args[++i];
    if (*out.game != "VizoRevov") {
      out.error = "--game: no game named \"" + *out.game + "\" can be opened (VizoRevov)";
      return out;
    }
  }
  return out;
}

bool OpenDeveloperGame(engine::World& world, const std::string& game) {
  if (game != "VizoRevov") return false;
  auto standalone = std::make_shared<StandaloneGame>(world);
  // The hub restores the language (before the screen's texts are made) and the sound switches.
  auto* hub = world.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
  hub->InitializeAudioPreferences();
  auto open = std::make_shared<std::function<void()>>();
  *open = [standalone] {
    standalone->Open(0, [](std::shared_ptr<VizoRevov::GameLog> log) {
      if (!log) return;
      std::printf("%s\n", log->Serialize().c_str());
      std::fflush(stdout);
    });
  };
  // Without the app's flow, quitting or restarting from the settings starts a new session.
  SettingsPopup::WithoutDirector = [open](bool) { (*open)(); };
  (*open)();
  return true;
}
