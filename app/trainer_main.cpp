// The game's executable. Until the app's screens exist it shows the engine's demo screen, in a
// window or headless (see engine/platform/app_runner.h for the flags). The build variant is
// fixed here, before anything starts: --build f2p|rm, --market de|es|fr|generic. The back-end
// service starts in-process (app/service). For developers, --game VizoRevov (or ZudorovodIviz) opens
// that game's screen instead (app/developer_game.h).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/developer_game.h"
#include "app/service/embedded_service.h"
#include "backend/backend_settings.h"
#include "data/build_variant.h"
#include "data/local_cache.h"
#include "engine/platform/app_runner.h"
#include "engine/platform/demo_screen.h"
#include "engine/platform/open_url.h"
#include "engine/scene/data_folder.h"
#include "ui/richtext/link_opener.h"
#include "ui/richtext/text_splitter.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  BuildVariantArguments variant = ParseBuildVariantArguments(args);
  for (const std::string& error : variant.errors) std::fprintf(stderr, "trainer: %s\n", error.c_str());
  if (!variant.errors.empty()) return 2;
  LocalCache::ApplyBuildVariant(variant.variant);
  ToSTextSetter::SetVariantSource([] {
    return ToSTextSetter::BuildVariant{
        LocalCache::BuildType == BuildType::RealPrizing,
        static_cast<ToSTextSetter::Market>(static_cast<int32_t>(LocalCache::PrizingType))};
  });
  // Text links reach the browser only through the link opener's checks.
  LinkOpener::SetUrlLauncher([](const std::string& url) { engine::OpenUrl(url); });

  DeveloperGameArguments developer = ParseDeveloperGameArguments(variant.rest);
  if (!developer.error.empty()) {
    std::fprintf(stderr, "trainer: %s\n", developer.error.c_str());
    return 2;
  }
  std::vector<char*> rest{argv[0]};
  for (std::string& a : developer.rest) rest.push_back(a.data());
  rest.push_back(nullptr);

  // The back-end service runs in this process on a file in the data folder, which the engine
  // flags (--data-dir) have chosen by the time the first screen is built. Without it the game
  // plays offline.
  std::unique_ptr<EmbeddedService> service;
  engine::AppDefinition app;
  app.title = "Poker Skills Trainer";
  app.build = [&service, game = developer.game](engine::World& world) {
    service = EmbeddedService::Start(BackendSettings::Load(), engine::PersistentDataPath());
    if (game)
      OpenDeveloperGame(world, *game);
    else
      engine::BuildDemoScreen(world);
  };
  app.extraUsage =
      "  --build f2p|rm     free-to-play or real-prize build (default rm)\n"
      "  --market de|es|fr|generic  prize market (default fr)\n"
      "  --game VizoRevov|ZudorovodIviz  developers: open the game's screen directly; its log\n"
      "                     goes to stdout\n";
  int status = engine::RunApp(static_cast<int>(rest.size()) - 1, rest.data(), app);
  if (service) service->Stop();
  return status;
}
