/*
 * Loads one period's leaderboard for the results screen and shows the leader's row followed by the
 * rows around the player. Init must come first, as it sets the game, the account id and the
 * completion callback; it and each period press start a load. Both requests of a load report to
 * Answer, where one failure ends the load and two successes lead to the display. The load number
 * and the completed flag let a load finish at most once. Rows are reused from load to load, and
 * their animation waits for OnEnabled if the content isn't active yet.
 */
#include "app/leaderboards/results_leaderboard.h"

#include "app/leaderboards/leaderboard_sub_screen.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/core/ascii.h"
#include "engine/core/bind.h"
#include "engine/data/enum_table.h"
#include "engine/scene/templates.h"
#include "framework/zj_debug.h"

namespace {

// "leaderboard_" + the period's name with its first letter in lower case.
std::string PeriodKey(LeaderboardPeriod period) {
  std::string name = engine::NameOf(period);
  // Daily becomes "leaderboard_daily"; an empty name has no first letter to change.
  if (!name.empty()) name[0] = engine::AsciiLower(name[0]);
  return "leaderboard_" + name;
}

}  // namespace

void ResultsScreenLeaderBoardController::Init(MiniGames::GameType gameType, float userScore,
                                              std::function<void(bool)> leaderboardLoadComplete) {
  // Stored before the load starts, because a load without a board or login completes inside that
  // call. The caller hears the result first, then the content is shown or hidden; this happens
  // again for loads started by a period press.
  _loadCompleteCallback = [this, done = std::move(leaderboardLoadComplete)](bool loaded) {
    if (done) done(loaded);
    ShowContent(loaded);
  };
  _gameType = gameType;
  _userCurrentScore = userScore;
  _isActive = true;
  if (PersistentDataStorage::Exists())
    _playerId = PersistentDataStorage::Instance()->AccountId().value_or("");
  LoadLeaderboard(_currentPeriod);
  if (StatsTimeFrameController* markers = _timeFrameButton.Get())
    markers->OnUpdateTimeFrameButton(static_cast<int32_t>(_currentPeriod));
}

void ResultsScreenLeaderBoardController::OnPeriodChanged() {
  LoadLeaderboard(NextPeriod(_currentPeriod));
  // LoadLeaderboard has already moved _currentPeriod on, so the markers get the new period.
  if (StatsTimeFrameController* markers = _timeFrameButton.Get())
    markers->OnUpdateTimeFrameButton(static_cast<int32_t>(_currentPeriod));
}

void ResultsScreenLeaderBoardController::LoadLeaderboard(LeaderboardPeriod period) {
  // Each way a load completes ends in ShowContent, directly or through the callback from Init, and
  // that takes the spinner away again.
  ShowSpinner(true);
  _currentPeriod = period;
  _isActive = true;
  const int32_t load = ++_load;
  _completed = false;
  const MiniGames::Leaderboard* board = FindLeaderboard(_gameType, period);
  PersistentDataStorage* hub =
      PersistentDataStorage::Exists() ? PersistentDataStorage::Instance() : nullptr;
  // Nothing can be requested here, but the load still completes as not loaded, so the caller gets
  // its answer.
  if (!board || !hub || !hub->IsLoggedIn()) {
    _waitingForTop = _waitingForProximal = false;
    Complete(false);
    return;
  }
  _waitingForTop = _waitingForProximal = true;
  auto succeed = [this, load](Part part) {
    return engine::BindTo(this, [this, load, part](const LeaderboardResultData& data) {
      Answer(load, part, &data.Leaderboard);
    });
  };
  auto fail = [this, load](Part part) {
    return engine::BindTo(this, [this, load, part](const std::string& message) {
      ZJDebug::LogWarning("Results leaderboard: " + message);
      Answer(load, part, nullptr);
    });
  };
  hub->RetrieveRecords(board->ID, PersistentDataStorage::RecordGrouping::Top, succeed(Part::Top),
                       fail(Part::Top), kTopRecords);
  hub->RetrieveRecords(board->ID, PersistentDataStorage::RecordGrouping::Proximal,
                       succeed(Part::Proximal), fail(Part::Proximal), kProximalRecords);
}

// Takes both outcomes of a request; null records mean that it failed.
void ResultsScreenLeaderBoardController::Answer(int32_t load, Part part,
                                                const LeaderboardJoin::Entries* records) {
  // If the top request fails, the load is completed at once, and a proximal answer that arrives
  // later stops here.
  if (load != _load || _completed) return;
  bool& waiting = part == Part::Top ? _waitingForTop : _waitingForProximal;
  if (!waiting) return;
  if (!records) {
    // The mark stays: nothing joins for this load.
    Complete(false);
    return;
  }
  waiting = false;
  (part == Part::Top ? _topLeaderboardEntries : _proximalLeaderboardEntries) = *records;
  // The first answer only stores its records; the second one goes on to the join, whichever part
  // it is.
  if (_waitingForTop || _waitingForProximal) return;
  _proximalLeaderboardEntries = LeaderboardJoin::ResultsAroundPlayer(
      _topLeaderboardEntries, std::move(_proximalLeaderboardEntries), ProximalEntriesToDisplay);
  // The content is made active before the rows are filled, so that DisplayData can normally play
  // the animation straight away.
  Complete(true);
  DisplayData();
}

void ResultsScreenLeaderBoardController::Complete(bool loaded) {
  // Set before the callback: if that starts a new load, which clears the flag, setting it
  // afterwards would mark the new load as completed.
  _completed = true;
  if (_loadCompleteCallback)
    _loadCompleteCallback(loaded);
  else
    ShowContent(loaded);
}

void ResultsScreenLeaderBoardController::ShowContent(bool visible) {
  // In this build type an account that isn't personalized keeps the headings and rows hidden even
  // after a successful load; the spinner goes away regardless.
  if (LocalCache::BuildType == BuildType::F2P) {
    const bool named =
        PersistentDataStorage::Exists() && PersistentDataStorage::Instance()->PersonalizedAccount();
    visible = visible && named;
  }
  if (engine::SceneObject* headers = _headers.Get()) headers->SetActive(visible);
  if (SequencedContainer* content = _leaderboardContent.Get()) content->Owner()->SetActive(visible);
  ShowSpinner(false);
}

void ResultsScreenLeaderBoardController::DisplayData() {
  if (Localizer* label = _currentPeriodText.Get()) label->SetTextWithKey(PeriodKey(_currentPeriod));
  SequencedContainer* content = _leaderboardContent.Get();
  if (!content) return;
  // The leader's row is made first and so stands at index 0, which the player row's index below
  // relies on.
  if (!_topLeaderboardItem) {
    _topLeaderboardItem = content->InstantiateElement<LeaderboardItem>(_leaderboardItemPrefab);
    _playerLeaderboardItem =
        content->InstantiateElement<LeaderboardItem>(_playerLeaderboardItemPrefab);
  }
  LeaderboardItem* top = _topLeaderboardItem.Get();
  LeaderboardItem* mine = _playerLeaderboardItem.Get();
  // Hidden up front, since this load's records may not include the player.
  if (mine) mine->Owner()->SetActive(false);
  if (top) {
    if (!_topLeaderboardEntries.empty()) {
      const PlayerLeaderboardEntry& leader = _topLeaderboardEntries.front();
      top->Initialize(leader.Position + 1, leader.StatValue, LeaderboardNames::PlayerName(leader),
                      false, true);
    } else {
      top->Owner()->SetActive(false);  // an empty board has no leader
    }
  }
  size_t pooled = 0;
  bool playerShown = false;
  for (size_t k = 0; k < _proximalLeaderboardEntries.size(); ++k) {
    const PlayerLeaderboardEntry& e = _proximalLeaderboardEntries[k];
    const bool local = !_playerId.empty() && e.Id == _playerId;
    LeaderboardItem* row = nullptr;
    // There is one player row, so a second record with the same id takes a pooled row instead of
    // moving it.
    if (local && mine && !playerShown) {
      row = mine;
      playerShown = true;
      // The leader takes index 0, hence the 1: a player at k = 2 goes to index 3, after the leader
      // and two pooled rows.
      mine->Owner()->SetSiblingIndex(static_cast<int>(k) + 1);
    } else {
      if (pooled < _leaderBoardItems.size()) row = _leaderBoardItems[pooled].Get();
      // Reached when the pool is too short or when a slot's row no longer exists; in the second
      // case the new row takes over that slot.
      if (!row) {
        row = content->InstantiateElement<LeaderboardItem>(_leaderboardItemPrefab);
        // The pool count isn't raised, so the next record tries the same slot.
        if (!row) continue;
        if (pooled < _leaderBoardItems.size())
          _leaderBoardItems[pooled] = row;
        else
          _leaderBoardItems.push_back(row);
      }
      ++pooled;
    }
    row->Initialize(e.Position + 1, e.StatValue, LeaderboardNames::PlayerName(e), local, true);
  }
  // After a load with five pooled rows, one that needs three hides the last two and keeps them for
  // later.
  for (size_t i = pooled; i < _leaderBoardItems.size(); ++i)
    if (LeaderboardItem* row = _leaderBoardItems[i].Get()) row->Owner()->SetActive(false);
  _playWhenEnabled = !content->Owner()->ActiveInHierarchy();
  if (!_playWhenEnabled) content->PlayAnimation(nullptr);
}

void ResultsScreenLeaderBoardController::OnEnabled() {
  if (!_playWhenEnabled) return;
  SequencedContainer* content = _leaderboardContent.Get();
  // The controller can be enabled while its content is still hidden; the mark then stays set for
  // the next time.
  if (!content || !content->Owner()->ActiveInHierarchy()) return;
  _playWhenEnabled = false;
  content->PlayAnimation(nullptr);
}

void ResultsScreenLeaderBoardController::ShowSpinner(bool show) {
  ShowLeaderboardSpinner(_loadSpinner, _spinnerPositionObj.Get(), show, *this);
}

void ResultsScreenLeaderBoardController::OnDestroyed() { ReleaseLeaderboardSpinner(_loadSpinner, *this); }
