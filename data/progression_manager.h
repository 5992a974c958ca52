#pragma once
// The player's levels, high scores and challenges, over the local cache's progression record.
//
// - `InitializeProgression` (the data hub's data set-up): the back end's copy or the local file
//   "Progression.json", whichever counted more games (the back end's on a tie; one whole copy,
//   nothing merged); the last game played becomes the current game (Vizo Revov when none);
//   the challenges of every level reached are unlocked and the challenge bookkeeping is built.
// - `GameCompleted` (the results state, right after each game), synchronously, in order: the
//   high score and `OnPostGameScoreUpdate`; at most one challenge completed with
//   `OnAchievementCompleted`; a game with points counted; and, when the level's count is
//   reached and a next level exists, `OnLevelUp` (raised before the record moves up, with the
//   new level index) and the next level's challenges unlocked. Nothing is saved here: the
//   pending-data submission that follows saves.
// - `SaveProgression`: the record's text to the local file, and with upload to the back end
//   (only when logged in).
// - Levels come per game and build from the registry's level data (progression_data.h). A game
//   without level data still gets its high score and challenges, but no counting or levels.
// - A stored level index outside the game's level list (data of another build) reads as the
//   nearest level; it never indexes past the list.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/achievement_manager.h"
#include "data/player_files.h"
#include "data/progression_data.h"
#include "data/progression_state.h"
#include "engine/core/event.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_games.h"

class ProgressionManager : public NQSingleton<ProgressionManager>, public IBootstrappable {
 public:
  using GameType = MiniGames::GameType;
  using Definition = AchievementManager::Definition;
  using Definitions = AchievementManager::Definitions;

  static constexpr std::string_view ProgressionFile = PlayerFiles::ProgressionFile;

  engine::Event<GameType, std::string> OnAchievementCompleted;   // game, challenge id
  engine::Event<GameType, int32_t> OnLevelUp;                    // game, new level index
  engine::Event<GameType, int32_t, bool> OnPostGameScoreUpdate;  // game, score, new high score

  // Registers the instance.
  void NQInitialize() override;

  // Chooses and installs the progression record (see the file comment); `cloudProgressionJson`
  // is the back end's "LevelProgress" text, absent when there is none or no connection. A text
  // that does not read counts as absent.
  void InitializeProgression(const std::optional<std::string>& cloudProgressionJson);
  // The post-game update for the local cache's current game; `gameLog` may be null.
  void GameCompleted(const std::shared_ptr<GameLogBase>& gameLog);

  // The shown level (the level's Name) and the fraction of its games played, 0 to 1; "?" and
  // 0 (logged) without level data.
  void GetCurrentProgression(GameType game, std::string& displayLevel, float& progress);
  // The game's level at that index; null without level data or outside the list.
  const ProgressionData::Level* GetLevelDefinition(GameType game, int32_t levelIndex);
  std::shared_ptr<const ChallengeData> GetChallengeData(GameType game, const std::string& id);
  // The current challenge of the game (of the local cache's current game without one).
  Definition GetCurrentChallenge();
  Definition GetCurrentChallenge(GameType game);
  // The upcoming challenges of the game (of the local cache's current game without one).
  Definitions GetUpcomingChallenges();
  Definitions GetUpcomingChallenges(GameType game);
  Definitions GetAllChallenges();
  // The challenge dot: the game has a current challenge that the player has not yet seen in
  // the challenges popup.
  bool ShouldShowAchievementNotification(GameType game);
  // The challenges popup was opened for the game: its current challenge counts as seen (kept
  // in the preferences, "seen_challenge_" + the game's value name; a later challenge brings
  // the dot back).
  void MarkAchievementNotificationSeen(GameType game);
  bool ShouldShowPrizeNotification() const;
  // Stores the flag and saves with upload, only when it changes.
  void SetShouldShowPrizeNotification(bool value);
  void SaveProgression(bool uploadToCloud);
  // Deletes the local file (nothing when there is none).
  static void DeleteLocalProgression();

  // The game's level data for the current build; null (logged) when it has none.
  std::shared_ptr<const ProgressionData> GetProgressionData(GameType game);
  ProgressionAssets& Assets() { return assets_; }
  // The bookkeeping over the current record (built when there is none yet or the record was
  // replaced since, as after a sign-out).
  AchievementManager& Achievements();

 private:
  static std::string FilePath();
  static std::shared_ptr<ProgressionState> Record();
  void SetupAchievementManager();

  std::shared_ptr<AchievementManager> Bookkeeping();

  ProgressionAssets assets_;
  // Shared, so that a call that is using it keeps it while a query rebuilds it.
  std::shared_ptr<AchievementManager> achievementManager_;
};
