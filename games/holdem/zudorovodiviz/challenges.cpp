/*
 * Decides whether one session's log meets each of three challenges. Each test asks
 * PrerequisiteCompleted first, then narrows the generic log to this game's own type and compares
 * one of its counts with a threshold. RegisterChallengeClasses hands the three classes to
 * ChallengeData, and each class describes itself through StaticType.
 */
#include "games/holdem/zudorovodiviz/challenges.h"

#include "games/holdem/zudorovodiviz/game_log.h"

namespace {

// Gives null for a null log as well as for another game's log, so callers test the result before
// reading a count.
const ZudorovodIviz::GameLog* ZudorovodIvizLog(const GameLogBase* gameLog) {
  return dynamic_cast<const ZudorovodIviz::GameLog*>(gameLog);
}

template <class T>
const engine::TypeInfo& Describe(const char* name) {
  // Each T has its own static, built at the first call, so the returned reference stays valid and
  // later calls reuse it.
  static const engine::TypeInfo type = engine::TypeInfo::Build<T, ChallengeData>(name).Done();
  return type;
}

}  // namespace

bool StreakOf10CorrectChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  if (!PrerequisiteCompleted()) return false;
  const ZudorovodIviz::GameLog* log = ZudorovodIvizLog(gameLog);
  // A high streak of 10 passes, 9 does not.
  return log && log->GetHighStreak() > 9;
}

bool WinANiceHandChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  if (!PrerequisiteCompleted()) return false;
  const ZudorovodIviz::GameLog* log = ZudorovodIvizLog(gameLog);
  return log && log->NumberOfNiceWins() > 0;
}

bool WinAtLeast5LightningRoundsChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  if (!PrerequisiteCompleted()) return false;
  const ZudorovodIviz::GameLog* log = ZudorovodIvizLog(gameLog);
  return log && log->GetNumberOfLightningRounds() > 4;
}

const engine::TypeInfo& StreakOf10CorrectChallenge::StaticType() {
  return Describe<StreakOf10CorrectChallenge>("StreakOf10CorrectChallenge");
}
const engine::TypeInfo& WinANiceHandChallenge::StaticType() {
  return Describe<WinANiceHandChallenge>("WinANiceHandChallenge");
}
const engine::TypeInfo& WinAtLeast5LightningRoundsChallenge::StaticType() {
  return Describe<WinAtLeast5LightningRoundsChallenge>("WinAtLeast5LightningRoundsChallenge");
}

namespace ZudorovodIviz {

void RegisterChallengeClasses() {
  ChallengeData::RegisterClass<StreakOf10CorrectChallenge>();
  ChallengeData::RegisterClass<WinANiceHandChallenge>();
  ChallengeData::RegisterClass<WinAtLeast5LightningRoundsChallenge>();
}

}  // namespace ZudorovodIviz
