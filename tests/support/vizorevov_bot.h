#pragma once
// A player for scripted Vizo Revov sessions (tests and the session benchmark). It plays through
// the screen's public pieces and real input only: it reads the board the player sees, asks the
// solver for the hands on it, and drags the mouse through the cells' centres, one cell a frame,
// stepping the world itself.

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/screen/grid_board.h"
#include "games/vizorevov/screen/vizorevov_main.h"

namespace testing_support {

class VizoRevovBot {
 public:
  VizoRevovBot(engine::World& world, VizoRevovScreen::ScreenParts parts, float frame = 1.0f / 60)
      : world_(world), parts_(parts), frame_(frame) {}

  // The board is dealt and takes input.
  bool BoardReady() const {
    GridBoard* board = parts_.board;
    return board && !board->gridBoardInactive() && board->CardTiles().size() == 25 &&
           parts_.timer && !parts_.timer->BlockerOn();
  }

  // The cells of a hand of exactly `rank` on the board, in an order one drag can trace; the
  // strongest such hand, or the weakest with `weakest`.
  std::optional<std::vector<int>> FindHand(PokerHand::Rank rank, bool weakest = false) {
    solver_.AnalyzeBoard(parts_.main->CurrentBoardState()->dataModel);
    const GridSolver::SolvedPath* pick = nullptr;
    for (const GridSolver::SolvedPath& p : solver_.PathsOfRank(rank))
      if (!pick || (weakest ? p.strength < pick->strength : p.strength > pick->strength)) pick = &p;
    if (!pick) return std::nullopt;
    return TraceOrder(pick->cells);
  }
  // The best hand on the board at or above `atLeast` (strongest rank first).
  std::optional<std::vector<int>> FindBest(PokerHand::Rank atLeast = PokerHand::Rank::Pair) {
    for (int r = 9; r >= static_cast<int>(atLeast); --r)
      if (auto cells = FindHand(static_cast<PokerHand::Rank>(r))) return cells;
    return std::nullopt;
  }

  engine::Vector2 CellCentre(int cell) const {
    CardTile* tile = parts_.board->TileAt(cell);
    if (!tile) return {};
    return Centre(tile->HitBox.Get());
  }
  static engine::Vector2 Centre(engine::SceneObject* o) {
    return o->GetComponent<engine::RectTransform>()->WorldRect().center();
  }

  // Presses on the first cell, moves to each next one a frame later, lets go on the last.
  void Trace(const std::vector<int>& cells, bool release = true) {
    engine::InputState& input = engine::InputState::Of(world_);
    input.PointerDown(engine::kMouseLeft, CellCentre(cells.front()));
    world_.Step(frame_);
    for (size_t i = 1; i < cells.size(); ++i) {
      input.PointerMove(engine::kMouseLeft, CellCentre(cells[i]));
      world_.Step(frame_);
    }
    if (!release) return;
    input.PointerUp(engine::kMouseLeft, CellCentre(cells.back()));
    world_.Step(frame_);
  }
  void Tap(engine::SceneObject* button) {
    engine::InputState& input = engine::InputState::Of(world_);
    const engine::Vector2 at = Centre(button);
    input.PointerDown(engine::kMouseLeft, at);
    world_.Step(frame_);
    input.PointerUp(engine::kMouseLeft, at);
    world_.Step(frame_);
  }

  // Five cells in an order where each touches the one before (the table stores sets).
  static std::vector<int> TraceOrder(const std::array<uint8_t, 5>& cells) {
    std::array<int, 5> order{cells[0], cells[1], cells[2], cells[3], cells[4]};
    std::sort(order.begin(), order.end());
    do {
      bool ok = true;
      for (int i = 1; i < 5 && ok; ++i)
        ok = std::abs(order[i] / 5 - order[i - 1] / 5) <= 1 &&
             std::abs(order[i] % 5 - order[i - 1] % 5) <= 1;
      if (ok) return {order.begin(), order.end()};
    } while (std::next_permutation(order.begin(), order.end()));
    return {order.begin(), order.end()};
  }

 private:
  engine::World& world_;
  VizoRevovScreen::ScreenParts parts_;
  float frame_;
  GridSolver solver_;
};

}  // namespace testing_support
