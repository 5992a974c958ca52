/*
 * Judges a finished game's log against four goals and describes the four challenge types to the
 * engine. Each test asks for the prerequisites first, then narrows the shared log to this game's
 * own type, so a missing log or another game's log fails the test instead of raising an error.
 * RegisterChallengeClasses adds the types to ChallengeData.
 */
#include "games/holdem/vuzoviziver/challenges.h"

#include "games/holdem/vuzoviziver/game_log.h"
#include "poker/poker_hand.h"

namespace {

// The pointer form of dynamic_cast yields null for a null log as well as for one of another type,
// so callers need just one check.
const VuzOvIzIver::GameLog* VuzOvIzIverLog(const GameLogBase* gameLog) {
  return dynamic_cast<const VuzOvIzIver::GameLog*>(gameLog);
}

// The comparison is strict: with rounds = 5, a log of five entries fails and one of six passes.
bool MoreRoundsThan(const GameLogBase* gameLog, int rounds) {
  const VuzOvIzIver::GameLog* log = VuzOvIzIverLog(gameLog);
  return log && log->NumberOfRounds() > rounds;
}

// Each T gets its own static, built on the first call, so the returned reference stays valid
// afterwards.
template <class T>
const engine::TypeInfo& Describe(const char* name) {
  static const engine::TypeInfo type = engine::TypeInfo::Build<T, ChallengeData>(name).Done();
  return type;
}

}  // namespace

bool Play4OfAKindOrBetterChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  if (!PrerequisiteCompleted()) return false;
  const VuzOvIzIver::GameLog* log = VuzOvIzIverLog(gameLog);
  if (!log) return false;
  // Looking at the strongest won hand is enough: if it falls short, so does every other. The size
  // test comes before Rank() so that only a full five-card hand is ranked.
  const std::optional<TablePoker::Hand> best = log->FindBestHand();
  return best && best->GetHandSize() == 5 &&
         best->Rank().NamedRank >= PokerHand::Rank::FourOfAKind;
}

bool Survive5RoundsChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  return PrerequisiteCompleted() && MoreRoundsThan(gameLog, 5);
}

bool Survive10RoundsChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  return PrerequisiteCompleted() && MoreRoundsThan(gameLog, 10);
}

bool Survive20RoundsChallenge::TestForCompletion(const GameLogBase* gameLog) const {
  return PrerequisiteCompleted() && MoreRoundsThan(gameLog, 20);
}

const engine::TypeInfo& Play4OfAKindOrBetterChallenge::StaticType() {
  return Describe<Play4OfAKindOrBetterChallenge>("Play4OfAKindOrBetterChallenge");
}
const engine::TypeInfo& Survive5RoundsChallenge::StaticType() {
  return Describe<Survive5RoundsChallenge>("Survive5RoundsChallenge");
}
const engine::TypeInfo& Survive10RoundsChallenge::StaticType() {
  return Describe<Survive10RoundsChallenge>("Survive10RoundsChallenge");
}
const engine::TypeInfo& Survive20RoundsChallenge::StaticType() {
  return Describe<Survive20RoundsChallenge>("Survive20RoundsChallenge");
}

namespace VuzOvIzIver {

void RegisterChallengeClasses() {
  ChallengeData::RegisterClass<Play4OfAKindOrBetterChallenge>();
  ChallengeData::RegisterClass<Survive5RoundsChallenge>();
  ChallengeData::RegisterClass<Survive10RoundsChallenge>();
  ChallengeData::RegisterClass<Survive20RoundsChallenge>();
}

}  // namespace VuzOvIzIver
