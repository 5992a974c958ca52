#include "data/minigame_data_base.h"

#include "framework/zj_debug.h"

void MinigameDataBase::StatsFromServer(const std::string& json) {
  Stats = CreateStats(json);
  if (Stats) Stats->DataUpToDate = true;
}

std::shared_ptr<StatsDataBase> MinigameDataBase::CreateStats(const std::string& json) {
  ZJDebug::LogError("No statistics record for " + engine::NameOf(GameType));
  return nullptr;
}
