#pragma once
// A signed-in data hub with the fake back end, the palette, the statistics and leaderboard
// templates and a canvas: the leaderboard views in a world of their own.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/leaderboards/leaderboard_templates.h"
#include "app/stats/stats_templates.h"
#include "data/hub_fixture.h"
#include "engine/scene/templates.h"
#include "engine/ui/camera.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "ui/header/header_templates.h"
#include "ui/header/loading_screens.h"
#include "ui/palette/color_palette.h"
#include "ui/screen/camera_and_canvas_values.h"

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
  CameraAndCanvasValues* metrics = nullptr;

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
    // The screen's metrics, with the UI camera looking at the middle of the canvas: a point
    // seen through it is its place on the canvases in units from their centre, as in the app.
    engine::SceneObject* eye = world.CreateObject("UICamera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetClipPlanes(1, 10000);
    metrics = world.CreateObject("ScreenMetrics")->AddComponent<CameraAndCanvasValues>();
    metrics->_camera = camera;
    metrics->_canvasRectTransform = engine::UiRect(canvas.object);
    metrics->NQInitialize();
    const engine::Vector2 middle = engine::UiRect(canvas.object)->WorldRect().center();
    eye->SetPosition({middle.x, middle.y, -metrics->DistanceFromScreen()});
  }
  // Shown at the scale the leaderboards use.
  bool SpinnerShown() const {
    return spinner->IsShowing() && spinner->_spinner->Owner()->LocalScale().x == 0.5f;
  }
  // Shown, and its middle within a unit of `holder`'s.
  ::testing::AssertionResult SpinnerShownAt(engine::SceneObject* holder) const {
    if (!SpinnerShown()) return ::testing::AssertionFailure() << "no spinner shows";
    const engine::Vector3 at = spinner->_spinner->Owner()->Position(), want = holder->Position();
    if (std::abs(at.x - want.x) > 1 || std::abs(at.y - want.y) > 1)
      return ::testing::AssertionFailure()
             << "the spinner is at (" << at.x << ", " << at.y << "), its holder at (" << want.x << ", "
             << want.y << ")";
    return ::testing::AssertionSuccess();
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
