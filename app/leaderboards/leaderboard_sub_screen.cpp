/*
 * Loads one period's board in two halves and shows it once both are in. PopulateFromProvider
 * starts a numbered load and sends two requests; each result comes back through Answer, which
 * stores its half and goes on only when neither is pending. Answer then joins the lists and calls
 * DisplayData, which fills or makes rows, scrolls to the player and starts the animations. The
 * waiting flags, the load number and the two entry lists are the state these steps share.
 */
#include "app/leaderboards/leaderboard_sub_screen.h"

#include <algorithm>

#include "data/persistent_data_storage.h"
#include "engine/core/bind.h"
#include "engine/data/enum_table.h"
#include "engine/ui/ui_system.h"
#include "framework/links/nq_link_collection.h"
#include "framework/zj_debug.h"
#include "ui/header/loading_screens.h"
#include "ui/localization/localization_manager.h"

// Null covers both a game without data and a game without a board for this period. The pointer
// refers into the game's own data, so it is valid no longer than that.
const MiniGames::Leaderboard* FindLeaderboard(MiniGames::GameType game, LeaderboardPeriod period) {
  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
  if (!data) return nullptr;
  for (const MiniGames::Leaderboard& board : data->Leaderboards)
    if (board.ResetPeriod == period) return &board;
  return nullptr;
}

std::string PeriodLabel(LeaderboardPeriod period) {
  return LocalizationManager::TextOf(engine::DescriptionOf(period));
}

// Relies on the three periods being numbered 0, 1 and 2: from 2, (2 + 1) % 3 leads back to 0.
LeaderboardPeriod NextPeriod(LeaderboardPeriod period) {
  return static_cast<LeaderboardPeriod>((static_cast<int32_t>(period) + 1) % 3);
}

void LeaderboardSubScreen::OnCreated() {
  // The id is read before the load starts, because the join, the highlight and the scroll all
  // compare records with it.
  if (PersistentDataStorage::Exists())
    _playerId = PersistentDataStorage::Instance()->AccountId().value_or("");
  PopulateFromProvider(_currentPeriod);
  ShowPeriodLabel();
  if (StatsTimeFrameController* markers = _timeFrameButton.Get())
    markers->OnUpdateTimeFrameButton(static_cast<int32_t>(_currentPeriod));
  if (SequencedContainer* container = _proximalLeaderboardContainer.Get())
    _leaderboardContainerRect = container->Owner()->GetComponent<engine::RectTransform>();
}

void LeaderboardSubScreen::OnPeriodChanged() {
  // This call sets _currentPeriod, so the markers have to be updated after it.
  PopulateFromProvider(NextPeriod(_currentPeriod));
  if (StatsTimeFrameController* markers = _timeFrameButton.Get())
    markers->OnUpdateTimeFrameButton(static_cast<int32_t>(_currentPeriod));
}

void LeaderboardSubScreen::PopulateFromProvider(LeaderboardPeriod period) {
  _currentPeriod = period;
  // Raised even if the load ends at once below, so answers still on their way from the previous
  // load become stale. If load 4 is pending and the period changes, the number becomes 5 and
  // answers carrying 4 are dropped.
  const int32_t load = ++_load;
  _topFailed = _proximalFailed = false;
  const MiniGames::Leaderboard* board = FindLeaderboard(MiniGames::CurrentGame(), period);
  if (!board || !PersistentDataStorage::Exists()) {
    // Nothing to ask for: the tab cannot show a board, so the screen says it is offline.
    _waitingForTop = _waitingForProximal = false;
    ZJDebug::LogWarning("Leaderboards: no " + engine::NameOf(period) + " leaderboard for " +
                        engine::NameOf(MiniGames::CurrentGame()));
    ShowSpinner(false);
    if (OnLeaderboardLoadFailure) OnLeaderboardLoadFailure();
    return;
  }
  // Both flags are set before either request goes out. If an answer came back during the first
  // call with only its own flag set, it would be taken for the last one and half a board would be
  // shown.
  _waitingForTop = _waitingForProximal = true;
  if (engine::SceneObject* empty = _emptyMessage.Get()) empty->SetActive(false);
  ShowSpinner(true);
  PersistentDataStorage& hub = *PersistentDataStorage::Instance();
  auto succeed = [this, load](Part part) {
    return engine::BindTo(this, [this, load, part](const LeaderboardResultData& data) {
      Answer(load, part, &data.Leaderboard, {});
    });
  };
  auto fail = [this, load](Part part) {
    return engine::BindTo(this, [this, load, part](const std::string& message) {
      Answer(load, part, nullptr, message);
    });
  };
  hub.RetrieveRecords(board->ID, PersistentDataStorage::RecordGrouping::Top, succeed(Part::Top),
                      fail(Part::Top), kTopRecords);
  hub.RetrieveRecords(board->ID, PersistentDataStorage::RecordGrouping::Proximal,
                      succeed(Part::Proximal), fail(Part::Proximal), kProximalRecords);
}

void LeaderboardSubScreen::Answer(int32_t load, Part part, const LeaderboardJoin::Entries* records,
                                  const std::string& failure) {
  if (load != _load) return;  // an earlier period's answer
  bool& waiting = part == Part::Top ? _waitingForTop : _waitingForProximal;
  if (!waiting) return;  // answered already
  waiting = false;
  if (records) {
    (part == Part::Top ? _topLeaderboardEntries : _proximalLeaderboardEntries) = *records;
  } else {
    (part == Part::Top ? _topFailed : _proximalFailed) = true;
    ZJDebug::LogWarning("Leaderboards: " + failure);
  }
  // The first of the two answers stops here, whether it succeeded or not. Failure is therefore
  // handled once per load, even if both halves fail.
  if (_waitingForTop || _waitingForProximal) return;
  if (_topFailed || _proximalFailed) {
    ShowSpinner(false);
    if (OnLeaderboardLoadFailure) OnLeaderboardLoadFailure();
    return;
  }
  // Stays false when no progression is cached, so a zero-score record of the player is then left
  // out of the list.
  bool hasPlayed = false;
  if (auto progression = PersistentDataStorage::LocalCache().Progression)
    hasPlayed = progression->HasPlayedGame(MiniGames::CurrentGame());
  _proximalLeaderboardEntries = LeaderboardJoin::AroundPlayer(
      _topLeaderboardEntries, std::move(_proximalLeaderboardEntries), _playerId, hasPlayed);
  ShowSpinner(false);
  DisplayData();
}

void LeaderboardSubScreen::ShowPeriodLabel() {
  if (engine::Label* label = _currentPeriodText.Get()) label->SetText(PeriodLabel(_currentPeriod));
}

void LeaderboardSubScreen::DisplayData() {
  if (engine::CanvasGroup* group = _entriesCanvas.Get()) group->SetAlpha(1);
  ShowPeriodLabel();
  auto show = [this](LeaderboardItem* row, const PlayerLeaderboardEntry& e) {
    row->Initialize(e.Position + 1, e.StatValue, LeaderboardNames::PlayerName(e), e.Id == _playerId,
                    false);
  };
  for (size_t j = 0; j < _topLeaderboardItems.size(); ++j) {
    LeaderboardItem* row = _topLeaderboardItems[j].Get();
    if (!row) continue;
    if (j < _topLeaderboardEntries.size())
      show(row, _topLeaderboardEntries[j]);
    else
      row->Owner()->SetActive(false);
  }
  if (!_topLeaderboardEntries.empty())
    if (SequencedContainer* top = _topLeaderboardContainer.Get()) top->PlayAnimation(nullptr);

  SequencedContainer* container = _proximalLeaderboardContainer.Get();
  for (size_t j = 0; j < _proximalLeaderboardEntries.size(); ++j) {
    LeaderboardItem* row = j < _proximalLeaderboardItems.size()
                               ? _proximalLeaderboardItems[j].Get()
                               : nullptr;
    // Makes a row only where slot j has none or its handle is empty, and keeps it in that slot.
    // Row j must show record j, since the scroll step uses a record's index to find its row.
    if (!row && container) {
      row = container->InstantiateElement<LeaderboardItem>(_leaderboardItemPrefab);
      if (!row) break;
      if (j < _proximalLeaderboardItems.size())
        _proximalLeaderboardItems[j] = row;
      else
        _proximalLeaderboardItems.push_back(row);
    }
    if (row) show(row, _proximalLeaderboardEntries[j]);
  }
  // Rows made for a longer list are kept and hidden: after 40 records, a list of 12 hides rows 12
  // to 39.
  for (size_t j = _proximalLeaderboardEntries.size(); j < _proximalLeaderboardItems.size(); ++j)
    if (LeaderboardItem* row = _proximalLeaderboardItems[j].Get()) row->Owner()->SetActive(false);
  if (engine::SceneObject* gap = _gapMarker.Get())
    gap->SetActive(!_topLeaderboardEntries.empty() && !_proximalLeaderboardEntries.empty());
  if (engine::SceneObject* empty = _emptyMessage.Get())
    empty->SetActive(_topLeaderboardEntries.empty() && _proximalLeaderboardEntries.empty());

  SetLeaderBoardScrollPositionToLocalPlayer();
  if (container) {
    container->Initialize(nullptr);
    if (!_proximalLeaderboardEntries.empty()) {
      if (_displayedOnce) {
        container->PlayAnimation(nullptr);
      } else {
        // The tab's own entrance animates the first time; the rows stand in place.
        for (int32_t i = 0; i < container->ElementCount(); ++i)
          if (SequencedElement* e = container->GetElement(i)) e->SetManualAnimationUpdate(1, nullptr);
      }
    }
  }
  // Set even when there were no rows around the player, so the next display that has some plays
  // their animation.
  _displayedOnce = true;
  SetInitialized(true);
}

bool LeaderboardSubScreen::IsReady() const {
  if (Loading() || !StatsScreenSubScreen::IsReady()) return false;
  for (const engine::Handle<SequencedContainer>& rows :
       {_topLeaderboardContainer, _proximalLeaderboardContainer})
    if (const SequencedContainer* c = rows.Get(); c && c->InProgress()) return false;
  return true;
}

void LeaderboardSubScreen::SetLeaderBoardScrollPositionToLocalPlayer() {
  // A player who is in the top list was removed from this one by the join, so the index is -1 and
  // no scrolling is done.
  const int index = LeaderboardJoin::IndexOf(_proximalLeaderboardEntries, _playerId);
  if (index < 0 || static_cast<size_t>(index) >= _proximalLeaderboardItems.size()) return;
  if (LeaderboardItem* row = _proximalLeaderboardItems[index].Get())
    SnapTo(row->Owner()->GetComponent<engine::RectTransform>());
}

void LeaderboardSubScreen::SnapTo(engine::RectTransform* row) {
  engine::ScrollRect* scroll = _scrollRect.Get();
  engine::RectTransform* content = _leaderboardContainerRect.Get();
  if (!row || !scroll || !content) return;
  // Brings the UI up to date before measuring: rows may have just been made or switched on, and
  // their rects and positions are read below.
  engine::UISystem::Of(Owner()->world()).Update();
  engine::RectTransform* viewport = scroll->Viewport();
  if (!viewport) return;
  // In the viewport's space: the row's centre goes to the viewport's centre, within the
  // content's scroll range.
  const engine::Vector3 rowCentre = viewport->WorldToLocal(row->LocalToWorld({0, 0, 0}));
  const engine::Rect view = viewport->GetRect();
  const engine::Rect rowRect = row->GetRect();
  // The converted point is the row's local origin, which need not be its middle, so the offset of
  // its rect's centre is added.
  const float rowMiddle = rowCentre.y + rowRect.center().y;
  engine::Vector2 at = content->AnchoredPosition();
  // With the view's centre at -200 and the row's middle at -500, an offset of 0 becomes 300.
  // Content 900 high in a view of 400 has a range of 500, so 300 stands, while 620 would be held
  // at 500.
  at.y += view.center().y - rowMiddle;
  const float contentHeight = content->GetRect().height;
  // Content shorter than the view gives a range of 0 and not a negative one, which std::clamp does
  // not allow as an upper bound below 0.
  const float range = std::max(0.0f, contentHeight - view.height);
  at.y = std::clamp(at.y, 0.0f, range);
  content->SetAnchoredPosition(at);
  scroll->StopMovement();
}

namespace {

// The link is looked up only while the handle is empty, and the result is kept in the caller's
// handle. It can still be null, so both callers test it.
LoadingSpinnerController* SharedSpinner(engine::Handle<LoadingSpinnerController>& spinner) {
  if (!spinner.Get())
    if (NQLinkCollection* links = NQLinkCollection::Instance())
      spinner = links->GetLinkedComponent<LoadingSpinnerController>(std::string(LoadingSpinnerController::kLinkName));
  return spinner.Get();
}

}  // namespace

void ShowLeaderboardSpinner(engine::Handle<LoadingSpinnerController>& spinner, engine::SceneObject* holder,
                            bool show, const engine::Object& view) {
  LoadingSpinnerController* shared = SharedSpinner(spinner);
  if (!shared) return;
  if (!show) {
    shared->DisableSpinner();
    return;
  }
  if (holder && holder->ActiveInHierarchy()) shared->EnableSpinnerFor(view, 0.5f, holder);
}

void ReleaseLeaderboardSpinner(engine::Handle<LoadingSpinnerController>& spinner, const engine::Object& view) {
  if (LoadingSpinnerController* shared = SharedSpinner(spinner)) shared->DisableSpinnerFor(view);
}

void LeaderboardSubScreen::ShowSpinner(bool show) {
  ShowLeaderboardSpinner(_loadSpinner, _spinnerHolder.Get(), show, *this);
}

// Passes the same view that ShowSpinner gives when showing, so the release is made in this tab's
// name.
void LeaderboardSubScreen::OnDestroyed() { ReleaseLeaderboardSpinner(_loadSpinner, *this); }
