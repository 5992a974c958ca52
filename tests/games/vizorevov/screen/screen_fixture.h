#pragma once
// A Vizo Revov game screen in a world of its own, at the 1080 × 1920 reference (one UI unit is
// one pixel), with the mouse as the pointer: frames of 1/60 s, drags through the cells' centres,
// taps on buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "games/vizorevov/path_table.h"
#include "games/vizorevov/screen/grid_board.h"
#include "games/vizorevov/screen/standalone.h"
#include "games/vizorevov/screen/vizorevov_main.h"

namespace vr_screen {

struct ScreenFixture : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;

  engine::ScopedCulture culture{engine::Culture::Invariant()};
  engine::World world;
  std::unique_ptr<StandaloneGame> game;
  VizoRevovScreen::ScreenParts parts;
  std::vector<std::shared_ptr<VizoRevov::GameLog>> logs;

  explicit ScreenFixture(SupportedLocales locale = SupportedLocales::English) {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::SetSize(1080, 1920);
    engine::AudioToolkit::Instance().ClearPlayLog();
    game = std::make_unique<StandaloneGame>(world, locale);
    world.Step(0);
  }
  ~ScreenFixture() override { engine::Screen::ResetToDefaults(); }

  void Open(int seed) {
    parts = game->Open(seed, [this](std::shared_ptr<VizoRevov::GameLog> log) { logs.push_back(log); });
    world.Step(kFrame);
  }
  engine::InputState& Input() { return engine::InputState::Of(world); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  // Until the board is dealt and accepts input (at most `limit` seconds).
  bool WaitForBoard(float limit = 10) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (parts.board && !parts.board->gridBoardInactive() && parts.board->CardTiles().size() == 25 &&
          !parts.timer->BlockerOn())
        return true;
      world.Step(kFrame);
    }
    return false;
  }

  static engine::Vector2 CentreOf(engine::SceneObject* o) {
    auto* rect = o->GetComponent<engine::RectTransform>();
    const engine::Rect r = rect->WorldRect();
    return r.center();
  }
  engine::Vector2 CellCentre(int cell) {
    CardTile* tile = parts.board->TileAt(cell);
    EXPECT_NE(tile, nullptr) << cell;
    return tile ? CentreOf(tile->HitBox.Get()) : engine::Vector2{};
  }
  void Press(engine::Vector2 at) {
    Input().PointerDown(engine::kMouseLeft, at);
    world.Step(kFrame);
  }
  void MoveTo(engine::Vector2 at) {
    Input().PointerMove(engine::kMouseLeft, at);
    world.Step(kFrame);
  }
  void Release(engine::Vector2 at) {
    Input().PointerUp(engine::kMouseLeft, at);
    world.Step(kFrame);
  }
  // Presses on the first cell, moves through the centres of the others, and lets go on the last.
  void Trace(const std::vector<int>& cells, bool release = true) {
    Press(CellCentre(cells.front()));
    for (size_t i = 1; i < cells.size(); ++i) MoveTo(CellCentre(cells[i]));
    if (release) Release(CellCentre(cells.back()));
  }
  void Tap(engine::SceneObject* button) {
    const engine::Vector2 at = CentreOf(button);
    Input().PointerDown(engine::kMouseLeft, at);
    world.Step(kFrame);
    Input().PointerUp(engine::kMouseLeft, at);
    world.Step(kFrame);
  }
  std::vector<int> Traced() const {
    std::vector<int> cells;
    for (auto& h : parts.board->SelectedTiles())
      if (CardTile* t = h.Get()) cells.push_back(t->TileIndex);
    return cells;
  }
};

}  // namespace vr_screen
