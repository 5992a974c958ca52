#pragma once
// The mini-game registry: one `MiniGames::MiniGameData` record per game, looked up by
// `MiniGames::GameType`.
//
// - The registry is a scene component. Its list is set up by whoever builds the scene (the
//   shipped entries come from `ShippedMiniGameData()`, mini_game_catalogue.h); `NQInitialize`
//   makes it the registry every static lookup reads. A lookup before that (or after the
//   component is destroyed) logs an error and finds nothing.
// - Lookups return a pointer into the registry's list: valid while the registry component
//   lives and its list is not changed (the list is read-only after start-up). Do not keep it
//   beyond the registry's scene.
// - The player's current game and the build variant live in the data layer's local cache,
//   above this layer; the cache connects them here (`SetCurrentGameSource`,
//   `SetRealPrizingSource`). Unconnected: no current game (`none`) and the real-prize build.
// - Template and sprite fields hold resource paths and sprite names; empty means none.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/data/enum_table.h"
#include "engine/data/type_info.h"
#include "framework/boot/bootstrappable.h"
#include "ui/palette/color_palette.h"

// Reset period of a leaderboard. The description is the period's localization key.
enum class LeaderboardPeriod : int32_t { Daily = 0, Weekly = 1, AllTime = 2 };
ENGINE_ENUM_DESCRIBED(LeaderboardPeriod, "LeaderboardPeriod", (Daily, "leaderboard_daily"),
                      (Weekly, "leaderboard_weekly"), (AllTime, "leaderboard_allTime"))

class MiniGames : public engine::Component, public IBootstrappable {
 public:
  // Written as text by its value name ("VizoRevov"; `none` in lower case: no game).
  enum class GameType : int32_t { none = 0, VizoRevov = 1, ZudorovodIviz = 2, VuzOvIzIver = 3 };

  // One leaderboard of a game. JSON: {"Name":..,"ID":..,"ResetPeriod":<number>}.
  struct Leaderboard {
    std::string Name;  // a label
    std::string ID;    // the back end's statistic and leaderboard name
    LeaderboardPeriod ResetPeriod = LeaderboardPeriod::Daily;
    bool operator==(const Leaderboard&) const = default;
    static const engine::TypeInfo& StaticType();
  };

  struct MiniGameData {
    std::string DisplayName;          // plain title of the home screen's title card
    std::string DisplayNameKey;       // localization key of the game's name
    std::string DisplayNameTitleKey;  // localization key of the name as a page title
    std::string Description;          // plain text of the title card
    std::string Icon;                 // template path
    std::string Background;           // template path
    std::vector<Leaderboard> Leaderboards;
    GameType MiniGame = GameType::none;
    engine::Color Color = engine::Color::White();
    ColorPaletteLookups ColorLookup = ColorPaletteLookups::None;
    std::string PrizeSprite;              // sprite name
    std::string PrizeChestPrefab;         // template path
    std::string ShapeSprite;              // sprite name
    std::string ShapeModel;               // template path
    std::string MedShapePrefab;           // template path
    std::string SmallShapePrefab;         // template path
    std::string BorderDecorationsPrefab;  // template path
    std::string GameScreen;               // template path; its root has a MiniGameInitializer
    std::string ResultsScreen;  // template path; its root has a MinigameResultsBase; may be empty
    std::string InfoPrefab;     // template path
    // Names of the levels-and-challenges assets of each build, read by the progression manager.
    std::string F2PProgressionData;
    std::string RMProgressionData;
    std::vector<std::string> StatsIcons;  // sprite names, one per single figure of the stats

    // `RMProgressionData` in the real-prize build, `F2PProgressionData` in the free build.
    const std::string& ProgressionData() const;
  };

  // Editor data: one entry per game, in the order screens list the games.
  std::vector<MiniGameData> _miniGameDataList;

  // Makes this component the registry (the last one initialised wins).
  void NQInitialize() override;

  // The first entry whose `MiniGame` is `miniGame`. `none`: null, silently. No entry: logs
  // "No Display Name Exists for: <name>" and returns null.
  static const MiniGameData* GetMiniGameData(GameType miniGame);
  // The entry of the current game (`GetMiniGameData(CurrentGame())`).
  static const MiniGameData* GetMiniGameData();
  // The registry's list in editor order; empty without a registry.
  static const std::vector<MiniGameData>& GetMiniGameDataList();
  // The registry component, or null.
  static MiniGames* Registry();

  // Connections to the local cache (see the file comment). Null disconnects.
  using CurrentGameSource = std::function<GameType()>;
  using RealPrizingSource = std::function<bool()>;
  static void SetCurrentGameSource(CurrentGameSource source);
  static void SetRealPrizingSource(RealPrizingSource source);
  static GameType CurrentGame();
  static bool IsRealPrizingBuild();
};

ENGINE_ENUM(MiniGames::GameType, "MiniGames+GameType", none, VizoRevov, ZudorovodIviz, VuzOvIzIver)

namespace engine {
class World;
}

// Whether the game can be played here: its registry entry names a game screen that is
// registered in the world's templates (a game whose screen is not built yet shows as coming).
bool IsGameScreenAvailable(engine::World& world, MiniGames::GameType game);
