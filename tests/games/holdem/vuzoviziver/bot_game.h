#pragma once
// Whole Vuz Ov Iz Iver games played on the game screen by a bot that sees the cards: it folds
// the spots it is told to, then goes all in on one that wins (or waits for the clock to force
// it), round after round, and ends the game on a losing spot with Results. A world of its own,
// headless, frames of 1/60 s; the buttons are pressed as their taps would.

#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/selectable.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/screen/standalone.h"
#include "poker/table.h"
#include "ui/minigames/mini_games.h"

namespace voi_test {

struct BotPlan {
  int seed = 1;
  int wins = 3;            // rounds won before the losing one
  int foldsPerRound = 1;   // folds at the start of every round, whatever the spot
  int forcedEvery = 0;     // every n-th won round is left to the clock (0: none)
};

// The game's world has a mini-game registry of its own; the caller's (if any) is the registry
// again afterwards, so the log names its leaderboards when the caller writes it.
inline std::shared_ptr<VuzOvIzIver::GameLog> PlayBotGameIn(const BotPlan& plan);

inline std::shared_ptr<VuzOvIzIver::GameLog> PlayBotGame(const BotPlan& plan) {
  MiniGames* callers = MiniGames::Registry();
  auto log = PlayBotGameIn(plan);
  if (callers) callers->NQInitialize();
  return log;
}

inline std::shared_ptr<VuzOvIzIver::GameLog> PlayBotGameIn(const BotPlan& plan) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::World world;
  world.Step(0);
  VuzOvIzIverScreen::StandaloneGame game(world);
  std::shared_ptr<VuzOvIzIver::GameLog> handed;
  int handedCount = 0;
  const VuzOvIzIverScreen::ScreenParts parts = game.Open(plan.seed, [&](std::shared_ptr<VuzOvIzIver::GameLog> log) {
    handed = log;
    ++handedCount;
  });
  VuzOvIzIver::VuzOvIzIverGameManager& m = *parts.manager;
  auto step = [&] { world.Step(1.0f / 60); };
  auto until = [&](auto done) {
    for (int i = 0; i < 60 * 60 && !done(); ++i) step();
    return done();
  };
  // A spot is judged once its board is up (a press while it is shown would wait for it).
  auto playable = [&] {
    return (m.GameButtonsInteractable() && m.ScenarioIsReady()) || m.AwaitingResultChoice();
  };
  auto wins = [&] {
    const int w = m.CurrentTable()->GetPokerGameResults().Winner;
    return w == 0 || w == 3;
  };
  auto press = [&](engine::Button* b) {
    b->Press();
    step();
  };
  for (int round = 0; round <= plan.wins; ++round) {
    const bool last = round == plan.wins;
    const bool forced = !last && plan.forcedEvery > 0 && (round + 1) % plan.forcedEvery == 0;
    if (!until(playable)) return nullptr;
    for (int f = 0; f < plan.foldsPerRound && m.GameButtonsInteractable(); ++f) {
      press(parts.fold);
      if (!until(playable)) return nullptr;
    }
    // Fold to a spot that wins (or, for the last round, loses).
    for (int f = 0; f < 40 && m.GameButtonsInteractable() && wins() == last; ++f) {
      press(parts.fold);
      if (!until(playable)) return nullptr;
    }
    if (!forced && m.GameButtonsInteractable()) press(parts.allIn);
    if (!until([&] { return m.AwaitingResultChoice(); })) return nullptr;
    for (int i = 0; i < 20; ++i) step();
    if (m.RoundWon())
      press(parts.nextRound);
    else
      break;
  }
  if (!m.RoundWon()) press(parts.results);
  until([&] { return handed != nullptr; });
  for (int i = 0; i < 60; ++i) step();
  return handedCount == 1 ? handed : nullptr;
}

}  // namespace voi_test
