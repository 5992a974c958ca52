// The statistics screen against the real service on SQLite, loaded with seeded sessions: the
// player's own games over eight months (the last one sent by the screen itself), other players
// on the boards; the history rows, the four time frames of every graph page, the boards of the
// three periods around the player, and the screen with the service down. Pictures of each tab in
// English and in French (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/home/home_templates.h"
#include "app/home/horizontal_scroll_layout.h"
#include "app/leaderboards/leaderboard_join.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/server_stage.h"
#include "app/states/main_state_director.h"
#include "app/stats/play_history.h"
#include "app/stats/player_stats.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app/statsscreen/stats_screen_templates.h"
#include "engine/render/font_system.h"
#include "games/holdem/vuzoviziver/bot_game.h"
#include "games/holdem/vuzoviziver/stats_data.h"
#include "engine/scene/templates.h"
#include "engine/text/format.h"
#include "engine/ui/ui_builder.h"
#include "poker/widgets/card_sprites.h"
#include "support/screenshot.h"

using testing_support::ServerStage;
using Availability = MiniGameStatsScreenController::DataAvailabilty;
using GameType = MiniGames::GameType;

namespace {

constexpr int64_t kDay = 24LL * 3600 * 1000;
// The player's games, by days before the test's day (the screen sends one more of today).
constexpr int kPlayedDaysAgo[] = {200, 40, 20, 5, 2, 0, 0};
constexpr int kGames = static_cast<int>(std::size(kPlayedDaysAgo)) + 1;
const char* kOthers[] = {"Mira_K", "Theo", "Jun.Park", "Ines", "Leander", "Kwame"};

struct Locale {
  SupportedLocales locale;
  const char* code;
};

struct StatsScreenServer : ::testing::TestWithParam<Locale> {
  ServerStage stage;
  engine::CanvasParts canvas;
  MiniGameStatsScreenController* screen = nullptr;

  StatsScreenServer() {
    stage.world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(stage.world);
    RegisterHomeTemplates(templates);
    RegisterMiniGameArtTemplates(templates, ShippedMiniGameData());
    RegisterStatsScreenTemplates(stage.world);
    // A stand-in for the game's screen, so that the play button shows.
    templates.Register(MiniGames::GetMiniGameData(GameType::VizoRevov)->GameScreen,
                       [](engine::World& w, engine::SceneObject* parent) { return engine::CreateUIObject(w, "Game", parent); });
    canvas = engine::CreateCanvas(stage.world, "Canvas");
  }
  void SetUp() override {
    ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
    stage.localization->SetLanguage(GetParam().locale);
  }

  // Others on the boards (two a day: 10 days ago, 3 days ago, today), then the player's games.
  void Seed() {
    const int64_t otherDays[] = {10, 3, 0};
    int n = 0;
    for (int64_t ago : otherDays) {
      stage.now = testing_support::kServerNoon - ago * kDay;
      for (int i = 0; i < 2; ++i, ++n)
        stage.OtherPlayer(kOthers[n], {ServerStage::VizoRevovLog(300 + n, 7 + n, n % 2, "o" + std::to_string(n))});
    }
    ASSERT_TRUE(stage.LogIn());
    uint64_t seed = 1;
    for (int ago : kPlayedDaysAgo) {
      stage.now = testing_support::kServerNoon - ago * kDay;
      Queue(seed++);
      int sent = -1;
      stage.hub->SubmitPendingData([&](int k) { sent = k; }, [&] { sent = -2; });
      ASSERT_TRUE(stage.StepUntil([&] { return sent != -1; }));
      ASSERT_EQ(sent, 1);
    }
    stage.now = testing_support::kServerNoon;
    Queue(seed);  // left for the screen to send
  }
  void Queue(uint64_t seed) {
    stage.hub->AddPendingGameLog(
        vr_test::PlaySession({seed, 6 + static_cast<int>(seed % 5), static_cast<int>(seed % 3), seed % 2 == 1, 10})
            ->Serialize());
  }

  // The screen as its state opens it, once it has shown a tab (or `seconds` passed).
  bool Open(GameType game, StatsState tab, double seconds = 20) {
    PersistentDataStorage::LocalCache().SetCurrentGame(game);
    screen = engine::TemplateRegistry::Of(stage.world)
                 .Instantiate<MiniGameStatsScreenController>(
                     StateTemplatePath(BaseGameStates::MiniGameStatsState), canvas.object);
    screen->Initialize(game, nullptr, tab);
    return stage.StepUntil([&] { return screen->ShownIndex() >= 0; }, seconds);
  }
  void Close() {
    stage.world.Destroy(screen->Owner());
    stage.Wait(0.1f);
  }
  void Shoot(const std::string& what) {
    stage.Wait(1.5f);
    testing_support::TakeScreenshot(stage.world,
                                    "stats-screen-" + what + "-" + GetParam().code + ".png");
  }
  bool Shown(engine::Handle<engine::SceneObject> o) const { return o->ActiveInHierarchy(); }
  // Entries with a score (not 0, not a game that was not played).
  static int NonZero(const std::vector<float>& values) {
    return static_cast<int>(std::count_if(values.begin(), values.end(), [](float v) { return v > 0; }));
  }
};

}  // namespace

TEST_P(StatsScreenServer, ShowsTheHistoryEveryTimeFrameOfEveryPageAndTheBoardsAroundThePlayer) {
  Seed();
  ASSERT_EQ(PersistentDataStorage::LocalCache().PendingGameLogs->size(), 1u);

  // The history: the screen sends the last game first, then shows the newest games first.
  ASSERT_TRUE(Open(GameType::VizoRevov, StatsState::PlayHistory));
  EXPECT_TRUE(PersistentDataStorage::LocalCache().PendingGameLogs->empty());
  EXPECT_EQ(screen->Availability(), Availability::DataAvailable);
  auto* history = dynamic_cast<PlayHistorySubScreen*>(screen->Tab(StatsState::PlayHistory));
  ASSERT_NE(history, nullptr);
  ASSERT_EQ(static_cast<int>(history->Entries().size()), kGames);
  const StatsDataBase& stats = *stage.vizoRevov->Stats;
  EXPECT_EQ(stats.GetAllTimeNumberGamesPlayed(), kGames);
  EXPECT_NE(history->Entries().front()->_timeStampText->Text(),
            history->Entries().back()->_timeStampText->Text());
  history->Entries().front()->ToggleExpand();
  Shoot("history");

  // The player's stats: every page, every time frame, as the record gives them.
  screen->OnStatButton(static_cast<int>(StatsState::PlayerStats));
  stage.Wait(1.0f);
  auto* tab = dynamic_cast<PlayerStatsSubScreen*>(screen->Tab(StatsState::PlayerStats));
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(tab->IsInitialized());
  ASSERT_EQ(tab->PageCount(), 5);
  const StatsGraphData& data = tab->Data();
  // The score line: the recent games, then the days of the last week and month with games, and
  // the months of the last year with games (March, February, January and last August).
  const int withGames[] = {kGames, 3, 4, 4};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(NonZero(data.HistoryGraphValues.at(k)), withGames[k]) << k;
  for (int page = 0; page < tab->PageCount(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    tab->_horizontalScroll->SetCurrentPage(page, false);
    stage.Wait(0.2f);
    for (int press = 0; press < (tab->_timeFrame->Owner()->ActiveSelf() ? 4 : 1); ++press) {
      const int k = tab->GetCurrentTimeFrame();
      const auto shown = tab->Page(page)->DataPoints();
      std::vector<float> expected;
      switch (page) {
        case 0: expected = data.HistoryGraphValues.at(k); break;
        case 1: expected = data.BarGraphOneValues.at(k); break;
        case 2: expected = data.BarGraphTwoValues.at(k); break;
        case 3: expected = data.BarGraphThreeValues.at(k); break;
        default: expected = data.MiscValues; break;
      }
      ASSERT_EQ(shown.size(), expected.size()) << "time frame " << k;
      for (size_t i = 0; i < shown.size(); ++i) EXPECT_FLOAT_EQ(shown[i].Value, expected[i]);
      EXPECT_GT(NonZero(expected), 0) << "time frame " << k;
      if (page == 0 && k == 0) Shoot("line");
      if (page == 2 && k == 3) Shoot("bars");
      if (page == 3 && k == 3) Shoot("hands-made");
      tab->OnGraphTimeframeButton();
      stage.Wait(1.1f);
    }
  }

  // The boards: the player among the others of each period, at the back end's places.
  screen->OnStatButton(static_cast<int>(StatsState::Leaderboards));
  stage.Wait(1.0f);
  auto* boards = dynamic_cast<LeaderboardSubScreen*>(screen->Tab(StatsState::Leaderboards));
  ASSERT_NE(boards, nullptr);
  const std::string me = stage.hub->AccountId().value_or("");
  const size_t players[] = {3, 5, 7};  // today, this week, all time (the player included)
  for (int period = 0; period < 3; ++period) {
    SCOPED_TRACE("period " + std::to_string(period));
    if (period > 0) boards->OnPeriodChanged();
    ASSERT_TRUE(stage.StepUntil([&] { return !boards->Loading(); }));
    std::vector<PlayerLeaderboardEntry> all = boards->TopEntries();
    all.insert(all.end(), boards->ProximalEntries().begin(), boards->ProximalEntries().end());
    EXPECT_EQ(all.size(), players[period]);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Position, static_cast<int>(i));
    EXPECT_GE(LeaderboardJoin::IndexOf(all, me), 0);
    // Today's three all fit the top rows; the mark shows where rows follow them.
    EXPECT_EQ(boards->ProximalEntries().empty(), period == 0);
    EXPECT_EQ(boards->_gapMarker->ActiveSelf(), period > 0);
    if (period == 1) Shoot("leaderboard-weekly");
  }
  EXPECT_EQ(screen->Availability(), Availability::DataAvailable);
}

TEST_P(StatsScreenServer, WithTheServiceDownEveryTabSaysOffline) {
  ASSERT_TRUE(stage.LogIn());
  Queue(5);
  stage.ServiceDown();
  ASSERT_TRUE(Open(GameType::VizoRevov, StatsState::PlayerStats));
  EXPECT_EQ(screen->Availability(), Availability::Offline);
  EXPECT_EQ(PersistentDataStorage::LocalCache().PendingGameLogs->size(), 1u) << "kept for later";
  for (int tab : {2, 0}) {
    screen->OnStatButton(tab);
    stage.Wait(0.8f);
    EXPECT_TRUE(Shown(screen->_offlineMessage));
    EXPECT_FALSE(Shown(screen->_miniGameStatsContainer->Owner()));
  }
  Shoot("offline");
}

TEST_P(StatsScreenServer, APlayerWithoutGamesSeesTheBoardsButNoStatistics) {
  stage.OtherPlayer(kOthers[0], {ServerStage::VizoRevovLog(300, 7, 0, "o0")});
  ASSERT_TRUE(stage.LogIn());
  ASSERT_TRUE(Open(GameType::VizoRevov, StatsState::PlayHistory));
  EXPECT_EQ(screen->Availability(), Availability::NoDota);
  EXPECT_TRUE(Shown(screen->_offlineMessage));
  EXPECT_EQ(screen->_offlineMessage->GetComponentInChildren<engine::Label>(true)->Text(),
            stage.localization->GetString("stats_noDataAvailable"));
  Shoot("no-games");
  screen->OnStatButton(static_cast<int>(StatsState::Leaderboards));
  stage.Wait(0.8f);
  auto* boards = dynamic_cast<LeaderboardSubScreen*>(screen->Tab(StatsState::Leaderboards));
  ASSERT_NE(boards, nullptr);
  ASSERT_TRUE(stage.StepUntil([&] { return !boards->Loading(); }));
  EXPECT_FALSE(Shown(screen->_offlineMessage));
  EXPECT_TRUE(boards->Owner()->ActiveInHierarchy());
  EXPECT_EQ(boards->TopEntries().size(), 1u);
}

TEST_P(StatsScreenServer, AFreeBuildGuestIsAskedToMakeAnAccountOnEveryTab) {
  const BuildType saved = LocalCache::BuildType;
  LocalCache::BuildType = BuildType::F2P;
  ASSERT_TRUE(stage.LogIn());
  ASSERT_TRUE(Open(GameType::VizoRevov, StatsState::PlayerStats));
  EXPECT_EQ(screen->Availability(), Availability::F2PPendingAccount);
  for (int tab : {0, 2}) {
    screen->OnStatButton(tab);
    stage.Wait(0.8f);
    EXPECT_TRUE(Shown(screen->_joinButton));
    EXPECT_FALSE(Shown(screen->_offlineMessage));
    EXPECT_FALSE(Shown(screen->_miniGameStatsContainer->Owner()));
  }
  Shoot("join");
  LocalCache::BuildType = saved;
}

// Vuz Ov Iz Iver games a bot plays on the game screen, on three days: the history, the three
// pages in every time frame, and the daily board.
TEST_P(StatsScreenServer, VuzOvIzIverShowsItsHistoryPagesAndBoard) {
  // The bot plays in worlds of their own, which take the string tables' singleton with them.
  const int daysAgo[] = {9, 1, 0};
  std::vector<std::string> logs;
  for (int i = 0; i < 3; ++i) {
    auto log = voi_test::PlayBotGame({5 + i, 2 + daysAgo[i] % 3, 1, 0});
    ASSERT_TRUE(log);
    logs.push_back(log->Serialize());
  }
  stage.localization = stage.world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  stage.localization->SetLanguage(GetParam().locale);
  engine::TemplateRegistry::Of(stage.world)
      .Register(MiniGames::GetMiniGameData(GameType::VuzOvIzIver)->GameScreen,
                [](engine::World& w, engine::SceneObject* parent) { return engine::CreateUIObject(w, "Game", parent); });

  auto* data = stage.world.CreateObject("VuzOvIzIverData")->AddComponent<VuzOvIzIverData>();
  data->_graphLayouts = StatsGraphLayouts::ShippedGraphLayouts(GameType::VuzOvIzIver);
  data->NQInitialize();
  ASSERT_TRUE(stage.LogIn());
  for (int i = 0; i < 3; ++i) {
    stage.now = testing_support::kServerNoon - daysAgo[i] * kDay;
    stage.hub->AddPendingGameLog(logs[i]);
    int sent = -1;
    stage.hub->SubmitPendingData([&](int k) { sent = k; }, [&] { sent = -2; });
    ASSERT_TRUE(stage.StepUntil([&] { return sent != -1; }));
    ASSERT_EQ(sent, 1);
  }
  stage.now = testing_support::kServerNoon;

  ASSERT_TRUE(Open(GameType::VuzOvIzIver, StatsState::PlayHistory));
  EXPECT_EQ(screen->Availability(), Availability::DataAvailable);
  auto* history = dynamic_cast<PlayHistorySubScreen*>(screen->Tab(StatsState::PlayHistory));
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->Entries().size(), 3u);
  Shoot("vuzoviziver-history");

  screen->OnStatButton(static_cast<int>(StatsState::PlayerStats));
  stage.Wait(1.0f);
  auto* tab = dynamic_cast<PlayerStatsSubScreen*>(screen->Tab(StatsState::PlayerStats));
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(tab->PageCount(), 3);
  // The recent games; the days with games in the last week and month; March and February.
  const int withGames[] = {3, 2, 3, 2};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(NonZero(tab->Data().HistoryGraphValues.at(k)), withGames[k]) << k;
  for (int page = 0; page < 3; ++page) {
    tab->_horizontalScroll->SetCurrentPage(page, false);
    stage.Wait(0.2f);
    EXPECT_FALSE(tab->Page(page)->DataPoints().empty()) << page;
    if (page == 1) Shoot("vuzoviziver-bars");
  }

  screen->OnStatButton(static_cast<int>(StatsState::Leaderboards));
  stage.Wait(0.5f);
  auto* boards = dynamic_cast<LeaderboardSubScreen*>(screen->Tab(StatsState::Leaderboards));
  ASSERT_NE(boards, nullptr);
  ASSERT_TRUE(stage.StepUntil([&] { return !boards->Loading() && boards->IsInitialized(); }));
  EXPECT_EQ(boards->TopEntries().size(), 1u);
  EXPECT_EQ(screen->Availability(), Availability::DataAvailable);
}

// Zudorovod Iviz has no statistics component in the app yet: the screen asks for nothing and
// keeps waiting, as it does for any game without one.
TEST_P(StatsScreenServer, AGameWithoutItsStatisticsComponentShowsNoTab) {
  ASSERT_TRUE(stage.LogIn());
  EXPECT_FALSE(Open(GameType::ZudorovodIviz, StatsState::PlayHistory, 1.0));
  EXPECT_EQ(screen->Tab(StatsState::PlayHistory), nullptr);
  EXPECT_FALSE(Shown(screen->_offlineMessage));
}

INSTANTIATE_TEST_SUITE_P(Locales, StatsScreenServer,
                         ::testing::Values(Locale{SupportedLocales::English, "en"},
                                           Locale{SupportedLocales::French, "fr"}),
                         [](const auto& info) { return std::string(info.param.code); });

// Two games today: the recent games' best is the better game; the week, month and year plot
// daily (monthly) averages, so their best is the best day's (month's) average and says so.
TEST_P(StatsScreenServer, EachTimeFramesBestSaysWhatItIsTheBestOf) {
  ASSERT_TRUE(stage.LogIn());
  std::vector<float> scores;
  for (uint64_t seed : {11u, 12u}) {
    std::shared_ptr<VizoRevov::GameLog> game = vr_test::PlaySession({seed, 6 + static_cast<int>(seed % 5), 0, false, 10});
    scores.push_back(static_cast<float>(game->TotalScore()));
    stage.hub->AddPendingGameLog(game->Serialize());
    int sent = -1;
    stage.hub->SubmitPendingData([&](int k) { sent = k; }, [&] { sent = -2; });
    ASSERT_TRUE(stage.StepUntil([&] { return sent != -1; }));
    ASSERT_EQ(sent, 1);
  }
  ASSERT_NE(scores[0], scores[1]);
  const float best = std::max(scores[0], scores[1]);
  const float day = (scores[0] + scores[1]) / 2;
  ASSERT_TRUE(Open(GameType::VizoRevov, StatsState::PlayerStats));
  auto* tab = dynamic_cast<PlayerStatsSubScreen*>(screen->Tab(StatsState::PlayerStats));
  ASSERT_NE(tab, nullptr);
  stage.Wait(2.0f);
  const struct {
    float value;
    const char* caption;
  } expected[] = {{best, "graph_names_high"}, {day, "graph_names_high_day"},
                  {day, "graph_names_high_day"}, {day, "graph_names_high_month"}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("time frame " + std::to_string(k));
    ASSERT_EQ(tab->GetCurrentTimeFrame(), k);
    StatsGraph* line = tab->Page(0);
    EXPECT_FLOAT_EQ(line->HighPoint(), expected[k].value);
    EXPECT_EQ(line->_highScoreLabel->TextLabel()->Text(), engine::Format("{0:N0}", std::trunc(expected[k].value)));
    EXPECT_EQ(line->_highScoreHeaderLabel->Text(), stage.localization->GetString(expected[k].caption));
    if (k == 1) Shoot("line-week");
    tab->OnGraphTimeframeButton();
    stage.Wait(3.0f);  // the header counts up to its figure
  }
}
