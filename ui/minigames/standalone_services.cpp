/*
 * Assembles, in the given world, what a game screen relies on, and returns the services object and
 * the canvas for the caller to build on. The components are initialised by direct calls here.
 */
#include "ui/minigames/standalone_services.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/ui/ui_builder.h"
#include "ui/audio/audio_setup.h"
#include "ui/input/larkmoor_input_module.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

StandaloneServices BuildStandaloneServices(engine::World& world, SupportedLocales locale) {
  StandaloneServices out;
  out.services = world.CreateObject("Services");
  out.services->AddComponent<LocalizationManager>()->SetLanguage(locale);
  // Until NQInitialize has run, GetColor answers with the fallback magenta.
  out.services->AddComponent<ColorPaletteManager>()->NQInitialize();
  auto* registry = out.services->AddComponent<MiniGames>();
  // These entries take their colours from the palette resource, read separately from the manager
  // above.
  registry->_miniGameDataList = ShippedMiniGameData();
  registry->NQInitialize();
  RegisterAppSoundLibrary(engine::AudioToolkit::Instance());
  engine::EventSystem* events = engine::CreateEventSystem(world);
  events->Owner()->AddComponent<LarkmoorInputModule>();
  out.canvas = engine::CreateCanvas(world, "GameCanvas").object;
  return out;
}
