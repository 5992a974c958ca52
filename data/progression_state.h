#pragma once
// The player's saved progress over all games: per game the current level, the games counted at
// that level and the high score; the status of every unlocked challenge; the games counted in
// all; the last game counted; the prize-notification and Spanish real-money notice flags.
//
// The local cache holds the live record and makes a fresh empty one when it is created and at
// sign-out. Its JSON text is what "Progression.json" and the back end's "LevelProgress" hold:
//
//   {"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":1,"GamesCompleteAtLevel":2,
//   "HighestScore":900}},"ChallengeStatuses":[{"Id":"vr_1","Completed":true}],
//   "TotalGamesCompleted":7,"ShowPrizeNotification":false,"HasConfimedSpainRMPopup":false,
//   "LastGameTypePlayed":"VizoRevov"}
//
// (one compact line; a never-set last game is null). Game entries are keyed by the GameType
// value name and kept in the order they were first written; reading ignores unknown members and
// keeps the defaults of missing ones.
//
// Per-game reads never create an entry; writes first create a missing one with all members 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/ordered_map.h"
#include "engine/data/type_info.h"
#include "ui/minigames/mini_games.h"

// One game's entry of ProgressionState, declared outside it: the member defaults of a nested
// class are unusable until the enclosing class is complete, and the record's map needs them.
struct ProgressionLevelStatus {
  int32_t CurrentLevel = 0;          // index into the game's level list
  int32_t GamesCompleteAtLevel = 0;  // games counted since reaching CurrentLevel
  int32_t HighestScore = 0;
  bool operator==(const ProgressionLevelStatus&) const = default;
  static const engine::TypeInfo& StaticType();
};

class ProgressionState {
 public:
  using GameType = MiniGames::GameType;

  using LevelStatus = ProgressionLevelStatus;

  struct ChallengeStatus {
    std::string Id;
    bool Completed = false;  // false while unlocked and open
    bool operator==(const ChallengeStatus&) const = default;
    static const engine::TypeInfo& StaticType();
  };

  ProgressionState() = default;

  // One entry per unlocked challenge, in the order they were unlocked.
  std::vector<ChallengeStatus> ChallengeStatuses;
  int64_t TotalGamesCompleted = 0;
  // A challenge was completed since the prizes screen was last opened from the header.
  bool ShowPrizeNotification = false;
  bool HasConfimedSpainRMPopup = false;

  // The value name of the game counted last; absent until a game is counted.
  const std::optional<std::string>& LastGameTypePlayed() const { return lastGameTypePlayed_; }

  int32_t CurrentLevelCount(GameType game) const;
  int32_t CurrentGameCount(GameType game) const;
  int32_t GetHighestScore(GameType game) const;
  // The game has reached a level above the first or counted a game at its level.
  bool HasPlayedGame(GameType game) const;
  // Counts a finished game: the game's GamesCompleteAtLevel and the total go up by one, and it
  // becomes the last game played.
  void IncrementGameCount(GameType game);
  // Moves the game up one level and restarts its count; the total is unchanged.
  void IncrementLevelCount(GameType game);
  // Keeps the larger of the stored high score and `score`; true when `score` beat it.
  bool SubmitPotentialHighScore(GameType game, int32_t score);

  // The game's entry, or null when it has none.
  const LevelStatus* FindLevelStatus(GameType game) const;

  std::string Serialize() const;
  // Reads a JSON text; nothing (logged) when it is not a progression record.
  static std::optional<ProgressionState> Deserialize(std::string_view json);

  // The record in a local file ("Progression.json"): nothing when there is no file; a file
  // that does not read is reported and kept aside (player_files.h) and gives nothing, so the
  // caller starts from a fresh record.
  static std::optional<ProgressionState> ReadFile(std::string_view path);
  // Replaces the file with Serialize(), atomically; false (logged) on failure.
  bool WriteFile(std::string_view path) const;

  bool operator==(const ProgressionState&) const = default;
  static const engine::TypeInfo& StaticType();

 private:
  LevelStatus& Entry(GameType game);

  engine::OrderedMap<std::string, LevelStatus> _levelStatusForGame;
  std::optional<std::string> lastGameTypePlayed_;
};
