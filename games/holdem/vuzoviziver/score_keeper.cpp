/*
 * Keeps one game's running score and log; `RoundEnd` copies the public round fields into a new log
 * entry.
 */
#include "games/holdem/vuzoviziver/score_keeper.h"

#include "engine/core/scene_object.h"

namespace VuzOvIzIver {

void VuzOvIzIverScoreKeeper::Initialize() {
  _totalPointsUpdater = Owner()->GetComponent<TotalPointsUpdater>();
  _currentScore = 0;
  ResetScore();
  _gameLog = std::make_shared<VuzOvIzIver::GameLog>();
  // An empty hand, not none: `RoundEnd` tells the two apart.
  Hand = TablePoker::Hand();
}

void VuzOvIzIverScoreKeeper::ResetScore() {
  _currentScore = 0;
  if (TotalPointsUpdater* label = _totalPointsUpdater.Get()) label->Initialize(0);
}

void VuzOvIzIverScoreKeeper::AddPointsToScore(int points) {
  _currentScore += points;
  if (TotalPointsUpdater* label = _totalPointsUpdater.Get()) label->AddPoints(points);
}

VuzOvIzIverScoreKeeper::ScoringLog VuzOvIzIverScoreKeeper::RoundEnd() {
  ScoringLog log;
  // Without a hand the entry keeps its own default, so no earlier round's cards slip in.
  if (Hand) log.Hand = *Hand;
  log.NumFolds = NumFolds;
  log.ForcedPlay = ForcedPlay;
  log.Win = Win;
  log.TimeSpent = TimeSpent;
  if (_gameLog) _gameLog->AddScoringLog(log);
  return log;
}

}  // namespace VuzOvIzIver
