#include "games/holdem/zudorovodiviz/screen/standalone.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "poker/widgets/card_sprites.h"
#include "ui/audio/audio_setup.h"
#include "ui/input/larkmoor_input_module.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

namespace ZudorovodIvizScreen {

StandaloneGame::StandaloneGame(engine::World& world, SupportedLocales locale) : world_(world) {
  engine::SceneObject* services = world.CreateObject("Services");
  auto* strings = services->AddComponent<LocalizationManager>();
  strings->SetLanguage(locale);
  services->AddComponent<ColorPaletteManager>()->NQInitialize();
  services->AddComponent<CardSprites>()->NQInitialize();
  services->AddComponent<SHTunables>();
  auto* registry = services->AddComponent<MiniGames>();
  registry->_miniGameDataList = ShippedMiniGameData();
  registry->NQInitialize();
  RegisterAppSoundLibrary(engine::AudioToolkit::Instance());
  engine::EventSystem* events = engine::CreateEventSystem(world);
  events->Owner()->AddComponent<LarkmoorInputModule>();
  RegisterTemplates(engine::TemplateRegistry::Of(world));
  canvas_ = engine::CreateCanvas(world, "GameCanvas").object;
}

ScreenParts StandaloneGame::Open(LogHandler onLog) {
  Close();
  engine::SceneObject* root = engine::TemplateRegistry::Of(world_).Instantiate(kGameScreen, canvas_.Get());
  root_ = root;
  parts_ = FindParts(root);
  if (auto* initializer = root ? root->GetComponent<ZudorovodIvizInitializer>() : nullptr)
    initializer->Initialize([onLog](std::shared_ptr<GameLogBase> log) {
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
