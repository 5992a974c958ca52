#pragma once
// Zudorovod Iviz's score keeper: the facts of the round being played (points of the answer and
// of the showdown, the answer, its verdict, the showdown's winner), the record each finished
// round adds to the session's log, and the running score.
//
// The round managers set the fields as they judge an answer and show a showdown; a field keeps
// its value until it is set again, so a record takes the fields as they stand (a rate answer
// carries the equities of the last choose answer, a lightning answer the winning-hand rank of
// the last showdown). `RoundEnd` writes a finished round's record, `FoldRound` a timed-out one.
// The score card moves a finished round's points into the running score (`TriggerScore`), which
// the counting score label on the keeper's object (TotalPointsUpdater, when there is one) counts
// up to.
//
// A record's fold flag marks a time-out or a rate round's Weak rating; picking the first seat in
// a choose round is a choice like any other.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/holdem/zudorovodiviz/round_type.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "ui/widgets/total_points_updater.h"

class ZudorovodIvizScoreKeeper : public engine::Component {
 public:
  using ScoringLog = ZudorovodIviz::GameLog::ScoringLog;

  // Finds the score label on the keeper's object; a new empty log and the running score back at
  // the starting score, with the tuning in force (SHTunables::Data()) or the given record.
  void Initialize();
  void Initialize(const SHTunables::SHData& tuning);

  // Running score = the starting score; the label shows it at once.
  void ResetScore();
  // Adds to the running score and to what the label still counts.
  void AddPointsToScore(int points);
  // Adds part 1 + part 2 to the running score, then sets both to 0.
  void TriggerScore();

  // Appends a record of the current fields to the log and returns it; the winner code goes
  // back to 0.
  ScoringLog RoundEnd();
  // Appends a timed-out record: fold, no points, no showdown (winning-hand rank -1), round type
  // RateSingleHand; parts 1 and 2 and the winner code go back to 0.
  void FoldRound();

  // Setters of the round's fields (part points are set, not added).
  void AddPart1Points(int points) { _part1Score = points; }
  void AddPart2Points(int points) { _part2Score = points; }
  void AddChoice(int choice, int actual) {
    _choice = choice;
    _actual = actual;
  }
  void AddResults(int winnerCode) { _winningHand = winnerCode; }
  void SetPercentages(std::vector<float> percentages) { _percentages = std::move(percentages); }
  void SetRoundType(RoundType type) { _roundType = type; }
  void SetBonusLevel(EquityGuessResult::BonusLevel level) { _bonusLevel = level; }
  void SetStreakCount(int streak) { _streak = streak; }
  void SetWinningHandRank(int rank) { _winnignHandRank = rank; }
  // The lightning phase has begun (it stays set).
  void SetLightningRound() { _lightningRound = true; }

  bool IsScoreZero() const { return _currentScore == 0; }
  int CurrentScore() const { return _currentScore; }
  int Part1Score() const { return _part1Score; }
  int Part2Score() const { return _part2Score; }
  int Choice() const { return _choice; }
  int Actual() const { return _actual; }
  int WinningHand() const { return _winningHand; }
  int WinningHandRank() const { return _winnignHandRank; }
  RoundType GetRoundType() const { return _roundType; }
  EquityGuessResult::BonusLevel BonusLevel() const { return _bonusLevel; }
  int Streak() const { return _streak; }
  bool LightningRound() const { return _lightningRound; }

  // The session's log (made by Initialize; null before).
  const std::shared_ptr<ZudorovodIviz::GameLog>& GameLog() const { return _gameLog; }

 private:
  int _currentScore = 0;
  int _startingScore = 0;
  std::shared_ptr<ZudorovodIviz::GameLog> _gameLog;
  engine::Handle<TotalPointsUpdater> _totalPointsUpdater;
  int _part1Score = 0;
  int _part2Score = 0;
  int _choice = 0;
  int _actual = 0;
  int _winningHand = 0;
  int _winnignHandRank = 0;
  std::optional<std::vector<float>> _percentages;
  RoundType _roundType = RoundType::RateSingleHand;
  EquityGuessResult::BonusLevel _bonusLevel = EquityGuessResult::BonusLevel::None;
  int _streak = 0;
  bool _lightningRound = false;
};
