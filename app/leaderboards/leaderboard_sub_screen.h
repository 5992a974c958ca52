#pragma once
// The statistics screen's leaderboards tab: for the current game and a reset period, the three
// best players and the players ranked around the signed-in player, whose own row is highlighted
// and scrolled into view. The period button cycles Daily, Weekly, All time.
//
// - When created: the account id; a load for `_currentPeriod` (Daily); the period label and
//   markers.
// - Load (`PopulateFromProvider`): the current game's first leaderboard of the period; the top
//   (at most 3 records) and the records around the player (at most 100) are asked for together;
//   the spinner shows. A game without a leaderboard for the period fails the load at once.
// - Answers, in either order: the second one of a load joins both lists (`LeaderboardJoin::
//   AroundPlayer`) and displays them, or, when either failed, hides the spinner and calls
//   `OnLeaderboardLoadFailure` (the statistics screen goes offline). The answers of an earlier
//   load (a period pressed again before they came) are ignored, and so is any answer once the
//   tab is gone.
// - Display: the top rows show the top records (rows beyond them hidden) and play; the rows
//   around the player show the joined records (rows made as needed, extra ones hidden); the mark
//   between the two lists shows only when both have rows; a board without any row shows the
//   empty message ("stats_noDataAvailable") in their place (hidden while a load runs); the
//   view centres the player's row; the rows play their animation (on the tab's first display
//   they are shown at once); the tab counts as built.
// - `OnPeriodChanged`: the next period, a load, the markers; the label follows with the data.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/leaderboards/leaderboard_item.h"
#include "app/leaderboards/leaderboard_join.h"
#include "app/stats/stats_sub_screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_container.h"

class LoadingSpinnerController;

class LeaderboardSubScreen : public StatsScreenSubScreen {
 public:
  static constexpr int32_t kTopRecords = 3;
  static constexpr int32_t kProximalRecords = 100;

  // --- editor data
  engine::Handle<SequencedContainer> _topLeaderboardContainer;
  std::string _leaderboardItemPrefab;  // template path of a row around the player
  engine::Handle<SequencedContainer> _proximalLeaderboardContainer;
  engine::Handle<engine::RectTransform> _maskTransform;  // not read
  engine::Handle<engine::ScrollRect> _scrollRect;
  engine::Handle<engine::SceneObject> _spinnerHolder;
  engine::Handle<LoadingSpinnerController> _loadSpinner;  // link "UI_LoadSpinner"
  engine::Handle<StatsTimeFrameController> _timeFrameButton;
  engine::Handle<engine::CanvasGroup> _entriesCanvas;
  std::vector<engine::Handle<LeaderboardItem>> _topLeaderboardItems;
  std::vector<engine::Handle<LeaderboardItem>> _proximalLeaderboardItems;
  engine::Handle<engine::Label> _currentPeriodText;
  engine::Handle<engine::SceneObject> _gapMarker;  // between the lists, shown when both have rows
  engine::Handle<engine::SceneObject> _emptyMessage;  // shown when neither list has a row

  LeaderboardPeriod _currentPeriod = LeaderboardPeriod::Daily;
  std::function<void()> OnLeaderboardLoadFailure;

  void OnPeriodChanged();
  void PopulateFromProvider(LeaderboardPeriod period);
  void DisplayData();
  void SetLeaderBoardScrollPositionToLocalPlayer();
  void SnapTo(engine::RectTransform* row);

  bool Loading() const { return _waitingForTop || _waitingForProximal; }
  bool IsReady() const override;
  const LeaderboardJoin::Entries& TopEntries() const { return _topLeaderboardEntries; }
  const LeaderboardJoin::Entries& ProximalEntries() const { return _proximalLeaderboardEntries; }

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  enum class Part { Top, Proximal };
  void Answer(int32_t load, Part part, const LeaderboardJoin::Entries* records,
              const std::string& failure);
  void ShowSpinner(bool show);
  void ShowPeriodLabel();

  bool _waitingForTop = false;
  bool _waitingForProximal = false;
  bool _topFailed = false;
  bool _proximalFailed = false;
  int32_t _load = 0;  // the load whose answers count
  bool _displayedOnce = false;
  LeaderboardJoin::Entries _topLeaderboardEntries;
  LeaderboardJoin::Entries _proximalLeaderboardEntries;
  std::string _playerId;
  engine::Handle<engine::RectTransform> _leaderboardContainerRect;
};

// The app's shared spinner (link "UI_LoadSpinner", looked up into `spinner` on first need) at
// scale 0.5 at `holder` while a leaderboard loads; hidden again with `show` false. A holder that
// is not on screen (the results screen keeps its board off during the celebrations) shows none.
// The spinner is shown for `view`: a view that goes while it loads takes it along
// (`ReleaseLeaderboardSpinner` from its `OnDestroyed`).
void ShowLeaderboardSpinner(engine::Handle<LoadingSpinnerController>& spinner, engine::SceneObject* holder,
                            bool show, const engine::Object& view);
void ReleaseLeaderboardSpinner(engine::Handle<LoadingSpinnerController>& spinner, const engine::Object& view);

// The current game's first leaderboard whose reset period is `period`, or null.
const MiniGames::Leaderboard* FindLeaderboard(MiniGames::GameType game, LeaderboardPeriod period);
// The localized label of a period ("leaderboard_daily"...).
std::string PeriodLabel(LeaderboardPeriod period);
// The period after `period`: Daily, Weekly, All time, Daily...
LeaderboardPeriod NextPeriod(LeaderboardPeriod period);
