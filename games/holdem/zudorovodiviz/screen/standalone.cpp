/*
 * Keeps at most one game screen open in a world. The constructor builds the services and keeps
 * their canvas, Open puts a fresh screen under it, and Close destroys that screen and forgets its
 * parts.
 */
#include "games/holdem/zudorovodiviz/screen/standalone.h"

#include "engine/scene/templates.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "poker/widgets/card_sprites.h"
#include "ui/minigames/standalone_services.h"

namespace ZudorovodIvizScreen {

StandaloneGame::StandaloneGame(engine::World& world, SupportedLocales locale) : world_(world) {
  const StandaloneServices around = BuildStandaloneServices(world, locale);
  around.services->AddComponent<CardSprites>()->NQInitialize();
  around.services->AddComponent<SHTunables>();
  RegisterTemplates(engine::TemplateRegistry::Of(world));
  canvas_ = around.canvas;
}

ScreenParts StandaloneGame::Open(LogHandler onLog) {
  Close();
  engine::SceneObject* root = engine::TemplateRegistry::Of(world_).Instantiate(kGameScreen, canvas_.Get());
  root_ = root;
  parts_ = FindParts(root);
  // Without an initializer on the root no session starts and `onLog` is never called.
  if (auto* initializer = root ? root->GetComponent<ZudorovodIvizInitializer>() : nullptr)
    initializer->Initialize([onLog](std::shared_ptr<GameLogBase> log) {
      // A log of any other type reaches the handler as a null pointer.
      if (onLog) onLog(std::dynamic_pointer_cast<ZudorovodIviz::GameLog>(log));
    });
  return parts_;
}

void StandaloneGame::Close() {
  if (engine::SceneObject* root = root_.Get()) world_.Destroy(root);
  root_ = {};
  parts_ = {};
}

}  // namespace ZudorovodIvizScreen
