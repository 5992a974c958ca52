/*
 * Builds the pager's graph pages and keeps them fed with the series for the current page and time
 * frame. Creation copies the layouts, makes the graphs and indicators, subscribes to the pager and
 * feeds every page; the first enable then asks for page 0, and from there page changes drive the
 * display. The current page index selects which of the two stored time frames applies, so it has
 * to be updated before series are chosen. Feeding a graph and displaying it are separate steps.
 * Page 0 has a twin at the pager's end that is fed, hidden and shown along with it.
 */
#include "app/stats/player_stats.h"

#include <algorithm>

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "data/persistent_data_storage.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/bind.h"
#include "engine/text/letter_case.h"
#include "engine/ui/layout.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/screen/camera_and_canvas_values.h"

namespace {

using GameType = MiniGames::GameType;

// Empty series for keys with no data. They live at namespace scope because At returns a reference,
// which must outlive the call.
const std::vector<float> kNoValues;
const std::vector<std::string> kNoNames;

// Looks a key up without inserting it, as operator[] would. The result refers either to the map's
// own value or to the fallback, so a temporary must not be passed as the fallback and its result
// kept.
template <class M>
const typename M::mapped_type& At(const M& map, int32_t key, const typename M::mapped_type& none) {
  auto it = map.find(key);
  return it == map.end() ? none : it->second;
}

}  // namespace

// Any index outside the list, including the initial -1, gives null, and so does a page whose graph
// could not be made. Callers rely on this instead of checking the range themselves.
StatsGraph* PlayerStatsSubScreen::Page(int index) const {
  return index >= 0 && static_cast<size_t>(index) < _spawnedGraphs.size()
             ? _spawnedGraphs[index].Get()
             : nullptr;
}

bool PlayerStatsSubScreen::IsLinePage(int page) const {
  if (page < 0) page = 0;  // before the first page change, the pages follow page 0
  return static_cast<size_t>(page) < _graphLayouts.size() && _graphLayouts[page] &&
         _graphLayouts[page]->Type == StatsGraphLayout::GraphType::Line;
}

void PlayerStatsSubScreen::OnCreated() {
  LocalCache& cache = PersistentDataStorage::LocalCache();
  _gameData = cache.CurrentData;
  MinigameDataBase* data = _gameData.Get();
  _stats = data ? data->Stats : nullptr;
  // Leaving here skips SetInitialized, so OnEnabled does nothing either and the pager is never
  // asked for a page.
  if (!_stats) return;
  // The tab's own copy of the game's pages: rescaling writes into it, not into the game's list.
  for (const StatsGraphLayout& layout : data->GetGraphStatsLayouts())
    _graphLayouts.push_back(std::make_shared<StatsGraphLayout>(layout));
  _stats->InitializeGraphData(_graphData);
  _game = MiniGames::CurrentGame();

  HorizontalScrollLayout* pager = _horizontalScroll.Get();
  if (!pager) return;
  auto templateOf = [this](StatsGraphLayout::GraphType type) {
    const size_t i = static_cast<size_t>(type);
    // A graph type with no template in the list gives an empty path instead of reading past the
    // end.
    return i < _graphPrefabs.size() ? _graphPrefabs[i] : std::string();
  };
  auto clearOfSwitch = [this](StatsGraph* graph, const StatsGraphLayout& layout) {
    if (!graph || !layout.ShowTimeFrame) return;
    if (auto* column = graph->Owner()->GetComponent<engine::VerticalLayoutGroup>()) {
      engine::RectOffset padding = column->Padding();
      // Adds to the padding already set, so this must run once per graph; a second run would push
      // the content down by another band.
      padding.top += _timeFrameBand;
      column->SetPadding(padding);
    }
  };
  for (const auto& layout : _graphLayouts) {
    StatsGraph* graph = pager->AddElement<StatsGraph>(templateOf(layout->Type));
    clearOfSwitch(graph, *layout);
    if (graph) {
      if (SequencedContainer* container = _graphContainer.Get())
        container->RegisterElement(graph->Owner());
      graph->Initialize(layout);
    }
    // A null graph is stored too, so that a page number means the same entry in _spawnedGraphs,
    // _graphLayouts and _pageIndicators.
    _spawnedGraphs.push_back(graph);
  }
  // The end copy shares page 0's layout object, so a change to that layout reaches both. It is
  // held apart from _spawnedGraphs and therefore has no indicator and is not included in
  // PageCount.
  if (!_graphLayouts.empty()) {
    StatsGraph* end = pager->AddElement<StatsGraph>(templateOf(_graphLayouts.front()->Type));
    clearOfSwitch(end, *_graphLayouts.front());
    if (end) end->Initialize(_graphLayouts.front());
    _spawnedEndGraph = end;
  }
  if (SequencedContainer* footer = _footerSequencedContainer.Get())
    for (size_t i = 0; i < _graphLayouts.size(); ++i)
      _pageIndicators.push_back(footer->InstantiateElement<PageIndicator>(_footerPageIndicatorPrefab));

  if (CameraAndCanvasValues::Exists())
    _sizeToken = CameraAndCanvasValues::Instance()->OnScreenSizeChanged.AddBound(
        this, [this] { OnScreenSizeChanged(); });
  _pageToken = pager->OnPageChanged.AddBound(this, [this](int page) { OnPageChanged(page); });
  pager->BuildLayout();
  for (int i = 0; i < PageCount(); ++i) SetupGraphData(i);
  if (StatsTimeFrameController* markers = _timeFrame.Get())
    markers->OnUpdateTimeFrameButton(static_cast<int>(_currentLineGraphTimeFrame));
  SetInitialized(true);
}

void PlayerStatsSubScreen::OnEnabled() {
  // An enable that comes before the tab is built does not use up the one chance: the flag is set
  // only past this check.
  if (_enabledOnce || !IsInitialized()) return;
  _enabledOnce = true;
  // OnPageChanged ignores a change to the page it already holds; -1 makes sure that page 0 counts
  // as new.
  _currentPageIndex = -1;
  if (HorizontalScrollLayout* pager = _horizontalScroll.Get()) pager->SetCurrentPage(0, false);
  if (SequencedContainer* footer = _footerSequencedContainer.Get()) footer->PlayAnimation(nullptr);
}

// Both callbacks capture this object, so they are removed before it goes. The size token stays 0
// if there was nothing to subscribe to at creation.
void PlayerStatsSubScreen::OnDestroyed() {
  if (HorizontalScrollLayout* pager = _horizontalScroll.Get()) pager->OnPageChanged.Remove(_pageToken);
  if (_sizeToken && CameraAndCanvasValues::Exists())
    CameraAndCanvasValues::Instance()->OnScreenSizeChanged.Remove(_sizeToken);
}

int32_t PlayerStatsSubScreen::GetCurrentTimeFrame() const {
  return IsLinePage(_currentPageIndex) ? static_cast<int32_t>(_currentLineGraphTimeFrame)
                                       : static_cast<int32_t>(_currentBarGraphTimeFrame);
}

void PlayerStatsSubScreen::UpdateTimeFrameValue() {
  if (StatsTimeFrameController* markers = _timeFrame.Get())
    markers->OnUpdateTimeFrameButton(_currentPageIndex == 0 || _currentPageIndex < 0
                                         ? static_cast<int>(_currentLineGraphTimeFrame)
                                         : static_cast<int>(_currentBarGraphTimeFrame));
}

void PlayerStatsSubScreen::ChangeTimeframeSelection(int32_t timeFrame) {
  // Both enums run from 0 to 3, so one clamp serves either cast.
  timeFrame = std::clamp(timeFrame, 0, 3);
  std::string key;
  if (IsLinePage(_currentPageIndex)) {
    _currentLineGraphTimeFrame = static_cast<LineGraphTimeframeKeys>(timeFrame);
    key = engine::NameOf(_currentLineGraphTimeFrame);
  } else {
    _currentBarGraphTimeFrame = static_cast<BarGraphTimeFrameKeys>(timeFrame);
    key = engine::NameOf(_currentBarGraphTimeFrame);
  }
  if (engine::Label* label = _timeframeText.Get())
    label->SetText(LocalizationManager::TextOf(engine::ToLower(key)));
  // Only the series is replaced here; putting it on display is left to the caller, through
  // ShowCurrent. Before the first page change the index is -1, which SetupGraphData takes as page
  // 0.
  SetupGraphData(_currentPageIndex);
}

void PlayerStatsSubScreen::SetupGraphData(int page) {
  if (page < 0) page = 0;
  StatsGraph* graph = Page(page);
  if (!graph) return;
  // The key follows the current page, not the page argument. OnPageChanged therefore moves
  // _currentPageIndex first and feeds the new page afterwards, so that a bar page gets its bar
  // time frame.
  const int32_t key = GetCurrentTimeFrame();
  const GraphData& d = _graphData;
  const bool vizoRevov = _game == GameType::VizoRevov;
  auto feed = [&](const std::vector<float>& values, const std::vector<std::string>& names,
                  bool percent, int decimals) {
    graph->SetupDataPoints(values, names, percent, decimals);
  };
  switch (page) {
    case 0: {
      const auto& values = At(d.HistoryGraphValues, key, kNoValues);
      const auto& names = At(d.HistoryGraphNames, key, kNoNames);
      const float average = _stats ? _stats->GetLineGraphAverage(key) : 0;
      // Both graphs get the same points and average, so page 0 and its copy at the end look alike.
      // Without statistics the average is 0.
      for (StatsGraph* g : {graph, _spawnedEndGraph.Get()}) {
        if (!g) continue;
        g->SetupDataPoints(values, names, false, 0);
        g->SetGraphAverage(average);
      }
      return;
    }
    case 1:
      feed(At(d.BarGraphOneValues, key, kNoValues), At(d.BarGraphOneNames, key, kNoNames),
           _game == GameType::ZudorovodIviz, 0);
      return;
    case 2:
      if (vizoRevov)
        feed(At(d.BarGraphTwoValues, key, kNoValues), At(d.BarGraphTwoNames, key, kNoNames), true, 0);
      else
        feed(d.MiscValues, d.MiscNames, false, 0);
      return;
    case 3:
      if (vizoRevov)
        feed(At(d.BarGraphThreeValues, key, kNoValues), At(d.BarGraphThreeNames, key, kNoNames),
             true, 1);
      return;
    case 4:
      if (vizoRevov) feed(d.MiscValues, d.MiscNames, false, 0);
      return;
    default:
      return;  // no series for pages beyond the game's
  }
}

void PlayerStatsSubScreen::HideCurrent() {
  if (StatsGraph* g = Page(_currentPageIndex)) g->HideData();
  if (_currentPageIndex == 0)
    if (StatsGraph* end = _spawnedEndGraph.Get()) end->HideData();
}

void PlayerStatsSubScreen::ShowCurrent() {
  const int32_t key = GetCurrentTimeFrame();
  if (StatsGraph* g = Page(_currentPageIndex)) g->DisplayData(key);
  if (_currentPageIndex == 0)
    if (StatsGraph* end = _spawnedEndGraph.Get()) end->DisplayData(key);
}

void PlayerStatsSubScreen::OnPageChanged(int page) {
  if (page == _currentPageIndex) return;
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Swipe));
  // The routine reads the current page after its wait. Left running, it would advance the time
  // frame of the page just arrived at, not of the one where the button was pressed.
  StopRoutine(_timeframeChangeRoutine);
  if (Page(_currentPageIndex)) {
    // Must happen while _currentPageIndex still names the old page, since HideCurrent works from
    // it. On the first change the index is -1, Page gives null and there is nothing to hide.
    HideCurrent();
    if (static_cast<size_t>(_currentPageIndex) < _pageIndicators.size())
      if (PageIndicator* dot = _pageIndicators[_currentPageIndex].Get()) dot->SetDeselected();
  }
  _currentPageIndex = page;
  SetupGraphData(page);
  if (engine::Label* heading = _statsText.Get())
    heading->SetText(LocalizationManager::TextOf("grap_title_stats"));
  // A page with no layout leaves this null, which empties the title and switches the time-frame
  // control off.
  const StatsGraphLayout* layout =
      page >= 0 && static_cast<size_t>(page) < _graphLayouts.size() ? _graphLayouts[page].get()
                                                                    : nullptr;
  if (engine::Label* title = _stateNameText.Get())
    title->SetText(layout && !layout->StatName.empty() ? LocalizationManager::TextOf(layout->StatName)
                                                        : std::string());
  if (StatsTimeFrameController* markers = _timeFrame.Get())
    markers->Owner()->SetActive(layout && layout->ShowTimeFrame);
  if (page >= 0 && static_cast<size_t>(page) < _pageIndicators.size())
    if (PageIndicator* dot = _pageIndicators[page].Get()) {
      if (const MiniGames::MiniGameData* game = MiniGames::GetMiniGameData(_game))
        dot->SetTargetColor(game->Color);
      dot->SetSelected();
    }
  if (SequenceHandler* sequence = _onPageChangedSequence.Get()) sequence->PlaySequence();
  ShowCurrent();
  // The value passed is the one already in force, so the time frame does not move; the call brings
  // the label into line with the new page's kind. Going from line page 0 to a bar page with the
  // initial settings, it changes from recent games to all time.
  ChangeTimeframeSelection(GetCurrentTimeFrame());
  UpdateTimeFrameValue();
}

void PlayerStatsSubScreen::OnGraphTimeframeButton() {
  UpdateTimeFrameValue();
  if (_timeframeChangeActive) {
    StopRoutine(_timeframeChangeRoutine);
    UpdateTimeFrameValue();
  }
  // The flag is still set when a press interrupts a running change, since stopping the routine
  // here does not clear it. The new routine then gets false and skips the hide and the first wait,
  // because the graph was already told to hide.
  _timeframeChangeRoutine = StartRoutine(TimeframeChangeRoutine(!_timeframeChangeActive));
}

engine::Routine PlayerStatsSubScreen::TimeframeChangeRoutine(bool hideFirst) {
  if (hideFirst) {
    HideCurrent();
    _timeframeChangeActive = true;
    co_await engine::WaitSeconds{_changeTimeframeAnimationDelay};
  }
  // Steps through the four frames and wraps: the bar pages start at 3, and (3 + 1) % 4 gives 0,
  // the last day. The selection has to come before ShowCurrent, which displays the series fed by
  // it.
  ChangeTimeframeSelection((GetCurrentTimeFrame() + 1) % 4);
  UpdateTimeFrameValue();
  ShowCurrent();
  // The change counts as active through this second wait as well, so a press while the new graph
  // is coming in moves straight on to the next frame.
  co_await engine::WaitSeconds{_changeTimeframeAnimationDelay};
  _timeframeChangeActive = false;
}

void PlayerStatsSubScreen::OnScreenSizeChanged() {
  // The graph already holds its series, so it is only displayed again, not fed. Before the first
  // page change Page gives null and nothing happens.
  if (StatsGraph* g = Page(_currentPageIndex)) g->DisplayData(GetCurrentTimeFrame());
}
