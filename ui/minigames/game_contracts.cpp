/*
 * Describes the game log's shared data to the serialiser and fills it from the log and the game
 * table.
 */
#include "ui/minigames/game_contracts.h"

const engine::TypeInfo& GameLogBase::SerializedData::StaticType() {
  // Built on the first call and shared by later ones.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SerializedData>("GameLogBase+SerializedData")
          .Field("TotalScore", &SerializedData::TotalScore)
          .Field("GameType", &SerializedData::GameType)
          .Field("RunType", &SerializedData::RunType)
          .Field("Leaderboards", &SerializedData::Leaderboards)
          .Done();
  return type;
}

void GameLogBase::FillBaseData(SerializedData& data, MiniGames::GameType game) const {
  data.TotalScore = TotalScore();
  data.GameType = engine::NameOf(game);
  // Cleared so that a reused `data` carries no earlier run type.
  data.RunType.reset();
  const MiniGames::MiniGameData* entry = MiniGames::GetMiniGameData(game);
  // A game without a table entry gets an empty list.
  data.Leaderboards = entry ? entry->Leaderboards : std::vector<MiniGames::Leaderboard>{};
}
