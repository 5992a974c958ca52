/*
 * Opens one game or test scene straight from the command line. ParseDeveloperGameArguments splits
 * the arguments into the two flags, the rest and an error; OpenDeveloperGame then sets up the data
 * hub and starts a session. The same opener is kept for the settings popup, so a quit or restart
 * there begins another session of that game, and finished logs go to standard output as JSON
 * lines.
 */
#include "app/developer_game.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "games/holdem/vuzoviziver/screen/standalone.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "games/vizorevov/screen/standalone.h"
#include "ui/settings/settings_popup.h"
#if TRAINER_DEBUG_TOOLS
#include "framework/debug/link_test_scenes.h"
#endif

namespace {

// SessionOpener has to know each name listed here: a new one without its own branch there would
// open VuzOvIzIver, the fallback.
constexpr const char* kGames[] = {"VizoRevov", "ZudorovodIviz", "VuzOvIzIver"};
constexpr const char* kGameList = "VizoRevov, ZudorovodIviz or VuzOvIzIver";
constexpr const char* kSceneList = "NQLinkSceneA, NQLinkSceneB or NQLinkSceneC";

bool KnownGame(const std::string& game) {
  for (const char* known : kGames)
    if (game == known) return true;
  return false;
}

}  // namespace

// Stops at the first error, so `rest` then holds only what came before it. A rejected name is
// still stored in `game` or `scene`, so callers must look at `error` first. When a flag is
// repeated, the last value wins.
DeveloperGameArguments ParseDeveloperGameArguments(const std::vector<std::string>& args) {
  DeveloperGameArguments out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--scene") {
      if (i + 1 >= args.size()) {
        out.error = std::string("--scene needs a test scene's name (") + kSceneList + ")";
        return out;
      }
      // The next argument is taken as the value whatever it looks like, even when it starts with
      // "--".
      out.scene = args[++i];
#if TRAINER_DEBUG_TOOLS
      if (!LinkTestScenes::IsTestScene(*out.scene))
        out.error = "--scene: no test scene named \"" + *out.scene + "\" (" + kSceneList + ")";
#else
      out.error = "--scene: the test scenes come with the developer tools, which Release builds leave out";
#endif
      if (!out.error.empty()) return out;
      continue;
    }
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

namespace {

// One JSON line on standard output.
void Print(const std::shared_ptr<GameLogBase>& log) {
  if (!log) return;
  std::printf("%s\n", log->Serialize().c_str());
  // Output to a pipe is normally buffered; the flush lets a reader get each line at once.
  std::fflush(stdout);
}

// Opens a new session of the game on the screen: a function kept for restarts.
template <class Game>
std::function<void()> Opener(std::shared_ptr<Game> standalone) {
  // The captured shared pointer keeps the game object alive for as long as the opener exists.
  return [standalone] { standalone->Open(0, [](auto log) { Print(log); }); };
}

// Zudorovod Iviz seeds each round itself.
std::function<void()> Opener(std::shared_ptr<ZudorovodIvizScreen::StandaloneGame> standalone) {
  return [standalone] { standalone->Open([](auto log) { Print(log); }); };
}

std::function<void()> SessionOpener(engine::World& world, const std::string& game) {
  if (game == "VizoRevov") return Opener(std::make_shared<StandaloneGame>(world));
  if (game == "ZudorovodIviz") return Opener(std::make_shared<ZudorovodIvizScreen::StandaloneGame>(world));
  return Opener(std::make_shared<VuzOvIzIverScreen::StandaloneGame>(world));
}

}  // namespace

bool OpenDeveloperGame(engine::World& world, const std::string& game) {
  if (!KnownGame(game)) return false;
  // Shared because the popup's handler needs the opener after this function has returned.
  auto open = std::make_shared<std::function<void()>>(SessionOpener(world, game));
  // The hub restores the language (before the screen's texts are made) and the sound switches.
  auto* hub = world.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
  hub->InitializeAudioPreferences();
  // Without the app's flow, quitting or restarting from the settings starts a new session.
  SettingsPopup::WithoutDirector = [open](bool) { (*open)(); };
  (*open)();
  return true;
}

bool OpenDeveloperScene(engine::World& world, const std::string& scene) {
#if TRAINER_DEBUG_TOOLS
  if (!LinkTestScenes::IsTestScene(scene)) return false;
  LinkTestScenes::Open(world, scene);
  return true;
#else
  return false;
#endif
}
