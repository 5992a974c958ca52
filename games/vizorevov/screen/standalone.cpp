/*
 * Sets up the services, tuning and templates once in the constructor, then opens and closes game
 * screens under the one canvas.
 */
#include "games/vizorevov/screen/standalone.h"

#include "engine/scene/templates.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "ui/minigames/standalone_services.h"

StandaloneGame::StandaloneGame(engine::World& world, SupportedLocales locale) : world_(world) {
  const StandaloneServices around = BuildStandaloneServices(world, locale);
  around.services->AddComponent<GPTunables>();
  VizoRevovScreen::RegisterTemplates(engine::TemplateRegistry::Of(world));
  canvas_ = around.canvas;
}

VizoRevovScreen::ScreenParts StandaloneGame::Open(int seed, LogHandler onLog) {
  // At most one screen exists at a time; opening again destroys the one before.
  Close();
  engine::SceneObject* root =
      engine::TemplateRegistry::Of(world_).Instantiate(VizoRevovScreen::kGameScreen, canvas_.Get());
  root_ = root;
  parts_ = VizoRevovScreen::FindParts(root);
  if (!parts_.main) return parts_;
  // The seed must be in place before Initialize, which reads it.
  parts_.main->_seed = seed;
  if (auto* initializer = root->GetComponent<VizoRevovInitializer>())
    initializer->Initialize([onLog](std::shared_ptr<GameLogBase> log) {
      // A log of another type arrives at the handler as a null pointer.
      if (onLog) onLog(std::dynamic_pointer_cast<VizoRevov::GameLog>(log));
    });
  return parts_;
}

void StandaloneGame::Close() {
  if (engine::SceneObject* root = root_.Get()) world_.Destroy(root);
  root_ = {};
  parts_ = {};
}
