#include "games/holdem/vuzoviziver/screen/standalone.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "poker/widgets/card_sprites.h"
#include "ui/audio/audio_setup.h"
#include "ui/input/larkmoor_input_module.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

namespace VuzOvIzIverScreen {

StandaloneGame::StandaloneGame(engine::World& world, SupportedLocales locale) : world_(world) {
  engine::SceneObject* services = world.CreateObject("Services");
  services->AddComponent<LocalizationManager>()->SetLanguage(locale);
  services->AddComponent<ColorPaletteManager>()->NQInitialize();
  services->AddComponent<CardSprites>()->NQInitialize();
  auto* registry = services->AddComponent<MiniGames>();
  registry->_miniGameDataList = ShippedMiniGameData();
  registry->NQInitialize();
  RegisterAppSoundLibrary(engine::AudioToolkit::Instance());
  engine::EventSystem* events = engine::CreateEventSystem(world);
  events->Owner()->AddComponent<LarkmoorInputModule>();
  RegisterTemplates(engine::TemplateRegistry::Of(world));
  canvas_ = engine::CreateCanvas(world, "GameCanvas").object;
}

ScreenParts StandaloneGame::Open(int seed, LogHandler onLog,
                                 std::function<void(ScreenParts&)> beforeStart) {
  Close();
  engine::SceneObject* root = engine::TemplateRegistry::Of(world_).Instantiate(kGameScreen, canvas_.Get());
  root_ = root;
  parts_ = FindParts(root);
  if (!parts_.manager) return parts_;
  if (beforeStart) beforeStart(parts_);
  parts_.manager->SetSeed(seed);
  if (auto* initializer = root->GetComponent<VuzOvIzIver::VuzOvIzIverInitializer>())
    initializer->Initialize([onLog](std::shared_ptr<GameLogBase> log) {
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
