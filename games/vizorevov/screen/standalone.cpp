#include "games/vizorevov/screen/standalone.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "ui/audio/audio_setup.h"
#include "ui/input/larkmoor_input_module.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

StandaloneGame::StandaloneGame(engine::World& world, SupportedLocales locale) : world_(world) {
  engine::SceneObject* services = world.CreateObject("Services");
  auto* strings = services->AddComponent<LocalizationManager>();
  strings->SetLanguage(locale);
  services->AddComponent<ColorPaletteManager>()->NQInitialize();
  services->AddComponent<GPTunables>();
  auto* registry = services->AddComponent<MiniGames>();
  registry->_miniGameDataList = ShippedMiniGameData();
  registry->NQInitialize();
  RegisterAppSoundLibrary(engine::AudioToolkit::Instance());
  engine::EventSystem* events = engine::CreateEventSystem(world);
  events->Owner()->AddComponent<LarkmoorInputModule>();
  VizoRevovScreen::RegisterTemplates(engine::TemplateRegistry::Of(world));
  canvas_ = engine::CreateCanvas(world, "GameCanvas").object;
}

VizoRevovScreen::ScreenParts StandaloneGame::Open(int seed, LogHandler onLog) {
  Close();
  engine::SceneObject* root =
      engine::TemplateRegistry::Of(world_).Instantiate(VizoRevovScreen::kGameScreen, canvas_.Get());
  root_ = root;
  parts_ = VizoRevovScreen::FindParts(root);
  if (!parts_.main) return parts_;
  parts_.main->_seed = seed;
  if (auto* initializer = root->GetComponent<VizoRevovInitializer>())
    initializer->Initialize([onLog](std::shared_ptr<GameLogBase> log) {
      if (onLog) onLog(std::dynamic_pointer_cast<VizoRevov::GameLog>(log));
    });
  return parts_;
}

void StandaloneGame::Close() {
  if (engine::SceneObject* root = root_.Get()) world_.Destroy(root);
  root_ = {};
  parts_ = {};
}
