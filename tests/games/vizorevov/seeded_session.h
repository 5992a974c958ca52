#pragma once
// A whole Vizo Revov session played with the rules from a seed, without a screen: the board,
// the solver, the scoring tracker and the bonus board, as the game driver uses them. The player
// traces, on each board, the hand of the given place among the board's hands (0: the best),
// then in the bonus round either the planted hand or a hand that does not beat the one to beat.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "games/vizorevov/board_state.h"
#include "games/vizorevov/game_log.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/scoring_tracker.h"

namespace vr_test {

struct SessionPlan {
  uint64_t seed = 1;
  int hands = 10;
  int place = 0;  // of each traced hand among the board's hands, strongest first
  bool findBonus = true;
  int bonusSecondsLeft = 10;  // when the bonus hand is traced
};

inline std::shared_ptr<VizoRevov::GameLog> PlaySession(const SessionPlan& plan) {
  VizoRevov::BoardState state(std::make_shared<engine::Random>(plan.seed), 5);
  VizoRevov::ScoringTracker tracker;
  tracker.Initialize(nullptr, GPTunables::GPData{});
  GridSolver solver;
  for (int h = 0; h < plan.hands; ++h) {
    solver.AnalyzeBoard(state.dataModel);
    std::vector<GridSolver::SolvedPath> paths;
    for (int r = 9; r >= 0; --r) {
      auto ofRank = solver.PathsOfRank(static_cast<PokerHand::Rank>(r));
      std::vector<GridSolver::SolvedPath> sorted(ofRank.begin(), ofRank.end());
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const auto& a, const auto& b) { return a.strength > b.strength; });
      paths.insert(paths.end(), sorted.begin(), sorted.end());
    }
    if (paths.empty()) break;
    const auto& path = paths[std::min<size_t>(static_cast<size_t>(plan.place), paths.size() - 1)];
    state.currentHand = solver.HandOf(path);
    tracker.OnHandPlayed(state);
    const VizoRevov::GameLog::ScoringLog& scored = tracker.GameLog()->ScoringLogs().back();
    tracker.UpdateDynamicScoring(static_cast<PokerHand::Rank>(scored.rank),
                                 static_cast<int>(scored.topResult));
    state.dataModel.RemoveHand(state.currentHand);
  }

  std::array<VizoRevov::Card, 5> planted{};
  VizoRevov::ScoringTracker::SetHandToBeat(state.dataModel.GenerateBonusHandBoard(planted));
  tracker.BonusHandCountdownAdjustValues(10);
  if (plan.bonusSecondsLeft <= 5) tracker.BonusHandCountdownAdjustValues(5);
  if (plan.findBonus) {
    std::vector<int> cells;
    for (const VizoRevov::Card& card : planted)
      cells.push_back(state.dataModel.GetCardPosition(card));
    state.currentHand = state.dataModel.GetHandChoice(cells);
  } else {
    // The bottom row: the tests check that it does not beat the hand to beat.
    int row[5] = {20, 21, 22, 23, 24};
    state.currentHand = state.dataModel.GetHandChoice(row);
  }
  tracker.OnBonusHandPlayed(state);
  return tracker.GameLog();
}

}  // namespace vr_test
