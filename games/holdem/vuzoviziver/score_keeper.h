#pragma once
// Vuz Ov Iz Iver's score keeper: the game's running score, the facts of the round being
// finished and the game's log.
//
// The game manager sets the round's fields just before `RoundEnd`, which appends them to the log
// as one scoring log. `ForcedPlay` is cleared at the start of every round and set when the clock
// runs out. `Hand` is none after a lost round (the log keeps the round's hand). The running score
// drives the counting score label (TotalPointsUpdater) on the keeper's object, when there is
// one.

#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "games/holdem/vuzoviziver/game_log.h"
#include "poker/hand.h"
#include "ui/widgets/total_points_updater.h"

namespace VuzOvIzIver {

class VuzOvIzIverScoreKeeper : public engine::Component {
 public:
  using ScoringLog = VuzOvIzIver::GameLog::ScoringLog;

  // Finds the score label; score 0 shown at once; a new empty log; an empty hand.
  void Initialize();
  // Score 0, shown at once.
  void ResetScore();
  // Adds to the score; the label counts up to it (with its sound for positive points).
  void AddPointsToScore(int points);
  void TriggerScore(int points) { AddPointsToScore(points); }
  // A scoring log of the round's fields, appended to the log and returned.
  ScoringLog RoundEnd();

  int CurrentScore() const { return _currentScore; }
  // The game's log (made by Initialize; null before).
  const std::shared_ptr<VuzOvIzIver::GameLog>& GameLog() const { return _gameLog; }

  std::optional<TablePoker::Hand> Hand;
  int NumFolds = 0;
  bool ForcedPlay = false;
  bool Win = false;
  float TimeSpent = 0;

 private:
  int _currentScore = 0;
  std::shared_ptr<VuzOvIzIver::GameLog> _gameLog;
  engine::Handle<TotalPointsUpdater> _totalPointsUpdater;
};

}  // namespace VuzOvIzIver
