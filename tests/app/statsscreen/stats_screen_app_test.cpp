// The statistics screen in the whole app against the embedded service: the home page's
// statistics button opens it on the history, a game played before shows there (the screen sends
// it first), the tabs switch by taps, and the header's back button returns home. Pictures in
// English and in French (screenshots/app-stats-*.png in the test's build folder).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/home/mini_game_home_screen_controller.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/results/results_screen.h"
#include "app/service/embedded_service.h"
#include "app/stats/play_history.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app_driver.h"
#include "service_folder.h"
#include "data/persistent_data_storage.h"
#include "engine/scene/temp_folder.h"
#include "engine/scene/templates.h"
#include "games/vizorevov/seeded_session.h"

namespace {

using testing_support::AppDriver;
using Availability = MiniGameStatsScreenController::DataAvailabilty;

struct Locale {
  const char* code;
  const char* item;  // the language list's entry; null: the default
};

struct StatsScreenApp : ::testing::TestWithParam<Locale>, testing_support::ServiceFolder {
};

MiniGameStatsScreenController* Screen(AppDriver& app) {
  MainStateDirector* director = app.Director();
  auto* state = director ? dynamic_cast<NQCore::StateManager::ControlState*>(director->CurrentState()) : nullptr;
  return state ? state->Owner()->GetComponent<MiniGameStatsScreenController>() : nullptr;
}

}  // namespace

TEST_P(StatsScreenApp, TheHomePagesStatisticsButtonOpensTheScreenWithTheGamesJustPlayed) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.WaitForState("EntryState"));
  if (GetParam().item) {
    ASSERT_TRUE(app.Tap("LanguageDropdown"));
    ASSERT_TRUE(app.Tap(app.FindPrefix(GetParam().item)));
    app.Seconds(0.3f);
  }
  ASSERT_TRUE(app.Tap("ConfirmButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ASSERT_TRUE(app.Tap("PlayButton"));
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

  // Two games finished and not yet sent, as the results screen leaves them.
  for (uint64_t seed : {21u, 22u})
    PersistentDataStorage::Instance()->AddPendingGameLog(
        vr_test::PlaySession({seed, 9, 0, true, 10})->Serialize());
  ASSERT_TRUE(app.Tap("StatsButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameStatsState"));
  MiniGameStatsScreenController* screen = Screen(app);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(app.Until([&] { return screen->ShownIndex() >= 0; }));
  app.Seconds(1.0f);
  EXPECT_EQ(screen->Availability(), Availability::DataAvailable);
  EXPECT_TRUE(
      app.Until([] { return PersistentDataStorage::LocalCache().PendingGameLogs->empty(); }));
  auto* history = dynamic_cast<PlayHistorySubScreen*>(screen->Tab(StatsState::PlayHistory));
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->Entries().size(), 2u);
  app.Shoot(std::string("app-stats-history-") + GetParam().code + ".png");

  ASSERT_TRUE(app.Tap(screen->_statButtons[1]->Owner()));
  ASSERT_TRUE(app.Until([&] { return screen->ShownIndex() == 1; }));
  app.Seconds(1.5f);
  app.Shoot(std::string("app-stats-graphs-") + GetParam().code + ".png");
  ASSERT_TRUE(app.Tap(screen->_statButtons[2]->Owner()));
  ASSERT_TRUE(app.Until([&] {
    auto* boards = screen->Tab(StatsState::Leaderboards);
    return boards && boards->IsInitialized();
  }));
  app.Seconds(1.0f);
  EXPECT_EQ(screen->Availability(), Availability::DataAvailable);
  // The only player leads the board: no rows around the player, no mark between the lists.
  auto* boards = dynamic_cast<LeaderboardSubScreen*>(screen->Tab(StatsState::Leaderboards));
  ASSERT_NE(boards, nullptr);
  EXPECT_EQ(boards->TopEntries().size(), 1u);
  EXPECT_TRUE(boards->ProximalEntries().empty());
  EXPECT_FALSE(boards->_gapMarker->ActiveSelf());
  app.Shoot(std::string("app-stats-leaderboards-") + GetParam().code + ".png");

  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  // The results screen finds its leaderboard view in the app.
  EXPECT_TRUE(engine::TemplateRegistry::Of(app.world()).Contains(kResultsLeaderboardTemplate));
}

INSTANTIATE_TEST_SUITE_P(Locales, StatsScreenApp,
                         ::testing::Values(Locale{"en", nullptr}, Locale{"fr", "Item 3:"}),
                         [](const auto& info) { return std::string(info.param.code); });
