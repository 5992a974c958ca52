// The player-stats tab: its pages, the series each page takes per game, the two time frames and
// their switch, page changes, and a game without statistics.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/home/home_templates.h"
#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/stats/graph_layouts.h"
#include "app/stats/player_stats.h"
#include "app/stats/stats_stage.h"
#include "data/minigame_data_base.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"

using testing_support::StatsStage;
using GameType = MiniGames::GameType;
using Line = PlayerStatsSubScreen::LineGraphTimeframeKeys;
using Bar = PlayerStatsSubScreen::BarGraphTimeFrameKeys;

namespace {

// Series whose values say where they come from: 1000 × series + 100 × time frame + point.
// Series: 1 history, 2 bar one, 3 bar two, 4 bar three, 5 the single figures.
struct MarkedStats : StatsDataBase {
  std::string GetHighScore() const override { return "0"; }
  static std::vector<float> Series(int series, int timeFrame) {
    const float base = 1000.0f * series + 100.0f * timeFrame;
    return {base + 1, base + 2, base + 3};
  }
  void InitializeGraphData(StatsGraphData& d) const override {
    for (int k = 0; k < 4; ++k) {
      d.HistoryGraphValues[k] = Series(1, k);
      d.BarGraphOneValues[k] = Series(2, k);
      d.BarGraphTwoValues[k] = Series(3, k);
      d.BarGraphThreeValues[k] = Series(4, k);
      for (auto* names : {&d.HistoryGraphNames, &d.BarGraphOneNames, &d.BarGraphTwoNames,
                          &d.BarGraphThreeNames})
        (*names)[k] = {"a", "b", "c"};
    }
    d.MiscValues = Series(5, 0);
    d.MiscNames = {"x", "y", "z"};
  }
  float GetLineGraphAverage(int timeFrame) const override { return 50.0f + timeFrame; }
  int GetAllTimeNumberGamesPlayed() const override { return 3; }
};

struct PlayerStatsFixture : ::testing::Test {
  StatsStage stage;
  MinigameDataBase* data = nullptr;

  PlayerStatsFixture() {
    RegisterHomeTemplates(engine::TemplateRegistry::Of(stage.world));
    StatsTemplates::RegisterPlayerStatsTemplates(stage.world);
    engine::AudioToolkit::Instance().ClearPlayLog();
  }
  // The game's statistics component, with the shipped pages and (optionally) statistics.
  void Game(GameType game, bool withStats = true) {
    data = stage.world.CreateObject("Stats")->AddComponent<MinigameDataBase>();
    data->GameType = game;
    data->_graphLayouts = StatsGraphLayouts::ShippedGraphLayouts(game);
    if (withStats) data->Stats = std::make_shared<MarkedStats>();
    data->NQInitialize();
    stage.Game(game);
  }
  PlayerStatsSubScreen* Tab() {
    auto* tab = stage.Make<PlayerStatsSubScreen>(StatsTemplates::kPlayerStatsTab,
                                                 stage.Holder({1080, 1300}));
    stage.pump.Frames(2);
    return tab;
  }
  static std::vector<float> Values(const StatsGraph* graph) {
    std::vector<float> values;
    for (const auto& p : graph->DataPoints()) values.push_back(p.Value);
    return values;
  }
  static std::string Title(PlayerStatsSubScreen* tab) { return tab->_stateNameText->Text(); }
  static std::string TimeFrameText(PlayerStatsSubScreen* tab) { return tab->_timeframeText->Text(); }
  static int MarkerShown(PlayerStatsSubScreen* tab) {
    const auto& dots = tab->_timeFrame->_timeFrameOneDots;
    for (size_t i = 0; i < dots.size(); ++i)
      if (dots[i]->ActiveSelf()) return static_cast<int>(i);
    return -1;
  }
  void Press(PlayerStatsSubScreen* tab) { tab->OnGraphTimeframeButton(); }
};

}  // namespace

TEST_F(PlayerStatsFixture, BuildsAPagePerLayoutAnEndCopyAndADotPerPage) {
  struct Case {
    GameType game;
    int pages;
  } cases[] = {{GameType::VizoRevov, 5}, {GameType::ZudorovodIviz, 3}, {GameType::VuzOvIzIver, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::NameOf(c.game));
    Game(c.game);
    PlayerStatsSubScreen* tab = Tab();
    EXPECT_TRUE(tab->IsInitialized());
    ASSERT_EQ(tab->PageCount(), c.pages);
    ASSERT_NE(tab->EndCopy(), nullptr);
    EXPECT_EQ(tab->_horizontalScroll->Count(), c.pages + 1);
    EXPECT_EQ(tab->_footerSequencedContainer->Owner()->ChildCount(), c.pages);
    // The end copy shares page 0's layout and shows what it shows.
    EXPECT_EQ(tab->EndCopy()->Layout(), tab->Page(0)->Layout());
    EXPECT_EQ(Values(tab->EndCopy()), Values(tab->Page(0)));
    // A fresh tab: page 0 on the line graph's recent games, the others on all time.
    EXPECT_EQ(tab->CurrentPageIndex(), 0);
    EXPECT_EQ(tab->LineTimeFrame(), Line::graph_timeframes_recent_games);
    EXPECT_EQ(tab->BarTimeFrame(), Bar::graph_timeframes_all_time);
    EXPECT_EQ(Values(tab->Page(0)), MarkedStats::Series(1, 0));
    EXPECT_EQ(TimeFrameText(tab), "Recent games");
    EXPECT_EQ(Title(tab), "Scores");
    EXPECT_EQ(tab->_statsText->Text(), "Statistics");
    EXPECT_FLOAT_EQ(tab->Page(0)->AveragePoint(), 50);
    stage.world.Destroy(tab->Owner()->Parent());
    stage.world.Destroy(data->Owner());
    stage.pump.Frames(1);
  }
}

TEST_F(PlayerStatsFixture, EachPageTakesItsGamesSeries) {
  // After moving to the page, on the bar time frame 3 (all time); -1: no series (empty page).
  struct Case {
    GameType game;
    int page;
    int series;
    bool percent;
    int decimals;
  } cases[] = {
      {GameType::VizoRevov, 1, 2, false, 0},     {GameType::VizoRevov, 2, 3, true, 0},
      {GameType::VizoRevov, 3, 4, true, 1},      {GameType::VizoRevov, 4, 5, false, 0},
      {GameType::ZudorovodIviz, 1, 2, true, 0},  {GameType::ZudorovodIviz, 2, 5, false, 0},
      {GameType::VuzOvIzIver, 1, 2, false, 0},   {GameType::VuzOvIzIver, 2, 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::NameOf(c.game) + " page " + std::to_string(c.page));
    Game(c.game);
    PlayerStatsSubScreen* tab = Tab();
    tab->OnPageChanged(c.page);
    const StatsGraph* graph = tab->Page(c.page);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(Values(graph), MarkedStats::Series(c.series, c.series == 5 ? 0 : 3));
    EXPECT_EQ(graph->IsPercentValue(), c.percent);
    EXPECT_EQ(graph->DecimalPlaces(), c.decimals);
    stage.world.Destroy(tab->Owner()->Parent());
    stage.world.Destroy(data->Owner());
    stage.pump.Frames(1);
  }
}

TEST_F(PlayerStatsFixture, TheSwitchCyclesTheTimeFramesOfThePagesKind) {
  Game(GameType::VizoRevov);
  PlayerStatsSubScreen* tab = Tab();
  const char* lineTexts[] = {"Last week", "Last month", "Last year", "Recent games"};
  for (int press = 0; press < 4; ++press) {
    Press(tab);
    EXPECT_TRUE(tab->TimeframeChangeActive());
    stage.Settle(0.6f);  // hidden, then the next time frame shows
    const int k = (press + 1) % 4;
    EXPECT_EQ(static_cast<int>(tab->LineTimeFrame()), k);
    EXPECT_EQ(TimeFrameText(tab), lineTexts[press]);
    EXPECT_EQ(Values(tab->Page(0)), MarkedStats::Series(1, k));
    EXPECT_EQ(Values(tab->EndCopy()), MarkedStats::Series(1, k));
    EXPECT_FLOAT_EQ(tab->Page(0)->AveragePoint(), 50.0f + k);
    EXPECT_EQ(MarkerShown(tab), k);
    stage.Settle(0.6f);
    EXPECT_FALSE(tab->TimeframeChangeActive());
  }
  // A bar page keeps its own time frame: it starts on all time and goes on to the last day.
  Press(tab);
  stage.Settle(1.2f);
  tab->OnPageChanged(1);
  EXPECT_EQ(TimeFrameText(tab), "All time");
  EXPECT_EQ(MarkerShown(tab), 3);
  Press(tab);
  stage.Settle(1.2f);
  EXPECT_EQ(tab->BarTimeFrame(), Bar::graph_timeframes_last_day);
  EXPECT_EQ(TimeFrameText(tab), "Last day");
  EXPECT_EQ(Values(tab->Page(1)), MarkedStats::Series(2, 0));
  EXPECT_EQ(tab->LineTimeFrame(), Line::graph_timeframes_last_week);  // untouched
  // Back on page 0 the line's time frame shows again.
  tab->OnPageChanged(0);
  EXPECT_EQ(TimeFrameText(tab), "Last week");
  EXPECT_EQ(MarkerShown(tab), 1);
}

TEST_F(PlayerStatsFixture, APressDuringTheHideAdvancesAtOnceAndASwipeStopsTheChange) {
  Game(GameType::VizoRevov);
  PlayerStatsSubScreen* tab = Tab();
  Press(tab);
  stage.Settle(0.2f);
  EXPECT_EQ(tab->LineTimeFrame(), Line::graph_timeframes_recent_games);  // still hiding
  Press(tab);  // skips the hide and the wait
  EXPECT_EQ(tab->LineTimeFrame(), Line::graph_timeframes_last_week);
  stage.Settle(0.2f);
  EXPECT_TRUE(tab->TimeframeChangeActive());
  stage.Settle(0.5f);
  EXPECT_FALSE(tab->TimeframeChangeActive());

  // A swipe in the middle of a change stops it; the flag stays, so the next press goes on at once.
  Press(tab);
  stage.Settle(0.1f);
  tab->OnPageChanged(2);
  stage.Settle(1.0f);
  EXPECT_TRUE(tab->TimeframeChangeActive());
  EXPECT_EQ(tab->BarTimeFrame(), Bar::graph_timeframes_all_time);
  Press(tab);
  EXPECT_EQ(tab->BarTimeFrame(), Bar::graph_timeframes_last_day);
  EXPECT_EQ(Values(tab->Page(2)), MarkedStats::Series(3, 0));
}

TEST_F(PlayerStatsFixture, PageChangesSetTitleSwitchAndDots) {
  Game(GameType::VizoRevov);
  PlayerStatsSubScreen* tab = Tab();
  const auto dot = [&](int i) { return tab->_footerSequencedContainer->Owner()->Child(i); };
  struct Case {
    int page;
    const char* title;
    bool timeFrame;
  } cases[] = {{1, "Streaks", true}, {4, "All-time figures", false}, {2, "Hand quality", true},
               {0, "Scores", true}};
  for (const Case& c : cases) {
    engine::AudioToolkit::Instance().ClearPlayLog();
    tab->OnPageChanged(c.page);
    EXPECT_EQ(Title(tab), c.title);
    EXPECT_EQ(tab->_timeFrame->Owner()->ActiveSelf(), c.timeFrame) << c.title;
    EXPECT_EQ(tab->CurrentPageIndex(), c.page);
    EXPECT_GT(engine::AudioToolkit::Instance().CountPlays("NQ_Larkmoor_Menu_Swipe"), 0);
  }
  ASSERT_NE(dot(0), nullptr);
  // The same page again: nothing.
  engine::AudioToolkit::Instance().ClearPlayLog();
  tab->OnPageChanged(0);
  EXPECT_EQ(engine::AudioToolkit::Instance().CountPlays("NQ_Larkmoor_Menu_Swipe"), 0);
  // The pager's end copy is reported as page 0.
  tab->OnPageChanged(1);
  tab->_horizontalScroll->SetCurrentPage(tab->PageCount(), false);
  EXPECT_EQ(tab->CurrentPageIndex(), 0);
}

TEST_F(PlayerStatsFixture, WithoutStatisticsNothingIsBuilt) {
  Game(GameType::VizoRevov, false);
  PlayerStatsSubScreen* tab = Tab();
  EXPECT_FALSE(tab->IsInitialized());
  EXPECT_EQ(tab->PageCount(), 0);
  EXPECT_EQ(tab->_horizontalScroll->Count(), 0);
  tab->OnGraphTimeframeButton();  // nothing to show: no crash
  stage.Settle(1.2f);
  tab->ShowScreen();
  EXPECT_TRUE(tab->Owner()->ActiveSelf());
}
