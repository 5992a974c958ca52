/*
 * Registers a game's statistics component in the local cache and swaps in a new record only after
 * the server's text has been read.
 */
#include "data/minigame_data_base.h"

#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "framework/zj_debug.h"

void MinigameDataBase::NQInitialize() {
  // A component already registered under the same game is replaced.
  PersistentDataStorage::LocalCache().MinigameData[GameType] = engine::Handle<MinigameDataBase>(this);
}

bool MinigameDataBase::StatsFromServer(const std::string& json) {
  std::shared_ptr<StatsDataBase> read = CreateStats(json);
  if (!read) return false;
  read->DataUpToDate = true;
  Stats = std::move(read);
  return true;
}

std::shared_ptr<StatsDataBase> MinigameDataBase::CreateStats(const std::string&) {
  ZJDebug::LogError("No statistics record for " + engine::NameOf(GameType));
  return nullptr;
}

std::string MinigameDataBase::CreateJson() const { return "null"; }
