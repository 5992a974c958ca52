/*
 * Tracks challenges by joining two lists on the challenge id: definitions cached per game from the
 * level data, and statuses held in the shared progression record. Unlocking appends open statuses,
 * evaluation after a game completes them, and queries derive a definition's status from the
 * record. A game's definitions have to be cached first, since an id without a definition can be
 * neither current nor completed.
 */
#include "data/achievement_manager.h"

#include <utility>

#include "data/progression_manager.h"
#include "framework/zj_debug.h"

// A null record is replaced by an empty one, so the status reference has something to bind to. It
// binds through record_, which is declared first and so already set, because the parameter may
// have been moved from.
AchievementManager::AchievementManager(std::shared_ptr<ProgressionState> record)
    : record_(record ? std::move(record) : std::make_shared<ProgressionState>()),
      challengeStatuses_(record_->ChallengeStatuses) {}

void AchievementManager::CacheChallengeDefinitionsForGame(GameType game,
                                                          const ProgressionData& data) {
  if (cachedChallengeDefinitions_.Contains(game)) return;
  // Indexing creates the entry even when the data has no levels, so a game counts as cached after
  // its first call and later data for it is ignored.
  Definitions& definitions = cachedChallengeDefinitions_[game];
  for (const ProgressionData::Level& level : data.Levels)
    for (const ProgressionData::ChallengePrizePair& pair : level.Challenges) {
      auto d = std::make_shared<RuntimeChallengeDefinition>();
      d->Id = pair.ChallengeId;
      d->LevelName = level.Name;
      d->Challenge = pair.ChallengeObj;
      d->PrizeIndex = pair.PrizeIndex;
      definitions.push_back(std::move(d));
    }
}

AchievementManager::ChallengeStatus AchievementManager::GetChallengeStatus(
    const std::string& id) const {
  for (const ProgressionState::ChallengeStatus& status : challengeStatuses_)
    if (status.Id == id)
      return status.Completed ? ChallengeStatus::Completed : ChallengeStatus::Active;
  return ChallengeStatus::NotActive;
}

AchievementManager::Definition AchievementManager::FindDefinition(GameType game,
                                                                  const std::string& id) const {
  const Definitions* definitions = cachedChallengeDefinitions_.Find(game);
  if (!definitions) return nullptr;
  for (const Definition& d : *definitions)
    if (d->Id == id) return d;
  return nullptr;
}

AchievementManager::Definition AchievementManager::CurrentChallenge(GameType game) {
  for (const ProgressionState::ChallengeStatus& status : challengeStatuses_) {
    // The second test covers repeated ids. With statuses A completed, then A open, the later entry
    // looks open but the first one decides, so A is skipped.
    if (status.Completed || GetChallengeStatus(status.Id) == ChallengeStatus::Completed) continue;
    // All games share the status list, so an open id of another game finds no definition here and
    // the search goes on.
    if (Definition d = FindDefinition(game, status.Id)) {
      d->Status = ChallengeStatus::Active;
      return d;
    }
  }
  return nullptr;
}

AchievementManager::Definitions AchievementManager::GetUpcomingChallenges(GameType game) {
  const Definition current = CurrentChallenge(game);
  Definitions upcoming;
  if (const Definitions* definitions = cachedChallengeDefinitions_.Find(game))
    for (const Definition& d : *definitions) {
      d->Status = GetChallengeStatus(d->Id);
      // Comparing pointers is enough, because the current challenge is one of these same cached
      // objects. With no current challenge it is null and excludes nothing.
      if (d != current && d->Status != ChallengeStatus::Completed) upcoming.push_back(d);
    }
  return upcoming;
}

AchievementManager::Definitions AchievementManager::GetAllChallenges() {
  Definitions all;
  for (auto& [game, definitions] : cachedChallengeDefinitions_)
    for (const Definition& d : definitions) {
      d->Status = GetChallengeStatus(d->Id);
      all.push_back(d);
    }
  return all;
}

void AchievementManager::AddNewChallenges(
    const std::vector<ProgressionData::ChallengePrizePair>& pairs) {
  for (const ProgressionData::ChallengePrizePair& pair : pairs)
    challengeStatuses_.push_back({pair.ChallengeId, false});
}

void AchievementManager::EvaluateChallenges(const GameLogBase* gameLog, GameType game,
                                            const CompletionCallback& onCompleted) {
  // By index: a listener of the completion may look at the list, never through a stale
  // iterator.
  for (size_t i = 0; i < challengeStatuses_.size(); ++i) {
    // Copied because the listener may append statuses, and a reallocation would leave a reference
    // into the list dangling while the id is still in use.
    const std::string id = challengeStatuses_[i].Id;
    if (challengeStatuses_[i].Completed || GetChallengeStatus(id) == ChallengeStatus::Completed)
      continue;
    std::shared_ptr<const ChallengeData> challenge = GetChallengeData(game, id);
    // An id of another game, or a definition without an asset, gives null here and its status
    // stays open.
    if (!challenge || !challenge->TestForCompletion(gameLog)) continue;
    ZJDebug::Log("Completed challenge " + id);
    // Marked before the callback, so a listener asking for the current challenge already gets the
    // next one.
    for (ProgressionState::ChallengeStatus& status : challengeStatuses_)
      if (status.Id == id) status.Completed = true;
    if (onCompleted) onCompleted(game, id);
    if (ProgressionManager::Exists())
      ProgressionManager::Instance()->SetShouldShowPrizeNotification(true);
    // If one log passes two open challenges, the second stays open until a later call.
    return;
  }
}

std::shared_ptr<const ChallengeData> AchievementManager::GetChallengeData(
    GameType game, const std::string& id) const {
  Definition d = FindDefinition(game, id);
  return d ? d->Challenge : nullptr;
}
