/*
 * Holds the running score and turns the fields set during a round into log records. `Initialize`
 * has to come first: it finds the label and makes the log. `RoundEnd` leaves the part points
 * standing, so `TriggerScore` can still move them into the score afterwards; the other way round
 * the record would show 0 points.
 */
#include "games/holdem/zudorovodiviz/score_keeper.h"

#include "engine/core/scene_object.h"

void ZudorovodIvizScoreKeeper::Initialize() {
  Initialize(SHTunables::Data());
}

void ZudorovodIvizScoreKeeper::Initialize(const SHTunables::SHData& tuning) {
  _totalPointsUpdater = Owner()->GetComponent<TotalPointsUpdater>();
  _startingScore = tuning.StartingScore;
  ResetScore();
  _gameLog = std::make_shared<ZudorovodIviz::GameLog>(tuning);
}

void ZudorovodIvizScoreKeeper::ResetScore() {
  _currentScore = _startingScore;
  if (TotalPointsUpdater* label = _totalPointsUpdater.Get()) label->Initialize(_currentScore);
}

void ZudorovodIvizScoreKeeper::AddPointsToScore(int points) {
  _currentScore += points;
  if (TotalPointsUpdater* label = _totalPointsUpdater.Get()) label->AddPoints(points);
}

void ZudorovodIvizScoreKeeper::TriggerScore() {
  AddPointsToScore(_part1Score + _part2Score);
  _part1Score = 0;
  _part2Score = 0;
}

ZudorovodIvizScoreKeeper::ScoringLog ZudorovodIvizScoreKeeper::RoundEnd() {
  ScoringLog record;
  record.part1Score = _part1Score;
  record.part2Score = _part2Score;
  record.choice = _choice;
  record.actual = _actual;
  record.winningHand = _winningHand;
  record.winningHandRank = _winnignHandRank;
  record.percentages = _percentages;
  record.roundType = _roundType;
  record.bonusLevel = _bonusLevel;
  record.streak = _streak;
  record.lightningRound = _lightningRound;
  record.fold = _roundType == RoundType::RateSingleHand && _choice == 0;
  if (_gameLog) _gameLog->AddScoringLog(record);
  _winningHand = 0;
  return record;
}

void ZudorovodIvizScoreKeeper::FoldRound() {
  // Starts from a default record instead of the fields, so a choice or equities left by an earlier
  // round stay out of a timed-out record.
  ScoringLog record;
  record.fold = true;
  record.winningHandRank = -1;
  if (_gameLog) _gameLog->AddScoringLog(record);
  _part1Score = 0;
  _part2Score = 0;
  _winningHand = 0;
}
