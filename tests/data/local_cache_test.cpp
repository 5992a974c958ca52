/*
 * Checks the in-memory cache that the app's data code shares. The tests cover its first state, how
 * choosing a game selects the statistics registered for it, what clearing replaces or keeps, and
 * how the mini-game registry follows the cache's current game and build type. The fixture gives
 * each of its tests a fresh world and cache, and its helper ties a component in the world to an
 * entry in the cache. The registry test builds its own pair, because the cache has to be destroyed
 * before the last checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/local_cache.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"
#include "ui/minigames/mini_games.h"

using engine::LogLevel;
using GameType = MiniGames::GameType;

namespace {

class TinyStats : public StatsDataBase {
  std::string GetHighScore() const override { return "0"; }
};

class TinyLog : public GameLogBase {
 public:
  int32_t TotalScore() const override { return 5; }
  std::string Serialize() const override { return "{}"; }
};

struct CacheFixture : ::testing::Test {
  engine::World world;
  LocalCache cache;

  // Registers a live component with its own statistics under the game. The map entry does not go
  // away with the component: destroying the owner leaves a dead entry, which the tests below use.
  MinigameDataBase* Stats(GameType game) {
    auto* data = world.CreateObject(engine::NameOf(game))->AddComponent<MinigameDataBase>();
    data->GameType = game;
    data->Stats = std::make_shared<TinyStats>();
    cache.MinigameData[game] = data;
    return data;
  }
};

}  // namespace

TEST_F(CacheFixture, ANewCacheStartsOnVizoRevovWithEmptyState) {
  EXPECT_EQ(cache.CurrentGame(), GameType::VizoRevov);
  EXPECT_EQ(cache.CurrentStatsState, StatsState::PlayHistory);
  EXPECT_EQ(cache.LastSession, nullptr);
  EXPECT_FALSE(cache.CurrentData);
  EXPECT_TRUE(cache.MinigameData.empty());
  // ASSERT, not EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(cache.PendingGameLogs, nullptr);
  EXPECT_TRUE(cache.PendingGameLogs->empty());
  EXPECT_NE(cache.Progression, nullptr);
  EXPECT_EQ(cache.PrizingData, nullptr);
  ASSERT_NE(cache.TutorialProgress, nullptr);
  EXPECT_TRUE(cache.TutorialProgress->empty());
  EXPECT_FALSE(cache.HasConfirmedAge);
  ASSERT_NE(cache.Cookies, nullptr);
  EXPECT_TRUE(cache.Cookies->empty());
  EXPECT_FALSE(cache.ExternalIpAddress.has_value());
  EXPECT_FALSE(cache.InstallationAttributionCode.has_value());
}

TEST_F(CacheFixture, SetCurrentGamePicksThatGamesStatistics) {
  MinigameDataBase* vizo = Stats(GameType::VizoRevov);
  MinigameDataBase* holdem = Stats(GameType::ZudorovodIviz);
  // VizoRevov is already the current game and now has an entry, yet CurrentData stays empty:
  // registering does not select, SetCurrentGame does the lookup.
  EXPECT_FALSE(cache.CurrentData);  // until SetCurrentGame runs
  cache.SetCurrentGame(GameType::ZudorovodIviz);
  EXPECT_EQ(cache.CurrentGame(), GameType::ZudorovodIviz);
  EXPECT_EQ(cache.CurrentData.Get(), holdem);
  cache.SetCurrentGame(GameType::VizoRevov);
  EXPECT_EQ(cache.CurrentData.Get(), vizo);

  // A game without statistics is still made current; its data reads as absent.
  ZJDebug::Capture log;
  cache.SetCurrentGame(GameType::VuzOvIzIver);
  EXPECT_EQ(cache.CurrentGame(), GameType::VuzOvIzIver);
  EXPECT_FALSE(cache.CurrentData);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "VuzOvIzIver"));
  // So is one whose component was destroyed.
  world.DestroyImmediate(holdem->Owner());
  // The map still has an entry for this game, but its component is dead, so the result is the same
  // as with no entry.
  cache.SetCurrentGame(GameType::ZudorovodIviz);
  EXPECT_FALSE(cache.CurrentData);
}

TEST_F(CacheFixture, ClearCacheReplacesTheSharedObjectsAndKeepsTheRest) {
  MinigameDataBase* vizo = Stats(GameType::VizoRevov);
  MinigameDataBase* holdem = Stats(GameType::ZudorovodIviz);
  MinigameDataBase* gone = Stats(GameType::VuzOvIzIver);
  world.DestroyImmediate(gone->Owner());  // a destroyed registration is skipped
  cache.SetCurrentGame(GameType::ZudorovodIviz);
  cache.CurrentStatsState = StatsState::Leaderboards;
  auto session = std::make_shared<TinyLog>();
  cache.LastSession = session;
  cache.PendingGameLogs->push_back("{\"TotalScore\":5}");
  cache.TutorialProgress->Set(GameType::VizoRevov, 2);
  cache.Cookies->Set("KQTK", "token");
  cache.HasConfirmedAge = true;
  cache.ExternalIpAddress = "203.0.113.7";
  cache.InstallationAttributionCode = "affiliate-42";

  // These copies keep the old objects alive, so a new object cannot land at an old address and
  // upset the pointer comparisons below.
  const auto oldPending = cache.PendingGameLogs;
  const auto oldProgression = cache.Progression;
  const auto oldTutorials = cache.TutorialProgress;
  const auto oldCookies = cache.Cookies;

  cache.ClearCache();

  // Statistics dropped for every live registration; the registrations stay.
  EXPECT_EQ(vizo->Stats, nullptr);
  EXPECT_EQ(holdem->Stats, nullptr);
  // Still 3, counting the destroyed one: clearing does not prune the map.
  EXPECT_EQ(cache.MinigameData.size(), 3u);
  EXPECT_EQ(cache.MinigameData[GameType::VizoRevov].Get(), vizo);
  // New, empty objects; the holders of the old ones keep what they had and are cut off.
  EXPECT_NE(cache.PendingGameLogs, oldPending);
  EXPECT_NE(cache.Progression, oldProgression);
  EXPECT_NE(cache.TutorialProgress, oldTutorials);
  EXPECT_NE(cache.Cookies, oldCookies);
  EXPECT_TRUE(cache.PendingGameLogs->empty());
  EXPECT_TRUE(cache.TutorialProgress->empty());
  EXPECT_TRUE(cache.Cookies->empty());
  EXPECT_NE(cache.Progression, nullptr);
  EXPECT_EQ(oldPending->size(), 1u);
  // Writes are tried both ways. The old list grows from 1 to 2 while the new one stays empty, then
  // "new" goes into the new list and the old one stays at 2.
  oldPending->push_back("late");
  EXPECT_TRUE(cache.PendingGameLogs->empty());
  cache.PendingGameLogs->push_back("new");
  EXPECT_EQ(oldPending->size(), 2u);
  // Cleared.
  EXPECT_EQ(cache.PrizingData, nullptr);
  // The current game survives the clear but its data does not, so SetCurrentGame has to run again
  // before CurrentData can be used.
  EXPECT_FALSE(cache.CurrentData);
  EXPECT_FALSE(cache.HasConfirmedAge);
  // After a clear the address is an empty string, not nullopt as in a new cache, so has_value()
  // alone does not tell whether an address is known.
  EXPECT_EQ(cache.ExternalIpAddress, std::optional<std::string>(""));
  // Kept.
  EXPECT_EQ(cache.CurrentGame(), GameType::ZudorovodIviz);
  EXPECT_EQ(cache.CurrentStatsState, StatsState::Leaderboards);
  EXPECT_EQ(cache.LastSession, session);
  EXPECT_EQ(cache.InstallationAttributionCode, std::optional<std::string>("affiliate-42"));
}

TEST(LocalCacheRegistry, TheRegistryReadsTheCurrentGameAndBuildFromTheCache) {
  engine::World world;
  auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
  for (GameType game : {GameType::VizoRevov, GameType::ZudorovodIviz}) {
    MiniGames::MiniGameData data;
    data.MiniGame = game;
    data.F2PProgressionData = engine::NameOf(game) + "_F2P";
    data.RMProgressionData = engine::NameOf(game) + "_RM";
    registry->_miniGameDataList.push_back(data);
  }
  registry->NQInitialize();
  // The build type is static and outlives both the cache and this test, so the value found here is
  // put back at the end.
  const BuildVariant saved = LocalCache::CurrentBuildVariant();
  {
    LocalCache cache;
    ASSERT_NE(MiniGames::GetMiniGameData(), nullptr);
    EXPECT_EQ(MiniGames::GetMiniGameData()->MiniGame, GameType::VizoRevov);
    cache.SetCurrentGame(GameType::ZudorovodIviz);
    EXPECT_EQ(MiniGames::GetMiniGameData()->MiniGame, GameType::ZudorovodIviz);

    EXPECT_EQ(MiniGames::GetMiniGameData()->ProgressionData(), "ZudorovodIviz_RM");
    LocalCache::BuildType = BuildType::F2P;
    // The registry entry chooses between its two names at each call, so a changed build type shows
    // without initializing the registry again.
    EXPECT_EQ(MiniGames::GetMiniGameData()->ProgressionData(), "ZudorovodIviz_F2P");
    LocalCache::BuildType = BuildType::RealPrizing;
    EXPECT_EQ(MiniGames::GetMiniGameData()->ProgressionData(), "ZudorovodIviz_RM");
  }
  // The cache is gone: no current game.
  EXPECT_EQ(MiniGames::CurrentGame(), GameType::none);
  EXPECT_EQ(MiniGames::GetMiniGameData(), nullptr);
  LocalCache::ApplyBuildVariant(saved);
}
