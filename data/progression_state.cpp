/*
 * Keeps the player's per-game levels, game counts and high scores, and turns the whole record into
 * JSON text and back. Lookups go through FindLevelStatus, which leaves the map alone, while
 * changes go through Entry, which creates a missing entry; both use the game's value name as the
 * key. The StaticType descriptions name the members for the JSON step, and the file functions put
 * PlayerFiles around Serialize and Deserialize.
 */
#include "data/progression_state.h"

#include <algorithm>

#include "data/player_files.h"
#include "engine/data/json.h"

const engine::TypeInfo& ProgressionLevelStatus::StaticType() {
  using LevelStatus = ProgressionLevelStatus;
  // The quoted names are the JSON member names of saved records. Renaming one would make existing
  // saves lose that value, since unknown members are ignored and missing ones keep their defaults.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<LevelStatus>("ProgressionState+LevelStatus")
          .Field("CurrentLevel", &LevelStatus::CurrentLevel)
          .Field("GamesCompleteAtLevel", &LevelStatus::GamesCompleteAtLevel)
          .Field("HighestScore", &LevelStatus::HighestScore)
          .Done();
  return type;
}

const engine::TypeInfo& ProgressionState::ChallengeStatus::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<ChallengeStatus>("ProgressionState+ChallengeStatus")
          .Field("Id", &ChallengeStatus::Id)
          .Field("Completed", &ChallengeStatus::Completed)
          .Done();
  return type;
}

// The stored member order: the last game played comes after the flags.
const engine::TypeInfo& ProgressionState::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<ProgressionState>("ProgressionState")
          .Field("_levelStatusForGame", &ProgressionState::_levelStatusForGame)
          .Field("ChallengeStatuses", &ProgressionState::ChallengeStatuses)
          .Field("TotalGamesCompleted", &ProgressionState::TotalGamesCompleted)
          .Field("ShowPrizeNotification", &ProgressionState::ShowPrizeNotification)
          .Field("HasConfimedSpainRMPopup", &ProgressionState::HasConfimedSpainRMPopup)
          .Field("LastGameTypePlayed", &ProgressionState::lastGameTypePlayed_)
          .Done();
  return type;
}

const ProgressionState::LevelStatus* ProgressionState::FindLevelStatus(GameType game) const {
  return _levelStatusForGame.Find(engine::NameOf(game));
}

ProgressionState::LevelStatus& ProgressionState::Entry(GameType game) {
  return _levelStatusForGame[engine::NameOf(game)];
}

int32_t ProgressionState::CurrentLevelCount(GameType game) const {
  const LevelStatus* s = FindLevelStatus(game);
  return s ? s->CurrentLevel : 0;
}

int32_t ProgressionState::CurrentGameCount(GameType game) const {
  const LevelStatus* s = FindLevelStatus(game);
  return s ? s->GamesCompleteAtLevel : 0;
}

int32_t ProgressionState::GetHighestScore(GameType game) const {
  const LevelStatus* s = FindLevelStatus(game);
  return s ? s->HighestScore : 0;
}

bool ProgressionState::HasPlayedGame(GameType game) const {
  const LevelStatus* s = FindLevelStatus(game);
  // Right after IncrementLevelCount the pair can be 1 and 0, and 1 | 0 = 1 still counts as played.
  // A high score alone does not.
  return s && (s->CurrentLevel | s->GamesCompleteAtLevel) > 0;
}

// The count is not compared with any level goal here, so the caller decides when
// IncrementLevelCount follows.
void ProgressionState::IncrementGameCount(GameType game) {
  lastGameTypePlayed_ = engine::NameOf(game);
  ++Entry(game).GamesCompleteAtLevel;
  ++TotalGamesCompleted;
}

void ProgressionState::IncrementLevelCount(GameType game) {
  LevelStatus& s = Entry(game);
  ++s.CurrentLevel;
  s.GamesCompleteAtLevel = 0;
}

bool ProgressionState::SubmitPotentialHighScore(GameType game, int32_t score) {
  LevelStatus& s = Entry(game);
  // Read before the update because the result compares against it. A new entry holds 0, so a first
  // score of 0 returns false, as does a tie.
  const int32_t old = s.HighestScore;
  s.HighestScore = std::max(old, score);
  return old < score;
}

std::string ProgressionState::Serialize() const {
  return engine::json::Serialize(*this);
}

std::optional<ProgressionState> ProgressionState::Deserialize(std::string_view json) {
  ProgressionState state;
  // Whatever a failed read left in state is dropped with it.
  if (!engine::json::Deserialize(json, state)) return std::nullopt;
  return state;
}

std::optional<ProgressionState> ProgressionState::ReadFile(std::string_view path) {
  std::optional<ProgressionState> state;
  // The callback's result tells PlayerFiles whether the text was usable; state stays empty when it
  // was not.
  PlayerFiles::Read(path, [&state](std::string_view text) {
    state = Deserialize(text);
    return state.has_value();
  });
  return state;
}

bool ProgressionState::WriteFile(std::string_view path) const {
  return PlayerFiles::Write(path, Serialize());
}
