#pragma once
// The run-time bookkeeping of the challenges, built by the progression manager over the
// progression record: every game's challenge definitions in level order, the status of each
// (from the record's challenge statuses), the current and upcoming challenges of a game, and the
// post-game evaluation.
//
// - The status list is the record's own `ChallengeStatuses`: entries appended or completed here
//   are changes of the saved record. The first status with an id decides that id's status.
// - Definitions are shared objects: every caller gets the same ones, and a query that refreshes
//   their `Status` changes them for everybody.
// - A challenge completes at most once: completing it marks every status with its id, and an
//   id whose first status is completed is never evaluated or made current again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/challenge_data.h"
#include "data/progression_data.h"
#include "data/progression_state.h"
#include "engine/data/ordered_map.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_games.h"

class AchievementManager {
 public:
  using GameType = MiniGames::GameType;

  enum class ChallengeStatus : int32_t { NotActive = 0, Active = 1, Completed = 2 };

  struct RuntimeChallengeDefinition {
    std::string Id;                                  // the level data's challenge id
    std::string LevelName;                           // the Name of the level that lists it
    std::shared_ptr<const ChallengeData> Challenge;  // may be absent
    ChallengeStatus Status = ChallengeStatus::NotActive;
    int32_t PrizeIndex = -1;
  };
  using Definition = std::shared_ptr<RuntimeChallengeDefinition>;
  using Definitions = std::vector<Definition>;
  using CompletionCallback = std::function<void(GameType, const std::string& id)>;

  // Shares the record's status list; the record is kept alive with it.
  explicit AchievementManager(std::shared_ptr<ProgressionState> record);

  // Adds the game's definitions (once per game): one per challenge pair of every level, levels
  // in order, pairs in order, reached or not.
  void CacheChallengeDefinitionsForGame(GameType game, const ProgressionData& data);

  // The first open status, in unlocking order, that belongs to the game; its definition
  // becomes Active. Null when the game has none.
  Definition CurrentChallenge(GameType game);
  // The game's definitions that are neither current nor completed, in level order.
  Definitions GetUpcomingChallenges(GameType game);
  // Every game's definitions, statuses refreshed.
  Definitions GetAllChallenges();
  // One open status per pair, appended in order (existing statuses are not looked at).
  void AddNewChallenges(const std::vector<ProgressionData::ChallengePrizePair>& pairs);
  // Completes the first open challenge of the game, in unlocking order, whose test the log
  // passes: logs "Completed challenge <id>", marks it, calls `onCompleted` and turns the
  // progression manager's prize notification on. At most one per call.
  void EvaluateChallenges(const GameLogBase* gameLog, GameType game,
                          const CompletionCallback& onCompleted);
  // The asset of the game's first definition with the id; null when none.
  std::shared_ptr<const ChallengeData> GetChallengeData(GameType game, const std::string& id) const;

  const engine::OrderedMap<GameType, Definitions>& CachedChallengeDefinitions() const {
    return cachedChallengeDefinitions_;
  }
  // The record whose statuses this bookkeeping shares.
  const std::shared_ptr<ProgressionState>& Record() const { return record_; }

 private:
  ChallengeStatus GetChallengeStatus(const std::string& id) const;
  Definition FindDefinition(GameType game, const std::string& id) const;

  std::shared_ptr<ProgressionState> record_;
  std::vector<ProgressionState::ChallengeStatus>& challengeStatuses_;
  engine::OrderedMap<GameType, Definitions> cachedChallengeDefinitions_;
};
