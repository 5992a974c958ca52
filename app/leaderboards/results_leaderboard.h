#pragma once
// The results screen's compact leaderboard for the game just played: the board's leader and a
// few players ranked around the player, for a reset period the player can cycle.
//
// - `Init(game, score, onLoaded)`: the completion becomes `onLoaded` followed by `ShowContent`
//   (both with the same flag); the account id is read; the current period (Daily) loads.
// - Load: the shared spinner shows at `_spinnerPositionObj` (while the board is on screen); with a leaderboard of the game for the
//   period and a signed-in player, the top (1 record) and the records around the player (5)
//   are asked for together; otherwise the completion gets false at once.
// - Each load completes once: true when both answered and the board is joined
//   (`LeaderboardJoin::ResultsAroundPlayer`: the leader's record dropped, at most four kept)
//   and then displayed; false at the first failure. Answers of an earlier load (the period
//   pressed again meanwhile) and answers after the screen went are ignored.
// - `ShowContent(visible)`: in the free build only a named account sees the board; headers and
//   rows show exactly when visible; the spinner hides.
// - Display: the period label ("leaderboard_daily"...); the leader's row (made on first need,
//   with the player's own row after it, hidden); each record around the player in the next
//   pooled row, or in the player's row moved right after the rows before it; unused pooled rows
//   hidden; the rows play in. Ranks are the back end's positions + 1.
// It is the results screen's `ResultsLeaderboardBase` (its template there:
// `kResultsLeaderboardTemplate`, see leaderboard_templates.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/leaderboards/leaderboard_item.h"
#include "app/leaderboards/leaderboard_join.h"
#include "app/results/results_screen.h"
#include "app/stats/stats_sub_screen.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/localization/localizer.h"
#include "ui/minigames/mini_games.h"
#include "ui/sequence/sequenced_container.h"

class ResultsScreenLeaderBoardController : public ResultsLeaderboardBase {
 public:
  static constexpr size_t ProximalEntriesToDisplay = 4;
  static constexpr int32_t kTopRecords = 1;
  static constexpr int32_t kProximalRecords = 5;

  // --- editor data
  engine::Handle<engine::SceneObject> _spinnerPositionObj;
  engine::Handle<LoadingSpinnerController> _loadSpinner;  // link "UI_LoadSpinner"
  engine::Handle<engine::SceneObject> _headers;
  std::string _leaderboardItemPrefab;        // template path: another player's row
  std::string _playerLeaderboardItemPrefab;  // template path: the player's own row
  engine::Handle<SequencedContainer> _leaderboardContent;
  engine::Handle<Localizer> _currentPeriodText;
  engine::Handle<StatsTimeFrameController> _timeFrameButton;

  void Init(MiniGames::GameType gameType, float userScore,
            std::function<void(bool)> leaderboardLoadComplete) override;
  void OnPeriodChanged();
  void LoadLeaderboard(LeaderboardPeriod period);
  void ShowContent(bool visible);
  void DisplayData();
  // Rows shown while the board was switched off (the results screen keeps it off during the
  // celebrations) fade in when it is switched on.
  void OnEnabled() override;
  // Gone while loading: the spinner goes too.
  void OnDestroyed() override;

  LeaderboardPeriod CurrentPeriod() const { return _currentPeriod; }
  LeaderboardItem* TopItem() const { return _topLeaderboardItem.Get(); }
  LeaderboardItem* PlayerItem() const { return _playerLeaderboardItem.Get(); }
  const std::vector<engine::Handle<LeaderboardItem>>& PooledItems() const {
    return _leaderBoardItems;
  }
  const LeaderboardJoin::Entries& ProximalEntries() const { return _proximalLeaderboardEntries; }

 private:
  enum class Part { Top, Proximal };
  void Answer(int32_t load, Part part, const LeaderboardJoin::Entries* records);
  void Complete(bool loaded);
  void ShowSpinner(bool show);

  engine::Handle<LeaderboardItem> _playerLeaderboardItem;
  engine::Handle<LeaderboardItem> _topLeaderboardItem;
  std::vector<engine::Handle<LeaderboardItem>> _leaderBoardItems;
  LeaderboardJoin::Entries _topLeaderboardEntries;
  LeaderboardJoin::Entries _proximalLeaderboardEntries;
  bool _isActive = false;
  LeaderboardPeriod _currentPeriod = LeaderboardPeriod::Daily;
  MiniGames::GameType _gameType = MiniGames::GameType::none;
  float _userCurrentScore = 0;
  std::string _playerId;
  bool _waitingForTop = false;
  bool _waitingForProximal = false;
  bool _completed = false;  // this load's completion was called
  bool _playWhenEnabled = false;
  int32_t _load = 0;
  std::function<void(bool)> _loadCompleteCallback;
};
