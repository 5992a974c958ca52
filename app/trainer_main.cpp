// The game's executable: the app in a window or headless (the engine's flags are in
// engine/platform/app_runner.h). The build variant is fixed here, before anything starts
// (--build f2p|rm, --market de|es|fr|generic), and so is the install's attribution
// (--attribution CODE, backend/affiliate_marketing_manager.h). The back-end service runs in this
// process on a file in the data folder; without it the app plays offline. For developers,
// --game VizoRevov (or ZudorovodIviz, VuzOvIzIver) opens that game's screen instead of the app
// (app/developer_game.h), and --scene NQLinkSceneA the framework's link test scenes (builds
// with the developer tools). A bad flag is one line on stderr and exit status 2.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/developer_game.h"
#include "app/service/embedded_service.h"
#include "app/shell/app_shell.h"
#include "backend/affiliate_marketing_manager.h"
#include "backend/backend_settings.h"
#include "data/build_variant.h"
#include "data/local_cache.h"
#include "engine/net/reachability.h"
#include "engine/platform/app_runner.h"
#include "engine/platform/open_url.h"
#include "engine/scene/data_folder.h"
#include "ui/richtext/link_opener.h"

namespace {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "trainer: %s (trainer --help lists the flags)\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  BuildVariantArguments variant = ParseBuildVariantArguments(args);
  if (!variant.errors.empty()) return UsageError(variant.errors.front());
  AttributionArguments attribution =
      ParseAttributionArguments(variant.rest, std::getenv(AffiliateMarketingManager::kEnvironmentVariable));
  if (!attribution.errors.empty()) return UsageError(attribution.errors.front());
  DeveloperGameArguments developer = ParseDeveloperGameArguments(attribution.rest);
  if (!developer.error.empty()) return UsageError(developer.error);
  LocalCache::ApplyBuildVariant(variant.variant);
  // Text links reach the browser only through the link opener's checks.
  LinkOpener::SetUrlLauncher([](const std::string& url) { engine::OpenUrl(url); });

  bool headless = false;
  std::vector<char*> rest{argv[0]};
  for (std::string& a : developer.rest) {
    headless = headless || a == "--headless";
    rest.push_back(a.data());
  }
  rest.push_back(nullptr);

  // The service starts once the engine flags (--data-dir) have chosen the data folder.
  std::unique_ptr<EmbeddedService> service;
  engine::AppDefinition app;
  app.title = "Poker Skills Trainer";
  app.build = [&, game = developer.game, scene = developer.scene](engine::World& world) {
    if (game) {
      OpenDeveloperGame(world, *game);
      return;
    }
    if (scene) {
      OpenDeveloperScene(world, *scene);
      return;
    }
    AppShellOptions options;
    service = EmbeddedService::Start(BackendSettings::Load(), engine::PersistentDataPath());
    if (service) {
      options.serviceUrl = service->Url();
      // The service is on this machine: it is reachable whatever the network does.
      engine::net::SetReachabilitySource([] { return true; });
    }
    options.audioDevice = !headless;
    options.attributionCode = attribution.code;
    UseShippedTutorials(options);
    StartApp(world, options);
  };
  app.extraUsage =
      "  --build f2p|rm     free-to-play or real-prize build (default rm)\n"
      "  --market de|es|fr|generic  prize market (default fr)\n"
      "  --attribution CODE the install's affiliate code (or TRAINER_ATTRIBUTION)\n"
      "  --game VizoRevov|ZudorovodIviz|VuzOvIzIver  developers: open the game's screen directly;\n"
      "                     its log goes to stdout\n"
      "  --scene NQLinkSceneA|NQLinkSceneB|NQLinkSceneC  developers, in builds with the\n"
      "                     developer tools (TRAINER_DEBUG_TOOLS, on unless Release or\n"
      "                     MinSizeRel): the framework's link test scenes\n";
  int status = engine::RunApp(static_cast<int>(rest.size()) - 1, rest.data(), app);
  engine::net::SetReachabilitySource(nullptr);
  if (service) service->Stop();
  return status;
}
