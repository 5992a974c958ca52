#pragma once
// Turns played hands into points: a base value per rank that moves during the game, a skill
// tier from the hand's place among every hand the board offered, a streak bonus from the third
// tiered hand in a row, and in the bonus round a percentage of the score so far.
//
// All arithmetic on multipliers and values is single precision, as the game has always
// scored (25 → 15 → 9 → 5 → 3 → 1 → 0 for untiered pairs; 10 % of 4015 is 401), rounded half
// to even where points are made, truncated where values move, and saturated at the int range
// whatever the tuning (a value beyond it becomes the nearest end).

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "games/vizorevov/board_state.h"
#include "games/vizorevov/game_log.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/top_result_modifier.h"

namespace VizoRevov {

// Where scored hands go for their feedback (the scoring visuals).
class ScoringFeedback {
 public:
  virtual ~ScoringFeedback() = default;
  virtual void AddScoringLog(const GameLog::ScoringLog& log) = 0;
};

class ScoringTracker {
 public:
  using TopResultModifier = VizoRevov::TopResultModifier;

  struct SkillResult {
    TopResultModifier tier = TopResultModifier::None;
    float multiplier = 0;
  };

  // A new session: new solver and game log, streak 0, streaks on, values at the tuning's base
  // scores. `feedback` may be null. The first form reads `GPTunables::Data()`.
  void Initialize(ScoringFeedback* feedback);
  void Initialize(ScoringFeedback* feedback, const GPTunables::GPData& tuning);

  // Main game: scores the board state's current hand (still on the board), logs it and hands it
  // to the feedback. Values do not move here (see UpdateDynamicScoring).
  void OnHandPlayed(BoardState& state);
  // Bonus round: a hand above the hand to beat earns the current percentage of the score.
  void OnBonusHandPlayed(BoardState& state);
  void OnBonusHandRejected(BoardState&) {}
  // Sets the bonus percentage on FullHouse and better for the seconds left.
  void BonusHandCountdownAdjustValues(int secondsLeft);

  static void SetHandToBeat(PokerHand::Rank rank);
  static PokerHand::Rank HandToBeat();

  // After a main-game hand's feedback: the played rank loses a share of its value, and unless
  // the hand was an untiered pair or high card every other rank gains a share of its default.
  void UpdateDynamicScoring(PokerHand::Rank rank, int topResult);

  int GetCurrentScoringValueForRank(PokerHand::Rank rank) const;
  int GetBaseScoringValueForRank(PokerHand::Rank rank) const;
  int CalculateBaseScore(PokerHand::Rank rank) const { return GetCurrentScoringValueForRank(rank); }

  // The played hand's tier on the board (the hand still in place): its place counts every hand
  // of a higher rank, and hands of its own rank once per distinct strength.
  SkillResult CalculateSkillModifier(const Board& board, const Hand& played);

  std::shared_ptr<VizoRevov::GameLog> GameLog() const { return gameLog_; }
  bool StreaksEnabled() const { return streaksEnabled_; }
  void SetStreaksEnabled(bool enabled) { streaksEnabled_ = enabled; }
  int StreakCount() const { return streakCount_; }
  int CurrentBonusRoundModifier() const { return currentBonusRoundModifier_; }
  const GPTunables::GPData& TuningData() const { return tuningData_; }

  // While the gate says no (the clock has run out), played hands are not scored. No gate: all
  // hands are scored.
  void SetHandGate(std::function<bool()> gate) { handGate_ = std::move(gate); }

 private:
  bool GateOpen() const;
  void Record(GameLog::ScoringLog log);

  std::array<int, 5> topResultThresholds_{};
  int streakCount_ = 0;
  std::shared_ptr<VizoRevov::GameLog> gameLog_ = std::make_shared<VizoRevov::GameLog>();
  GridSolver gridSolver_;
  GPTunables::GPData tuningData_;
  ScoringFeedback* scoringDirector_ = nullptr;
  std::array<int, 10> currentBaseScoreValues_{};
  std::array<int, 10> defaultBaseScoreValues_{};
  int currentBonusRoundModifier_ = 0;
  bool streaksEnabled_ = false;
  std::function<bool()> handGate_;
};

}  // namespace VizoRevov
