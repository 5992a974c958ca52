#pragma once
// The model of one session in play, shared by the game driver, the board view, the scoring
// tracker and the tutorial steps: the board and the hand being traced.

#include <memory>

#include "engine/core/random.h"
#include "games/vizorevov/board.h"
#include "games/vizorevov/hand.h"

namespace VizoRevov {

struct BoardState {
  // One deck on a size × size grid, every draw from the session's generator.
  BoardState(std::shared_ptr<engine::Random> random, int boardSize)
      : dataModel(1, boardSize, boardSize, std::move(random)) {}

  Board dataModel;
  Hand currentHand;
};

}  // namespace VizoRevov
