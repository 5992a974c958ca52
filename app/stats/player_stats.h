#pragma once
// The statistics screen's player-stats tab: the current game's graph pages in a swipeable pager
// (the score line first, then the game's bar and list pages), a page title, a time-frame switch
// and one footer indicator per page.
//
// - When created (with statistics): the statistics fill the graph series; one page per layout
//   of the game (a copy of the game's list, shared by a page and the pager's end copy of page
//   0), the end copy, the indicators; every page gets its series; the tab counts as built.
//   Without statistics nothing is built.
// - When first enabled the pager jumps to page 0, which shows it.
// - Two time frames: the line pages' (`LineGraphTimeframeKeys`, 0 recent games at first) and the
//   other pages' (`BarGraphTimeFrameKeys`, 3 all time at first). The current one is the one of
//   the current page's kind; its lower-cased name is the label's key.
// - Series of a page (`SetupGraphData`), for the current time frame k:
//     page 0: the score history [k] and its average (the end copy the same);
//     page 1: bar graph one [k] (percent for Zudorovod Iviz);
//     page 2: Vizo Revov bar graph two [k] in percent; the others the single figures;
//     page 3: Vizo Revov bar graph three [k] in percent with 1 decimal;
//     page 4: Vizo Revov the single figures; other pages get nothing.
// - `OnPageChanged(page)`: the swipe sound; a running time-frame change stops; the page shown
//   before hides its data and its indicator is deselected; the new page gets its series, title
//   and time-frame switch (shown when its layout asks), its indicator selected in the game's
//   colour, the page animation, and shows its data.
// - `OnGraphTimeframeButton`: the current graph hides, 0.5 s later the next time frame (mod 4)
//   shows, and 0.5 s after that the change ends; a press during a change skips the hide and the
//   wait and goes on at once.
// - A change of the screen size shows the current page's data again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/stats/stats_graph.h"
#include "app/stats/stats_sub_screen.h"
#include "data/minigame_data_base.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/data/enum_table.h"
#include "engine/ui/label.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_container.h"

class HorizontalScrollLayout;
class PageIndicator;

class PlayerStatsSubScreen : public StatsScreenSubScreen {
 public:
  using GraphData = StatsGraphData;
  enum class LineGraphTimeframeKeys : int32_t {
    graph_timeframes_recent_games = 0,
    graph_timeframes_last_week = 1,
    graph_timeframes_last_month = 2,
    graph_timeframes_last_year = 3,
  };
  enum class BarGraphTimeFrameKeys : int32_t {
    graph_timeframes_last_day = 0,
    graph_timeframes_last_week = 1,
    graph_timeframes_last_month = 2,
    graph_timeframes_all_time = 3,
  };

  // --- editor data
  std::vector<std::string> _graphPrefabs;  // template per StatsGraphLayout::GraphType
  engine::Handle<SequencedContainer> _graphContainer;
  std::string _footerPageIndicatorPrefab;
  engine::Handle<SequencedContainer> _footerSequencedContainer;
  engine::Handle<StatsTimeFrameController> _timeFrame;
  engine::Handle<engine::Label> _timeframeText;
  float _changeTimeframeAnimationDelay = 0.5f;
  int32_t _lineGraphIndex = 0;  // not read
  engine::Handle<engine::Label> _statsText;
  engine::Handle<engine::Label> _stateNameText;
  engine::Handle<HorizontalScrollLayout> _horizontalScroll;
  engine::Handle<SequenceHandler> _onPageChangedSequence;
  // The band at the top of the pages that the time-frame switch lies over: a page with a time
  // frame keeps it free, one without uses it.
  float _timeFrameBand = 0;

  void OnGraphTimeframeButton();
  void OnPageChanged(int page);
  void OnScreenSizeChanged();
  int32_t GetCurrentTimeFrame() const;
  void ChangeTimeframeSelection(int32_t timeFrame);
  void UpdateTimeFrameValue();
  void SetupGraphData(int page);

  int CurrentPageIndex() const { return _currentPageIndex; }
  bool TimeframeChangeActive() const { return _timeframeChangeActive; }
  StatsGraph* Page(int index) const;
  StatsGraph* EndCopy() const { return _spawnedEndGraph.Get(); }
  int PageCount() const { return static_cast<int>(_spawnedGraphs.size()); }
  const GraphData& Data() const { return _graphData; }
  LineGraphTimeframeKeys LineTimeFrame() const { return _currentLineGraphTimeFrame; }
  BarGraphTimeFrameKeys BarTimeFrame() const { return _currentBarGraphTimeFrame; }

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  bool IsLinePage(int page) const;
  engine::Routine TimeframeChangeRoutine(bool hideFirst);
  void HideCurrent();
  void ShowCurrent();

  std::vector<std::shared_ptr<StatsGraphLayout>> _graphLayouts;
  MiniGames::GameType _game = MiniGames::GameType::none;
  LineGraphTimeframeKeys _currentLineGraphTimeFrame = LineGraphTimeframeKeys::graph_timeframes_recent_games;
  BarGraphTimeFrameKeys _currentBarGraphTimeFrame = BarGraphTimeFrameKeys::graph_timeframes_all_time;
  int _currentPageIndex = -1;
  std::vector<engine::Handle<StatsGraph>> _spawnedGraphs;
  engine::Handle<StatsGraph> _spawnedEndGraph;
  std::vector<engine::Handle<PageIndicator>> _pageIndicators;
  engine::Handle<MinigameDataBase> _gameData;
  std::shared_ptr<StatsDataBase> _stats;
  GraphData _graphData;
  engine::RoutineHandle _timeframeChangeRoutine;
  bool _timeframeChangeActive = false;
  bool _enabledOnce = false;
  engine::EventToken _pageToken = 0;
  engine::EventToken _sizeToken = 0;
};

ENGINE_ENUM(PlayerStatsSubScreen::LineGraphTimeframeKeys, "PlayerStatsSubScreen+LineGraphTimeframeKeys",
            graph_timeframes_recent_games, graph_timeframes_last_week, graph_timeframes_last_month,
            graph_timeframes_last_year)
ENGINE_ENUM(PlayerStatsSubScreen::BarGraphTimeFrameKeys, "PlayerStatsSubScreen+BarGraphTimeFrameKeys",
            graph_timeframes_last_day, graph_timeframes_last_week, graph_timeframes_last_month,
            graph_timeframes_all_time)
