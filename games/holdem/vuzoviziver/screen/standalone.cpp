/*
 * Runs the game screen without the rest of the app. The constructor sets up the services, card art
 * and templates once; after that the screen can be opened and closed repeatedly under the same
 * canvas.
 */
#include "games/holdem/vuzoviziver/screen/standalone.h"

#include "engine/scene/templates.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "poker/widgets/card_sprites.h"
#include "ui/minigames/standalone_services.h"

namespace VuzOvIzIverScreen {

StandaloneGame::StandaloneGame(engine::World& world, SupportedLocales locale) : world_(world) {
  const StandaloneServices around = BuildStandaloneServices(world, locale);
  around.services->AddComponent<CardSprites>()->NQInitialize();
  RegisterTemplates(engine::TemplateRegistry::Of(world));
  canvas_ = around.canvas;
}

ScreenParts StandaloneGame::Open(int seed, LogHandler onLog,
                                 std::function<void(ScreenParts&)> beforeStart) {
  // Removes the previous screen first, so at most one opened here exists at a time.
  Close();
  engine::SceneObject* root = engine::TemplateRegistry::Of(world_).Instantiate(kGameScreen, canvas_.Get());
  root_ = root;
  parts_ = FindParts(root);
  // Without a manager the game is not started, but the screen stays until Close.
  if (!parts_.manager) return parts_;
  if (beforeStart) beforeStart(parts_);
  // Seeding follows `beforeStart` and precedes Initialize, so the game starts from this seed even
  // if the callback set another.
  parts_.manager->SetSeed(seed);
  if (auto* initializer = root->GetComponent<VuzOvIzIver::VuzOvIzIverInitializer>())
    initializer->Initialize([onLog](std::shared_ptr<GameLogBase> log) {
      // The cast gives null for a log of another type, so the handler must accept null.
      if (onLog) onLog(std::dynamic_pointer_cast<VuzOvIzIver::GameLog>(log));
    });
  return parts_;
}

void StandaloneGame::Close() {
  if (engine::SceneObject* root = root_.Get()) world_.Destroy(root);
  root_ = {};
  parts_ = {};
}

}  // namespace VuzOvIzIverScreen
