#pragma once
// A signed-in data hub with the fake back end, the palette, the statistics and leaderboard
// templates and a canvas: the leaderboard views in a world of their own.

#include <string>
#include <utility>
#include <vector>

#include "app/leaderboards/leaderboard_templates.h"
#include "app/stats/stats_templates.h"
#include "data/hub_fixture.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "ui/header/header_templates.h"
#include "ui/header/loading_screens.h"
#include "ui/palette/color_palette.h"

namespace testing_support {

// A board record: {id, name, position, score}; an empty name is a player without one.
inline PlayerLeaderboardEntry Entry(std::string id, std::string name, int32_t position,
                                    int32_t score) {
  PlayerLeaderboardEntry e;
  e.Id = std::move(id);
  e.DisplayName = std::move(name);
  e.Position = position;
  e.StatValue = score;
  return e;
}

inline FakeAnswer Board(std::vector<PlayerLeaderboardEntry> entries, float after = 0) {
  FakeAnswer a = FakeAnswer::Success().After(after);
  a.leaderboard = LeaderboardResultData{std::move(entries)};
  return a;
}

struct LeaderboardFixture : HubFixture {
  static constexpr const char* kPlayer = "0123456789ABCDEF";
  ColorPaletteManager* palette = nullptr;
  engine::CanvasParts canvas;
  LoadingSpinnerController* spinner = nullptr;  // the app's shared one, "UI_LoadSpinner"

  LeaderboardFixture() {
    palette = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();
    palette->NQInitialize();
    StatsTemplates::RegisterGraphTemplates(world);
    LeaderboardTemplates::RegisterLeaderboardTemplates(world);
    MakeHub();
    backend.SignIn(kPlayer, "Ada");
    canvas = engine::CreateCanvas(world, "Canvas");
    engine::CreateImage(canvas.object, "Felt", palette->GetColor(ColorPaletteLookups::Background))
        ->GetRectTransform()
        ->Stretch();
    RegisterHeaderTemplates(engine::TemplateRegistry::Of(world));
    engine::CanvasParts overlay = engine::CreateCanvas(world, "SpinnerCanvas");
    spinner = engine::TemplateRegistry::Of(world).Instantiate<LoadingSpinnerController>(kLoadSpinnerTemplate,
                                                                                        overlay.object);
    spinner->DisableSpinner();
    NQLinkCollection::Instance()->Register(spinner->Owner()->GetComponent<NQLinks::NQLinkTag>());
  }
  // Shown at the scale the leaderboards use.
  bool SpinnerShown() const {
    return spinner->IsShowing() && spinner->_spinner->Owner()->LocalScale().x == 0.5f;
  }

  // A panel of the given size at the canvas centre.
  engine::SceneObject* Holder(engine::Vector2 size, engine::Vector2 at = {0, 0}) {
    engine::SceneObject* o = engine::CreateUIObject(world, "Holder", canvas.object);
    engine::PlaceRect(engine::UiRect(o), {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    return o;
  }
  template <class T>
  T* Make(std::string_view path, engine::SceneObject* parent) {
    return engine::TemplateRegistry::Of(world).Instantiate<T>(path, parent);
  }
  void Game(MiniGames::GameType game) { PersistentDataStorage::LocalCache().SetCurrentGame(game); }
};

}  // namespace testing_support
