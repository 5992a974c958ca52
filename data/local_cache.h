#pragma once
// The player's in-memory state for one run: the current game, the last finished game, the
// game logs the back end has not accepted yet, progression, tutorial progress, prize data, the
// operator account's cookies, the public IP address and the install attribution code.
//
// - One instance exists (the data hub creates it). A new cache connects itself to the mini-game
//   registry as the source of the current game and of the build variant; destroying the
//   connected cache disconnects it. The locale list and the terms' text (which market's
//   terms) read the build through sources set by the cache and by `ApplyBuildVariant`.
// - The build's fixed choices are static: `BuildType`, `PrizingType`, `Debug`, written once at
//   start-up (`ApplyBuildVariant`); by default the real-prize build for France, Debug off.
// - Lists and maps are shared objects: `ClearCache` replaces them with new ones, so a holder of
//   an old one no longer sees the cache's changes (and the cache no longer sees the holder's).
// - The statistics components in `MinigameData` belong to the scene; the cache only refers to
//   them, and a destroyed one reads as absent.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/build_variant.h"
#include "data/minigame_data_base.h"
#include "data/progression_state.h"
#include "data/stats_state.h"
#include "engine/core/object.h"
#include "engine/data/ordered_map.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_games.h"

// The prize catalogue and the claimed slots.
class PrizingData;

class LocalCache {
 public:
  using GameType = MiniGames::GameType;

  static inline ::BuildType BuildType = ::BuildType::RealPrizing;
  static inline ::PrizingType PrizingType = ::PrizingType::France;
  // The settings screen lists its debug-only options.
  static inline bool Debug = false;

  // Sets the static build choices; Debug is not part of the variant.
  static void ApplyBuildVariant(const BuildVariant& variant);
  static BuildVariant CurrentBuildVariant();

  LocalCache();
  ~LocalCache();
  LocalCache(const LocalCache&) = delete;
  LocalCache& operator=(const LocalCache&) = delete;

  GameType CurrentGame() const { return currentGame_; }
  // Sets the current game and makes CurrentData that game's registered statistics component
  // (empty, with a warning, when none is registered).
  void SetCurrentGame(GameType game);

  // The sign-out reset: every registered statistics component drops its statistics; then new
  // empty PendingGameLogs, Progression, TutorialProgress and Cookies; PrizingData and
  // CurrentData cleared; HasConfirmedAge false; ExternalIpAddress the empty text. The current
  // game, CurrentStatsState, LastSession, the MinigameData registrations and
  // InstallationAttributionCode stay.
  void ClearCache();

  StatsState CurrentStatsState = StatsState::PlayHistory;
  std::shared_ptr<GameLogBase> LastSession;
  engine::Handle<MinigameDataBase> CurrentData;
  std::map<GameType, engine::Handle<MinigameDataBase>> MinigameData;
  // Serialized game logs not yet accepted by the back end, oldest first.
  std::shared_ptr<std::vector<std::string>> PendingGameLogs;
  std::shared_ptr<ProgressionState> Progression;
  std::shared_ptr<::PrizingData> PrizingData;
  // Tutorials completed per game.
  std::shared_ptr<engine::OrderedMap<GameType, int32_t>> TutorialProgress;
  bool HasConfirmedAge = false;
  // Cookies of the operator web account; a prize claim reads "KQTK", "KQSG" and "WBID".
  std::shared_ptr<engine::OrderedMap<std::string, std::string>> Cookies;
  // Absent until looked up; the empty text after a sign-out. Both mean "not looked up".
  std::optional<std::string> ExternalIpAddress;
  std::optional<std::string> InstallationAttributionCode;

 private:
  GameType currentGame_ = GameType::VizoRevov;
};
