/*
 * Chooses the player's progression record at start, applies finished games to it, answers queries
 * from it and saves it. The record lives in the local cache of PersistentDataStorage and can be
 * replaced there, so methods fetch it through Record() instead of keeping it. Challenge work goes
 * through Bookkeeping(), which rebuilds the achievement manager when the record has been replaced.
 * Level data is found by the path in the game's registry entry and loaded through assets_, which
 * also keeps it alive.
 */
#include "data/progression_manager.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "data/persistent_data_storage.h"
#include "data/player_files.h"
#include "engine/scene/preferences.h"
#include "framework/zj_debug.h"

namespace {

using GameType = MiniGames::GameType;

// The level's Name as a number; nothing (logged) when it is not one.
std::optional<int> LevelNumber(const ProgressionData::Level& level) {
  int value = 0;
  const char* begin = level.Name.data();
  const char* end = begin + level.Name.size();
  auto [last, error] = std::from_chars(begin, end, value);
  // The number must use up the whole name: "12" gives 12, while "12a" leaves `last` short of `end`
  // and is refused, as is a name with a leading space.
  if (error != std::errc() || last != end || level.Name.empty()) {
    ZJDebug::LogError("The level name \"" + level.Name + "\" is not a number");
    return std::nullopt;
  }
  return value;
}

// The index of the level shown for a stored level index: the nearest level of the list.
size_t ShownLevel(const ProgressionData& data, int32_t index) {
  return static_cast<size_t>(
      std::clamp<int64_t>(index, 0, static_cast<int64_t>(data.Levels.size()) - 1));
}

}  // namespace

void ProgressionManager::NQInitialize() {
  SetUpInstance();
}

std::string ProgressionManager::FilePath() {
  return PlayerFiles::PathOf(ProgressionFile);
}

// Does not return null: a missing record is created and installed in the cache, so changes made
// through the result reach the shared record and not a temporary one.
std::shared_ptr<ProgressionState> ProgressionManager::Record() {
  std::shared_ptr<ProgressionState>& record = PersistentDataStorage::LocalCache().Progression;
  if (!record) record = std::make_shared<ProgressionState>();
  return record;
}

std::shared_ptr<const ProgressionData> ProgressionManager::GetProgressionData(GameType game) {
  const MiniGames::MiniGameData* entry = MiniGames::GetMiniGameData(game);
  if (!entry || entry->ProgressionData().empty()) return nullptr;
  return assets_.Levels(entry->ProgressionData());
}

// --- initialisation ------------------------------------------------------------------------

void ProgressionManager::InitializeProgression(
    const std::optional<std::string>& cloudProgressionJson) {
  std::optional<ProgressionState> cloud;
  if (cloudProgressionJson) {
    cloud = ProgressionState::Deserialize(*cloudProgressionJson);
    if (!cloud) ZJDebug::LogWarning("The back end's progression does not read; it is not used");
  }
  std::optional<ProgressionState> file = ProgressionState::ReadFile(FilePath());
  ::LocalCache& cache = PersistentDataStorage::LocalCache();
  // The comparison is strict: 12 games in the file against 12 in the cloud keeps the cloud copy,
  // 13 against 12 takes the file. With neither copy, the record already in the cache stays, or
  // Record() creates an empty one below.
  if (cloud && file)
    cache.Progression = std::make_shared<ProgressionState>(
        file->TotalGamesCompleted > cloud->TotalGamesCompleted ? *file : *cloud);
  else if (cloud || file)
    cache.Progression = std::make_shared<ProgressionState>(cloud ? *cloud : *file);

  // This has to follow the choice of record, because the last game is read from it. A name that
  // does not parse, or that parses to `none`, leaves the default in place.
  GameType current = GameType::VizoRevov;
  if (const std::optional<std::string>& last = Record()->LastGameTypePlayed())
    if (auto parsed = engine::TryParse<GameType>(*last); parsed && *parsed != GameType::none)
      current = *parsed;
  cache.SetCurrentGame(current);
  SetupAchievementManager();
}

// First adds a status for each challenge already unlocked, then builds a new manager over the same
// record and gives it the challenge definitions of the games that have level data.
void ProgressionManager::SetupAchievementManager() {
  std::shared_ptr<ProgressionState> record = Record();
  std::vector<ProgressionState::ChallengeStatus>& statuses = record->ChallengeStatuses;
  const std::vector<MiniGames::MiniGameData>& games = MiniGames::GetMiniGameDataList();
  for (const MiniGames::MiniGameData& entry : games) {
    std::shared_ptr<const ProgressionData> data = GetProgressionData(entry.MiniGame);
    if (!data) continue;
    // Level names count from 1 and the stored index from 0, so a stored index of 2 unlocks the
    // challenges of levels "1" to "3".
    const int reached = record->CurrentLevelCount(entry.MiniGame) + 1;
    for (const ProgressionData::Level& level : data->Levels) {
      // Tested before the name is parsed, so a level without challenges may have a name that is
      // not a number without causing a log entry.
      if (level.Challenges.empty()) continue;
      const std::optional<int> number = LevelNumber(level);
      if (!number || *number > reached) continue;
      for (const ProgressionData::ChallengePrizePair& pair : level.Challenges) {
        // Only missing ids are added. An existing status keeps its flag, a repeated run adds
        // nothing, and an id listed under two levels gets a single entry.
        const bool known = std::any_of(statuses.begin(), statuses.end(),
                                       [&](const auto& s) { return s.Id == pair.ChallengeId; });
        if (!known) statuses.push_back({pair.ChallengeId, false});
      }
    }
  }
  achievementManager_ = std::make_shared<AchievementManager>(record);
  for (const MiniGames::MiniGameData& entry : games)
    if (std::shared_ptr<const ProgressionData> data = GetProgressionData(entry.MiniGame))
      achievementManager_->CacheChallengeDefinitionsForGame(entry.MiniGame, *data);
}

std::shared_ptr<AchievementManager> ProgressionManager::Bookkeeping() {
  // Compares which record object the manager holds, not its content: changes inside the record
  // need no rebuild, but a new record object does, as the manager would otherwise go on updating
  // the old one.
  if (!achievementManager_ || achievementManager_->Record() != Record()) SetupAchievementManager();
  return achievementManager_;
}

// The manager is owned by achievementManager_, so the reference is good only until the next
// rebuild. Code that raises events while using it should hold the shared pointer, as GameCompleted
// does.
AchievementManager& ProgressionManager::Achievements() {
  return *Bookkeeping();
}

// --- after a game --------------------------------------------------------------------------

void ProgressionManager::GameCompleted(const std::shared_ptr<GameLogBase>& gameLog) {
  // Listeners called below may run queries that rebuild the bookkeeping; this local pointer keeps
  // the manager in use alive until the method ends.
  const std::shared_ptr<AchievementManager> bookkeeping = Bookkeeping();
  AchievementManager& achievements = *bookkeeping;
  std::shared_ptr<ProgressionState> record = Record();
  const GameType game = PersistentDataStorage::LocalCache().CurrentGame();
  std::shared_ptr<const ProgressionData> data = GetProgressionData(game);

  // A null log skips the high score and its event, but the challenges are still evaluated, with a
  // null pointer.
  const int32_t score = gameLog ? gameLog->TotalScore() : 0;
  if (gameLog) {
    const bool newHighScore = record->SubmitPotentialHighScore(game, score);
    OnPostGameScoreUpdate.Invoke(game, score, newHighScore);
  }
  achievements.EvaluateChallenges(gameLog.get(), game, [this](GameType g, const std::string& id) {
    OnAchievementCompleted.Invoke(g, id);
  });
  if (!data) return;

  // A game without points is not counted, yet the level check below still runs against the count
  // already stored.
  if (gameLog && score > 0) record->IncrementGameCount(game);
  const int32_t count = record->CurrentGameCount(game);
  const int32_t index = record->CurrentLevelCount(game);
  // The last level has nothing to move up to. With three levels `last` is 2, so only indices 0 and
  // 1 go on; an empty list gives -1 and returns here as well, before any level is indexed.
  const int32_t last = static_cast<int32_t>(data->Levels.size()) - 1;
  if (index < 0 || index >= last) return;
  // With NumGamesToProgress at 3, a count of 2 returns here and a count of 3 moves up. There is no
  // loop, so one call raises the record by one level at most.
  if (count < data->Levels[static_cast<size_t>(index)].NumGamesToProgress) return;
  OnLevelUp.Invoke(game, index + 1);
  record->IncrementLevelCount(game);
  const ProgressionData::Level& next = data->Levels[static_cast<size_t>(index + 1)];
  if (!next.Challenges.empty()) achievements.AddNewChallenges(next.Challenges);
}

// --- queries -------------------------------------------------------------------------------

void ProgressionManager::GetCurrentProgression(GameType game, std::string& displayLevel,
                                               float& progress) {
  std::shared_ptr<const ProgressionData> data = GetProgressionData(game);
  // The check for an empty list is also what ShownLevel relies on below.
  if (!data || data->Levels.empty()) {
    ZJDebug::Log("No Progression Data set for " + engine::NameOf(game));
    displayLevel = "?";
    progress = 0;
    return;
  }
  const ProgressionState& record = *Record();
  const ProgressionData::Level& level =
      data->Levels[ShownLevel(*data, record.CurrentLevelCount(game))];
  displayLevel = level.Name;
  // A goal of 0 would divide by zero, so it shows no progress. Otherwise 2 games of 4 give 0.5,
  // and a count past the goal, such as 5 of 4, is held at 1.
  progress = level.NumGamesToProgress == 0
                 ? 0.0f
                 : std::clamp(static_cast<float>(record.CurrentGameCount(game)) /
                                  static_cast<float>(level.NumGamesToProgress),
                              0.0f, 1.0f);
}

const ProgressionData::Level* ProgressionManager::GetLevelDefinition(GameType game,
                                                                     int32_t levelIndex) {
  std::shared_ptr<const ProgressionData> data = GetProgressionData(game);
  if (!data || levelIndex < 0 || static_cast<size_t>(levelIndex) >= data->Levels.size())
    return nullptr;
  // The pointer outlives the local `data` because the cache in assets_ owns the list too.
  // Replacing that path with Put can end its life, so it should not be stored.
  return &data->Levels[static_cast<size_t>(levelIndex)];
}

std::shared_ptr<const ChallengeData> ProgressionManager::GetChallengeData(GameType game,
                                                                          const std::string& id) {
  return Achievements().GetChallengeData(game, id);
}

ProgressionManager::Definition ProgressionManager::GetCurrentChallenge() {
  return GetCurrentChallenge(PersistentDataStorage::LocalCache().CurrentGame());
}

ProgressionManager::Definition ProgressionManager::GetCurrentChallenge(GameType game) {
  return Achievements().CurrentChallenge(game);
}

ProgressionManager::Definitions ProgressionManager::GetUpcomingChallenges() {
  return GetUpcomingChallenges(PersistentDataStorage::LocalCache().CurrentGame());
}

ProgressionManager::Definitions ProgressionManager::GetUpcomingChallenges(GameType game) {
  return Achievements().GetUpcomingChallenges(game);
}

ProgressionManager::Definitions ProgressionManager::GetAllChallenges() {
  return Achievements().GetAllChallenges();
}

namespace {

std::string SeenChallengeKey(MiniGames::GameType game) { return "seen_challenge_" + engine::NameOf(game); }

}  // namespace

bool ProgressionManager::ShouldShowAchievementNotification(GameType game) {
  const Definition current = GetCurrentChallenge(game);
  // One id is kept per game, so any current challenge other than the one last marked counts as
  // unseen.
  return current && engine::Preferences::Default().GetString(SeenChallengeKey(game), "") != current->Id;
}

void ProgressionManager::MarkAchievementNotificationSeen(GameType game) {
  const Definition current = GetCurrentChallenge(game);
  if (!current) return;
  engine::Preferences& prefs = engine::Preferences::Default();
  // Opening the popup again for the same challenge returns here and does not write the preferences
  // a second time.
  if (prefs.GetString(SeenChallengeKey(game), "") == current->Id) return;
  prefs.SetString(SeenChallengeKey(game), current->Id);
  prefs.Save();
}

bool ProgressionManager::ShouldShowPrizeNotification() const {
  return Record()->ShowPrizeNotification;
}

void ProgressionManager::SetShouldShowPrizeNotification(bool value) {
  std::shared_ptr<ProgressionState> record = Record();
  if (record->ShowPrizeNotification == value) return;
  record->ShowPrizeNotification = value;
  SaveProgression(true);
}

// --- saving --------------------------------------------------------------------------------

void ProgressionManager::SaveProgression(bool uploadToCloud) {
  // Serialised once, so the file and the upload carry the same text even if the record changes
  // later. The file is written first and does not depend on the data hub, without which the upload
  // is skipped.
  const std::string text = Record()->Serialize();
  PlayerFiles::Write(FilePath(), text);
  if (uploadToCloud && PersistentDataStorage::Exists())
    PersistentDataStorage::Instance()->SaveProgression(text, {}, {});
}

void ProgressionManager::DeleteLocalProgression() {
  PlayerFiles::Delete(FilePath());
}
