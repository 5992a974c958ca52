/*
 * Tests one session's log against the goal of each challenge and hands the five classes to
 * ChallengeData. Every test asks PrerequisiteCompleted first and looks at the log only if that
 * holds. The Nut and bonus tests need the game's own log type, while the score tests use just the
 * TotalScore of the shared base.
 */
#include "games/vizorevov/challenges.h"

#include "games/vizorevov/game_log.h"

namespace {

// dynamic_cast gives null both for a null log and for another game's log, so callers check one
// pointer for both cases.
const VizoRevov::GameLog* VizoRevovLog(const GameLogBase* gameLog) {
  return dynamic_cast<const VizoRevov::GameLog*>(gameLog);
}

// For whole numbers, above points - 1 means at least points: with 5000, a total of 4999 fails and
// 5000 passes. A null log never qualifies.
bool ScoreAtLeast(const GameLogBase* gameLog, int32_t points) {
  return gameLog && gameLog->TotalScore() > points - 1;
}

template <class T>
const engine::TypeInfo& Describe(const char* name) {
  // Each T has its own static, built on the first call; the name is used only then.
  static const engine::TypeInfo type = engine::TypeInfo::Build<T, ChallengeData>(name).Done();
  return type;
}

}  // namespace

bool FindTheNuts3xChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  const VizoRevov::GameLog* log = VizoRevovLog(gameLog);
  return PrerequisiteCompleted() && log && log->GetNumberOfNutHands() > 2;
}

bool Score5000Challenge::TestForCompletion(const GameLogBase* gameLog) const {
  return PrerequisiteCompleted() && ScoreAtLeast(gameLog, 5000);
}

bool Score10000Challenge::TestForCompletion(const GameLogBase* gameLog) const {
  return PrerequisiteCompleted() && ScoreAtLeast(gameLog, 10000);
}

bool Score25000Challenge::TestForCompletion(const GameLogBase* gameLog) const {
  return PrerequisiteCompleted() && ScoreAtLeast(gameLog, 25000);
}

bool WinABonusHandChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  const VizoRevov::GameLog* log = VizoRevovLog(gameLog);
  // Status 0 covers both a session without a bonus log and one whose bonus result is 8, so neither
  // completes the challenge.
  return PrerequisiteCompleted() && log && log->GetBonusStatus() != 0;
}

const engine::TypeInfo& FindTheNuts3xChallenge::StaticType() {
  return Describe<FindTheNuts3xChallenge>("FindTheNuts3xChallenge");
}
const engine::TypeInfo& Score5000Challenge::StaticType() {
  return Describe<Score5000Challenge>("Score5000Challenge");
}
const engine::TypeInfo& Score10000Challenge::StaticType() {
  return Describe<Score10000Challenge>("Score10000Challenge");
}
const engine::TypeInfo& Score25000Challenge::StaticType() {
  return Describe<Score25000Challenge>("Score25000Challenge");
}
const engine::TypeInfo& WinABonusHandChallenge::StaticType() {
  return Describe<WinABonusHandChallenge>("WinABonusHandChallenge");
}

namespace VizoRevov {

void RegisterChallengeClasses() {
  ChallengeData::RegisterClass<FindTheNuts3xChallenge>();
  ChallengeData::RegisterClass<Score5000Challenge>();
  ChallengeData::RegisterClass<Score10000Challenge>();
  ChallengeData::RegisterClass<Score25000Challenge>();
  ChallengeData::RegisterClass<WinABonusHandChallenge>();
}

}  // namespace VizoRevov
