#pragma once
// A world for the statistics screens' widgets: the shipped resources, string tables and palette,
// the mini-game registry with the shipped entries and a chosen current game, the statistics
// templates, and a 1080 × 1920 canvas on the felt background.

#include <gtest/gtest.h>

#include <string>

#include "app/stats/stats_templates.h"
#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "support/frame_pump.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/palette/color_palette.h"

namespace testing_support {

struct StatsStage {
  static constexpr float kDelta = 1.0f / 60.0f;

  engine::World world;
  FramePump pump{world, kDelta};
  LocalizationManager* localization = nullptr;
  ColorPaletteManager* palette = nullptr;
  MiniGames* registry = nullptr;
  engine::CanvasParts canvas;

  explicit StatsStage(SupportedLocales locale = SupportedLocales::English) {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::ResetToDefaults();
    localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
    EXPECT_TRUE(localization->SetLanguage(locale));
    palette = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();
    palette->NQInitialize();
    registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
    Game(MiniGames::GameType::VizoRevov);
    StatsTemplates::RegisterGraphTemplates(world);
    StatsTemplates::RegisterHistoryTemplates(world);
    canvas = engine::CreateCanvas(world, "Canvas");
    engine::CreateImage(canvas.object, "Felt", palette->GetColor(ColorPaletteLookups::Background))
        ->GetRectTransform()
        ->Stretch();
  }
  ~StatsStage() { engine::SetCurrentCulture(engine::Culture::Invariant()); }

  // The current game, as the local cache keeps it.
  void Game(MiniGames::GameType game) { PersistentDataStorage::LocalCache().SetCurrentGame(game); }

  // A panel of the given size at the canvas centre, for one widget.
  engine::SceneObject* Holder(engine::Vector2 size, engine::Vector2 at = {0, 0}) {
    engine::Image* panel = StatsTemplates::Panel(
        canvas.object, "Holder", StatsTemplates::Theme(ColorPaletteLookups::PanelFill), "panel_36");
    engine::PlaceRect(panel->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    return panel->Owner();
  }
  template <class T>
  T* Make(std::string_view path, engine::SceneObject* parent) {
    return engine::TemplateRegistry::Of(world).Instantiate<T>(path, parent);
  }
  void Settle(float seconds = 1.5f) { pump.Frames(static_cast<int>(seconds / kDelta)); }
};

}  // namespace testing_support
